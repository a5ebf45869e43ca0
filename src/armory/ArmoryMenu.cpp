#include "armory/ArmoryMenu.h"

#include <memory>
#include <utility>
#include <vector>

#include "native/Game.h"
#include "native/GameFlow.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Globals.h"
#include "ui/MenuButton.h"
#include "ui/MenuColumn.h"

namespace ArmoryMenu {

using eng::GameObject;
using eng::Task;

namespace {
constexpr const char* kLayer = "GameHud";
constexpr double kFirstY = 305;
constexpr double kSpacing = 135;

struct Entry {
    const char* title;
    const char* sprite;
    const char* menu;
};
constexpr Entry kEntries[] = {
    {"MENU_CHARACTER", "button_character", "Character"},
    {"MENU_ARSENAL", "button_arsenal", "Arsenal"},
    {"MENU_FUSE", "button_fuse", "Fuse"},
};

struct State {
    GameObject root;
    MenuColumn column;
};

State& state() {
    return eng::worldState<State>();
}
}  // namespace

Task<> show() {
    auto& s = state();
    eng::World world = eng::GetGameWorld();
    world.destroyGameObject(s.root);
    s.column = {};
    s.root = world.createGameObject();
    s.root.setTag("ArmoryMenu");
    GameObject root = s.root;
    const double sw = sys::screenWidth();

    int n = 0;
    for (const Entry& e : kEntries) {
        ++n;
        auto button = MenuButton::New(e.title, e.sprite, kLayer, 50 - 4 * n, root, sw / 2,
                                      kFirstY + kSpacing * (n - 1));
        button->onTouchDown = []() -> Task<> {
            game::playSfx("audio/sfx/menu_click_01.wav");
            co_return;
        };
        const char* menu = e.menu;
        button->onTouchUp = [menu]() -> Task<> {
            game::sendMenuCommand("GOTOMENU", menu);
            co_return;
        };
        if (n == 2) button->addBadge("!", game::exceedsArsenalLimit());
        s.column.add(button);
    }

    const MenuColumn column = s.column;
    if (!co_await column.slideIn(root)) co_return;
    game::tutorialSignal("ARMORY_START");
}

Task<> hide() {
    auto& s = state();
    GameObject root = std::exchange(s.root, GameObject());
    co_await MenuColumn::slideOut(root, std::exchange(s.column.rows, {}));
}

}  // namespace ArmoryMenu
