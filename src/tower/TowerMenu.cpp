/*
 * Builds a column of dungeon buttons and slides it in and out. `show` walks a fixed table, adds a
 * button for each entry the player's level admits, and gives it a badge or, when locked, a grey
 * tint and a tooltip. The buttons are kept in a per-world column, which `hide` takes over and
 * slides out. A tap on an open entry sends its list name with a menu command.
 */
#include "tower/TowerMenu.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "native/GameMissions.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Globals.h"
#include "ui/MenuButton.h"
#include "ui/MenuColumn.h"
#include "ui/ToolTip.h"

namespace TowerMenu {

using eng::GameObject;
using eng::Task;

namespace {
constexpr const char* kLayer = "GameHud";
constexpr double kFirstY = 305;
constexpr double kSpacing = 135;

enum class Dungeon { Arena, Adventure, Heroic, Bonus };

// `level` is the lowest player level that gets the button at all; a lock from `unlocked` only
// greys it.
struct Entry {
    const char* title;
    const char* sprite;
    Dungeon dungeon;
    const char* list;  // the "GOTOMENU" parameter
    int level;
};

constexpr Entry kEntries[] = {
    {"TITLE_PVP", "button_social", Dungeon::Arena, "FloorSelect_6", 1},
    {"TITLE_ADVENTURE", "button_news", Dungeon::Adventure, "FloorSelect_1", 1},
    {"TITLE_HEROIC", "button_diamonds", Dungeon::Heroic, "FloorSelect_5", 1},
    {"TITLE_BONUS", "button_fuse", Dungeon::Bonus, "FloorSelect_3", 1},
};

bool unlocked(Dungeon d) {
    if (d == Dungeon::Heroic) return game::heroicDungeonUnlocked();
    if (d == Dungeon::Bonus) return game::bonusDungeonUnlocked();
    return true;
}

MenuColumn& column() {
    return eng::worldState<MenuColumn>();
}

/// What a tap on an entry does; the unlock state is the one read at `show`.
eng::Callback<> tapFor(const Entry& e, bool open) {
    const Dungeon d = e.dungeon;
    const char* list = e.list;
    return [d, list, open]() -> Task<> {
        if (!open) co_return;  // the tooltip over the button explains the lock
        // Opening the list marks its badge as seen, so the next `show` passes false to `addBadge`.
        if (d == Dungeon::Heroic) game::setHideHeroicBadge(true);
        if (d == Dungeon::Bonus) game::setHideBonusBadge(true);
        game::sendMenuCommand("GOTOMENU", list);
    };
}
}  // namespace

Task<> show() {
    MenuColumn& s = column();
    const GameObject root = s.start("TowerMenu");
    const double sw = sys::screenWidth();
    const int level = game::getPlayerLevel();

    int n = 0;
    for (const Entry& e : kEntries) {
        if (e.level > level) continue;
        ++n;
        // `n` counts only the entries shown, so a skipped one leaves no gap: four buttons stand at
        // 305, 440, 575 and 710, with priorities from 45 down to 42.
        const double priority = 50 - 4 - n;
        auto button = MenuButton::New(e.title, e.sprite, kLayer, priority, root, sw / 2,
                                      kFirstY + kSpacing * (n - 1));
        button->onTouchDown = []() -> Task<> {
            game::playSfx("audio/sfx/menu_click_01.wav");
            co_return;
        };
        const bool open = unlocked(e.dungeon);
        button->onTouchUp = tapFor(e, open);
        if (e.dungeon == Dungeon::Arena || e.dungeon == Dungeon::Adventure) {
            button->addBadge("!", false);
        } else if (open) {
            const bool seen =
                e.dungeon == Dungeon::Heroic ? game::hideHeroicBadge() : game::hideBonusBadge();
            button->addBadge("!", !seen);
        } else {
            button->gameobject.setColour(game::GetColour(game::COLOUR_GREY));
            ToolTip::New(LOC(e.dungeon == Dungeon::Heroic ? "HEROIC_MISSIONS_LOCKED"
                                                          : "BONUS_MISSIONS_LOCKED"),
                         40, button->gameobject, 0, 0, 525, 100, kLayer);
        }
        s.add(button);
    }

    // A copy, because `hide` may empty the shared column while this slide-in still waits.
    const MenuColumn sliding = s;
    (void)co_await sliding.slideIn();
}

Task<> hide() {
    // The column is emptied before the wait, so a `show` during the slide-out starts with a fresh
    // one, and a second `hide` gets an empty column.
    co_await MenuColumn::slideOut(std::exchange(column(), {}));
}

}  // namespace TowerMenu
