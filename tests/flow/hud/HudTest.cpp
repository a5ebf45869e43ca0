// The HUD's bars: the bottom bar's buttons, badges, slides and ticker, and
// the holder of the player panel.

#include "TestSupport.h"
#include "flow/hud/Hud.h"
#include "flow/hud/PlayerInfo.h"
#include "native/GameHud.h"
#include "ui/Badge.h"
#include "ui/Ticker.h"

namespace {

// Drives the HUD's bars through their own coroutines in a test engine and judges them by the
// scene's nodes, the recorded native calls and the texts on screen. A test sets the native state,
// starts a show or hide with run(), lets it play with settle() or stops part-way with frames(),
// then looks at the result. Where a test needs a task to be cut short, a separate game object owns
// it and is destroyed mid-way.
class HudTest : public StandinTest {
  protected:
    // The base set-up has to come first; Hud's objects are then ready before the test body runs,
    // so no test calls initObjects itself.
    void SetUp() override {
        StandinTest::SetUp();
        Hud::initObjects();
    }
    // Starts the task without waiting for its end, so two calls in a row overlap; settle() has to
    // follow before a finished state can be checked.
    void run(eng::Task<> t) { eng::RunIndyCoroutine(std::move(t)); }
    void showBar() {
        run(Hud::showMenuBot());
        settle();
    }
    // Walks the engine's whole node table instead of asking for one object by tag, so a bar or
    // panel built twice shows up as 2.
    int count(const std::string& tag) const {
        int n = 0;
        for (const auto& [id, node] : standin::Engine::get().nodes) n += node->tag == tag;
        return n;
    }
    /// The badge hung on a navigation button: its label, or "" when hidden.
    std::string badge(const std::string& buttonTag) {
        // The first text drawable of the BADGE child decides the answer. A button without such a
        // child gives "<no badge>", so a missing badge can't pass for a hidden one, which gives
        // "".
        for (auto child : world().getObjectByTag(buttonTag).children()) {
            if (child.tag() != "BADGE") continue;
            for (auto d : child.drawables()) {
                if (d.kind() == eng::DrawableKind::Text)
                    return d.visible() ? eng::TextRaster(d.id()).text() : "";
            }
        }
        return "<no badge>";
    }
};

TEST_F(HudTest, TheBarSlidesInOnceAndRestsOnTheBottomEdge) {
    run(Hud::showMenuBot());
    // Starts while the first show is still under way; it must neither build a second set of
    // buttons nor slide the bar again.
    run(Hud::showMenuBot());
    settle();
    EXPECT_EQ(count("HUD_TAVERN_BUTTON"), 1);
    EXPECT_EQ(count("Ticker"), 1);
    EXPECT_DOUBLE_EQ(Hud::bottomRoot().y(), sys::screenHeight()) << "one slide of the bar's height";
    EXPECT_DOUBLE_EQ(Hud::bottomRoot().x(), sys::screenWidth() / 2);
    const auto calls = takeCalls();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](auto& c) { return c.starts_with("setBottomHudHeight"); }),
              1);
    EXPECT_GT(game::getBottomHudHeight(), 30);
    for (const char* tag :
         {"HUD_TAVERN_BUTTON", "HUD_ARMORY_BUTTON", "HUD_MARKET_BUTTON", "HUD_TOWER_BUTTON"}) {
        EXPECT_TRUE(world().getObjectByTag(tag).alive()) << tag;
    }
}

TEST_F(HudTest, HidingTwiceDuringTheSlideOutActsOnce) {
    showBar();
    // Each flag starts as the opposite of what is expected, so a hide that never finished would
    // fail the checks below.
    bool first = false, second = true;
    // The flag goes in as a reference parameter, not a capture: the coroutine's frame keeps
    // parameters, while the lambda object and its captures are gone at the end of this statement.
    run([](bool& out) -> eng::Task<> { out = co_await Hud::hideMenuBot(); }(first));
    // Three frames leave the bar in mid-slide, so the second hide meets one that is still running.
    frames(3);
    run([](bool& out) -> eng::Task<> { out = co_await Hud::hideMenuBot(); }(second));
    settle();
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_DOUBLE_EQ(Hud::bottomRoot().y(), sys::screenHeight() + game::getBottomHudHeight())
        << "moved down once, not twice";
    EXPECT_FALSE(Hud::menuBotShown());
    bool third = true;
    run([](bool& out) -> eng::Task<> { out = co_await Hud::hideMenuBot(); }(third));
    settle();
    EXPECT_FALSE(third) << "a hidden bar reports false";
}

TEST_F(HudTest, AHiddenBarKeepsItsTickerUnlessKilled) {
    showBar();
    Hud::addTickerMessage("Welcome back");
    // The wrapper drops hideMenuBot's bool, because run() takes a task without a result.
    run([]() -> eng::Task<> { (void)co_await Hud::hideMenuBot(); }());
    settle();
    showBar();
    EXPECT_TRUE(showsText("Welcome back"));
    // Passing true also destroys the ticker with its messages; the hide above, without it, kept
    // both.
    run([]() -> eng::Task<> { (void)co_await Hud::hideMenuBot(true); }());
    settle();
    EXPECT_FALSE(world().getObjectByTag("Ticker").alive());
    showBar();
    EXPECT_TRUE(world().getObjectByTag("Ticker").alive());
    EXPECT_FALSE(showsText("Welcome back")) << "a fresh ticker starts empty";
}

TEST_F(HudTest, BadgesFollowTheNativeState) {
    // One row: the native keys to set, the button to look at, and its badge's label, where ""
    // means hidden. The market badge counts whole purchases: 25 gold at a price of 10 gives 2, 9
    // gold gives 0 and hides it, and a price of 0 hides it too.
    struct Case {
        std::vector<std::pair<std::string, std::string>> set;
        std::string button, shows;
    } cases[] = {
        {{{"gold", "25"}, {"bm-price", "10"}}, "HUD_MARKET_BUTTON", "2"},
        {{{"gold", "9"}, {"bm-price", "10"}}, "HUD_MARKET_BUTTON", ""},
        {{{"gold", "500"}, {"bm-price", "0"}}, "HUD_MARKET_BUTTON", ""},
        {{{"arsenal-over", "on"}}, "HUD_ARMORY_BUTTON", "!"},
        {{}, "HUD_ARMORY_BUTTON", ""},
        {{{"news-updated", "on"}}, "HUD_TAVERN_BUTTON", "!"},
        {{{"new-friends", "2"}}, "HUD_TAVERN_BUTTON", "!"},
        {{{"new-mail", "1"}}, "HUD_TAVERN_BUTTON", "!"},
        {{}, "HUD_TAVERN_BUTTON", ""},
        {{{"bonus-unlocked", "on"}}, "HUD_TOWER_BUTTON", "!"},
        {{{"bonus-unlocked", "on"}, {"bonus-badge-hidden", "on"}}, "HUD_TOWER_BUTTON", ""},
        {{{"heroic-unlocked", "on"}}, "HUD_TOWER_BUTTON", "!"},
    };
    // The bar is shown once for the whole table, so a row that expects "" after one that showed
    // "!" also proves that a badge goes off again.
    showBar();
    for (const auto& c : cases) {
        // The keys the badges read, back to their defaults.
        state().hud = {};
        state().flow = {};
        state().gold = 0;
        state().newsUpdated = false;
        state().newFriends = 0;
        state().newMail = 0;
        // set() must accept the key, so a misspelt one stops the test here instead of leaving the
        // badge at its default.
        for (const auto& [k, v] : c.set) ASSERT_TRUE(state().set(k, v)) << k;
        Hud::updateBadges();
        EXPECT_EQ(badge(c.button), c.shows)
            << c.button << " with " << (c.set.empty() ? "nothing" : c.set[0].first);
    }
    // Hidden bar: nothing to update, nothing breaks.
    run([]() -> eng::Task<> { (void)co_await Hud::hideMenuBot(); }());
    settle();
    Hud::updateBadges();
}

TEST_F(HudTest, NavigationButtonsSendTheirCommandsAndTheTowerRespectsTheArsenalLimit) {
    showBar();
    advance(0.2);
    takeCalls();
    for (const char* tag :
         {"HUD_TAVERN_BUTTON", "HUD_ARMORY_BUTTON", "HUD_MARKET_BUTTON", "HUD_TOWER_BUTTON"}) {
        ASSERT_TRUE(tap(tag));
        advance(0.2);
    }
    // The whole list is compared, so the order counts: for each tap the click sound, then the
    // tutorial's notice, then the menu command, and nothing in between.
    EXPECT_EQ(takeCalls(),
              (std::vector<std::string>{
                  "playSfx audio/sfx/menu_click_02.wav",
                  "tutorialButtonExceptionClicked HUD_TAVERN_BUTTON",
                  "sendMenuCommand GOTOMENU Menu", "playSfx audio/sfx/menu_click_02.wav",
                  "tutorialButtonExceptionClicked HUD_ARMORY_BUTTON",
                  "sendMenuCommand GOTOMENU Armory", "playSfx audio/sfx/menu_click_02.wav",
                  "tutorialButtonExceptionClicked HUD_MARKET_BUTTON",
                  "sendMenuCommand GOTOMENU Market", "playSfx audio/sfx/menu_click_02.wav",
                  "tutorialButtonExceptionClicked HUD_TOWER_BUTTON",
                  "sendMenuCommand GOTOMENU FloorSelect"}));

    // 101 items against room for 100: the tower button must now open the popup and send no menu
    // command at all.
    state().set("arsenal-over", "on");
    state().set("inv-size", "101");
    state().set("inv-max", "100");
    state().set("text.EXCEED_ARSENAL_LIMIT", "XXX items too many");
    ASSERT_TRUE(tap("HUD_TOWER_BUTTON"));
    settle();
    for (const auto& c : takeCalls()) EXPECT_FALSE(c.starts_with("sendMenuCommand")) << c;
    EXPECT_TRUE(world().getObjectByTag("ExceedInventoryPopup1").alive());
}

TEST_F(HudTest, APanelShownTwiceIsBuiltOnceAndRefreshedWithoutASlide) {
    run(Hud::showPlayerInfo());
    run(Hud::showPlayerInfo());  // while the first still waits for its images
    settle();
    EXPECT_EQ(count("PlayerInfo"), 1);
    EXPECT_EQ(count("HUD_hudObj"), 1);
    ASSERT_TRUE(Hud::playerInfo());
    EXPECT_DOUBLE_EQ(Hud::playerInfo()->gameobject.wy(), 0) << "slid down to the top edge";
    // Drops the first show's calls, among them its slide-in sound, so that a sound found below
    // could come only from the refresh.
    takeCalls();
    state().set("diamonds", "40");
    run(Hud::showPlayerInfo());
    settle();
    EXPECT_TRUE(showsText("40")) << "refreshed";
    for (const auto& c : takeCalls()) EXPECT_NE(c, "playSfx audio/sfx/menu_slide_in.wav");

    run(Hud::hidePlayerInfo());
    run(Hud::hidePlayerInfo());
    settle();
    EXPECT_EQ(count("PlayerInfo"), 0);
    EXPECT_EQ(count("HUD_hudObj"), 0);
    EXPECT_FALSE(Hud::playerInfo());
}

TEST_F(HudTest, APanelWhoseShowIsAbandonedWhileItsImagesLoadIsNotLeftBehind) {
    // With five frames of loading, the single frame below leaves the show waiting for its images.
    state().set("image-load-frames", "5");
    eng::GameObject caller = world().createGameObject();
    caller.addCoroutine(Hud::showPlayerInfo());
    frames(1);
    world().destroyGameObject(caller);  // the task showing the panel ends first
    settle();
    EXPECT_EQ(count("HUD_hudObj"), 0) << "no unplaced panel stays on screen";
    EXPECT_FALSE(Hud::playerInfo());

    // The abandoned show must not still count as running, or this one would wait for it or do
    // nothing.
    run(Hud::showPlayerInfo());
    settle();
    EXPECT_EQ(count("PlayerInfo"), 1);
    EXPECT_TRUE(Hud::playerInfo());
}

TEST_F(HudTest, APanelHideAbandonedDuringItsSlideStillRemovesThePanel) {
    run(Hud::showPlayerInfo());
    settle();
    eng::GameObject caller = world().createGameObject();
    caller.addCoroutine(Hud::hidePlayerInfo());
    // Two frames in, the panel has begun to slide but not arrived; the clean-up has to happen
    // although the task never reaches its end.
    frames(2);
    world().destroyGameObject(caller);  // the task hiding the panel ends mid-slide
    settle();
    EXPECT_EQ(count("PlayerInfo"), 0) << "no half-slid panel stays on screen";
    EXPECT_EQ(count("HUD_hudObj"), 0);
}

TEST_F(HudTest, ABarHideAbandonedDuringItsSlideLeavesTheBarHiddenNotStuck) {
    showBar();
    eng::GameObject caller = world().createGameObject();
    caller.addCoroutine([]() -> eng::Task<> { (void)co_await Hud::hideMenuBot(); }());
    frames(2);
    world().destroyGameObject(caller);  // the task hiding the bar ends mid-slide
    settle();
    EXPECT_FALSE(Hud::menuBotShown());
    EXPECT_EQ(count("HUD_TAVERN_BUTTON"), 0);
    showBar();
    ASSERT_TRUE(Hud::menuBotShown()) << "the next show brings the bar back";
    // Back at the exact resting height: the cut-off slide must leave no offset behind for the next
    // show to add to.
    EXPECT_DOUBLE_EQ(Hud::bottomRoot().y(), sys::screenHeight());
}

}  // namespace
