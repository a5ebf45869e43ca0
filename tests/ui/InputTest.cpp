// Text input through the stand-in keyboard: answers posted as the native
// layer does, refusals explained in a reason popup that reopens the keyboard
// however it closes, and one request at a time.

#include <memory>

#include "TestSupport.h"
#include "ui/ActionHelper.h"
#include "ui/GenericPopup.h"
#include "ui/Input.h"
#include "ui/PopupHelper.h"

using eng::Message;
using eng::MsgType;
using eng::Task;

namespace {

// The helpers settle after posting or pressing, so an answer's effects are complete when they
// return. Requests and their reason popups outlive the call that made them; a test reads the
// outcome from the log and the engine's recorded calls.
class InputTest : public StandinTest {
  protected:
    std::vector<std::string> log;

    std::shared_ptr<Input> ask() {
        auto r = Input::request("Change name", 12);
        // Captured raw because the callback is stored in the request, which would otherwise own
        // itself. The text is read when the callback runs, so the log shows what the request held
        // at that moment.
        Input* raw = r.get();
        r->onSuccess = [this, raw]() -> Task<> {
            log.push_back("success " + raw->text.value_or("<unset>"));
            co_return;
        };
        r->onCancel = [this, raw]() -> Task<> {
            log.push_back("cancel " + raw->text.value_or("<unset>"));
            co_return;
        };
        return r;
    }
    void type(const std::string& text) {
        // Sent to the receiver's id, not to a request, so the answer reaches whichever request is
        // open, or none.
        engine().post(
            state().engineReceiverId,
            Message(MsgType::KeyboardEntryResult).set("cancelled", false).set("text", text));
        settle();
    }
    void cancelKeyboard() {
        // The empty text that comes with a cancel must not be stored: a first try that is
        // cancelled logs "<unset>".
        engine().post(state().engineReceiverId,
                      Message(MsgType::KeyboardEntryResult).set("cancelled", true).set("text", ""));
        settle();
    }
    int keyboards() {
        int n = 0;
        // takeCalls() also clears the record, so the count covers the time since the last look.
        // Calling this twice in a row gives 0 the second time.
        for (const auto& c : takeCalls()) n += c.starts_with("showTextKeyboard");
        return n;
    }
    bool reasonShown() { return bool(world().getObjectByTag("GenericPopupInputReason")); }
    bool backKey() {
        bool took = false;
        auto press = [](bool* out) -> Task<> { *out = co_await g_CloseTopmostPopup(); };
        eng::RunIndyCoroutine(press(&took));
        // Lets the close step finish before `took` is read, so one that slides or waits still
        // counts. It also lets the task write its result while the local it points to exists.
        settle();
        return took;
    }
};

TEST_F(InputTest, CancelAtTheFirstTryLeavesTheTextUnset) {
    // The returned pointer is dropped, yet the request still gets its answer: it doesn't depend on
    // the caller to keep it.
    ask();
    EXPECT_TRUE(called("showTextKeyboard \"Change name\" \"\" 12"));
    cancelKeyboard();
    EXPECT_EQ(log, (std::vector<std::string>{"cancel <unset>"}));
    EXPECT_FALSE(world().getObjectByTag("Input"));
    EXPECT_EQ(engine().taskCount(), 0u);
}

TEST_F(InputTest, AnAcceptedNameSucceedsOnceAndTheRequestGoes) {
    ask();
    type("Aria");
    EXPECT_EQ(log, (std::vector<std::string>{"success Aria"}));
    EXPECT_FALSE(world().getObjectByTag("Input"));
    // With the request gone nobody takes this answer, so the callback isn't run again.
    type("Again");
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(InputTest, ARefusedNameIsExplainedAndTheKeyboardReopensHoweverThePopupCloses) {
    enum class Close { Confirm, Outside, BackKey };
    for (Close how : {Close::Confirm, Close::Outside, Close::BackKey}) {
        SCOPED_TRACE(int(how));
        standin::Engine::reset();
        log.clear();
        state().invalidNames = {"Bad"};
        state().invalidNameReason = "Names may not be rude: %s";
        state().texts["OK"] = "D'accord";
        auto r = ask();
        // This also discards the opening call, so the later counts of 0 and 1 are about the popup
        // alone.
        EXPECT_EQ(keyboards(), 1);
        type("Bad");
        ASSERT_TRUE(reasonShown());
        EXPECT_TRUE(showsText("Names may not be rude: %s"));  // shown as it came
        ASSERT_TRUE(r->reasonPopup);
        EXPECT_EQ(r->reasonPopup->layer, "Popups");
        // Above the 10 that the other popups in these tests use, so the reason isn't lost among
        // them.
        EXPECT_DOUBLE_EQ(r->reasonPopup->priority, 20);
        EXPECT_TRUE(showsText("D'accord"));  // the confirm caption, localized
        // The keyboard stays closed while the reason is shown and comes back once, after the popup
        // has closed.
        EXPECT_EQ(keyboards(), 0);
        switch (how) {
            case Close::Confirm:
                ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
                break;
            case Close::Outside:
                tapAt(20, 20);
                break;
            case Close::BackKey:
                EXPECT_TRUE(backKey());
                break;
        }
        settle();
        EXPECT_FALSE(reasonShown());
        EXPECT_EQ(keyboards(), 1);
        EXPECT_TRUE(log.empty());
        cancelKeyboard();
        // The refused text stays in the request, so a cancel after a refusal reports "Bad", unlike
        // one at the first try.
        EXPECT_EQ(log, (std::vector<std::string>{"cancel Bad"}));
    }
}

TEST_F(InputTest, AnotherPopupOnScreenCannotSwallowTheReasonPopup) {
    state().invalidNames = {"Bad"};
    auto open = []() -> Task<> {
        // This popup takes the default id "1" and the reason popup has its own, so the second
        // isn't refused as a duplicate.
        auto opening = GenericPopup::New("Something else", "Popups", 10, {}, {});
        (void)co_await std::move(opening);
    };
    eng::RunIndyCoroutine(open);
    settle();
    ASSERT_TRUE(world().getObjectByTag("GenericPopup1"));
    ask();
    type("Bad");
    ASSERT_TRUE(reasonShown());
    // Drops the call that opened the keyboard first, leaving the reopening to be counted.
    takeCalls();
    EXPECT_TRUE(backKey());  // the reason popup is the topmost entry
    EXPECT_FALSE(reasonShown());
    EXPECT_TRUE(world().getObjectByTag("GenericPopup1"));
    EXPECT_EQ(keyboards(), 1);
    type("Good");
    EXPECT_EQ(log, (std::vector<std::string>{"success Good"}));
}

TEST_F(InputTest, ANewRequestClosesTheOpenOneSoOnlyItTakesTheAnswer) {
    state().invalidNames = {"Bad"};
    auto first = ask();
    type("Bad");  // the first request's reason popup is up
    ASSERT_TRUE(reasonShown());
    // Replacing a request takes its reason popup down with it. The first request gets neither a
    // success nor a cancel, as the log below shows.
    auto second = ask();
    settle();
    EXPECT_FALSE(first->gameobject.alive());
    EXPECT_FALSE(reasonShown());
    type("Kai");
    EXPECT_EQ(log, (std::vector<std::string>{"success Kai"}));
    EXPECT_EQ(engine().taskCount(), 0u);
}

TEST_F(InputTest, AReasonPopupDestroyedWhileItSlidesOutLeavesNoTaskBehind) {
    state().invalidNames = {"Bad"};
    auto first = ask();
    type("Bad");
    ASSERT_TRUE(reasonShown());
    auto second = ask();  // the reason popup starts to slide out
    // One frame puts the popup in the middle of its slide-out, so destroying it cuts off a close
    // that is already running.
    frames(1);
    world().destroyGameObject(world().getObjectByTag("GenericPopupInputReason"));
    settle();
    type("Kai");
    EXPECT_EQ(log, (std::vector<std::string>{"success Kai"}));
    EXPECT_EQ(engine().taskCount(), 0u);
}

TEST_F(InputTest, AnAnsweredRequestFinishesItsCallbackDespiteANewRequest) {
    auto first = Input::request("Name", 12);
    // The wait hangs on an object of its own, so it doesn't depend on whether the request's object
    // is still there.
    eng::GameObject clock = world().createGameObject();
    first->onSuccess = [this, clock]() -> Task<> {
        co_await ActionHelper::wait(clock, 1);  // the server's reply
        log.push_back("first done");
    };
    type("Aria");
    // The first request has its answer and is merely waiting in onSuccess. The new request must
    // not cut that off, nor may the first one's ending take down the second.
    auto second = ask();
    advance(1.5);
    EXPECT_EQ(log, (std::vector<std::string>{"first done"}));
    EXPECT_TRUE(second->gameobject.alive());
    type("Kai");
    EXPECT_EQ(log, (std::vector<std::string>{"first done", "success Kai"}));
}

}  // namespace
