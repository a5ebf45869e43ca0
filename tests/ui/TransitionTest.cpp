// Covering transitions and cutscenes: what the screen changes rely on (the
// callbacks' timing, touches swallowed and the back key blocked throughout),
// and the close paths that must run exactly once.

#include <memory>

#include "TestSupport.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Cutscene.h"
#include "ui/PopupHelper.h"
#include "ui/Transition.h"

using eng::Task;

namespace {

// SetUp() registers no descriptor for this file; the tests count on its fade parts lasting about
// 0.5 s each.
const char* kFile = "xml_bin/anim_transitions.bin";

// Opens transitions and cutscenes over a touchable object and checks them from outside.
// touchReachesBehind() tells whether touches are swallowed, backKey() what the back key does,
// gPopups which overlays are registered, and log which callbacks ran and in what order. The
// helpers transition() and cutscene() attach the logging callbacks only after New has given them
// the object, and a test may replace those with its own. Time passes only while a test runs
// frames.
class TransitionTest : public StandinTest {
  protected:
    std::vector<std::string> log;

    void SetUp() override {
        StandinTest::SetUp();
        standin::AnimDesc d;
        d.duration = 0.5;
        d.images = {"gfx/test/story"};
        standin::setAnimDesc("xml_bin/test_cutscene.bin", "story", d);
        // "looping" keeps the length and image of "story" but does not end by itself, so this must
        // be set after "story" is registered.
        d.loop = true;
        standin::setAnimDesc("xml_bin/test_cutscene.bin", "looping", d);
        // Something behind the overlays that must never get a touch.
        behind = world().createGameObject();
        behind.setPos(512, 384);
        behind.addTouch(2000, 2000, 1).setLayer("Popups");
    }

    /// Presses the back key as the controller does; whether an entry took it.
    bool backKey() {
        // No frame runs before the return, so the popup entry has to give its answer without
        // waiting.
        bool took = false;
        auto press = [](bool* out) -> Task<> { *out = co_await g_CloseTopmostPopup(); };
        eng::RunIndyCoroutine(press(&took));
        return took;
    }
    // Asks which touch area gets a press at the position of behind; an overlay that swallows
    // touches is found first.
    bool touchReachesBehind() {
        return engine().hitTest(512, 384) == behind.touches().front().id();
    }
    // With no out-part the transition plays one part only.
    std::shared_ptr<Transition> transition(std::string in, std::string out = {}) {
        auto t = Transition::New(kFile, in, out);
        t->onTransIn = [this]() -> Task<> {
            log.push_back("in");
            co_return;
        };
        t->onTransOut = [this]() -> Task<> {
            log.push_back("out");
            co_return;
        };
        return t;
    }
    /// Runs frames until `log` has `n` entries; the seconds it took.
    double until(std::size_t n, double max = 10) {
        // Measured from this call, not from the start of the transition, so until(2) after
        // until(1) gives the time between the two entries. If the entry never comes, the loop
        // stops after max seconds and the caller's time check fails instead of hanging.
        const double start = engine().now();
        while (log.size() < n && engine().now() - start < max) frames(1);
        return engine().now() - start;
    }

    std::shared_ptr<Cutscene> cutscene(CutsceneParams p, std::string name = "story") {
        std::shared_ptr<Cutscene> got;
        // Everything comes in as parameters, which the coroutine keeps in its frame while it waits
        // for the images. Captures would stay in the lambda object instead.
        auto open = [](std::shared_ptr<Cutscene>* out, std::string anim, CutsceneParams params,
                       std::vector<std::string>* log) -> Task<> {
            auto opening = Cutscene::New("xml_bin/test_cutscene.bin", anim, "Tutorial", 0, params);
            *out = co_await std::move(opening);
            (*out)->onClose = [log]() -> Task<> {
                log->push_back("close");
                co_return;
            };
        };
        // The coroutine writes through the address of got, so this function has to stay until got
        // is filled; the loop below sees to that.
        eng::RunIndyCoroutine(open(&got, std::move(name), std::move(p), &log));
        while (!got) frames(1);
        advance(0.2);  // past the zone's spam guard
        return got;
    }

    eng::GameObject behind;
};

TEST_F(TransitionTest, DistinctPartsCoverThenUncoverSwallowingTouchesAndTheBackKey) {
    auto t = transition("fade_to_black", "fade_from_black");
    EXPECT_EQ(t->gameobject.tag(), "Transition");
    EXPECT_DOUBLE_EQ(t->gameobject.x(), sys::screenWidth() / 2);
    EXPECT_EQ(t->anim.currentName(), "fade_to_black");
    // No frame has run yet: the screen must be guarded from the moment New returns.
    EXPECT_FALSE(touchReachesBehind());
    // False although the transition has an entry in gPopups: the entry blocks the key without
    // reporting it as taken.
    EXPECT_FALSE(backKey());
    ASSERT_EQ(gPopups.size(), 1u);

    EXPECT_NEAR(until(1), 0.5, 0.05);
    EXPECT_EQ(log, (std::vector<std::string>{"in"}));
    EXPECT_EQ(t->anim.currentName(), "fade_from_black");
    // Again about 0.5 s, because until() starts counting at the "in" entry.
    EXPECT_NEAR(until(2), 0.5, 0.05);
    EXPECT_EQ(log, (std::vector<std::string>{"in", "out"}));
    // onTransOut runs before the transition is taken down, so the checks that it is gone need one
    // more frame.
    frames(1);
    EXPECT_FALSE(t->gameobject.alive());
    EXPECT_TRUE(gPopups.empty());
    EXPECT_TRUE(touchReachesBehind());
    EXPECT_EQ(engine().taskCount(), 0u);
}

TEST_F(TransitionTest, AnimationOnItsOwnLayerAtMenuScaleZoneAlwaysOnTutorial) {
    // Set before New, as the animation is expected to have this scale as soon as it is built.
    state().menuScale = 0.75;
    auto t = Transition::New(kFile, "vs_in", "vs_out", "Popups", 5);
    EXPECT_EQ(t->anim.layer(), "Popups");
    EXPECT_DOUBLE_EQ(t->anim.priority(), 5);
    EXPECT_DOUBLE_EQ(t->anim.scale(), 0.75);
    EXPECT_DOUBLE_EQ(t->anim.x(), 0);
    EXPECT_DOUBLE_EQ(t->anim.y(), 0);
    // The layer passed to New applies to the animation alone, while the priority, 5, goes to both.
    EXPECT_EQ(t->zone->touch.layer(), "Tutorial");
    EXPECT_DOUBLE_EQ(t->zone->touch.priority(), 5);
    // Full screen, corners included.
    for (auto [x, y] : {std::pair{2.0, 2.0}, {sys::screenWidth() - 2, sys::screenHeight() - 2}}) {
        EXPECT_EQ(engine().hitTest(x, y), t->zone->touch.id()) << x << "," << y;
    }
}

TEST_F(TransitionTest, AWaitingOnTransInKeepsTheScreenCovered) {
    auto t = Transition::New(kFile, "fade_to_black", "fade_from_black");
    double coveredAt = -1, outAt = -1;
    // The callback captures the game object and not t: t owns the callback, so a shared pointer to
    // t inside it would keep t alive for good.
    eng::GameObject o = t->gameobject;
    t->onTransIn = [o, &coveredAt]() -> Task<> {
        coveredAt = game::getCurrentTime();
        co_await ActionHelper::wait(o, 2);
    };
    t->onTransOut = [&outAt]() -> Task<> {
        outAt = game::getCurrentTime();
        co_return;
    };
    // The in-part ends at about 0.5 s and the wait at 2.5 s, so 1.5 s falls in the middle of the
    // wait.
    advance(1.5);
    ASSERT_GT(coveredAt, 0);
    // Still the in-part's last frame, still swallowing, still blocking.
    EXPECT_EQ(t->anim.currentName(), "fade_to_black");
    EXPECT_FALSE(t->anim.playing());
    EXPECT_FALSE(touchReachesBehind());
    EXPECT_FALSE(backKey());
    settle();
    // The 2 s wait plus the 0.5 s out-part; the out-part starts only when onTransIn has finished.
    EXPECT_NEAR(outAt - coveredAt, 2 + 0.5, 0.05);
    EXPECT_FALSE(t->gameobject.alive());
}

TEST_F(TransitionTest, ASinglePartPlaysOnlyItsShortTailAfterOnTransIn) {
    auto t = transition("fade_to_black");
    // An empty out name falls back to the in-part's name.
    EXPECT_EQ(t->transOut, "fade_to_black");
    until(1);
    const double tail = until(2);
    // Far less than the 0.5 s of a full part, so the part is not played again from its start. Two
    // frames are allowed for the steps between the callbacks.
    EXPECT_LE(tail, Transition::kTail + 2 * engine().frameTime);
    EXPECT_EQ(log, (std::vector<std::string>{"in", "out"}));
}

TEST_F(TransitionTest, PartsThatNeverReportTheirOwnEndStillEndTheTransition) {
    struct Case {
        const char* file;
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"xml_bin/missing.bin", "nothing", "nothing_either"},  // no descriptor: next frame
        {"xml_bin/test_cutscene.bin", "looping", "looping"},   // a part that loops
        {"xml_bin/test_cutscene.bin", "looping", "story"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.in);
        standin::Engine::reset();
        // The log belongs to the fixture, so resetting the engine does not empty it; entries of
        // the previous case would fail the next.
        log.clear();
        // No onTransIn is set here, so the step from the first part to the second has to work
        // without one.
        auto t = Transition::New(c.file, c.in, c.out);
        t->onTransOut = [this]() -> Task<> {
            log.push_back("out");
            co_return;
        };
        // Ample for two parts of 0.5 s, so a transition that waited for a looping part to end by
        // itself would be caught still open.
        advance(3);
        EXPECT_EQ(log, (std::vector<std::string>{"out"}));
        EXPECT_FALSE(t->gameobject.alive());
        EXPECT_TRUE(gPopups.empty());
    }
}

TEST_F(TransitionTest, AnEndWithAnotherAnimationsNameCountsForTheCurrentPart) {
    auto t = transition("fade_to_black", "fade_from_black");
    // A caller remaps and replays: the names no longer match the parts.
    t->anim.play("transition_in");
    // A little more than one 0.5 s part. The end arrives under the name "transition_in", yet has
    // to count as the end of "fade_to_black".
    advance(0.6);
    EXPECT_EQ(log, (std::vector<std::string>{"in"}));
    t->anim.play("transition_out");
    advance(0.6);
    EXPECT_EQ(log, (std::vector<std::string>{"in", "out"}));
    EXPECT_FALSE(t->gameobject.alive());
}

TEST_F(TransitionTest, CutsceneWaitsForItsImagesThenPlaysWithItsMusic) {
    auto c = cutscene({.audio = "audio/music/story", .autoClose = false, .canSkip = false});
    EXPECT_EQ(c->gameobject.tag(), "Cutscene");
    EXPECT_TRUE(called("playMusic audio/music/story"));
    EXPECT_NE(std::find(engine().debugLines.begin(), engine().debugLines.end(),
                        "audio: audio/music/story"),
              engine().debugLines.end());
    // Opening finishes only once the images are loaded, so the first frame shown is complete.
    EXPECT_FALSE(c->anim.GetImages().front().isLoading());
    EXPECT_FALSE(touchReachesBehind());
    // Drops the calls made while opening, so the list below holds only what the tap causes. Even a
    // cutscene that cannot be skipped plays the click sound and reports the tap.
    takeCalls();
    tap("buttonZone_Cutscene");
    EXPECT_EQ(takeCalls(),
              (std::vector<std::string>{"playSfx audio/sfx/menu_click_03.wav",
                                        "tutorialButtonExceptionClicked buttonZone_Cutscene"}));
}

TEST_F(TransitionTest, ACutsceneWhoseOpenerGoesWhileItsImagesLoadGoesWithIt) {
    // Keeps the opener waiting inside New for several frames, so that the screen can be destroyed
    // in the middle of the load.
    engine().imageLoadFrames = 5;
    eng::GameObject screen = world().createGameObject();
    // The coroutine belongs to the screen and goes when the screen does, unlike one started with
    // RunIndyCoroutine.
    screen.addCoroutine([]() -> Task<> {
        auto opening = Cutscene::New("xml_bin/test_cutscene.bin", "story", "Tutorial", 0, {});
        co_await std::move(opening);
    }());
    // The cutscene is already the current one while its images load, so giving up the load has to
    // undo that as well.
    ASSERT_TRUE(Cutscene::current());
    EXPECT_TRUE(world().getObjectByTag("Cutscene"));
    world().destroyGameObject(screen);
    EXPECT_FALSE(Cutscene::current()) << "not left behind as the current one";
    EXPECT_FALSE(world().getObjectByTag("Cutscene"));
    settle();
    EXPECT_TRUE(gPopups.empty());
    EXPECT_FALSE(called("playMusic audio/music/story"));
    // The next one opens without closing a ghost first.
    auto c = cutscene({});
    EXPECT_EQ(Cutscene::current(), c);
    EXPECT_TRUE(log.empty());
}

TEST_F(TransitionTest, CutsceneZoneAndAnimationShareItsLayerAndPriority) {
    state().menuScale = 0.75;
    std::shared_ptr<Cutscene> c;
    auto open = [](std::shared_ptr<Cutscene>* out) -> Task<> {
        // No parameters are passed: autoClose and canSkip are then both false.
        auto opening = Cutscene::New("xml_bin/test_cutscene.bin", "story", "Popups", 25);
        *out = co_await std::move(opening);
    };
    eng::RunIndyCoroutine(open, &c);
    settle(0.2);
    ASSERT_TRUE(c);
    EXPECT_DOUBLE_EQ(c->gameobject.x(), sys::screenWidth() / 2);
    EXPECT_DOUBLE_EQ(c->gameobject.y(), sys::screenHeight() / 2);
    EXPECT_EQ(c->anim.layer(), "Popups");
    EXPECT_DOUBLE_EQ(c->anim.priority(), 25);
    EXPECT_DOUBLE_EQ(c->anim.scale(), 0.75);
    // Unlike a transition, whose zone stays on "Tutorial", the zone follows the layer passed in.
    EXPECT_EQ(c->zone->touch.layer(), "Popups");
    EXPECT_DOUBLE_EQ(c->zone->touch.priority(), 25);
    EXPECT_DOUBLE_EQ(c->zone->touch.width(), sys::screenWidth());
    EXPECT_DOUBLE_EQ(c->zone->touch.height(), sys::screenHeight());
    EXPECT_FALSE(c->autoClose);
    EXPECT_FALSE(c->canSkip);
}

TEST_F(TransitionTest, CutsceneThatCannotBeSkippedIgnoresTapsAndTheBackKey) {
    auto c = cutscene({});
    tap("buttonZone_Cutscene");
    EXPECT_TRUE(backKey());  // taken, and nothing happens
    // Four times the length of the 0.5 s animation: without autoClose its end must not close the
    // cutscene.
    advance(2);
    EXPECT_TRUE(c->gameobject.alive());
    EXPECT_TRUE(log.empty());
    ASSERT_EQ(gPopups.size(), 1u);
    // Hiding takes the cutscene out of gPopups and current() but does not run onClose, and a
    // second hide changes nothing.
    c->hide();
    c->hide();
    EXPECT_TRUE(gPopups.empty());
    EXPECT_FALSE(Cutscene::current());
    EXPECT_TRUE(log.empty());
}

TEST_F(TransitionTest, SkippableAutoClosingCutsceneClosesOnceEitherWay) {
    for (bool tapIt : {true, false}) {
        SCOPED_TRACE(tapIt ? "tapped" : "left alone");
        standin::Engine::reset();
        log.clear();
        auto c = cutscene({.audio = {}, .autoClose = true, .canSkip = true}, "story");
        // When tapped, the close starts before the animation's end; otherwise that end is what
        // closes it. Either way onClose must run once.
        if (tapIt) tap("buttonZone_Cutscene");
        advance(2);
        EXPECT_EQ(log, (std::vector<std::string>{"close"}));
        EXPECT_FALSE(c->gameobject.alive());
        EXPECT_TRUE(gPopups.empty());
        EXPECT_EQ(engine().taskCount(), 0u);
    }
}

TEST_F(TransitionTest, TapBackKeyAndAutoCloseWhileOnCloseWaitsCloseOnce) {
    auto c = cutscene({.audio = {}, .autoClose = true, .canSkip = true}, "story");
    // The wait hangs on an object of its own, so it does not depend on how long the cutscene's
    // object lives.
    eng::GameObject clock = world().createGameObject();
    int closes = 0;
    c->onClose = [clock, &closes]() -> Task<> {
        ++closes;
        co_await ActionHelper::wait(clock, 1);
    };
    tap("buttonZone_Cutscene");  // onClose starts waiting
    EXPECT_TRUE(backKey());
    // The helper used 0.2 s before the tap, so the 0.5 s animation is over at 0.7 s while onClose
    // waits until about 1.2 s. A tap, the back key, the animation's end and another tap all fall
    // into one close.
    advance(0.5);  // the animation ends meanwhile
    tap("buttonZone_Cutscene");
    EXPECT_TRUE(c->gameobject.alive());
    advance(1);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(c->gameobject.alive());
    EXPECT_TRUE(gPopups.empty());
}

TEST_F(TransitionTest, ASecondCutsceneClosesTheFirstInsteadOfOrphaningIt) {
    auto first = cutscene({});
    auto second = cutscene({});
    EXPECT_EQ(log, (std::vector<std::string>{"close"}));
    EXPECT_FALSE(first->gameobject.alive());
    EXPECT_TRUE(second->gameobject.alive());
    // Closing the first must not clear current() once the second has taken its place.
    EXPECT_EQ(Cutscene::current(), second);
    ASSERT_EQ(gPopups.size(), 1u);
    EXPECT_EQ(gPopups.front().gameobject, second->gameobject);
}

TEST_F(TransitionTest, ACutsceneAlreadyClosingIsLeftToFinishWhenANewOneOpens) {
    auto first = cutscene({.audio = {}, .autoClose = false, .canSkip = true});
    eng::GameObject clock = world().createGameObject();
    // Replaces the helper's callback with one that logs only after its wait, so an empty log later
    // means that the first is still closing.
    first->onClose = [this, clock]() -> Task<> {
        co_await ActionHelper::wait(clock, 1);
        log.push_back("first closed");
    };
    tap("buttonZone_Cutscene");
    auto second = cutscene({});
    EXPECT_TRUE(log.empty());
    advance(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first closed"}));
    EXPECT_FALSE(first->gameobject.alive());
    EXPECT_TRUE(second->gameobject.alive());
    // The first finishes its close after the second has opened, and must leave the second as the
    // current one.
    EXPECT_EQ(Cutscene::current(), second);
}

}  // namespace
