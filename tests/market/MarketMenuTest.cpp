// The market: its three buttons and their actions, the bag badge, the event
// skin, and the shop background with its counters, kept between the market
// and the black market and cross-faded when the skin changes.

#include "TestSupport.h"
#include "flow/hud/Hud.h"
#include "market/MarketMenu.h"
#include "native/GameMarket.h"

namespace {

// The tests set state keys first, then bring the market up through run(), and read the result back
// by object tag, shown text and the log of calls.
class MarketMenuTest : public StandinTest {
  protected:
    void SetUp() override {
        StandinTest::SetUp();
        Hud::initObjects();
    }
    // Settles before returning, so checks after it see the finished screen and not the middle of a
    // fade or slide. The task is moved in, so it can be run once.
    void run(eng::Task<> t) {
        eng::RunIndyCoroutine(std::move(t));
        settle();
    }
    eng::GameObject obj(const std::string& tag) { return world().getObjectByTag(tag); }
    // Takes the first animation among the object's drawables and asks it for its current name. An
    // unknown tag has no drawables, so it gives an empty string too.
    std::string anim(const std::string& tag) {
        for (auto d : obj(tag).drawables()) {
            if (d.kind() == eng::DrawableKind::Anim) return eng::AEAnim(d.id()).currentName();
        }
        return "";
    }
};

TEST_F(MarketMenuTest, ThreeButtonsSlideInAndEachDoesItsAction) {
    state().set("gold", "250");
    state().set("bm-price", "100");
    run(MarketMenu::showbg());
    run(MarketMenu::show());
    EXPECT_TRUE(called("tutorialSignal MARKET_START"));
    for (const char* t : {"MENU_CURRENCY", "MENU_BLACK_MARKET", "MENU_ARMORY_INCREASE"})
        EXPECT_TRUE(obj(std::string("MenuButton") + t)) << t;
    // 250 gold at a price of 100 buys 2.5 bags, rounded down to 2.
    EXPECT_TRUE(showsText("2")) << "the bags the gold buys";
    const double sh = sys::screenHeight();
    // On the default 1136 px high screen this is 568 - 60 + 135 = 643.
    EXPECT_EQ(obj("MenuButtonMENU_BLACK_MARKET").y(), sh / 2 - 60 + 135);

    takeCalls();
    ASSERT_TRUE(tap("MENU_BLACK_MARKET"));
    settle();
    EXPECT_TRUE(called("sendMenuCommand GOTOMENU BlackMarket"));
    state().set("arsenal-over", "on");
    // Drops the calls logged so far; with the first tap's GOTOMENU still in the log, the check for
    // its absence would fail.
    takeCalls();
    advance(0.5);
    ASSERT_TRUE(tap("MENU_BLACK_MARKET"));
    settle();
    EXPECT_FALSE(called("sendMenuCommand GOTOMENU BlackMarket"));
    EXPECT_TRUE(obj("ExceedInventoryPopup1")) << "the arsenal-limit popup instead";
}

TEST_F(MarketMenuTest, TheBadgeFollowsTheGoldOnUpdate) {
    // One short of the price buys no bag, so the badge starts hidden; 350 gold later buys 3.
    state().set("gold", "99");
    state().set("bm-price", "100");
    run(MarketMenu::showbg());
    run(MarketMenu::show());
    // Looks the badge up anew on each call and reads its first drawable, so it needs BADGE to
    // exist with a drawable.
    auto badgeShown = [&] { return obj("BADGE").drawables().front().visible(); };
    EXPECT_FALSE(badgeShown());
    state().set("gold", "350");
    ASSERT_TRUE(MarketMenu::hasUpdate());
    MarketMenu::update();
    EXPECT_TRUE(badgeShown());
    EXPECT_TRUE(showsText("3"));
    run(MarketMenu::hide());
    EXPECT_FALSE(obj("MARKET_MarketMenu"));
    MarketMenu::update();  // the background's update still runs, without the badge
}

TEST_F(MarketMenuTest, AnEventReskinsTheButtonAndAnEmptyCaptionKeepsTheDefault) {
    state().set("bm-event.id", "4");
    state().set("bm-event.market_button_sprite", "button_event");
    state().set("bm-event.event_text", "");
    run(MarketMenu::show());
    auto b = obj("MenuButtonMENU_BLACK_MARKET");
    ASSERT_TRUE(b);
    bool found = false;
    for (auto c : b.children()) {
        // The children's drawables are searched, not the button's own.
        for (auto d : c.drawables()) found |= eng::Sprite(d.id()).name() == "button_event";
    }
    EXPECT_TRUE(found);
}

TEST_F(MarketMenuTest, CountersAnimateOnlyOnALaterChange) {
    state().set("diamonds", "10");
    state().set("gold", "5");
    run(MarketMenu::showbg());
    EXPECT_EQ(anim("MARKET_diamond_idle"), "diamond_idle");
    EXPECT_TRUE(showsText("10"));
    state().set("diamonds", "12");
    MarketMenu::update();
    // The tag stays MARKET_diamond_idle while the animation changes: it names the object, not its
    // state.
    EXPECT_EQ(anim("MARKET_diamond_idle"), "diamond_collected");
    EXPECT_EQ(anim("MARKET_coin_idle"), "coin_idle");
    EXPECT_TRUE(called("playMusic audio/music/theme_main 0.35"));
}

TEST_F(MarketMenuTest, TheBackgroundStaysForTheSameSkinAndCrossFadesForANewOne) {
    run(MarketMenu::showbg());
    auto first = obj("MARKET_bgObj");
    run(MarketMenu::showbg());
    EXPECT_EQ(obj("MARKET_bgObj"), first) << "the same skin changes nothing";
    EXPECT_FALSE(obj("MARKET_bgObj2"));

    state().set("bm-event.id", "2");
    state().set("bm-event.background_name", "halloween");
    state().set("bm-event.music_name", "theme_spooky");
    run(MarketMenu::showbg());
    // The handle tests false once its object is destroyed, which tells a real swap from a
    // background that was merely restyled.
    EXPECT_FALSE(first) << "swapped out once the incoming one is in";
    EXPECT_EQ(anim("MARKET_bgObj"), "halloween");
    EXPECT_EQ(obj("MARKET_bgObj").alpha(), 1);
    EXPECT_TRUE(called("playMusic audio/music/theme_spooky 0.35"));

    run(MarketMenu::hidebg());
    EXPECT_FALSE(obj("MARKET_hudObj"));
    EXPECT_FALSE(MarketMenu::hasUpdate());
    EXPECT_TRUE(called("playMusic audio/music/theme_main 0.35"));
    run(MarketMenu::hidebg());
    EXPECT_FALSE(engine().debugLines.empty());
}

}  // namespace
