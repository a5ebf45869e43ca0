// The death popup's entrance, revive and give-up, driven through the HUD
// as the native layer's "POPUP" commands drive it.

#include "TestSupport.h"
#include "combat/ChallengeDeathPopup.h"
#include "combat/DeathPopup.h"
#include "flow/hud/Hud.h"
#include "market/CurrencyPopup.h"
#include "native/GameCombat.h"

namespace {

// Drives the death popups through the same Hud coroutines the game uses and answers them as the
// native layer would. The fixture opens a popup, taps through the confirm question and posts
// native messages. The tests then look at which tags are alive, whether the buttons take touches
// and which native calls were recorded. They cover paying with diamonds, running short, a pending,
// late or failed answer, giving up, and reopening during a fade.
class DeathPopupTest : public StandinTest {
  protected:
    void SetUp() override {
        StandinTest::SetUp();
        state().set("text.YES", "Yes");
    }
    // Settles past the entrance and drops the calls made by opening, so later checks see only what
    // the test itself caused. A failed ASSERT in a helper leaves just the helper; the test body
    // carries on.
    void open() {
        eng::RunIndyCoroutine(Hud::showPlayerDeath(false));
        settle();
        ASSERT_TRUE(shown("DeathPopup"));
        takeCalls();
    }
    bool shown(const std::string& tag) { return world().getObjectByTag(tag).alive(); }
    bool buttonsOn() {
        // Both buttons must have an enabled touch. A missing button or one without a touch counts
        // as off, so this is also false when the popup is gone.
        for (const char* tag : {"DeathPopupRevive", "DeathPopupGiveUp"}) {
            auto t = world().getObjectByTag(tag).touches();
            if (t.empty() || !t.front().enabled()) return false;
        }
        return true;
    }
    /// Taps revive and confirms the question.
    void revive() {
        ASSERT_TRUE(tap("DeathPopupRevive"));
        settle();
        ASSERT_TRUE(shown("GenericPopupDeathConfirm"));
        ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
        settle();
    }
    // Messages go to the game's receiver, the way native answers arrive, and everything they wake
    // has run by the time this returns.
    void post(eng::Message m) {
        engine().post(game::receiver().id(), std::move(m));
        settle();
    }
};

TEST_F(DeathPopupTest, TheEntranceTakesNoTapsThenAReviveForDiamondsClosesIt) {
    state().set("diamonds", "2");
    // `open` is not used here because it settles, which would skip the entrance under test.
    eng::RunIndyCoroutine(Hud::showPlayerDeath(false));
    advance(3);
    EXPECT_FALSE(buttonsOn());
    // The result is not asserted: whether or not the tap finds a target, no question may appear.
    tap("DeathPopupRevive");
    advance(0.5);
    EXPECT_FALSE(shown("GenericPopupDeathConfirm")) << "taps in the entrance do nothing";
    settle();
    EXPECT_TRUE(buttonsOn());
    revive();
    EXPECT_TRUE(called("reviveRequest"));
    EXPECT_TRUE(called("logFlurryReviveEvent"));
    EXPECT_FALSE(shown("DeathPopup"));
    // One revive costs one diamond: 2 becomes 1.
    EXPECT_EQ(state().diamonds, 1);
}

TEST_F(DeathPopupTest, TooFewDiamondsOffersThemAndTheReviveCanBeTriedAgain) {
    state().set("diamonds", "0");
    open();
    revive();
    EXPECT_TRUE(called("sendMenuCommand POPUP premium_popup"));
    EXPECT_TRUE(shown("DeathPopup"));
    // A revive that cannot be paid must hand the buttons back, or the player would be stuck on the
    // popup. The second try, with one diamond, takes the same path and closes it.
    EXPECT_TRUE(buttonsOn());
    state().set("diamonds", "1");
    revive();
    EXPECT_FALSE(shown("DeathPopup"));
}

TEST_F(DeathPopupTest, AfterAFailedReviveTheDiamondOfferOpensTheStoreInFront) {
    state().set("diamonds", "0");
    state().set("store-item", "none");
    state().set("store-item", "499:100:0");
    state().set("shards-ad", "off");
    open();
    revive();
    ASSERT_TRUE(called("sendMenuCommand POPUP premium_popup"));
    // The controller opens the offer on "Popups", over the death popup.
    eng::RunIndyCoroutine(Hud::showPremiumPopUp());
    settle();
    ASSERT_TRUE(shown("GenericPopupPREMIUM_POP_UP"));
    // The revive question and the diamond offer use the same confirm tag, so this tap also proves
    // that the popup in front is the one that gets it.
    ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
    settle();
    EXPECT_FALSE(shown("GenericPopupPREMIUM_POP_UP"));
    ASSERT_TRUE(CurrencyPopup::ref()) << "the confirm reached the offer, not the death popup";
    takeCalls();
    advance(0.5);
    tapAt(sys::screenWidth() / 2, sys::screenHeight() / 2 - 275);  // the first package
    settle();
    EXPECT_TRUE(called("storeBuyItem diamonds 0"));
    EXPECT_TRUE(shown("DeathPopup")) << "the death popup waits under the store";
}

TEST_F(DeathPopupTest, APendingReviveKeepsTheButtonsOffAndATimeOutLeavesOneWaiter) {
    state().set("revive", "manual");
    open();
    revive();
    EXPECT_FALSE(buttonsOn()) << "off while the revive is pending";
    for (int i = 0; i < 3; ++i) {
        // A time-out is not an answer: the popup keeps waiting with its buttons off. Three in a
        // row show that repeats change nothing.
        post(eng::Message(eng::MsgType::RequestError)
                 .set("type", double(game::MsgRequestError_TIMEOUT_ERROR)));
        tap("DeathPopupRevive");
        settle();
        EXPECT_FALSE(shown("GenericPopupDeathConfirm")) << "no second revive while one waits";
    }
    int requests = 0;
    // `called` only tells whether a call happened, so the list is counted. One request in total
    // means a time-out does not send it again.
    for (const auto& c : state().calls) requests += c.name == "reviveRequest";
    EXPECT_EQ(requests, 1);
    post(eng::Message(eng::MsgType::ReviveResponse).set("result", true));
    EXPECT_FALSE(shown("DeathPopup")) << "the late answer still closes it";
    // Each waiter that gets the answer would log its own revive, so a count of one shows the
    // time-outs left no extra waiters behind.
    int revived = 0;
    for (const auto& c : state().calls) revived += c.name == "logFlurryReviveEvent";
    EXPECT_EQ(revived, 1) << "one waiter answered";
}

TEST_F(DeathPopupTest, AnApiErrorShowsItsReasonAndGivesTheButtonsBack) {
    state().set("revive", "api");
    open();
    revive();
    EXPECT_TRUE(called("alertError \"The revive could not be made.\""));
    EXPECT_TRUE(shown("DeathPopup"));
    EXPECT_TRUE(buttonsOn());
}

TEST_F(DeathPopupTest, GivingUpHandsTheMissionInAndHideWithNoPopupDoesNothing) {
    open();
    ASSERT_TRUE(tap("DeathPopupGiveUp"));
    settle();
    ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
    settle();
    EXPECT_TRUE(called("verifyMissionData from_combat_to_menu"));
    EXPECT_TRUE(shown("DeathPopup")) << "the black screen stays until the native layer closes it";
    eng::RunIndyCoroutine(DeathPopup::hide());
    settle();
    EXPECT_FALSE(shown("DeathPopup"));
    takeCalls();
    // The first `hide` has already removed the popup, so this one must return without sending
    // anything to the native layer.
    eng::RunIndyCoroutine(DeathPopup::hide(true));
    settle();
    EXPECT_TRUE(takeCalls().empty()) << "nothing open: nothing sent";
}

TEST_F(DeathPopupTest, ADeathAskedForWhileTheLastFadesOutOpensOnceTheFadeIsDone) {
    open();
    eng::RunIndyCoroutine(Hud::closePlayerDeath());
    // Short enough to land inside the fade. While fading, the popup goes by the tag
    // `DeathPopupClosing`, and the ASSERT stops the test if the fade is already over.
    advance(0.2);
    ASSERT_TRUE(shown("DeathPopupClosing")) << "still fading";
    eng::RunIndyCoroutine(Hud::showPlayerDeath(false));
    settle();
    EXPECT_FALSE(shown("DeathPopupClosing"));
    EXPECT_TRUE(shown("DeathPopup"));
    EXPECT_TRUE(buttonsOn());
}

TEST_F(DeathPopupTest, AFriendFightDefeatAskedForWhileTheLastFadesOutOpensToo) {
    state().set("challenge-friend", "Bo");
    eng::RunIndyCoroutine(Hud::showFriendCombatResult(false));
    settle();
    ASSERT_TRUE(shown("ChallengeDeathPopup"));
    // Answers the rematch question so that the first popup is finished with; the question seen at
    // the end therefore belongs to the second one.
    ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));  // the rematch
    settle();
    eng::RunIndyCoroutine(Hud::closeChallengePlayerDeath());
    advance(0.2);
    ASSERT_TRUE(shown("ChallengeDeathPopupClosing"));
    eng::RunIndyCoroutine(Hud::showFriendCombatResult(false));
    settle();
    EXPECT_TRUE(shown("ChallengeDeathPopup"));
    EXPECT_TRUE(shown("GenericPopupPVPRematchConfirmation"));
}

}  // namespace
