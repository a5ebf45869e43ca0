/*
 * Builds the main menu as a column of buttons under one root object and slides them in and out.
 * show picks the entries the player's level allows, places each button below the screen and starts
 * the slides one after another; hide sends the rows back to those start positions and destroys the
 * root. The two share the root and rows kept in State. Both work on local copies across their
 * waits, because the other may change that state meanwhile.
 */
#include "flow/MainMenu.h"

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

namespace MainMenu {

using eng::GameObject;
using eng::Task;

namespace {
constexpr const char* kLayer = "GameHud";
constexpr const char* kSlideSound = "audio/sfx/buttons_slide_in.wav";

// level is the lowest player level at which the entry appears; transition is the command parameter
// sent when the button is released.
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
    // A count of 3 gives "3", shown; a count of 0 gives "0", hidden.
    auto count = [](int n) { return std::make_pair(std::to_string(n), n > 0); };
    if (caption == "MENU_NEWS") return std::make_pair(std::string("!"), game::newsUpdated());
    if (caption == "MENU_SOCIAL") return count(game::getNumNewFriends());
    if (caption == "MENU_INBOX") return count(game::getNumNewMail());
    return std::nullopt;
}

// restY is the place in the column, startY the place below the screen where the slide begins and
// where hide sends the button.
struct Row {
    std::shared_ptr<MenuButton> button;
    double restY = 0, startY = 0;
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
    // An earlier menu goes first, so calling show twice does not leave two roots.
    world.destroyGameObject(s.root);
    s.rows.clear();
    s.root = world.createGameObject();
    s.root.setTag("MainMenu");
    GameObject root = s.root;

    const int level = game::getPlayerLevel();
    std::vector<const Entry*> shown;
    for (const Entry& e : kEntries) {
        if (e.level <= level) shown.push_back(&e);
    }
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    // Centres the column on the screen: with four entries the first sits 1.5 spacings above the
    // middle and the last 1.5 below.
    const double firstY = sh / 2 - (double(shown.size()) - 1) * kRowSpacing / 2;
    std::vector<Row> rows;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Entry& e = *shown[i];
        // Falls by one per row: 45 for the first button, 44 for the second.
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
        // The rest position must be read before setPos below moves the button off screen.
        Row row{button, button->gameobject.y(), sh + button->getHeight()};
        button->gameobject.setPos(sw / 2, row.startY);
        rows.push_back(row);
    }
    s.rows = rows;

    eng::Action last;
    // Slides overlap: each takes 0.5 and the next starts after 0.2, so the fourth starts at 0.6
    // and arrives at 1.1, all times gTransitionSpeed.
    for (const Row& row : rows) {
        last = row.button->gameobject.movePositionTo(sw / 2, row.restY, 0.5 * gTransitionSpeed,
                                                     sys::Quadratic_EASEOUT);
        last.start();
        game::playSfx(kSlideSound);
        co_await ActionHelper::wait(root, 0.2 * gTransitionSpeed);
    }
    // last is empty when no entry was shown.
    if (last && !last.done()) co_await ActionHelper::waitForAction(last);
    game::tutorialSignal("MAIN_MENU_START");
    game::showNews("news_on_launch");
}

Task<> hide() {
    auto& s = state();
    // State is emptied before the first wait, so a second hide finds no root and returns, and a
    // show that starts meanwhile keeps its own menu.
    GameObject root = std::exchange(s.root, GameObject());
    const std::vector<Row> rows = std::exchange(s.rows, {});
    if (!root) co_return;
    const double sw = sys::screenWidth();
    eng::Action last;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) co_await ActionHelper::wait(root, 0.15 * gTransitionSpeed);
        const Row& row = rows[i];
        last = row.button->gameobject.movePositionTo(sw / 2, row.startY, 0.45 * gTransitionSpeed,
                                                     sys::Quadratic_EASEIN);
        last.start();
        game::playSfx(kSlideSound);
    }
    // The rows share one duration, so the one started last is also the last to leave.
    if (last) co_await ActionHelper::waitForAction(last);
    eng::GetGameWorld().destroyGameObject(root);
}

}  // namespace MainMenu
