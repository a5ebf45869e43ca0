/*
 * Tests the terms screen, whose ACCEPT and DECLINE buttons each open a question, with a lock that
 * allows one question at a time. The set-up starts tos::show without waiting for it, so each test
 * begins with the screen already up. Answering a question frees the lock but does not remove the
 * screen. Only a GameObjectEvent message with "close_tos" does that, after a slide down.
 */
#include "TestSupport.h"
#include "flow/screens/tos.h"
#include "native/GameBoot.h"
#include "ui/GenericPopup.h"

namespace {

class TosTest : public StandinTest {
  protected:
    void SetUp() override {
        StandinTest::SetUp();
        eng::RunIndyCoroutine(tos::show());
        advance(0.2);
    }
    // Counts by the full tag, such as GenericPopupTOS_ACCEPT, so a second copy of the same
    // question would be noticed.
    int questions(const std::string& id) {
        int n = 0;
        for (auto& [nid, node] : engine().nodes) n += node->tag == "GenericPopup" + id;
        return n;
    }
    void tapButton(const std::string& caption) {
        // The screen's buttons carry their frame name; find the one with the caption.
        for (auto& [id, n] : engine().nodes) {
            eng::GameObject o(id);
            for (auto d : o.drawables()) {
                // The caption alone is not enough, since plain text could match too. The object
                // must also have a touch area.
                if (d.kind() == eng::DrawableKind::Text &&
                    eng::TextRaster(d.id()).text() == caption && !o.touches().empty()) {
                    // The tap may add or remove nodes in the map being walked, so the loop is left
                    // right after it.
                    tapAt(o.touches().front().centreX(), o.touches().front().centreY());
                    return;
                }
            }
        }
        // Marks the test as failed but lets it go on, as this helper has no result to return.
        ADD_FAILURE() << "no button " << caption;
    }
    void closeTos() {
        game::receiver().Send(
            eng::Message(eng::MsgType::GameObjectEvent).set("eventMessage", "close_tos"));
    }
};

TEST_F(TosTest, TheScreenAndItsTermsButton) {
    eng::GameObject root = world().getObjectByTag("tos");
    ASSERT_TRUE(root);
    EXPECT_TRUE(world().getObjectByTag("tos_content"));
    for (const char* text : {"TOS_TITLE", "TOS_DESC", "Terms", "ACCEPT", "DECLINE"}) {
        EXPECT_TRUE(showsText(text)) << text;
    }
    tapButton("Terms");
    EXPECT_TRUE(called("openTermsOfService"));
    EXPECT_TRUE(called("playSfx audio/sfx/menu_click_01.wav"));
}

TEST_F(TosTest, AcceptAsksOnceAndNoLetsItAskAgain) {
    // Taps in quick succession, before the question is up.
    tapButton("ACCEPT");
    tapButton("ACCEPT");
    // The first tap took the lock at once, before its question was visible, so the two taps after
    // it are dropped.
    tapButton("DECLINE");
    advance(1);
    EXPECT_EQ(questions("TOS_ACCEPT"), 1);
    EXPECT_EQ(questions("TOS_DECLINE"), 0) << "one question at a time";

    ASSERT_TRUE(tap("btn_confirmation_redbutton"));  // "NO"
    advance(1);
    EXPECT_EQ(questions("TOS_ACCEPT"), 0);
    EXPECT_TRUE(world().getObjectByTag("tos")) << "the screen stays";
    EXPECT_FALSE(called("agreeToTerms"));

    tapButton("ACCEPT");
    advance(1);
    EXPECT_EQ(questions("TOS_ACCEPT"), 1) << "accept works again";
}

TEST_F(TosTest, AQuestionTakenDownBeforeItIsUpFreesTheLock) {
    // Removed while its images still load: it never reports a close.
    tapButton("ACCEPT");
    // No time passes between the tap and this removal. The lock must be freed by the question's
    // disappearance, not only by an answer, or both buttons would stay dead.
    world().destroyGameObject(world().getObjectByTag("GenericPopupTOS_ACCEPT"));
    advance(1);
    EXPECT_EQ(questions("TOS_ACCEPT"), 0);
    tapButton("ACCEPT");
    advance(1);
    EXPECT_EQ(questions("TOS_ACCEPT"), 1) << "accept works again";
}

TEST_F(TosTest, YesAgreesButTheScreenLeavesOnlyOnCloseTos) {
    tapButton("ACCEPT");
    advance(1);
    // Clears the calls made so far, so the ones checked below come from the answer.
    takeCalls();
    ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
    advance(1);
    EXPECT_TRUE(called("agreeToTerms"));
    EXPECT_TRUE(called("sendMenuCommand TRANSITION from_start_to_intro"));
    eng::GameObject root = world().getObjectByTag("tos");
    ASSERT_TRUE(root);
    advance(3);
    // Agreeing sends the transition but starts no timer: three more seconds change nothing.
    EXPECT_TRUE(root.alive());

    const double y = root.y();
    closeTos();
    advance(0.3);
    // At 0.3 s the screen is on its way down, and by 0.55 s it has been destroyed.
    EXPECT_GT(root.y(), y);
    advance(0.25);
    EXPECT_FALSE(root.alive());
    EXPECT_EQ(engine().taskCount(), 0u);
}

TEST_F(TosTest, DeclineChangesNothingButHoldsTheLockWhileAsked) {
    tapButton("DECLINE");
    // The lock is shared by both buttons, so ACCEPT is dropped while the DECLINE question is
    // coming up.
    tapButton("ACCEPT");
    advance(1);
    EXPECT_EQ(questions("TOS_DECLINE"), 1);
    EXPECT_EQ(questions("TOS_ACCEPT"), 0);
    EXPECT_TRUE(showsText("MENU_BACK"));
    // Confirming here only closes the question. The screen stays and ACCEPT works again.
    ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
    advance(1);
    EXPECT_EQ(questions("TOS_DECLINE"), 0);
    EXPECT_TRUE(world().getObjectByTag("tos"));
    tapButton("ACCEPT");
    advance(1);
    EXPECT_EQ(questions("TOS_ACCEPT"), 1);
}

TEST_F(TosTest, ANoticeOnScreenNeitherBlocksTheQuestionNorTheLock) {
    // The notice is opened outside the terms screen and does not take its lock. The question has
    // its own id, so the two popups can be up at once, the notice as "1".
    auto notice = []() -> eng::Task<> {
        // A notice with the shared default id, on a layer behind the screen.
        auto opening = GenericPopup::New("Welcome", "Background", 20);
        co_await std::move(opening);
    };
    eng::RunIndyCoroutine(notice);
    advance(1);
    tapButton("ACCEPT");
    advance(1);
    EXPECT_EQ(questions("TOS_ACCEPT"), 1);
    EXPECT_EQ(questions("1"), 1);
}

}  // namespace
