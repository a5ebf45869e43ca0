// The diamond store: it waits for the store data, shows one entry a package
// and the free-shards button, buys and closes, scrolls only beyond its room,
// stays single also while loading, and brings the music back after an
// advert however it ends.

#include "TestSupport.h"
#include "market/CurrencyPopup.h"
#include "native/GameMarket.h"
#include "ui/PopupHelper.h"

namespace {

// Opens the diamond store on a scripted engine and follows it from the wait for the store data to
// its closing. open() starts the popup and throws its result away, so the tests reach it through
// CurrencyPopup::ref(), which stays empty until the popup is ready. With manual store data the
// test ends the wait itself by posting DownloadedDB to the engine's receiver. Packages, the
// advert's result and the music volume are all read from the shared state, so a test sets them
// before it opens the store or taps.
class CurrencyPopupTest : public StandinTest {
  protected:
    void open() {
        eng::RunIndyCoroutine([]() -> eng::Task<> { (void)co_await CurrencyPopup::New({}); });
    }
    // Counts the nodes by tag instead of asking ref(), which gives one popup at most and would
    // hide a duplicate.
    int popups() {
        int n = 0;
        for (auto& [id, node] : engine().nodes) n += node->tag == "CurrencyPopup";
        return n;
    }
};

TEST_F(CurrencyPopupTest, WaitsForTheStoreDataThenListsThePackages) {
    state().set("store-data", "manual");
    // "none" empties the list, and each later value adds one package to it, so the order of these
    // lines is the order on screen.
    state().set("store-item", "none");
    state().set("store-item", "499:100:0");
    state().set("store-item", "250:1:20");
    state().set("store-item", "1000:500:0");
    state().set("shards-ad", "off");
    open();
    settle();
    EXPECT_FALSE(CurrencyPopup::ref());
    EXPECT_TRUE(called("checkPurchases"));
    EXPECT_TRUE(called("requestNewStoreData"));
    engine().post(state().engineReceiverId, eng::Message(eng::MsgType::DownloadedDB));
    settle();
    ASSERT_TRUE(CurrencyPopup::ref());
    // Prices come in cents and lose their trailing zeros: 499 gives $4.99, 250 gives $2.5 and 1000
    // gives $10. An amount of 1 takes the singular word.
    for (const char* t : {"$4.99", "$2.5", "$10", "100 MENU_DIAMONDS", "1 MENU_DIAMOND"})
        EXPECT_TRUE(showsText(t)) << t;
    EXPECT_FALSE(world().getObjectByTag("MenuButtonFREE_SHARDS"));
    EXPECT_EQ(CurrencyPopup::ref()->extent, 0) << "four entries by the count: no scrolling";
    EXPECT_EQ(gPopups.size(), 1u);

    takeCalls();
    advance(0.5);
    // The first package's row: the list starts 275 above the screen's middle.
    tapAt(sys::screenWidth() / 2, sys::screenHeight() / 2 - 275);
    settle();
    // Packages are numbered from 0, so the top row buys number 0. The purchase then closes the
    // popup without a further tap.
    EXPECT_TRUE(called("storeBuyItem diamonds 0"));
    EXPECT_FALSE(CurrencyPopup::ref());
    EXPECT_EQ(popups(), 0);
    EXPECT_TRUE(gPopups.empty());
}

TEST_F(CurrencyPopupTest, ASecondOpeningGetsTheFirstAlsoWhileItLoads) {
    state().set("store-data", "manual");
    open();
    // Started before any data has arrived, so there is no finished popup to hand out yet. Both
    // openings must end up waiting for the same one.
    open();
    settle();
    engine().post(state().engineReceiverId, eng::Message(eng::MsgType::DownloadedDB));
    settle();
    EXPECT_EQ(popups(), 1);
    open();
    settle();
    EXPECT_EQ(popups(), 1);
    eng::RunIndyCoroutine([]() -> eng::Task<> { (void)co_await g_CloseTopmostPopup(); });
    settle();
    EXPECT_EQ(popups(), 0) << "the back key closes it";
}

TEST_F(CurrencyPopupTest, AnOpenerThatGoesWhileLoadingLeavesNoBlock) {
    state().set("store-data", "manual");
    auto holder = world().createGameObject();
    // The object owns this coroutine, and destroying the object ends it in the middle of the wait.
    // If the loading mark stayed behind, the next opening would wait for a popup that never comes.
    holder.addCoroutine([]() -> eng::Task<> { (void)co_await CurrencyPopup::New({}); }());
    settle();
    world().destroyGameObject(holder);
    state().set("store-data", "auto");
    open();
    settle();
    EXPECT_TRUE(CurrencyPopup::ref());
}

TEST_F(CurrencyPopupTest, NeverANegativeExtentAndLongListsScroll) {
    // Three packages with the shards button scroll while four packages alone do not, so the button
    // counts for more than a fourth package. The last row is far shorter than the room, where a
    // plain subtraction would give a negative extent.
    struct Case {
        int packages;
        bool shards;
        bool scrolls;
    } cases[] = {{4, false, false}, {3, true, true}, {8, true, true}, {0, true, false}};
    for (const Case& c : cases) {
        standin::Engine::reset();
        state().set("store-item", "none");
        for (int i = 0; i < c.packages; ++i) state().set("store-item", "100:1:0");
        state().set("shards-ad", c.shards ? "on" : "off");
        open();
        settle();
        auto p = CurrencyPopup::ref();
        ASSERT_TRUE(p);
        EXPECT_GE(p->extent, 0) << c.packages;
        EXPECT_EQ(p->extent > 0, c.scrolls) << c.packages;
        // A list that fits has a scroll size of exactly 800, and only what goes beyond its room is
        // added.
        EXPECT_EQ(p->swiper.scrollSize(), 800 + p->extent);
    }
}

TEST_F(CurrencyPopupTest, TheAdvertMutesTheMusicAndItComesBackHoweverTheAdvertEnds) {
    for (const char* result : {"watched", "skipped", "failed"}) {
        standin::Engine::reset();
        state().set("shards-ad-result", result);
        // A volume other than full, so that setting the music back to 1 instead of to its earlier
        // value would be noticed.
        state().musicVolume = 0.8;
        open();
        settle();
        takeCalls();
        advance(0.5);
        ASSERT_TRUE(tap("FREE_SHARDS")) << result;
        settle();
        EXPECT_TRUE(called("setMusicVolume 0 1")) << result;
        EXPECT_TRUE(called("showAd free_shards_btn free_shards_btn")) << result;
        // A skipped advert still updates the rewards and only a failed one does not. The
        // std::string is needed because comparing two char pointers would compare addresses, not
        // text.
        EXPECT_EQ(called("updateRewards"), std::string(result) != "failed") << result;
        EXPECT_TRUE(called("setMusicVolume 0.8 1")) << result;
    }
}

TEST_F(CurrencyPopupTest, AnAdvertThatNeverEndsBringsTheMusicBackWhenThePopupGoes) {
    state().set("shards-ad-result", "none");
    open();
    settle();
    advance(0.5);
    ASSERT_TRUE(tap("FREE_SHARDS"));
    settle();
    // Clears the record after the advert has begun, so the volume call found below must come from
    // hiding the popup. No result arrives here, which leaves the closing as the only moment to
    // restore the music.
    takeCalls();
    eng::RunIndyCoroutine(CurrencyPopup::hide());
    settle();
    EXPECT_TRUE(called("setMusicVolume 1 1"));
}

}  // namespace
