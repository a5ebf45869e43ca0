/*
 * Drives the over-limit inventory popup with simulated taps and clock steps, and judges it by the
 * native calls recorded, the texts shown and whether its game object still lives. The fixture sets
 * the arsenal to 110 of 100, open() builds the popup and settles it, and buyFrom() goes from its
 * increase button through the storage question to the YES tap. From there the tests vary the
 * store's and the request's answers and read Requests::pending() to see whether a purchase still
 * waits. Closing is tried by the arsenal button, by the back key's g_CloseTopmostPopup() and by
 * one overtaking the other.
 */
#include "TestSupport.h"
#include "armory/ExceedInventoryPopup.h"
#include "armory/IncreaseArsenalPopup.h"
#include "flow/controller/Requests.h"
#include "native/Sys.h"
#include "ui/Button.h"
#include "ui/GenericPopup.h"
#include "ui/PopupHelper.h"

namespace {

class ExceedInventoryPopupTest : public StandinTest {
  protected:
    void SetUp() override {
        StandinTest::SetUp();
        ASSERT_TRUE(state().set("arsenal-over", "on"));
        ASSERT_TRUE(state().set("inv-size", "110"));
        ASSERT_TRUE(state().set("inv-max", "100"));
    }
    // The text is handed in ready-made, so it reads "Over by 10" even in the test that raises the
    // size to 200.
    std::shared_ptr<ExceedInventoryPopup> open() {
        auto p = ExceedInventoryPopup::New("Over by 10", "PopupsBackground", 30);
        settle();
        return p;
    }
    void press(const std::shared_ptr<Button>& b) {
        // A fresh button takes no tap at once, so the clock moves on first.
        advance(0.2);
        tapAt(b->touch.centreX(), b->touch.centreY());
        settle();
    }
    /// The storage offer from the popup's second button, answered YES.
    void buyFrom(const std::shared_ptr<ExceedInventoryPopup>& p) {
        press(p->increaseButton);
        ASSERT_TRUE(showsText("MENU_ARMORY_INCREASE_CONFIRMATION"));
        advance(0.2);
        ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
        // A few frames deliver the answer without running on to the popup's delayed close, which
        // the first test still needs ahead of it.
        frames(3);
    }
};

TEST_F(ExceedInventoryPopupTest, APurchaseWithinTheLimitReportsAndClosesThePopupLater) {
    auto p = open();
    EXPECT_TRUE(showsText("Over by 10"));
    EXPECT_FALSE(called("enableBackButton false")) << "the back key stays on";
    buyFrom(p);
    EXPECT_TRUE(called("storeBuyItem upgrade.storage"));
    EXPECT_TRUE(called("sendMenuCommand POPUP STORAGE_INCREASE_SUCCESS"));
    EXPECT_TRUE(called("sendMenuCommand UPDATE BADGES"));
    EXPECT_TRUE(p->gameobject.alive());
    advance(0.8);
    settle();
    EXPECT_FALSE(p->gameobject.alive()) << "0.75 s later, within the limit";
    EXPECT_EQ(Requests::pending(), 0);
}

TEST_F(ExceedInventoryPopupTest, APurchaseThatLeavesTheArsenalOverKeepsThePopup) {
    // At 110 the upgrade brings the arsenal within its limit; at 200 it stays over, and that
    // decides whether the popup closes.
    ASSERT_TRUE(state().set("inv-size", "200"));
    auto p = open();
    buyFrom(p);
    // One second is past the 0.75 s delay, so a close that had been scheduled would show here.
    advance(1);
    settle();
    EXPECT_TRUE(called("sendMenuCommand POPUP STORAGE_INCREASE_SUCCESS"));
    EXPECT_TRUE(p->gameobject.alive());
}

TEST_F(ExceedInventoryPopupTest, ACancelledOrRefusedPurchaseEndsItsOwnWait) {
    ASSERT_TRUE(state().set("store-answer", "cancelled"));
    auto p = open();
    buyFrom(p);
    settle();
    EXPECT_FALSE(called("sendMenuCommand POPUP STORAGE_INCREASE_SUCCESS"));
    EXPECT_EQ(Requests::pending(), 0) << "the store's refusal ended it";
    // Another request's success later is not taken for the purchase.
    game::receiver().Send(eng::Message(eng::MsgType::RequestSuccess));
    EXPECT_FALSE(called("sendMenuCommand POPUP STORAGE_INCREASE_SUCCESS"));

    // Now the request is refused instead, and the words after "api" become the alert's text.
    // Buying from the same popup also shows that the cancelled attempt left its button usable.
    ASSERT_TRUE(state().set("request-answer", "api Card declined"));
    buyFrom(p);
    settle();
    EXPECT_TRUE(called("alertError \"Card declined\""));
    EXPECT_TRUE(p->gameobject.alive());
}

TEST_F(ExceedInventoryPopupTest, ATimeOutKeepsWaitingForTheSuccess) {
    ASSERT_TRUE(state().set("request-answer", "timeout"));
    auto p = open();
    buyFrom(p);
    settle();
    EXPECT_FALSE(called("sendMenuCommand POPUP STORAGE_INCREASE_SUCCESS"));
    // Unlike a refusal, a time-out leaves the outcome open: the wait stays registered, and the
    // same message that was ignored after a cancel now counts as the purchase's success.
    EXPECT_EQ(Requests::pending(), 1);
    game::receiver().Send(eng::Message(eng::MsgType::RequestSuccess));
    EXPECT_TRUE(called("sendMenuCommand POPUP STORAGE_INCREASE_SUCCESS"));
}

TEST_F(ExceedInventoryPopupTest, TheArsenalButtonTheBackKeyAndThePanel) {
    auto p = open();
    advance(0.2);
    tapAt(sys::screenWidth() / 2, sys::screenHeight() / 2);  // on the panel, beside the buttons
    settle();
    EXPECT_TRUE(p->gameobject.alive());
    press(p->arsenalButton);
    EXPECT_TRUE(called("sendMenuCommand GOTOMENU Arsenal"));
    EXPECT_FALSE(p->gameobject.alive());

    auto q = open();
    bool closed = false;
    // The flag is captured by reference, so the coroutine has to finish while this local exists;
    // the settle below sees to that.
    auto back = [&closed]() -> eng::Task<> { closed = co_await g_CloseTopmostPopup(); };
    eng::RunIndyCoroutine(back);
    settle();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(q->gameobject.alive());
    EXPECT_TRUE(gPopups.empty());
}

// The back key's close waits for the slide-out; the arsenal button tapped
// meanwhile takes the popup down at once. The back key's wait (the
// controller's handler, with its touch zone on) must end all the same.
TEST_F(ExceedInventoryPopupTest, ABackKeyCloseEndsThoughTheArsenalButtonTakesThePopupMidSlide) {
    auto p = open();
    advance(0.2);
    bool closed = false;
    auto back = [&closed]() -> eng::Task<> { closed = co_await g_CloseTopmostPopup(); };
    eng::RunIndyCoroutine(back);
    // Two frames start the slide-out but do not complete it.
    frames(2);
    ASSERT_TRUE(p->gameobject.alive()) << "still sliding out";
    // The object is gone as soon as this returns, with no frame between, so the back key's wait
    // has to find out on a later frame that its popup has vanished.
    eng::RunIndyCoroutine(p->close());
    EXPECT_FALSE(p->gameobject.alive());
    frames(3);
    EXPECT_TRUE(closed) << "the back key's close came to its end";
    EXPECT_TRUE(gPopups.empty());
}

TEST_F(ExceedInventoryPopupTest, EachNewOpensAPopupOfItsOwn) {
    auto first = open();
    auto second = open();
    ASSERT_NE(first, second);
    EXPECT_TRUE(first->gameobject.alive());
    EXPECT_TRUE(second->gameobject.alive());
    EXPECT_NE(first->gameobject.id(), second->gameobject.id());
    bool closed = false;
    auto back = [&closed]() -> eng::Task<> { closed = co_await g_CloseTopmostPopup(); };
    eng::RunIndyCoroutine(back);
    settle();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(second->gameobject.alive()) << "the back key closes the one on top";
    EXPECT_TRUE(first->gameobject.alive());
}

TEST_F(ExceedInventoryPopupTest, OneStorageOfferAtATimeAndOneFromTheMarketWithoutAPopup) {
    auto p = open();
    press(p->increaseButton);
    press(p->increaseButton);
    int offers = 0;
    // Counted over all nodes, because a lookup by tag would be as content with two offers as with
    // one.
    for (auto& [id, node] : engine().nodes)
        offers += node->tag == "GenericPopupIncreaseArsenalPopup";
    EXPECT_EQ(offers, 1);
    ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
    settle();
    world().destroyGameObject(p->gameobject);

    // From the market: the notice and the badges, nothing to close.
    auto offer = std::make_shared<std::shared_ptr<IncreaseArsenalPopup::Record>>();
    // Hides the fixture's open() for the rest of the test. The result goes through a shared
    // pointer passed as a parameter, which the coroutine's frame keeps alive.
    auto open =
        [](std::shared_ptr<std::shared_ptr<IncreaseArsenalPopup::Record>> out) -> eng::Task<> {
        *out = co_await IncreaseArsenalPopup::show();
    };
    eng::RunIndyCoroutine(open, offer);
    settle();
    // The purchase above can have recorded the same two commands, and the checks below must not
    // pass on those.
    state().calls.clear();
    advance(0.2);
    ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
    settle();
    EXPECT_TRUE(called("sendMenuCommand POPUP STORAGE_INCREASE_SUCCESS"));
    EXPECT_TRUE(called("sendMenuCommand UPDATE BADGES"));
}

}  // namespace
