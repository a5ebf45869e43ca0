/*
 * Builds the home menu as a centred column of buttons, filtered by player level, and hands each
 * tap to the menu controller as a transition command. The column lives in per-world state, which
 * `show` fills and `hide` empties, while each slide works on its own copy.
 */
#include "flow/screens/MainMenu.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "native/Game.h"
#include "native/GameBoot.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Globals.h"
#include "ui/MenuButton.h"
#include "ui/MenuColumn.h"

namespace MainMenu {

using eng::GameObject;
using eng::Task;

namespace {
constexpr const char* kLayer = "GameHud";

struct Entry {
    const char* caption;
    const char* frame;
    int level;
    const char* transition;
};

// The social entry's level is fixed here, not read from the native settings.
constexpr Entry kEntries[] = {
    {"MENU_NEWS", "button_news", 1, "from_menu_to_news"},
    {"MENU_SOCIAL", "button_social", 10, "from_menu_to_friends"},
    {"MENU_INBOX", "button_inbox", 1, "from_menu_to_mail"},
    {"MENU_OPTIONS", "button_options", 1, "from_menu_to_options"},
};

/// A badge's text and whether it shows; none for an entry without a badge.
std::optional<std::pair<std::string, bool>> badgeFor(std::string_view caption) {
    // A count of 0 still yields a badge, but a hidden one.
    auto count = [](int n) { return std::make_pair(std::to_string(n), n > 0); };
    if (caption == "MENU_NEWS") return std::make_pair(std::string("!"), game::newsUpdated());
    if (caption == "MENU_SOCIAL") return count(game::getNumNewFriends());
    if (caption == "MENU_INBOX") return count(game::getNumNewMail());
    return std::nullopt;
}

MenuColumn& column() {
    return eng::worldState<MenuColumn>();
}
}  // namespace

Task<> show() {
    MenuColumn& s = column();
    const GameObject root = s.start("MainMenu");

    const int level = game::getPlayerLevel();
    std::vector<const Entry*> shown;
    for (const Entry& e : kEntries) {
        if (e.level <= level) shown.push_back(&e);
    }
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    // Centres the rows on the screen. With a height of 1000 and four rows, the first is at 500 - 3
    // * 135 / 2 = 297.5 and the last at 702.5. The size is cast before the subtraction so that an
    // empty list cannot wrap around.
    const double firstY = sh / 2 - (double(shown.size()) - 1) * kRowSpacing / 2;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Entry& e = *shown[i];
        // Runs from 45 for the first row down to 42 for the fourth, so a later row lies in front
        // of an earlier one.
        const double priority = 50 - 4 - double(i + 1);
        auto button = MenuButton::New(e.caption, e.frame, kLayer, priority, root, sw / 2,
                                      firstY + double(i) * kRowSpacing);
        button->onTouchDown = []() -> Task<> {
            game::playSfx("audio/sfx/menu_click_01.wav");
            co_return;
        };
        const char* transition = e.transition;
        button->onTouchUp = [transition]() -> Task<> {
            game::sendMenuCommand("TRANSITION", transition);
            co_return;
        };
        if (auto badge = badgeFor(e.caption)) button->addBadge(badge->first, badge->second);
        s.add(button);
    }

    // A copy, because `hide` can empty the shared state while this coroutine is suspended.
    const MenuColumn sliding = s;
    // When the slide reports false, the start signal and the launch news are skipped.
    if (!co_await sliding.slideIn(true)) co_return;
    game::tutorialSignal("MAIN_MENU_START");
    game::showNews("news_on_launch");
}

Task<> hide() {
    // The state is emptied before the slide begins, so a `show` during the slide-out starts from a
    // fresh column.
    co_await MenuColumn::slideOut(std::exchange(column(), {}));
}

}  // namespace MainMenu
