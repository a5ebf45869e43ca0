// Buttons and touch zones as the engine drives them: the spam guard, the
// tutorial gate and tint, drag releases, touches while a callback waits, the
// look restored after a press the button stopped taking, and zone lifetime.

#include <memory>

#include "TestSupport.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"

using eng::Colour;
using eng::Task;
using eng::TouchEvent;

namespace {

// Feeds raw touch events to buttons and zones in a simulated engine and compares the callbacks,
// looks and tutorial calls that result. The fixture logs callbacks as strings in one shared list,
// which takeLog() empties, so each comparison covers what happened since the last one. Time moves
// by advance() alone, and that decides whether a press falls inside the spam guard, a waiting
// callback or a fade. Most tests therefore let 0.2 seconds pass after making a button, beyond the
// default guard of 0.1.
const Colour kWhite{1, 1, 1, 1};
// The tutorial tint and the darkening of a press both halve red, green and blue and leave alpha at
// 1.
const Colour kGrey{0.5, 0.5, 0.5, 1};

class ButtonTest : public StandinTest {
  protected:
    std::vector<std::string> log;

    /// A 220 x 80 button centred at (300, 300) on the root, with every callback logged.
    std::shared_ptr<Button> makeButton(std::string down = "btn_generic_down") {
        auto b = Button::New("sheet.xml", "btn_generic", down, "HUD", 50, {}, 300, 300);
        logCallbacks(*b);
        return b;
    }
    // The callbacks write to the fixture's log and finish at once, so they never hold a button
    // busy. Tests that need a waiting callback replace onTouchUp.
    void logCallbacks(Button& b) {
        b.onTouchDown = [this]() -> Task<> {
            log.push_back("down");
            co_return;
        };
        b.onTouchUp = [this](bool drag) -> Task<> {
            log.push_back(drag ? "up(drag)" : "up");
            co_return;
        };
        b.onTouchCancel = [this]() -> Task<> {
            log.push_back("cancel");
            co_return;
        };
    }
    // Draining after the event runs the callbacks it started, so a test can check the log right
    // after the call without advancing time.
    void touch(TouchEvent e, double x = 300, double y = 300) {
        engine().applyTouch(e, x, y);
        engine().drain();
    }
    void tapButton() { tapAt(300, 300); }
    std::vector<std::string> takeLog() { return std::exchange(log, {}); }
    // Takes the whole call record and keeps the tutorial clicks, so a second call reports only the
    // clicks made since the first, and other calls are gone as well.
    std::vector<std::string> tutorialClicks() {
        std::vector<std::string> out;
        for (const auto& c : takeCalls()) {
            if (c.starts_with("tutorialButtonExceptionClicked")) out.push_back(c);
        }
        return out;
    }
};

TEST_F(ButtonTest, ATapIsDownThenTutorialClickThenUpAndTheLooksSwap) {
    auto b = makeButton();
    EXPECT_EQ(b->gameobject.tag(), "btn_genericbutton");
    EXPECT_TRUE(b->upSprite.visible());
    EXPECT_FALSE(b->downSprite.visible());
    advance(0.2);
    touch(TouchEvent::Down);
    EXPECT_TRUE(b->isDown);
    EXPECT_FALSE(b->upSprite.visible());
    EXPECT_TRUE(b->downSprite.visible());
    // The press alone tells the tutorial nothing; the click is reported on release.
    EXPECT_EQ(tutorialClicks(), std::vector<std::string>{});
    // The finger has moved about 11 units, well inside the maximum drag, so this is still a tap.
    // The recorded position is that of the release, not of the press.
    touch(TouchEvent::Up, 310, 305);
    EXPECT_FALSE(b->isDown);
    EXPECT_TRUE(b->upSprite.visible());
    EXPECT_FALSE(b->downSprite.visible());
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(tutorialClicks(),
              std::vector<std::string>{"tutorialButtonExceptionClicked btn_genericbutton"});
    EXPECT_DOUBLE_EQ(b->touchX, 310);
    EXPECT_DOUBLE_EQ(b->touchY, 305);
}

TEST_F(ButtonTest, ATapInTheFirstTenthOfASecondIsIgnoredEntirely) {
    auto b = makeButton();
    // At 0.05 seconds the press falls inside the guard that starts when the button is made; the
    // next tap comes at 0.15, after it.
    advance(0.05);
    tapButton();
    EXPECT_EQ(takeLog(), std::vector<std::string>{});
    EXPECT_FALSE(b->downSprite.visible());
    advance(0.1);
    tapButton();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"down", "up"}));
}

TEST_F(ButtonTest, SpamWindowStartsWhenTheTapsCallbackReturns) {
    struct Case {
        const char* name;
        void (*setup)(Button&);
        double gap;  // seconds between the first tap's callback returning and the second tap
        bool secondTaken;
    };
    const Case cases[] = {
        {"default guard, too soon", [](Button&) {}, 0.05, false},
        {"default guard, after the window", [](Button&) {}, 0.15, true},
        {"longer delay, too soon", [](Button& b) { b.setSpamDelay(0.5); }, 0.3, false},
        {"longer delay, after", [](Button& b) { b.setSpamDelay(0.5); }, 0.6, true},
        {"delay 0", [](Button& b) { b.setSpamDelay(0); }, 0, true},
        {"guard off", [](Button& b) { b.preventSpam = false; }, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine for each case, as the buttons all stand on the same spot and an earlier
        // one could take the tap.
        standin::Engine::reset();
        log.clear();
        auto b = Button::New("sheet.xml", "btn_generic", "", "HUD", 50, {}, 300, 300);
        c.setup(*b);
        // The callback is stored in the button itself, so capturing the shared pointer would make
        // the button own itself and never be freed.
        Button* raw = b.get();
        b->onTouchUp = [this, raw](bool) -> Task<> {
            log.push_back("up");
            // The guard counts from the end of this wait, not from the press.
            co_await ActionHelper::wait(raw->gameobject, 1.0);
        };
        // Longer than the longest guard in the table, 0.5 seconds, so the first tap cannot be
        // dropped for coming too soon after creation.
        advance(0.6);
        tapButton();
        // Just past the callback's wait of 1.0. The extra 0.02 adds to the gap without changing
        // any outcome: 0.05 becomes 0.07, still under 0.1, and 0.3 becomes 0.32, still under 0.5.
        advance(1.02);  // the callback has returned
        ASSERT_EQ(takeLog(), std::vector<std::string>{"up"});
        advance(c.gap);
        tapButton();
        EXPECT_EQ(takeLog(),
                  c.secondTaken ? std::vector<std::string>{"up"} : std::vector<std::string>{});
        if (!c.secondTaken) {
            // The dropped press leaves nothing for its release or cancel to finish.
            EXPECT_FALSE(b->isDown);
            touch(TouchEvent::Cancel);
            EXPECT_EQ(takeLog(), std::vector<std::string>{});
        }
    }
}

TEST_F(ButtonTest, TouchesWhileACallbackWaitsAreDroppedNotQueued) {
    auto b = makeButton();
    // With the guard off, the waiting callback is the one thing left that can make the button drop
    // a tap.
    b->preventSpam = false;
    Button* raw = b.get();
    b->onTouchUp = [this, raw](bool) -> Task<> {
        log.push_back("up start");
        co_await ActionHelper::wait(raw->gameobject, 1.0);
        log.push_back("up end");
    };
    tapButton();
    advance(0.3);
    // Both taps come 0.3 seconds into the wait of 1.0. Were they queued, they would run after "up
    // end" and the log would show more than two rounds.
    tapButton();
    tapButton();
    advance(1.0);
    tapButton();  // taken again once the first callback is over
    advance(1.1);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"down", "up start", "up end", "down", "up start",
                                                   "up end"}));
}

TEST_F(ButtonTest, DragReleasesCallNoUpUnlessDragEventsAreAllowed) {
    auto b = makeButton();
    advance(0.2);
    // The maximum drag starts out as the button's width, here 220.
    EXPECT_DOUBLE_EQ(b->touch.maxDrag(), 220);
    touch(TouchEvent::Down);
    touch(TouchEvent::Move, 600, 300);
    // 300 units from the press, so over the limit. The release calls nothing, but it must still
    // end the press and bring the up look back.
    touch(TouchEvent::Up, 600, 300);
    EXPECT_EQ(takeLog(), std::vector<std::string>{"down"});
    EXPECT_EQ(tutorialClicks(), std::vector<std::string>{});
    EXPECT_FALSE(b->isDown);
    EXPECT_TRUE(b->upSprite.visible());

    // Within the maximum drag it is still a tap.
    touch(TouchEvent::Down);
    touch(TouchEvent::Up, 400, 300);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"down", "up"}));

    advance(0.2);
    b->allowDragEvents = true;
    touch(TouchEvent::Down);
    touch(TouchEvent::Up, 600, 300);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"down", "up(drag)"}));
    // One click is from the tap at 400 and one from the drag release: once drag events are
    // allowed, such a release counts as a click for the tutorial too.
    EXPECT_EQ(tutorialClicks().size(), 2u);

    advance(0.2);
    b->allowDragEvents = false;
    b->disableMaxDrag();
    touch(TouchEvent::Down);
    // The release is some 720 units away, yet with no maximum it arrives as a plain tap and not as
    // a drag.
    touch(TouchEvent::Up, 900, 700);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"down", "up"}));
}

TEST_F(ButtonTest, CancelCallsBackOnlyForAnAcceptedPress) {
    auto b = makeButton();
    touch(TouchEvent::Down);  // dropped by the creation guard
    advance(0.2);
    // The guard has run out by now, but what counts is whether the press was accepted, so the
    // cancel stays silent.
    touch(TouchEvent::Cancel);
    EXPECT_EQ(takeLog(), std::vector<std::string>{});
    touch(TouchEvent::Down);
    touch(TouchEvent::Cancel);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"down", "cancel"}));
    EXPECT_FALSE(b->isDown);
    EXPECT_TRUE(b->upSprite.visible());
    // An up without a down does nothing.
    touch(TouchEvent::Up);
    EXPECT_EQ(takeLog(), std::vector<std::string>{});
}

TEST_F(ButtonTest, PressFeedbackDependsOnTheDownLookAndAutoDarken) {
    auto plain = makeButton("");
    advance(0.2);
    touch(TouchEvent::Down);
    // Without a down look and with autoDarken off, a press changes nothing on screen.
    EXPECT_EQ(plain->gameobject.colour(), kWhite);
    EXPECT_TRUE(plain->upSprite.visible());
    touch(TouchEvent::Up);

    plain->autoDarken = true;
    advance(0.2);
    touch(TouchEvent::Down);
    EXPECT_EQ(plain->gameobject.colour(), kGrey);
    touch(TouchEvent::Cancel);
    EXPECT_EQ(plain->gameobject.colour(), kWhite);

    plain->addOverlaySprite("sheet.xml", "icon", "icon_down", 1, 4, 5);
    EXPECT_DOUBLE_EQ(plain->upOverlaySprite.priority(), 50 - Button::prioritySpacing);
    advance(0.2);
    touch(TouchEvent::Down);
    // An overlay with a down picture of its own swaps in step with the button, even though the
    // button itself has no down look.
    EXPECT_FALSE(plain->upOverlaySprite.visible());
    EXPECT_TRUE(plain->downOverlaySprite.visible());
    touch(TouchEvent::Up);
    EXPECT_TRUE(plain->upOverlaySprite.visible());
    EXPECT_FALSE(plain->downOverlaySprite.visible());
}

TEST_F(ButtonTest, APressTheButtonStopsTakingStillGetsItsUpLookBackWithoutCallbacks) {
    // Each case blocks the button between an accepted press and its end; block does the blocking
    // and end is the event that finishes the press.
    struct Case {
        const char* name;
        void (*block)(Button&);
        TouchEvent end;
    };
    const Case cases[] = {
        {"tutorial gate, up",
         [](Button& b) { standin::gameState().tutorialBlockedTags = {b.gameobject.tag()}; },
         TouchEvent::Up},
        {"tutorial gate, cancel",
         [](Button& b) { standin::gameState().tutorialBlockedTags = {b.gameobject.tag()}; },
         TouchEvent::Cancel},
        {"disable, up", [](Button& b) { b.disable(); }, TouchEvent::Up},
        {"disable keeping the area, cancel", [](Button& b) { b.disable(false); },
         TouchEvent::Cancel},
    };
    for (const auto& c : cases) {
        for (bool withDownLook : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (withDownLook ? ", down sprite" : ", auto-darken"));
            standin::Engine::reset();
            standin::resetGameState();
            log.clear();
            auto b = makeButton(withDownLook ? "btn_generic_down" : "");
            b->autoDarken = true;
            advance(0.2);
            touch(TouchEvent::Down);
            ASSERT_TRUE(b->isDown);
            c.block(*b);
            touch(c.end);
            EXPECT_FALSE(b->isDown);
            // Back to the tutorial's tint: grey when the gate closed on it.
            const bool gated = !standin::gameState().tutorialBlockedTags.empty();
            // Setting the blocked tags directly sends no tutorial message, so nothing tints the
            // button by itself. The darkened button gets its colour set again on release and takes
            // the grey then; the one with a down sprite had no colour to restore and stays white.
            EXPECT_EQ(b->gameobject.colour(), gated && !withDownLook ? kGrey : kWhite);
            EXPECT_TRUE(b->upSprite.visible());
            EXPECT_FALSE(b->downSprite.visible());
            // The press had been accepted and logged, but neither its release nor its cancel may
            // call back once the button is blocked.
            EXPECT_EQ(takeLog(), std::vector<std::string>{"down"});
            EXPECT_EQ(tutorialClicks(), std::vector<std::string>{});
        }
    }
}

TEST_F(ButtonTest, DisabledButtonsIgnoreTouchesAndKeepingTheAreaShieldsWhatLiesBehind) {
    // A zone ten times the reach of a finger's move, at priority 60 behind the button's 50: the
    // lower number gets the touch first. Its count shows whether a tap got past the button.
    auto behind = Button::zone("HUD", 60, {}, 300, 300, 1000, 1000, false, "behind");
    behind->preventSpam = false;
    int behindUps = 0;
    behind->onTouchUp = [&behindUps](bool) -> Task<> {
        ++behindUps;
        co_return;
    };
    auto b = makeButton();
    advance(0.2);
    // With false the touch area stays on, so the disabled button swallows the tap and the zone
    // behind hears nothing. A plain disable() turns the area off and lets taps through.
    b->disable(false);
    EXPECT_TRUE(b->touch.enabled());
    tapButton();
    EXPECT_EQ(takeLog(), std::vector<std::string>{});
    EXPECT_EQ(behindUps, 0);
    EXPECT_DOUBLE_EQ(b->touchX, 0);  // positions are recorded only while enabled

    b->disable();
    EXPECT_FALSE(b->touch.enabled());
    tapButton();
    EXPECT_EQ(behindUps, 1);

    b->enable();
    tapButton();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(behindUps, 1);

    // Hiding opens the way to the zone behind just as disable() does, and show() makes the button
    // enabled again without a separate enable().
    b->hide();
    EXPECT_FALSE(b->gameobject.visible());
    tapButton();
    EXPECT_EQ(behindUps, 2);
    b->show();
    EXPECT_TRUE(b->enabled);
    // No time has passed since the last accepted tap, so its guard window is still open and has to
    // run out first.
    advance(0.2);
    tapButton();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"down", "up"}));
}

TEST_F(ButtonTest, TheTutorialGreysBlockedTagsAndDropsTheirTouches) {
    // Set before the button is made, so the button must take the grey on creation, without any
    // message.
    state().tutorialBlocksAll = true;
    state().tutorialAllowedTags = {"GENERIC_POPUP_CONFIRM"};
    auto b = makeButton();
    EXPECT_EQ(b->gameobject.colour(), kGrey);
    advance(0.2);
    tapButton();
    EXPECT_EQ(takeLog(), std::vector<std::string>{});
    ASSERT_FALSE(engine().debugLines.empty());
    EXPECT_EQ(engine().debugLines.back(), "Button blocked by tutorial: btn_genericbutton");
    EXPECT_FALSE(b->downSprite.visible());

    // A new tag is checked against the tutorial at once: the tint lifts, and the next tap is taken
    // without delay because the blocked one never ran a callback.
    b->setTag("GENERIC_POPUP_CONFIRM");
    EXPECT_EQ(b->gameobject.colour(), kWhite);
    tapButton();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(tutorialClicks(),
              std::vector<std::string>{"tutorialButtonExceptionClicked GENERIC_POPUP_CONFIRM"});

    b->setTag("OTHER");
    EXPECT_EQ(b->gameobject.colour(), kGrey);
    // The tint multiplies the button's own colour, so red (1, 0, 0) shows as (0.5, 0, 0) while the
    // tag is blocked.
    b->setColour({1, 0, 0, 1});
    EXPECT_EQ(b->gameobject.colour(), (Colour{0.5, 0, 0, 1}));
    // Floor tiles are never greyed, whatever the tutorial says.
    b->setTag("BUTTON_FLOOR_TILE_3_4");
    EXPECT_EQ(b->gameobject.colour(), kWhite);
    b->setColour({1, 0, 0, 1});
    EXPECT_EQ(b->gameobject.colour(), (Colour{1, 0, 0, 1}));
}

TEST_F(ButtonTest, TheTintTaskFadesOnEveryTutorialMessageWithAnException) {
    auto b = makeButton();
    // Passing null leaves the exception field out altogether, which is how a message that buttons
    // must ignore is made.
    auto msg = [](const char* exception) {
        eng::Message m(eng::MsgType::TutorialDisableButtons);
        if (exception) m.set("exception_", exception);
        return m;
    };
    state().tutorialBlocksAll = true;
    b->gameobject.receiver().Send(msg(nullptr));  // no exception field: ignored
    advance(0.5);
    EXPECT_EQ(b->gameobject.colour(), kWhite);

    b->gameobject.receiver().Send(msg("SOMETHING_ELSE"));
    // The fade is under way at 0.2 seconds and done at 0.45, so the first check must find a value
    // between grey and white.
    advance(0.2);
    const Colour mid = b->gameobject.colour();
    EXPECT_GT(mid.r, 0.5);
    EXPECT_LT(mid.r, 1.0);
    advance(0.25);
    EXPECT_EQ(b->gameobject.colour(), kGrey);

    // The message names this button's tag as the exception, so it fades back to white although the
    // tutorial still blocks everything else.
    b->gameobject.receiver().Send(msg("btn_genericbutton"));
    advance(0.45);
    EXPECT_EQ(b->gameobject.colour(), kWhite);

    // Widgets that are no buttons register too.
    eng::GameObject tile = world().createGameObject();
    tile.setTag("ITEM_TILE");
    // Registering tints the object at once by the present state and lets it follow later messages.
    Button::addDisableMessage(tile);
    EXPECT_EQ(tile.colour(), kGrey);
    state().tutorialBlocksAll = false;
    tile.receiver().Send(msg(""));
    advance(0.45);
    EXPECT_EQ(tile.colour(), kWhite);
}

// For the notices that stop play: the tutorial may neither grey nor block
// an exempt button, and hears of its taps only when it let them through.
TEST_F(ButtonTest, AnExemptButtonAnswersAndStaysWhiteWhateverTheTutorialBlocks) {
    state().tutorialBlocksAll = true;
    state().tutorialAllowedTags = {"HUD_ARMORY_BUTTON"};
    auto b = makeButton("");
    b->autoDarken = true;
    b->setTag("GENERIC_POPUP_CONFIRM");
    EXPECT_EQ(b->gameobject.colour(), kGrey);
    // The exemption lifts a grey that is already there, not just later ones.
    b->exemptFromTutorial();
    EXPECT_EQ(b->gameobject.colour(), kWhite);
    // Setting a tag works out the tint anew, so this checks that the exemption outlasts it.
    b->setTag("GENERIC_POPUP_CONFIRM");
    EXPECT_EQ(b->gameobject.colour(), kWhite);
    advance(0.2);
    takeCalls();
    tapButton();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(b->gameobject.colour(), kWhite) << "the press's darkening lifts to white";
    // The tag is not among the allowed ones, so the tap works for the player but the tutorial is
    // not told.
    EXPECT_EQ(tutorialClicks(), std::vector<std::string>{});

    eng::Message step(eng::MsgType::TutorialDisableButtons);
    step.set("exception_", "HUD_ARMORY_BUTTON");
    b->gameobject.receiver().Send(step);
    // Long enough for a whole fade, so a tint wrongly started by the message would be complete by
    // the check.
    advance(0.45);
    EXPECT_EQ(b->gameobject.colour(), kWhite);
    b->setColour({1, 0, 0, 1});
    EXPECT_EQ(b->gameobject.colour(), (Colour{1, 0, 0, 1}));

    // A step that allows the tag itself hears the tap as before.
    state().tutorialAllowedTags = {"GENERIC_POPUP_CONFIRM"};
    advance(0.2);
    tapButton();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(tutorialClicks(),
              std::vector<std::string>{"tutorialButtonExceptionClicked GENERIC_POPUP_CONFIRM"});

    // Zones too: a popup's tap beside its panel.
    state().tutorialAllowedTags = {"HUD_ARMORY_BUTTON"};
    auto z = Button::zone("HUD", 10, {}, 100, 100, 50, 50);
    logCallbacks(*z);
    z->exemptFromTutorial();
    advance(0.2);
    tapAt(100, 100);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"down", "up"}));
}

TEST_F(ButtonTest, ZonesAreTaggedSizedAndSwallowTouches) {
    eng::GameObject parent = world().createGameObject();
    parent.setTag("Panel");
    parent.setPos(500, 400);
    auto z = Button::zone("Popups", 5, parent, 10, 20, 301.4, 98.6);
    EXPECT_EQ(z->gameobject.tag(), "buttonZone_Panel");
    EXPECT_EQ(z->gameobject.parent(), parent);
    // The zone's position is relative to its parent: 500 + 10 and 400 + 20.
    EXPECT_DOUBLE_EQ(z->touch.centreX(), 510);
    EXPECT_DOUBLE_EQ(z->touch.centreY(), 420);
    // Reported sizes are rounded to the nearest even number: 301.4 gives 302 and 98.6 gives 98.
    EXPECT_DOUBLE_EQ(z->getWidth(), 302);
    EXPECT_DOUBLE_EQ(z->getHeight(), 98);
    EXPECT_EQ(z->touch.layer(), "Popups");

    auto named = Button::zone("Popups", 5, parent, 0, 0, 50, 50, true, "Outline");
    EXPECT_EQ(named->gameobject.tag(), "Outline");
    ASSERT_TRUE(named->debugObj);
    EXPECT_EQ(named->debugObj.tag(), "Outlinedbg");
    // The debug outline sits 0.1 below its zone's priority and has to follow every change: 5 gives
    // 4.9, and 3 gives 2.9 further down.
    EXPECT_DOUBLE_EQ(named->debugSprite.priority(), 4.9);
    named->disable();
    EXPECT_FALSE(named->debugObj.visible());
    named->enable();
    EXPECT_TRUE(named->debugObj.visible());
    named->setPriority(3);
    named->setLayer("Tutorial");
    EXPECT_DOUBLE_EQ(named->touch.priority(), 3);
    EXPECT_EQ(named->touch.layer(), "Tutorial");
    EXPECT_DOUBLE_EQ(named->debugSprite.priority(), 2.9);
    EXPECT_EQ(named->debugSprite.layer(), "Tutorial");
    named->resize(80, 40, 10, 0);
    EXPECT_DOUBLE_EQ(named->touch.centreX(), 510);
    EXPECT_DOUBLE_EQ(named->debugSprite.width(), 80);

    // A zone with an empty release swallows what lies behind it.
    auto back = makeButton();
    // Priority 1 puts the cover ahead of the button's 50.
    auto cover = Button::zone("HUD", 1, {}, 300, 300, 400, 400);
    cover->onTouchUp = [](bool) -> Task<> { co_return; };
    advance(0.2);
    tapButton();
    EXPECT_EQ(takeLog(), std::vector<std::string>{});
}

TEST_F(ButtonTest, ThousandsOfZonesMadeAndDestroyedLeaveNoTaskOrRecordBehind) {
    const auto tasksBefore = engine().taskCount();
    const auto waitersBefore = engine().waiterCount();
    // Weak pointers, so that this list does not itself keep the records alive.
    std::vector<std::weak_ptr<Button>> records;
    for (int i = 0; i < 1000; ++i) {
        eng::GameObject parent = world().createGameObject();
        auto z = Button::zone("HUD", 10, parent, 0, 0, 100, 100);
        auto b = Button::New("sheet.xml", "btn_generic", "", "HUD", 50, parent);
        records.push_back(z);
        records.push_back(b);
        // Destroying the parent has to end the tasks of both children at once, as no time is
        // advanced before the counts are compared. The local pointers go at the end of each round,
        // after which nothing may hold the records.
        world().destroyGameObject(parent);
    }
    EXPECT_EQ(engine().taskCount(), tasksBefore);
    EXPECT_EQ(engine().waiterCount(), waitersBefore);
    for (const auto& r : records) EXPECT_TRUE(r.expired());
}

TEST_F(ButtonTest, ARecordDroppedByItsCallerStillWorksAndACallbackMayDestroyIt) {
    int ups = 0;
    eng::GameObject obj;
    {
        auto b = Button::New("sheet.xml", "btn_generic", "", "HUD", 50, {}, 300, 300);
        // Assigned before the callback is made, because the lambda copies the handle as it stands
        // at that moment.
        obj = b->gameobject;
        b->onTouchUp = [&ups, obj](bool) -> Task<> {
            ++ups;
            eng::GetGameWorld().destroyGameObject(obj);
            co_await ActionHelper::wait(obj, 0.5);  // a dead object: still waits a frame
        };
    }
    // The caller's pointer is gone by now, so the button must be kept alive by its game object
    // until the callback destroys that.
    advance(0.2);
    tapButton();
    EXPECT_EQ(ups, 1);
    EXPECT_FALSE(obj.alive());
    // Gives the wait on the dead object its frame to end; after that no task may remain.
    frames(3);
    EXPECT_EQ(engine().taskCount(), 0u);
}

TEST_F(ButtonTest, LooksSizesCaptionsAndPriorities) {
    auto frame =
        Button::New("sheet.xml", "btn_generic", "btn_generic_down", "Popups", 20, {}, 0, 0, true);
    EXPECT_EQ(frame->upSprite.kind(), eng::DrawableKind::Frame);
    EXPECT_EQ(frame->upSprite.name(), "btn_generic");
    EXPECT_EQ(frame->downSprite.name(), "btn_generic_down");
    EXPECT_DOUBLE_EQ(frame->getWidth(), 220);
    EXPECT_EQ(frame->touch.layer(), "Popups");
    EXPECT_EQ(frame->upSprite.layer(), "Popups");

    auto nine = Button::New("ignored.xml", "gfx/nine", "gfx/nine_down", "HUD", 50, {}, 0, 0, false,
                            std::vector<double>{10, 10, 10, 10, 151, 60});
    EXPECT_EQ(nine->upSprite.kind(), eng::DrawableKind::NineSlice);
    EXPECT_EQ(nine->downSprite.kind(), eng::DrawableKind::NineSlice);
    EXPECT_DOUBLE_EQ(nine->touch.width(), 151);
    // The touch area keeps the exact 151 while the reported width is rounded up to the even 152.
    // The maximum drag below follows the exact width.
    EXPECT_DOUBLE_EQ(nine->getWidth(), 152);
    EXPECT_DOUBLE_EQ(nine->touch.maxDrag(), 151);

    auto image = Button::New("gfx/black", "", "", "HUD", 50);
    EXPECT_EQ(image->gameobject.tag(), "button");
    EXPECT_EQ(image->upSprite.kind(), eng::DrawableKind::Sprite);
    // Without a down picture the down sprite still exists: it takes the up picture and stays
    // hidden.
    EXPECT_EQ(image->downSprite.name(), "gfx/black");
    EXPECT_FALSE(image->downSprite.visible());

    frame->setText("Hello", "", 0.5, 0, 3);
    // Keeps a handle to the first caption, to prove that a second setText() destroys it and does
    // not leave two on the button.
    auto first = frame->text;
    frame->setText("Again");
    EXPECT_FALSE(first.alive());
    EXPECT_EQ(frame->text.text(), "Again");
    EXPECT_EQ(frame->text.font(), game::getTextFont());
    EXPECT_DOUBLE_EQ(frame->text.priority(), 20 - Button::prioritySpacing);
    frame->addOverlaySprite("sheet.xml", "icon");
    // Touch area and both looks move to 7, while the caption and the overlay keep their distance
    // of one prioritySpacing below it.
    frame->SetPriority(7);
    EXPECT_DOUBLE_EQ(frame->touch.priority(), 7);
    EXPECT_DOUBLE_EQ(frame->upSprite.priority(), 7);
    EXPECT_DOUBLE_EQ(frame->downSprite.priority(), 7);
    EXPECT_DOUBLE_EQ(frame->text.priority(), 7 - Button::prioritySpacing);
    EXPECT_DOUBLE_EQ(frame->downOverlaySprite.priority(), 7 - Button::prioritySpacing);
    // No down look: only what exists moves.
    image->downSprite.destroy();
    image->SetPriority(3);
    EXPECT_DOUBLE_EQ(image->upSprite.priority(), 3);
}

}  // namespace
