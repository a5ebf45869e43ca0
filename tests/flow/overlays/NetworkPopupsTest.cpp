/*
 * Requests show a spinner while they wait, and failed ones offer a retry popup; both run as tasks
 * started by the tests. An answer posted to the game's receiver makes the spinner fade out, after
 * which it sends a closed notice that the first fixture counts. The second fixture confirms the
 * retry popups and reads the recorded native calls to see whether the connection was retried.
 */
#include "TestSupport.h"
#include "flow/overlays/NetworkPopups.h"
#include "native/GameBoot.h"
#include "ui/Button.h"

namespace {

class NetworkWaitTest : public StandinTest {
  protected:
    // The listener has to be waiting before a test opens a spinner, or the first closed notice
    // could go by uncounted.
    void SetUp() override {
        StandinTest::SetUp();
        // Who hears that the spinner has gone.
        eng::RunIndyCoroutine(listen());
    }
    // Waits anew after each notice and never ends, so one task always remains in the engine during
    // these tests.
    eng::Task<> listen() {
        while (true) {
            co_await eng::waitFor(game::receiver(), eng::MsgType::NetworkPopupClosed);
            ++closedNotices;
            closedAt = engine().now();
        }
    }
    // Posts the answer through the engine to the receiver's id. Only an error carries a "type"
    // field; for other messages `errorType` is ignored.
    void answer(eng::MsgType type, int errorType = 0) {
        eng::Message m(type);
        if (type == eng::MsgType::RequestError) m.set("type", errorType);
        engine().post(state().receiverId, m);
    }
    // Counts nodes by tag, since a lookup by tag would return one object and hide a duplicate.
    int spinners() {
        int n = 0;
        for (auto& [id, node] : engine().nodes) n += node->tag == "NetworkWait";
        return n;
    }
    int closedNotices = 0;
    double closedAt = -1;
};

TEST_F(NetworkWaitTest, AQuickAnswerStillShowsTheWholeFadeIn) {
    eng::RunIndyCoroutine(NetworkWait::run());
    eng::GameObject obj = world().getObjectByTag("NetworkWait");
    ASSERT_TRUE(obj);
    EXPECT_EQ(obj.alpha(), 0);
    EXPECT_TRUE(called("playSfx audio/sfx/network_popup_open.wav"));
    // The answer comes at 0.2 s, in the middle of the fade-in. At 0.45 s the spinner is still
    // getting brighter, by 1.05 s the closing sound has played, and by 1.55 s the object is gone.
    advance(0.2);
    answer(eng::MsgType::RequestSuccess);
    advance(0.25);
    EXPECT_GT(obj.alpha(), 0.9) << "the fade-in goes on";
    EXPECT_FALSE(called("playSfx audio/sfx/network_popup_close.wav"));
    advance(0.6);  // the fade-in has ended, the next half-second step starts the fade-out
    EXPECT_TRUE(called("playSfx audio/sfx/network_popup_close.wav"));
    EXPECT_EQ(closedNotices, 0) << "only once faded out";
    advance(0.5);
    EXPECT_FALSE(obj.alive());
    EXPECT_EQ(closedNotices, 1);
    EXPECT_EQ(engine().taskCount(), 1u) << "only the test's listener is left";
}

TEST_F(NetworkWaitTest, OneSpinnerForOverlappingRequests) {
    eng::RunIndyCoroutine(NetworkWait::run());
    advance(0.1);
    // This second run finds a spinner already up and adds none, so a single answer and a single
    // closed notice cover both requests.
    eng::RunIndyCoroutine(NetworkWait::run());
    EXPECT_EQ(spinners(), 1);
    advance(1);
    eng::GameObject wheel = world().getObjectByTag("NetworkWaitRot");
    // The angle keeps adding up instead of wrapping round: below -360 means more than one whole
    // turn.
    EXPECT_LT(wheel.rotation(), -360) << "turns on and on";
    answer(eng::MsgType::RequestSuccess);
    advance(1);
    EXPECT_EQ(spinners(), 0) << "the first answer closes it";
    EXPECT_EQ(closedNotices, 1);
}

// Each round opens a new spinner and waits until it has gone before the next, so the five error
// types must give five separate notices.
TEST_F(NetworkWaitTest, AnyRequestErrorClosesIt) {
    for (int type : {game::MsgRequestError_TIMEOUT_ERROR, game::MsgRequestError_API_ERROR,
                     game::MsgRequestError_NEW_DAY, game::MsgRequestError_BANNED,
                     game::MsgRequestError_NETWORK_ERROR}) {
        eng::RunIndyCoroutine(NetworkWait::run());
        advance(1);
        answer(eng::MsgType::RequestError, type);
        advance(1);
        EXPECT_EQ(spinners(), 0) << "error type " << type;
    }
    EXPECT_EQ(closedNotices, 5);
}

TEST_F(NetworkWaitTest, NothingBehindItTakesATouch) {
    int taps = 0;
    // A zone centred at 512, 384 and 1024 by 768 in size covers the whole screen, so a tap that
    // got past the spinner would be counted.
    auto behind = Button::zone("Popups", 1, {}, 512, 384, 1024, 768);
    behind->onTouchUp = [&taps](bool) -> eng::Task<> {
        ++taps;
        co_return;
    };
    eng::RunIndyCoroutine(NetworkWait::run());
    advance(1);
    tapAt(512, 384);
    EXPECT_EQ(taps, 0);
    answer(eng::MsgType::RequestSuccess);
    advance(1);
    // The same tap gets through once the spinner has gone, which proves that the zone was working
    // and the spinner had been holding the touch back.
    tapAt(512, 384);
    EXPECT_EQ(taps, 1);
}

}  // namespace

#include "ui/GenericPopup.h"

namespace {

class RetryPopupTest : public StandinTest {
  protected:
    // Matches the start of the tag, because each kind of popup adds its own ending to
    // "GenericPopup".
    int popupsOnScreen() {
        int n = 0;
        for (auto& [id, node] : engine().nodes) n += node->tag.starts_with("GenericPopup");
        return n;
    }
    // Opens an ordinary popup that offers no retry, to stand beside the retry ones.
    eng::Task<> notice() {
        auto opening = GenericPopup::New("Hello", "Popups", 10);
        co_await std::move(opening);
    }
};

TEST_F(RetryPopupTest, TheErrorPopupsRetryWaitsTenSeconds) {
    eng::RunIndyCoroutine(NetworkError::run());
    advance(1);
    ASSERT_EQ(popupsOnScreen(), 1);
    EXPECT_TRUE(showsText("NETWORK_ERROR"));
    EXPECT_TRUE(showsText("BAD_CONNECTION_WARNING"));
    // Taps at 1 s and 9 s fall inside the lock and must neither retry nor close the popup. The one
    // that works comes at 11.2 s.
    tap("GENERIC_POPUP_CONFIRM");
    advance(8);
    tap("GENERIC_POPUP_CONFIRM");
    advance(1);
    EXPECT_FALSE(called("retryConnection")) << "locked for the first 10 s";
    EXPECT_EQ(popupsOnScreen(), 1);
    advance(1.2);
    // Empties the record so that the list below holds only what the accepted tap caused.
    takeCalls();
    tap("GENERIC_POPUP_CONFIRM");
    advance(1);
    std::vector<std::string> calls = takeCalls();
    // Sounds and back-key switching are left out; the remaining calls must match exactly and in
    // order, with the event logged before the retry.
    std::erase_if(calls, [](const std::string& c) {
        return c.starts_with("playSfx") || c.starts_with("enableBack");
    });
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "tutorialButtonExceptionClicked GENERIC_POPUP_CONFIRM",
                         "logFlurryEvent REQUEST_ERROR",
                         "retryConnection",
                     }));
    EXPECT_EQ(popupsOnScreen(), 0);
}

TEST_F(RetryPopupTest, TheTimeOutPopupsRetryWorksAtOnceAndOutsideTapsDoNothing) {
    eng::RunIndyCoroutine(NetworkTimeout::run());
    advance(1);
    EXPECT_TRUE(showsText("NETWORK_TIMEOUT"));
    tapAt(20, 20);
    advance(1);
    EXPECT_EQ(popupsOnScreen(), 1);
    // Only two seconds after opening, and the retry already works: this popup has no ten-second
    // lock.
    tap("GENERIC_POPUP_CONFIRM");
    advance(1);
    EXPECT_TRUE(called("logFlurryEvent REQUEST_TIMED_OUT"));
    EXPECT_TRUE(called("retryConnection"));
    EXPECT_EQ(popupsOnScreen(), 0);
}

TEST_F(RetryPopupTest, OneRetryOfferAtATimeWhateverElseIsShown) {
    eng::RunIndyCoroutine(notice());
    advance(1);
    eng::RunIndyCoroutine(NetworkTimeout::run());
    advance(1);
    EXPECT_EQ(popupsOnScreen(), 2) << "a notice on screen does not keep the retry away";
    // The error popup is a different kind from the time-out popup on screen, yet the two share one
    // limit.
    eng::RunIndyCoroutine(NetworkError::run());
    advance(1);
    EXPECT_EQ(popupsOnScreen(), 2) << "but a second retry offer is not opened";
}

}  // namespace
