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

namespace ArmoryMenu {

using eng::GameObject;
using eng::Task;

namespace {
constexpr const char* kLayer = "GameHud";
constexpr const char* kSlideSound = "audio/sfx/buttons_slide_in.wav";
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

struct Row {
    std::shared_ptr<MenuButton> button;
    double targetY = 0, startY = 0, difY = 0;
};

struct State {
    GameObject root;
    std::vector<Row> rows;
};

State& state() {
    return eng::worldState<State>();
}
}  // namespace

Task<> show() {
    auto& s = state();
    eng::World world = eng::GetGameWorld();
    world.destroyGameObject(s.root);
    s.rows.clear();
    s.root = world.createGameObject();
    s.root.setTag("ArmoryMenu");
    GameObject root = s.root;
    const double sw = sys::screenWidth(), sh = sys::screenHeight();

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
        Row row{button, button->gameobject.y(), sh + button->getHeight(), 0};
        row.difY = row.targetY - row.startY;
        button->gameobject.setPos(sw / 2, row.startY);
        s.rows.push_back(row);
    }

    const std::vector<Row> rows = s.rows;
    for (const Row& row : rows) {
        row.button->gameobject
            .movePosition(0, row.difY, 0.5 * gTransitionSpeed, sys::Quadratic_EASEOUT)
            .start();
        game::playSfx(kSlideSound);
        co_await ActionHelper::wait(root, 0.2 * gTransitionSpeed);
        if (!root.alive()) co_return;
    }
    game::tutorialSignal("ARMORY_START");
}

Task<> hide() {
    auto& s = state();
    GameObject root = std::exchange(s.root, GameObject());
    const std::vector<Row> rows = std::exchange(s.rows, {});
    if (!root.alive()) co_return;
    eng::Action last;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) co_await ActionHelper::wait(root, 0.15 * gTransitionSpeed);
        if (!root.alive()) co_return;
        const Row& row = rows[i];
        last = row.button->gameobject.movePosition(0, -row.difY, 0.45 * gTransitionSpeed,
                                                   sys::Quadratic_EASEIN);
        last.start();
        game::playSfx(kSlideSound);
    }
    if (last) co_await ActionHelper::waitForAction(last);
    eng::GetGameWorld().destroyGameObject(root);
}

}  // namespace ArmoryMenu
