/*
 * Shows a column of three buttons, each of which sends a menu command on release, and takes it
 * away again. The column lives in per-world state, filled by show and emptied by hide.
 */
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

MenuColumn& column() {
    return eng::worldState<MenuColumn>();
}
}  // namespace

Task<> show() {
    MenuColumn& s = column();
    const GameObject root = s.start("ArmoryMenu");
    const double sw = sys::screenWidth();

    int n = 0;
    for (const Entry& e : kEntries) {
        ++n;
        // The three buttons get priorities 46, 42 and 38 and stand at y 305, 440 and 575.
        auto button = MenuButton::New(e.title, e.sprite, kLayer, 50 - 4 * n, root, sw / 2,
                                      kFirstY + kSpacing * (n - 1));
        button->onTouchDown = []() -> Task<> {
            game::playSfx("audio/sfx/menu_click_01.wav");
            co_return;
        };
        // Points to a string literal in the static table, so the callback may keep the bare
        // pointer after show has returned.
        const char* menu = e.menu;
        button->onTouchUp = [menu]() -> Task<> {
            game::sendMenuCommand("GOTOMENU", menu);
            co_return;
        };
        if (n == 2) button->addBadge("!", game::exceedsArsenalLimit());
        s.add(button);
    }

    // A copy, because hide can empty the shared column while the slide is suspended. If the slide
    // reports false, the tutorial signal is not sent.
    const MenuColumn sliding = s;
    if (!co_await sliding.slideIn()) co_return;
    game::tutorialSignal("ARMORY_START");
}

Task<> hide() {
    // The exchange leaves an empty column behind at once, so the slide out works on its own copy.
    co_await MenuColumn::slideOut(std::exchange(column(), {}));
}

}  // namespace ArmoryMenu
