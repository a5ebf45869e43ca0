/*
 * Shows and hides the main menu and checks which rows it has, where they stand and what their
 * buttons send. Both MainMenu::show and MainMenu::hide are coroutines that finish only when their
 * slide is over, so small wrappers set a flag after the wait. The rows depend on level, news,
 * friends and mail in the game state, which must be set before the menu is shown. The helpers find
 * the rows by tag prefix and sort them by height, because the engine's node order says nothing
 * about the screen.
 */
#include "TestSupport.h"
#include "flow/screens/MainMenu.h"
#include "native/GameBoot.h"
#include "ui/MenuButton.h"

namespace {

class MainMenuTest : public StandinTest {
  protected:
    void showMenu() {
        eng::RunIndyCoroutine(showAndMark());
        settle(5);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(shown);
    }
    eng::Task<> showAndMark() {
        co_await MainMenu::show();
        shown = true;
    }
    /// The rows from top to bottom: caption key, badge text or "-" when none shows.
    std::vector<std::string> rows() {
        // Pairs each row's y with its text so that sorting puts the rows in screen order. The
        // height is dropped again afterwards.
        std::vector<std::pair<double, std::string>> found;
        for (auto& [id, n] : engine().nodes) {
            if (!n->tag.starts_with("MenuButton")) continue;
            eng::GameObject row(id);
            // Stays "-" both when a row has no badge child and when the badge's text is hidden.
            std::string badge = "-";
            for (auto c : row.children()) {
                if (c.tag() != "BADGE") continue;
                for (auto d : c.drawables()) {
                    if (d.kind() == eng::DrawableKind::Text && d.visible())
                        badge = eng::TextRaster(d.id()).text();
                }
            }
            // Skips the 10 characters of "MenuButton", so the tag MenuButtonMENU_NEWS with five
            // news items hidden gives "MENU_NEWS -".
            found.emplace_back(row.y(), n->tag.substr(10) + " " + badge);
        }
        std::sort(found.begin(), found.end());
        std::vector<std::string> out;
        for (auto& [y, r] : found) out.push_back(r);
        return out;
    }
    std::vector<double> rowHeights() {
        std::vector<double> ys;
        for (auto& [id, n] : engine().nodes) {
            if (n->tag.starts_with("MenuButton")) ys.push_back(n->y);
        }
        std::sort(ys.begin(), ys.end());
        return ys;
    }
    bool shown = false;
};

TEST_F(MainMenuTest, RowsByLevelWithTheirBadges) {
    struct Case {
        int level;
        bool news;
        int friends, mail;
        std::vector<std::string> rows;
    };
    // Levels 9 and 10 sit on either side of the social row's limit: at 9 the three new friends
    // show nowhere. News has a "!" instead of a number, and counts of zero give no badge.
    const std::vector<Case> cases = {
        {1, false, 0, 0, {"MENU_NEWS -", "MENU_INBOX -", "MENU_OPTIONS -"}},
        {9, true, 3, 5, {"MENU_NEWS !", "MENU_INBOX 5", "MENU_OPTIONS -"}},
        {10, false, 0, 0, {"MENU_NEWS -", "MENU_SOCIAL -", "MENU_INBOX -", "MENU_OPTIONS -"}},
        {25, true, 2, 12, {"MENU_NEWS !", "MENU_SOCIAL 2", "MENU_INBOX 12", "MENU_OPTIONS -"}},
    };
    for (const Case& c : cases) {
        // Both resets come before the new values are set, since the second one would wipe them.
        // The first removes the previous round's rows.
        standin::Engine::reset();
        standin::resetGameState();
        shown = false;
        state().level = c.level;
        state().newsUpdated = c.news;
        state().newFriends = c.friends;
        state().newMail = c.mail;
        showMenu();
        EXPECT_EQ(rows(), c.rows) << "level " << c.level;
        // Neighbouring rows stand 135 apart whatever their number, so a missing social row leaves
        // no gap.
        const std::vector<double> ys = rowHeights();
        for (std::size_t i = 1; i < ys.size(); ++i)
            EXPECT_DOUBLE_EQ(ys[i] - ys[i - 1], 135) << c.level;
    }
}

TEST_F(MainMenuTest, SlidesInThenTellsTheTutorialAndTheNews) {
    eng::RunIndyCoroutine(showAndMark());
    // Read before any time passes, while the rows are still at their starting places.
    for (double y : rowHeights()) EXPECT_GT(y, sys::screenHeight()) << "starts below the screen";
    EXPECT_FALSE(shown);
    advance(0.5);
    EXPECT_FALSE(shown) << "waits until every button has arrived";
    advance(0.5);
    EXPECT_TRUE(shown);
    const std::vector<double> ys = rowHeights();
    // First and last row add up to the screen height only if their midpoint is the middle. On a
    // screen 768 high, three rows stand at 249, 384 and 519, and 249 + 519 = 768.
    EXPECT_DOUBLE_EQ(ys.front() + ys.back(), sys::screenHeight()) << "the column is centred";
    std::vector<std::string> calls = takeCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "playSfx audio/sfx/buttons_slide_in.wav"), 3);
    // The last two calls are checked by position: the tutorial hears of the menu first, and the
    // news may open on top only after that.
    EXPECT_EQ(calls.end()[-2], "tutorialSignal MAIN_MENU_START");
    EXPECT_EQ(calls.back(), "showNews news_on_launch");
}

TEST_F(MainMenuTest, ButtonsSendTheirTransitions) {
    // Level 10 is the lowest tested level with a social row, so all four buttons can be tapped.
    state().level = 10;
    showMenu();
    for (auto [tag, transition] : std::vector<std::pair<std::string, std::string>>{
             {"MENU_NEWS", "from_menu_to_news"},
             {"MENU_SOCIAL", "from_menu_to_friends"},
             {"MENU_INBOX", "from_menu_to_mail"},
             {"MENU_OPTIONS", "from_menu_to_options"}}) {
        // Empties the record so that the click sound found below belongs to this tap and not to an
        // earlier one.
        takeCalls();
        advance(0.2);
        ASSERT_TRUE(tap(tag)) << tag;
        EXPECT_TRUE(called("playSfx audio/sfx/menu_click_01.wav")) << tag;
        EXPECT_TRUE(called("sendMenuCommand TRANSITION " + transition)) << tag;
    }
}

TEST_F(MainMenuTest, HideSlidesOutAndRemovesTheMenu) {
    showMenu();
    bool hidden = false;
    // The flag is captured by reference, so it has to outlive the coroutine, which is still
    // running across the advances below.
    auto hideAndMark = [&hidden]() -> eng::Task<> {
        co_await MainMenu::hide();
        hidden = true;
    };
    eng::RunIndyCoroutine(hideAndMark);
    advance(0.5);
    // The menu object must survive until the slide-out is done: still there at 0.5 s, gone at 0.8
    // s.
    EXPECT_FALSE(hidden);
    EXPECT_TRUE(world().getObjectByTag("MainMenu"));
    advance(0.3);
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(world().getObjectByTag("MainMenu"));
    EXPECT_EQ(rowHeights().size(), 0u);

    hidden = false;
    eng::RunIndyCoroutine(hideAndMark);
    // No time is advanced here, so hide has to return without waiting when there is no menu.
    EXPECT_TRUE(hidden) << "hiding an absent menu does nothing";
}

}  // namespace

namespace {

TEST_F(MainMenuTest, AHideDuringTheSlideInEndsBoth) {
    eng::RunIndyCoroutine(showAndMark());
    // The rows are still on their way, as a full slide-in takes more than 0.5 s.
    advance(0.2);
    bool hidden = false;
    auto hideAndMark = [&hidden]() -> eng::Task<> {
        co_await MainMenu::hide();
        hidden = true;
    };
    eng::RunIndyCoroutine(hideAndMark);
    advance(2);
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(world().getObjectByTag("MainMenu"));
    EXPECT_TRUE(shown) << "the slide-in ended too";
    // Neither the slide-in nor the slide-out may be left waiting for a row that no longer exists.
    EXPECT_EQ(engine().taskCount(), 0u);
}

}  // namespace
