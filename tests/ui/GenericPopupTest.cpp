// GenericPopup as the player and the back key meet it: the three close
// orders, one answer only, registration after the slide-in, duplicates by
// id, the confirm countdown, and the popup stack's rules.

#include <memory>

#include "TestSupport.h"
#include "ui/ActionHelper.h"
#include "ui/GenericPopup.h"
#include "ui/Globals.h"
#include "ui/PopupHelper.h"

using eng::Task;
using Log = std::vector<std::string>;

namespace {

// `out` stays null until New resumes this task, which is how a test tells a popup that still loads
// its images from one that is ready. The pointer aims at a local of the test, so that local has to
// outlive the task.
Task<> openInto(std::shared_ptr<GenericPopup>* out, std::string message,
                GenericPopup::Params params) {
    *out = co_await GenericPopup::New(std::move(message), "Popups", 10, {}, std::move(params));
}

// The flag is written after the whole close step has finished, which may be long after back() has
// returned. The shared pointer, copied into the task, keeps the bool alive until then.
Task<> pressBack(std::shared_ptr<bool> handled) {
    *handled = co_await g_CloseTopmostPopup();
}

// Runs for the whole test and never ends by itself. That is why the task counts further down
// expect 1 rather than 0 once a popup has cleaned up.
Task<> logPopupCloses(Log* log) {
    while (true) {
        co_await eng::waitFor(game::receiver(), eng::MsgType::PopupClose);
        // The message goes into the same log as the callbacks, so one comparison checks their
        // order as well as their number.
        log->push_back("MsgPopupClose");
    }
}

class GenericPopupTest : public StandinTest {
  protected:
    Log log;

    void SetUp() override {
        StandinTest::SetUp();
        eng::RunIndyCoroutine(logPopupCloses(&log));
    }
    /// A fresh world and game state, for each case of a table.
    void fresh() {
        // The reset ends the listener started in SetUp along with the old world, so a new one has
        // to follow it. Clearing the log in between keeps the entries of one table case out of the
        // next.
        standin::Engine::reset();
        standin::resetGameState();
        log.clear();
        eng::RunIndyCoroutine(logPopupCloses(&log));
    }

    /// Opens a popup from a task, as a handler would, and lets its images load.
    std::shared_ptr<GenericPopup> open(GenericPopup::Params params = {},
                                       std::string message = "Leave?") {
        std::shared_ptr<GenericPopup> p;
        eng::RunIndyCoroutine(openInto(&p, std::move(message), std::move(params)));
        // Two frames are enough for the images but not for the slide-in. The popup comes back
        // unregistered, so a test that needs it on the stack calls settle() first.
        frames(2);
        // A function that returns a value can't use ASSERT, so a failure here still hands a null
        // pointer to the test.
        EXPECT_TRUE(p) << "New still waits";
        return p;
    }
    /// Logs every callback; `onClose` also notes whether the popup had slid out.
    void logCallbacks(GenericPopup& p) {
        // The callbacks are stored in the popup itself. Capturing a shared pointer in them would
        // make the popup own itself and never be freed; the raw one is good for as long as the
        // record holding the callback.
        GenericPopup* raw = &p;
        p.onConfirm = [this]() -> Task<> {
            log.push_back("onConfirm");
            co_return;
        };
        p.onCancel = [this]() -> Task<> {
            log.push_back("onCancel");
            co_return;
        };
        p.onClose = [this, raw]() -> Task<> {
            // The panel rests at x 0 and leaves to the right, so one screen width means the slide
            // has finished. The small tolerance absorbs rounding in the animation. A plain
            // "onClose" in an expected log therefore also states that the panel was already out.
            const bool slidOut = raw->panel.x() >= sys::screenWidth() - 1e-6;
            log.push_back(std::string("onClose") + (raw->confirming ? " confirming" : "") +
                          (slidOut ? "" : " (not slid out)"));
            co_return;
        };
    }
    /// The back key as the controller takes it; true when a popup took it
    /// (false too while the close step still waits).
    bool back() {
        auto handled = std::make_shared<bool>(false);
        eng::RunIndyCoroutine(pressBack(handled));
        // Read straight after the task was started, so it is true when the close step ran through
        // without waiting. If onCancel waits, this gives false although the popup did take the
        // key.
        return *handled;
    }
    // The panel is centred near (512, 384), which leaves this corner to the zone around it.
    void tapOutside() { tapAt(20, 20); }
    enum class Answer { Confirm, CancelButton, Outside, BackKey };
    // The expectations check that the answer found its target, not what it led to. The back key
    // case needs an onCancel that doesn't wait, or back() would give false.
    void answer(Answer a) {
        switch (a) {
            case Answer::Confirm:
                EXPECT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
                break;
            case Answer::CancelButton:
                EXPECT_TRUE(tap("btn_confirmation_redbutton"));
                break;
            case Answer::Outside:
                tapOutside();
                break;
            case Answer::BackKey:
                EXPECT_TRUE(back());
                break;
        }
    }
    // The tag is "GenericPopup" followed by the id, so the default "1" finds a popup opened
    // without an id of its own.
    bool onScreen(const std::string& id = "1") {
        return bool(world().getObjectByTag("GenericPopup" + id));
    }
};

// Setting `cancel` is what adds the second button; a popup opened with default parameters has a
// null cancelButton.
GenericPopup::Params withCancel(std::string id = "1") {
    GenericPopup::Params p;
    p.id = std::move(id);
    p.cancel = "MENU_CANCEL";
    return p;
}

TEST_F(GenericPopupTest, TheCloseOrdersOfConfirmCancelOutsideTapAndBackKey) {
    struct Case {
        const char* name;
        Answer answer;
        Log expected;
    };
    // The back key counts as a cancel and runs onCancel, while an outside tap closes without it.
    // In all four cases onClose comes after the answer's own callback, and the message comes last.
    const Case cases[] = {
        {"confirm", Answer::Confirm, {"onConfirm", "onClose confirming", "MsgPopupClose"}},
        {"cancel button", Answer::CancelButton, {"onCancel", "onClose", "MsgPopupClose"}},
        {"outside tap", Answer::Outside, {"onClose", "MsgPopupClose"}},
        {"back key", Answer::BackKey, {"onCancel", "onClose", "MsgPopupClose"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        auto p = open(withCancel());
        logCallbacks(*p);
        // Without this the popup would still be sliding in and the stack below would be empty.
        settle();
        ASSERT_EQ(gPopups.size(), 1u);
        answer(c.answer);
        // Checked before any more time passes: the answer marks the popup hidden at once, not when
        // the slide ends.
        EXPECT_TRUE(p->hidden);
        EXPECT_FALSE(game::isBackButtonEnabled()) << "the key is off while the popup slides out";
        settle();
        EXPECT_EQ(log, c.expected);
        EXPECT_FALSE(onScreen());
        EXPECT_TRUE(gPopups.empty());
        EXPECT_TRUE(game::isBackButtonEnabled());
    }
}

TEST_F(GenericPopupTest, ItRegistersOnlyOnceItHasSlidInAndTheBackKeyIsOffUntilThen) {
    engine().imageLoadFrames = 5;
    std::shared_ptr<GenericPopup> p;
    // Started directly rather than through open(), which would run two frames and expect New to be
    // done.
    eng::RunIndyCoroutine(openInto(&p, "Hello", {}));
    EXPECT_FALSE(p) << "New waits for the images";
    EXPECT_FALSE(game::isBackButtonEnabled());
    EXPECT_TRUE(onScreen());
    frames(6);
    ASSERT_TRUE(p);
    // New returns before the slide-in ends, so a popup the caller already holds may not be on the
    // stack yet. The back key finds nothing to close in that gap.
    EXPECT_TRUE(gPopups.empty());
    EXPECT_FALSE(back());
    // The slide-in lasts 0.4 * gTransitionSpeed. This stops 0.05 s short of its end, and the next
    // step of 0.1 s goes past it, so registration is pinned to the end of the slide.
    advance(0.4 * gTransitionSpeed - 0.05);
    EXPECT_TRUE(gPopups.empty());
    EXPECT_FALSE(game::isBackButtonEnabled());
    advance(0.1);
    ASSERT_EQ(gPopups.size(), 1u);
    EXPECT_EQ(gPopups.back().gameobject, p->gameobject);
    EXPECT_TRUE(game::isBackButtonEnabled());
    EXPECT_DOUBLE_EQ(p->gameobject.alpha(), 1);
    EXPECT_DOUBLE_EQ(p->panel.x(), 0);
    EXPECT_TRUE(called("playSfx audio/sfx/menu_slide_in.wav"));
}

TEST_F(GenericPopupTest, AnOutsideTapDuringTheSlideInClosesItWithoutEverRegistering) {
    auto p = open();
    logCallbacks(*p);
    // Long enough for the slide-in to be under way, too short for it to finish.
    advance(0.12);
    tapOutside();
    EXPECT_TRUE(p->hidden);
    advance(0.185);  // past the end the slide-in would have had
    // 0.12 + 0.185 = 0.305 s have passed since the popup opened. Had the tap left the slide-in's
    // last step pending, the popup would register here on its way out and could take the back key.
    EXPECT_TRUE(gPopups.empty());
    EXPECT_FALSE(game::isBackButtonEnabled()) << "still sliding out";
    settle();
    // The early tap follows the same order as one on a resting popup: onClose waits for the
    // slide-out, and onCancel isn't run.
    EXPECT_EQ(log, (Log{"onClose", "MsgPopupClose"}));
    EXPECT_TRUE(gPopups.empty());
    EXPECT_TRUE(game::isBackButtonEnabled());
    EXPECT_FALSE(onScreen());
}

TEST_F(GenericPopupTest, OnlyTheFirstAnswerActsEvenWhileItsCallbackWaits) {
    struct Case {
        const char* name;
        bool confirmFirst;
    };
    for (const Case& c : {Case{"cancel waits", false}, Case{"confirm waits", true}}) {
        SCOPED_TRACE(c.name);
        fresh();
        auto p = open(withCancel());
        GenericPopup* raw = p.get();
        // Builds a callback that holds its answer open for a second. The name is captured by value
        // in the closure, and the closure lives in the popup's callback, so both are still there
        // when the wait resumes.
        auto slow = [this, raw](std::string name) {
            return [this, raw, name]() -> Task<> {
                log.push_back(name + " start");
                // The wait hangs on the popup's own object, so the popup has to stay on screen
                // until its callback has ended.
                co_await ActionHelper::wait(raw->gameobject, 1.0);
                log.push_back(name + " end");
            };
        };
        p->onConfirm = slow("onConfirm");
        p->onCancel = slow("onCancel");
        settle();
        if (c.confirmFirst) {
            tap("GENERIC_POPUP_CONFIRM");
        } else {
            // The result is ignored because it reads false while onCancel waits.
            back();  // its close step waits in onCancel
        }
        advance(0.2);
        // Every other way to answer, while the first answer's callback waits.
        EXPECT_TRUE(back());  // the callback runs, and does nothing
        tap("btn_confirmation_redbutton");
        advance(0.2);
        tap("GENERIC_POPUP_CONFIRM");
        tapOutside();
        // The two steps of 0.2 s fall inside the callback's wait of 1 s. The popup must not start
        // to slide out yet, even after the cancel button, confirm and an outside tap were all
        // tried.
        EXPECT_FALSE(p->hidden);
        settle();
        const std::string first = c.confirmFirst ? "onConfirm" : "onCancel";
        // One start and one end prove that no later answer ran a callback, neither its own nor the
        // first one again. There is no onClose entry because this test sets none.
        EXPECT_EQ(log, (Log{first + " start", first + " end", "MsgPopupClose"}));
        EXPECT_FALSE(onScreen());
    }
}

TEST_F(GenericPopupTest, ADuplicateIdGivesAnInertRecordAndTheFirstPopupStillWorks) {
    auto first = open(withCancel("X"));
    logCallbacks(*first);
    settle();
    // Empties the recorded engine calls, so that the check after the second open sees what that
    // open did and nothing earlier.
    takeCalls();
    auto second = open(withCancel("X"));
    // A duplicate gives a record rather than null, so a caller can set callbacks and call methods
    // on it without a check. live() tells the two apart.
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->live());
    EXPECT_FALSE(second->gameobject.alive());
    EXPECT_TRUE(takeCalls().empty()) << "the back-key switch is left as it is";
    int secondCalls = 0;
    second->onConfirm = [&secondCalls]() -> Task<> {
        ++secondCalls;
        co_return;
    };
    // All three callbacks share one counter, so a call to any of them shows up below.
    second->onCancel = second->onConfirm;
    second->onClose = second->onConfirm;
    second->addTextRow("more");
    // The popup is a parameter, not a capture: parameters are copied into the coroutine and
    // survive its waits, whereas captures would die with the lambda.
    auto run = [](std::shared_ptr<GenericPopup> p) -> Task<> {
        co_await p->cancel();
        co_await p->hide();
        co_await p->close();
    };
    eng::RunIndyCoroutine(run, second);
    settle();
    EXPECT_EQ(secondCalls, 0);
    EXPECT_TRUE(onScreen("X"));
    EXPECT_EQ(gPopups.size(), 1u);

    // The stack has a single entry for this id, and it belongs to the first popup, so the key
    // reaches that one's callbacks.
    EXPECT_TRUE(back());
    settle();
    EXPECT_EQ(log, (Log{"onCancel", "onClose", "MsgPopupClose"}));
    EXPECT_EQ(secondCalls, 0);
    // Once the first has gone, the id is free again.
    auto third = open(withCancel("X"));
    EXPECT_TRUE(third->live());
}

TEST_F(GenericPopupTest, TheBackKeyCancelsLastRegisteredFirstAndEveryKindOfPopup) {
    GenericPopup::Params noCancel;
    noCancel.id = "plain";
    GenericPopup::Params noQuick = withCancel("noQuick");
    noQuick.quickDismiss = false;
    GenericPopup::Params noDismiss;
    noDismiss.id = "noDismiss";
    noDismiss.noDismiss = true;
    std::vector<std::shared_ptr<GenericPopup>> popups;
    for (const auto& params : {noCancel, noQuick, noDismiss}) {
        popups.push_back(open(params, params.id));
        // The id is copied into the callback because the loop's parameters are gone by the time
        // the back key runs it.
        popups.back()->onCancel = [this, id = params.id]() -> Task<> {
            log.push_back("cancel " + id);
            co_return;
        };
        // Each popup registers before the next one opens, which fixes the stack as plain, noQuick,
        // noDismiss from bottom to top.
        settle();
    }
    ASSERT_EQ(gPopups.size(), 3u);
    // The reverse of the opening order. The options that stop outside taps don't stop the back
    // key: even the noDismiss popup is cancelled and closed by it.
    for (const char* id : {"noDismiss", "noQuick", "plain"}) {
        EXPECT_TRUE(back());
        settle();
        EXPECT_FALSE(onScreen(id)) << id;
    }
    EXPECT_EQ(log, (Log{"cancel noDismiss", "MsgPopupClose", "cancel noQuick", "MsgPopupClose",
                        "cancel plain", "MsgPopupClose"}));
    EXPECT_FALSE(back());
}

TEST_F(GenericPopupTest, OutsideTapsAndPanelTapsFollowTheDismissOptions) {
    struct Case {
        const char* name;
        bool quickDismiss, noDismiss, outsideCloses;
    };
    // The last row has both options on and stays open, so noDismiss wins over quickDismiss.
    const Case cases[] = {
        {"default", true, false, true},
        {"quickDismiss off", false, false, false},
        {"noDismiss", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        GenericPopup::Params params;
        params.quickDismiss = c.quickDismiss;
        params.noDismiss = c.noDismiss;
        auto p = open(params);
        logCallbacks(*p);
        settle();
        // On the panel, beside the button: never closes.
        tapAt(512 + 200, 384);
        settle();
        EXPECT_FALSE(p->hidden);
        tapOutside();
        settle();
        // When the tap is refused the log must stay empty too, so the popup didn't run onClose and
        // then remain on screen.
        EXPECT_EQ(onScreen(), !c.outsideCloses);
        EXPECT_EQ(log, c.outsideCloses ? (Log{"onClose", "MsgPopupClose"}) : Log{});
    }
}

TEST_F(GenericPopupTest, WithNoDismissConfirmKeepsThePopupUntilTheCallerClosesIt) {
    GenericPopup::Params params;
    params.noDismiss = true;
    auto p = open(params);
    logCallbacks(*p);
    settle();
    // With noDismiss, confirm runs onConfirm and leaves the popup registered and visible; taking
    // it down is the caller's part. The second tap below must not run onConfirm again, since the
    // answer has been given.
    tap("GENERIC_POPUP_CONFIRM");
    advance(0.2);
    tap("GENERIC_POPUP_CONFIRM");
    EXPECT_TRUE(back()) << "the close step is called, and does nothing";
    settle();
    EXPECT_EQ(log, Log{"onConfirm"});
    EXPECT_TRUE(onScreen());
    auto close = [](std::shared_ptr<GenericPopup> popup) -> Task<> { co_await popup->close(); };
    eng::RunIndyCoroutine(close, p);
    // Both closes run at the same time. The log below has one onClose and one message, so the
    // second adds nothing to the first.
    eng::RunIndyCoroutine(close, p);  // a second close while the first slides out
    settle();
    // "confirming" is still set although the close came from the caller later: the flag tells how
    // the popup was answered, not who closed it.
    EXPECT_EQ(log, (Log{"onConfirm", "onClose confirming", "MsgPopupClose"}));
    EXPECT_FALSE(onScreen());
    EXPECT_TRUE(gPopups.empty());
    EXPECT_TRUE(game::isBackButtonEnabled());
}

TEST_F(GenericPopupTest, HideInsideOnConfirmSlidesOutOnceThenThePopupGoes) {
    auto p = open();
    logCallbacks(*p);
    GenericPopup* raw = p.get();
    // hide() returns once the slide, onClose and the message are done, so "hidden" is the last
    // entry. The closing that follows onConfirm must then find these steps finished, or onClose
    // would be logged twice.
    p->onConfirm = [this, raw]() -> Task<> {
        log.push_back("onConfirm");
        co_await raw->hide();
        log.push_back("hidden");
    };
    settle();
    tap("GENERIC_POPUP_CONFIRM");
    settle();
    EXPECT_EQ(log, (Log{"onConfirm", "onClose confirming", "MsgPopupClose", "hidden"}));
    EXPECT_FALSE(onScreen());
}

TEST_F(GenericPopupTest, TheConfirmButtonCountsDownWhileDisabled) {
    // The %d is filled with the seconds left, and the ordinary caption replaces the whole text
    // when the countdown ends.
    state().texts["RETRY_IN"] = "Retry in %d s";
    state().texts["MENU_CONFIRM"] = "OK";
    GenericPopup::Params params;
    params.disable_time = 3;
    auto p = open(params);
    logCallbacks(*p);
    EXPECT_EQ(p->confirmButton->text.text(), "Retry in 3 s");
    EXPECT_EQ(p->confirmButton->gameobject.colour(), game::GetColour(game::COLOUR_GREY));
    Log captions{p->confirmButton->text.text()};
    // Captions are read after 1, 2 and 3 s, giving 2, 1 and then "OK". The taps fall at the half
    // seconds, away from the moments the caption changes, and the last one still comes before the
    // button is enabled.
    for (int i = 0; i < 3; ++i) {
        advance(0.5);
        tap("GENERIC_POPUP_CONFIRM");
        advance(0.5);
        captions.push_back(p->confirmButton->text.text());
    }
    EXPECT_EQ(captions, (Log{"Retry in 3 s", "Retry in 2 s", "Retry in 1 s", "OK"}));
    EXPECT_EQ(log, Log{}) << "no touch is taken during the countdown";
    EXPECT_EQ(p->confirmButton->gameobject.colour(), game::GetColour(game::COLOUR_WHITE));
    // The same tap that was ignored during the countdown now confirms, so the touch was really
    // switched on again and not just the colour.
    tap("GENERIC_POPUP_CONFIRM");
    settle();
    EXPECT_EQ(log, (Log{"onConfirm", "onClose confirming", "MsgPopupClose"}));
}

TEST_F(GenericPopupTest, LayoutCaptionsAndDrawingOrder) {
    state().texts["MENU_CANCEL"] = "Back";
    // A text exists for this key, so the check on the first row fails if the popup starts to
    // localize its message. Captions do go through the texts: "MENU_CANCEL" is shown as "Back",
    // and a string that is no key comes out unchanged.
    state().texts["LEAVE_KEY"] = "localized";
    state().menuScale = 1.5;
    GenericPopup::Params params = withCancel();
    params.confirm = "Already localized";
    params.extra = {"second row", GenericPopup::Row("third row", "font_battle", 2)};
    params.sprite = "hero";
    params.spritesheet = "sheet.xml";
    auto p = open(params, "LEAVE_KEY");
    ASSERT_EQ(p->textObjs.size(), 3u);
    EXPECT_EQ(p->textObjs[0].text(), "LEAVE_KEY") << "the message is shown as given";
    EXPECT_EQ(p->textObjs[2].font(), "font_battle");
    for (std::size_t i = 1; i < p->textObjs.size(); ++i) {
        const auto& above = p->textObjs[i - 1];
        // A row starts where the one above ends, measured at its drawn size. Leaving out the scale
        // would make rows overlap or drift apart when they are scaled.
        EXPECT_DOUBLE_EQ(p->textObjs[i].y(), above.y() + above.height() * above.scale());
    }
    EXPECT_DOUBLE_EQ(p->textObjs[0].y() - p->bgSprite.y(), 115);
    EXPECT_EQ(p->confirmButton->text.text(), "Already localized");
    EXPECT_EQ(p->cancelButton->text.text(), "Back");
    EXPECT_DOUBLE_EQ(p->confirmButton->gameobject.x(), -100);
    EXPECT_DOUBLE_EQ(p->cancelButton->gameobject.x(), 100);
    EXPECT_EQ(p->gameobject.tag(), "GenericPopup1");
    EXPECT_EQ(world().getObjectByTag("buttonZone_GenericPopup1").parent(), p->gameobject);

    // The priority that openInto passes to New. Lower numbers are in front: dimmer 10, frame 9,
    // text 8, buttons 7, picture 6.
    const double base = 10;
    EXPECT_DOUBLE_EQ(p->bgSprite.priority(), base - 1);
    EXPECT_DOUBLE_EQ(p->bgSprite.scale(), 1.5) << "the frame is drawn at the menu scale";
    EXPECT_DOUBLE_EQ(p->textObjs[0].priority(), base - 2);
    EXPECT_DOUBLE_EQ(p->confirmButton->touch.priority(), base - 3);
    // The checks inside the loops run for a matching sprite and would pass silently if there were
    // none; these flags make an absent sprite fail.
    bool sawPicture = false, sawDimmer = false;
    for (const auto& d : p->panel.drawables()) {
        if (eng::Sprite(d.id()).name() == "hero") {
            sawPicture = true;
            EXPECT_DOUBLE_EQ(d.priority(), base - 4);
        }
    }
    for (const auto& d : p->gameobject.drawables()) {
        if (eng::Sprite(d.id()).name() == "gfx/black") {
            sawDimmer = true;
            EXPECT_DOUBLE_EQ(d.priority(), base);
            EXPECT_NEAR(d.colour().a, 150.0 / 255.0, 1e-9);
        }
    }
    EXPECT_TRUE(sawPicture);
    EXPECT_TRUE(sawDimmer);
    for (const auto& d : p->gameobject.drawables()) EXPECT_EQ(d.layer(), "Popups");

    // A single button sits in the middle.
    GenericPopup::Params second;
    // The first popup is still on screen with id "1", so the default id would give an inert record
    // here.
    second.id = "2";
    auto single = open(second);
    EXPECT_DOUBLE_EQ(single->confirmButton->gameobject.x(), 0);
    EXPECT_FALSE(single->cancelButton);
    EXPECT_EQ(single->confirmButton->text.text(), "MENU_CONFIRM");
}

TEST_F(GenericPopupTest, APopupTakenDownWhileItsImagesLoadGivesTheBackKeyBack) {
    engine().imageLoadFrames = 5;
    std::shared_ptr<GenericPopup> p;
    eng::RunIndyCoroutine(openInto(&p, "Hello", {}));
    EXPECT_FALSE(game::isBackButtonEnabled());
    // The object goes while New still waits for its images. New has to finish all the same and
    // hand out a record, and the back key it switched off must come on again.
    world().destroyGameObject(world().getObjectByTag("GenericPopup1"));
    settle();
    ASSERT_TRUE(p);
    EXPECT_TRUE(game::isBackButtonEnabled());
    EXPECT_TRUE(gPopups.empty());
    EXPECT_EQ(engine().taskCount(), 1u) << "only the test's own listener is left";
}

TEST_F(GenericPopupTest, AnOpenerDestroyedWhileTheImagesLoadTakesTheHalfBuiltPopupWithIt) {
    engine().imageLoadFrames = 5;
    eng::GameObject screen = world().createGameObject();
    std::shared_ptr<GenericPopup> p;
    // The opening task belongs to the screen object, so destroying the screen ends New halfway and
    // nothing after its wait will run.
    screen.addCoroutine(openInto(&p, "Hello", {}));
    EXPECT_TRUE(onScreen());
    EXPECT_FALSE(game::isBackButtonEnabled());
    world().destroyGameObject(screen);
    // Checked without running a frame: the half-built popup and its hold on the back key go
    // together with the task, not at some later update.
    EXPECT_FALSE(onScreen());
    EXPECT_TRUE(game::isBackButtonEnabled());
    settle();
    auto again = open();
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->live()) << "the id is free";
}

// A hide runs in its caller's task; when that task ends mid-way (its object
// went), the popup must not be left for ever: the back key is on again, and
// a close, the back key or a tap beside it finishes the rest.
TEST_F(GenericPopupTest, AHideWhoseTaskEndedMidWayIsFinishedByCloseBackKeyOrTap) {
    enum class Finish { Close, BackKey, TapBeside };
    struct Case {
        const char* name;
        double before;  // seconds from the hide until its task ends
        Finish finish;
        Log expected;
    };
    // A hide cut off after 0.1 s is still sliding, so onClose has yet to run and the finisher runs
    // it in full. After 0.5 s onClose has started and was cut off with it; it isn't started a
    // second time, and just the message follows.
    const Case cases[] = {
        {"close during the slide", 0.1, Finish::Close, {"onClose", "MsgPopupClose"}},
        {"back key during the slide", 0.1, Finish::BackKey, {"onClose", "MsgPopupClose"}},
        {"tap beside during the slide", 0.1, Finish::TapBeside, {"onClose", "MsgPopupClose"}},
        {"close during onClose", 0.5, Finish::Close, {"onClose begins", "MsgPopupClose"}},
        {"back key during onClose", 0.5, Finish::BackKey, {"onClose begins", "MsgPopupClose"}},
        {"tap beside during onClose", 0.5, Finish::TapBeside, {"onClose begins", "MsgPopupClose"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        auto p = open();
        settle();
        logCallbacks(*p);
        GenericPopup* raw = p.get();
        p->onClose = [this, raw]() -> Task<> {
            const bool slidOut = raw->panel.x() >= sys::screenWidth() - 1e-6;
            // The entry is written at the start and replaced at the end, so a single line tells
            // whether the callback finished or was cut off.
            log.push_back(slidOut ? "onClose begins" : "onClose (not slid out)");
            co_await ActionHelper::wait(raw->gameobject, 1);
            log.back() = "onClose";
        };
        eng::GameObject caller = world().createGameObject();
        // The lambda is called on the spot and captures nothing, so it may die at the end of this
        // statement; the popup lives on as the coroutine's parameter.
        caller.addCoroutine(
            [](std::shared_ptr<GenericPopup> popup) -> Task<> { co_await popup->hide(); }(p));
        advance(c.before);
        world().destroyGameObject(caller);
        EXPECT_TRUE(onScreen());
        EXPECT_TRUE(game::isBackButtonEnabled()) << "the player can finish it";

        switch (c.finish) {
            case Finish::Close:
                eng::RunIndyCoroutine(p->close());
                break;
            case Finish::BackKey:
                EXPECT_TRUE(back());
                break;
            case Finish::TapBeside:
                tapOutside();
                break;
        }
        // The test gives up its pointer before the finish has run, so the popup can't depend on
        // its opener to stay alive until it is gone.
        p.reset();
        settle();
        EXPECT_EQ(log, c.expected);
        EXPECT_FALSE(onScreen());
        EXPECT_TRUE(gPopups.empty());
        EXPECT_TRUE(game::isBackButtonEnabled());
        EXPECT_EQ(engine().hitTest(20, 20), 0u) << "no zone is left to swallow taps";
        EXPECT_EQ(engine().taskCount(), 1u) << "only the test's own listener is left";
    }
}

// ------------------------------------------------------------- the stack

class PopupStackTest : public StandinTest {};

TEST_F(PopupStackTest, RegisteringTwiceKeepsOneEntryAndUnregisteringIsSafe) {
    eng::GameObject a = world().createGameObject();
    EXPECT_TRUE(g_RegisterPopup(a));
    // A second handle built from the same id counts as the same popup. The new callback is refused
    // along with the registration, so it doesn't replace the first one's lack of a callback.
    EXPECT_FALSE(g_RegisterPopup(eng::GameObject(a.id()), [] { return Task<>(); }));
    ASSERT_EQ(gPopups.size(), 1u);
    EXPECT_FALSE(gPopups[0].closeCallback) << "the second registration changed nothing";
    g_UnregisterPopup(a);
    // Unregistering an object that isn't on the stack changes nothing, so two paths may both clean
    // up.
    g_UnregisterPopup(a);
    EXPECT_TRUE(gPopups.empty());
}

TEST_F(PopupStackTest, TheTopmostLivingEntryTakesTheBackKeyAndOneWithoutCallbackBlocksIt) {
    Log calls;
    // Makes an object with a callback that logs its name. The names are string literals, so
    // keeping the bare pointer in the callback is fine.
    auto entry = [&calls](const char* name) {
        eng::GameObject o = eng::GetGameWorld().createGameObject();
        g_RegisterPopup(o, [&calls, name]() -> Task<> {
            calls.push_back(name);
            co_return;
        });
        return o;
    };
    eng::GameObject bottom = entry("bottom");
    eng::GameObject blocker = world().createGameObject();
    g_RegisterPopup(blocker);
    eng::GameObject gone = entry("gone");
    // The object dies without unregistering, which leaves a dead entry on top of the stack for the
    // back key to meet.
    world().destroyGameObject(gone);

    // Starts as true, so the false below must have been written by the call.
    auto handled = std::make_shared<bool>(true);
    eng::RunIndyCoroutine(pressBack(handled));
    // The dead entry is passed over, but the living one without a callback stops the search: the
    // key isn't handled and "bottom" isn't reached.
    EXPECT_FALSE(*handled);
    EXPECT_TRUE(calls.empty());
    ASSERT_EQ(gPopups.size(), 2u) << "the dead entry is dropped, the blocker stays";
    EXPECT_EQ(gPopups.back().gameobject, blocker);

    g_UnregisterPopup(blocker);
    eng::RunIndyCoroutine(pressBack(handled));
    EXPECT_TRUE(*handled);
    EXPECT_EQ(calls, Log{"bottom"});
    EXPECT_EQ(gPopups.size(), 1u) << "the entry stays until its popup unregisters";
    (void)bottom;
}

}  // namespace
