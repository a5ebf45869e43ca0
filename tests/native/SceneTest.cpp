// The stand-in scene engine: actions on the clock, images, animations,
// swipe objects, tags, text metrics, the layer order, and handles that
// outlive their objects.

#include <cmath>
#include <functional>

#include "TestSupport.h"
#include "native/Sys.h"
#include "native/standin/scene/Dump.h"

using eng::GameObject;
using eng::Message;
using eng::MsgType;
using eng::Task;
using eng::TouchEvent;

namespace {

// Adds a message log and a frame counter to the base fixture. Tests attach record() first, then
// start something and step frames, and compare the log or the object's values.
class SceneTest : public StandinTest {
  protected:
    /// Logs every message of the types to `log`, as "Type field", until the
    /// receiver's task is killed with the world.
    std::vector<std::string> log;
    // Attach it before starting what is to be watched: messages sent earlier are not logged.
    // Several recorders may write to the one log, in the order the messages arrive.
    void record(eng::MessageReceiver r, std::vector<MsgType> types, std::string field) {
        eng::RunIndyCoroutine(recorder(r, std::move(types), std::move(field)));
    }
    // The parameters are taken by value so that they live in the coroutine's frame; references to
    // record()'s arguments would dangle once record() returns.
    Task<> recorder(eng::MessageReceiver r, std::vector<MsgType> types, std::string field) {
        while (true) {
            // The request is moved into the awaiter, so each round builds a new one; whichever
            // type comes first ends the wait.
            eng::WaitRequest req;
            for (auto t : types) req.add(r, t);
            eng::WaitAwaiter w(std::move(req));
            Message m = co_await w;
            std::string line(eng::msgTypeName(m.type));
            // Appended in two steps: GCC 12 at -O3 warns falsely (-Wrestrict) on
            // a literal + temporary string here.
            if (const std::string v = m.text(field); !v.empty()) {
                line += ' ';
                line += v;
            }
            log.push_back(line);
        }
    }
    /// Frames until the action is done; -1 when it is not done after 1000.
    int framesUntilDone(eng::Action a) {
        // Tests before stepping, so 0 means the action was done already and 1 that it took one
        // frame.
        for (int n = 0; n <= 1000; ++n) {
            if (a.done()) return n;
            frames(1);
        }
        return -1;
    }
};

// ---------------------------------------------------------------- actions

TEST_F(SceneTest, ActionsRunOnTheClockAndCompleteOnTheirReceiver) {
    struct Case {
        double seconds;
        int frames;  // at 60 frames a second
    };
    // A frame is 1/60 s, so half a second takes 30 frames. Zero seconds still takes one, the same
    // as 1/60 s.
    for (Case c : {Case{0, 1}, Case{1.0 / 60, 1}, Case{0.5, 30}, Case{1, 60}}) {
        SCOPED_TRACE(c.seconds);
        GameObject o = world().createGameObject();
        eng::Action a = o.wait(c.seconds);
        bool completed = false;
        eng::RunIndyCoroutine(
            [&completed](eng::Action act) -> Task<> {
                co_await eng::waitFor(act.receiver(), MsgType::ActionCompleted);
                completed = true;
            },
            a);
        // Three frames would be enough for the two shortest cases to complete if an action ran
        // without start().
        frames(3);
        EXPECT_FALSE(completed) << "nothing happens before start";
        const double t0 = game::getCurrentTime();
        a.start();
        // Not done straight after start, even for zero seconds: completion comes with a frame, so
        // code may start an action first and wait for it afterwards.
        EXPECT_FALSE(a.done());
        EXPECT_EQ(framesUntilDone(a), c.frames);
        EXPECT_TRUE(completed);
        EXPECT_NEAR(game::getCurrentTime() - t0, c.frames / 60.0, 1e-9);
    }
}

TEST_F(SceneTest, AZeroSecondActionStartedInAFrameCompletesInTheNextOne) {
    GameObject o = world().createGameObject();
    std::vector<std::uint64_t> seen;
    eng::RunIndyCoroutine([&]() -> Task<> {
        // Starting from within the Update message is the edge case: the action begins while the
        // frame is already running, and must not complete in that same frame.
        co_await eng::waitFor(game::engineReceiver(), MsgType::Update);
        eng::Action a = o.wait(0);
        a.start();
        const std::uint64_t started = engine().frameNumber();
        co_await eng::waitFor(a.receiver(), MsgType::ActionCompleted);
        // Stores the number of frames between start and completion; 1 is the next frame.
        seen.push_back(engine().frameNumber() - started);
    });
    frames(1);
    EXPECT_TRUE(seen.empty());
    frames(1);
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{1}));
}

TEST_F(SceneTest, ActionsFollowTheirCurveAndEndExactlyOnTheTarget) {
    struct Case {
        const char* name;
        std::function<eng::Action(GameObject)> make;
        std::function<double(GameObject)> read;
        double atHalf, atEnd;
    };
    // Each action lasts one second, so 30 frames is the half. Ease-in has covered 0.5 squared =
    // 0.25 by then, leaving alpha at 0.75; ease-out has covered 0.75, which takes x from 10 to 85.
    const std::vector<Case> cases = {
        {"alpha linear", [](GameObject o) { return o.moveAlpha(0, 1); },
         [](GameObject o) { return o.alpha(); }, 0.5, 0},
        {"alpha ease in", [](GameObject o) { return o.moveAlpha(0, 1, sys::Quadratic_EASEIN); },
         [](GameObject o) { return o.alpha(); }, 0.75, 0},
        {"position by a delta, from where it is at start",
         [](GameObject o) {
             eng::Action a = o.movePosition(100, 0, 1, sys::Quadratic_EASEOUT);
             // Moved after the action is made and before it starts. The delta of 100 is added to
             // 10 and ends at 110, so the start value is read at start().
             o.setPos(10, 0);
             return a;
         },
         [](GameObject o) { return o.x(); }, 85, 110},
        {"position to", [](GameObject o) { return o.movePositionTo(0, 200, 1); },
         [](GameObject o) { return o.y(); }, 100, 200},
        {"scale", [](GameObject o) { return o.moveScale(3, 1); },
         [](GameObject o) { return o.scaleX(); }, 2, 3},
        {"colour",
         [](GameObject o) {
             return o.moveColour({0, 0, 0, 1}, 1);
         },
         [](GameObject o) { return o.colour().g; }, 0.5, 0},
        {"rotation", [](GameObject o) { return o.moveRotation(90, 1); },
         [](GameObject o) { return o.rotation(); }, 45, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject o = world().createGameObject();
        eng::Action a = c.make(o);
        a.start();
        frames(30);
        // Rounding is allowed half-way, but the last frame must put the value on the target
        // itself.
        EXPECT_NEAR(c.read(o), c.atHalf, 1e-6);
        frames(30);
        EXPECT_TRUE(a.done());
        EXPECT_DOUBLE_EQ(c.read(o), c.atEnd);
    }
}

TEST_F(SceneTest, FramesOfOneNameInTwoSheetsKeepTheirOwnSizes) {
    standin::setImageSize("test_frame_same", 96, 96);
    // A size set for sheet and frame wins over one set for the frame name alone; sheet a has none
    // of its own and gets 96 x 96.
    standin::setImageSize("xml_resources/test_sheet_b.xml:test_frame_same", 560, 140);
    GameObject o = world().createGameObject();
    eng::Sprite a = o.addSpriteFrame("xml_resources/test_sheet_a.xml", "test_frame_same");
    eng::Sprite b = o.addSpriteFrame("xml_resources/test_sheet_b.xml", "test_frame_same");
    EXPECT_EQ(a.width(), 96);
    EXPECT_EQ(a.height(), 96);
    EXPECT_EQ(b.width(), 560);
    EXPECT_EQ(b.height(), 140);
}

TEST_F(SceneTest, AStoppedActionNeverCompletes) {
    GameObject o = world().createGameObject();
    eng::Action a = o.moveAlpha(0, 0.5);
    eng::Action b = o.wait(0.5);
    record(a.receiver(), {MsgType::ActionCompleted}, "");
    a.start();
    b.start();
    // 10 of the 30 frames leave alpha near 1 - 1/3 = 0.67, so a value above 0.5 at the end means
    // the move did not go on after the stop.
    frames(10);
    a.stop();
    b.stop();
    o.stopActions();
    // Twice the whole duration, so a completion that was merely delayed would show in the log.
    frames(60);
    EXPECT_TRUE(log.empty());
    EXPECT_GT(o.alpha(), 0.5);  // left where it was
}

// ---------------------------------------------------------------- images

TEST_F(SceneTest, ANewImageLoadsForSomeFramesAndIsAnnouncedOnce) {
    record(game::engineReceiver(), {MsgType::DoneImageLoading}, "");
    GameObject o = world().createGameObject();
    eng::Sprite a = o.addSprite("gfx/a");
    eng::Sprite a2 = o.addSprite("gfx/a");
    eng::NineSlice frame = o.addNineSlice("gfx/frame", 200, 100, 30);
    // One path is one image, so two sprites and a frame load two images and the log gets two
    // lines, not three.
    EXPECT_EQ(a.GetImage().UniqueID(), a2.GetImage().UniqueID());
    EXPECT_NE(a.GetImage().UniqueID(), frame.GetImage().UniqueID());
    EXPECT_TRUE(a.GetImage().isLoading());
    EXPECT_EQ(a.GetImage().path(), "gfx/a");
    frames(1);
    EXPECT_FALSE(a.GetImage().isLoading());
    EXPECT_FALSE(frame.GetImage().isLoading());
    EXPECT_EQ(log.size(), 2u);
    // Used again later: loaded already, nothing more is announced.
    EXPECT_FALSE(o.addSprite("gfx/a").GetImage().isLoading());
    frames(3);
    EXPECT_EQ(log.size(), 2u);

    // Three frames per load: still loading after two, loaded after the third.
    ASSERT_TRUE(state().set("image-load-frames", "3"));
    eng::Sprite slow = o.addSpriteFrame("sheets/slow.xml", "frame_01");
    frames(2);
    EXPECT_TRUE(slow.GetImage().isLoading());
    frames(1);
    EXPECT_FALSE(slow.GetImage().isLoading());
    EXPECT_EQ(log.size(), 3u);
    // Another frame of the same sheet is the same image.
    slow.setSpriteName("frame_02");
    EXPECT_EQ(slow.GetImage().path(), "sheets/slow.xml");
    EXPECT_FALSE(slow.GetImage().isLoading());
}

TEST_F(SceneTest, DoneImageLoadingCarriesTheImage) {
    GameObject o = world().createGameObject();
    eng::Sprite s = o.addSprite("gfx/x");
    double got = 0;
    eng::RunIndyCoroutine([&got]() -> Task<> {
        Message m = co_await eng::waitFor(game::engineReceiver(), MsgType::DoneImageLoading);
        got = m.number("resourceImage");
    });
    frames(1);
    // The message carries the id as a number, a double, so it is cast back before the comparison.
    EXPECT_EQ(std::uint64_t(got), s.GetImage().UniqueID());
}

// ---------------------------------------------------------------- animations

class AnimTest : public SceneTest {
  protected:
    eng::AEAnim anim;
    void SetUp() override {
        SceneTest::SetUp();
        standin::AnimDesc d;
        // 30 frames, with markers at frames 0, 6 and 18; idle below is 12 frames long with its
        // marker at 6.
        d.duration = 0.5;
        d.markers = {{"begin", 0}, {"play_stars", 0.1}, {"play_stars_out", 0.3}};
        d.images = {"gfx/anim/a", "gfx/anim/b"};
        standin::setAnimDesc("test/anim.bin", "show", d);
        standin::AnimDesc idle;
        idle.duration = 0.2;
        idle.markers = {{"tick", 0.1}};
        standin::setAnimDesc("test/anim.bin", "idle", idle);
        GameObject o = world().createGameObject();
        anim = o.addAEAnim("test/anim.bin", "show");
        // Two recorders, as the animation's name and the marker's name come in different fields;
        // both write to the same log in order of arrival.
        record(anim.GetReceiver(),
               {MsgType::AnimationStarted, MsgType::AnimationFinished,
                MsgType::AnimationFinishedLooping},
               "name");
        record(anim.GetReceiver(), {MsgType::AnimationReachedMarker}, "marker_");
    }
};

TEST_F(AnimTest, PlayPassesEveryMarkerThenFinishesAndHoldsItsLastFrame) {
    anim.play("show");
    frames(7);  // just past 0.1 s
    // The marker at time 0 is reported as well, after the start message. Seven frames are 0.117 s,
    // short of the next marker at 0.3.
    EXPECT_EQ(log, (std::vector<std::string>{"MsgAnimationStarted show",
                                             "MsgAnimationReachedMarker begin",
                                             "MsgAnimationReachedMarker play_stars"}));
    log.clear();
    frames(30);
    EXPECT_EQ(log, (std::vector<std::string>{"MsgAnimationReachedMarker play_stars_out",
                                             "MsgAnimationFinished show"}));
    EXPECT_FALSE(anim.playing());
    // Clamped to the duration, although 37 frames are 0.617 s.
    EXPECT_DOUBLE_EQ(anim.time(), 0.5);
    EXPECT_EQ(anim.currentName(), "show");
    EXPECT_TRUE(engine().idle());
}

TEST_F(AnimTest, QueuedPlaysAfterTheCurrentAndLoopsReportEachRound) {
    anim.play("show");
    anim.queue("idle", true);
    // 0.483 s, just before show ends, so its markers are all passed and then cleared from the log.
    frames(29);
    log.clear();
    frames(21);  // show ends at 0.5 s; then 0.2 s rounds of idle, 0.3 s of them
    // Idle starts at 0.5 s: tick at 0.6, the round ends at 0.7, tick again at 0.8. The frames stop
    // at 0.833 s, before the next round ends at 0.9.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "MsgAnimationFinished show", "MsgAnimationStarted idle",
                       "MsgAnimationReachedMarker tick", "MsgAnimationFinishedLooping idle",
                       "MsgAnimationReachedMarker tick"}));
    EXPECT_TRUE(anim.playing());
    EXPECT_EQ(anim.currentName(), "idle");
    EXPECT_TRUE(engine().idle()) << "a loop does not keep the world busy";
}

TEST_F(AnimTest, PauseStopsTheClockAndJumpSkipsTheMarkersBetween) {
    anim.play("show");
    frames(1);
    anim.pause();
    const double at = anim.time();
    frames(60);
    EXPECT_DOUBLE_EQ(anim.time(), at);
    EXPECT_FALSE(anim.playing());
    // 0.35 is past the markers at 0.1 and 0.3, and 0.15 s are left. Only the finish is reported: a
    // marker counts when play runs over it.
    anim.jumpTo(0.35);
    log.clear();
    anim.resume();
    frames(60);
    EXPECT_EQ(log, (std::vector<std::string>{"MsgAnimationFinished show"}));
}

TEST_F(AnimTest, WithoutADescriptorItFinishesNextFrameAndSaysSo) {
    anim.play("missing");
    frames(1);
    // Start and finish both come within one frame, so code that waits for the end of an unknown
    // animation does not hang.
    EXPECT_EQ(log, (std::vector<std::string>{"MsgAnimationStarted missing",
                                             "MsgAnimationFinished missing"}));
    ASSERT_FALSE(engine().debugLines.empty());
    EXPECT_NE(engine().debugLines.back().find("missing"), std::string::npos);
    // A loop of a missing animation ends too.
    log.clear();
    anim.play("missing", true);
    frames(1);
    EXPECT_EQ(log.back(), "MsgAnimationFinished missing");
}

TEST_F(AnimTest, ImagesRemapsAndFollowersAreKept) {
    auto images = anim.GetImages();
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[1].path(), "gfx/anim/b");
    // No frame has run since the animation was added, so its images are still loading.
    EXPECT_TRUE(images[0].isLoading());
    anim.remap("item", "gfx/items/sword");
    GameObject follower = world().createGameObject();
    anim.addFollower("hand", follower);
    // Remaps and followers are read from the engine's own record of the drawable; the follower is
    // kept by its id.
    auto* d = engine().drawable(anim.id());
    EXPECT_EQ(d->remaps.at("item"), "gfx/items/sword");
    EXPECT_EQ(d->followers.at("hand"), follower.id());
}

// ---------------------------------------------------------------- swipes

class SwipeTest : public SceneTest {
  protected:
    eng::SwipeObject swipe;
    GameObject zone, row;
    int rowTouches = 0;
    void SetUp() override {
        SceneTest::SetUp();
        swipe = world().createGameObject("SwipeObject").CastToSwipeObject();
        // Content of 1000 in a window of 300 leaves room to scroll. The offset is 0 at the top and
        // grows negative as the content moves up.
        swipe.setWindowSize(300);
        swipe.setScrollSize(1000);
        zone = world().createGameObject();
        zone.setPos(500, 400);
        zone.addTouch(400, 300, 1).setLayer("SubPopups");
        swipe.listenTo(zone);
        row = world().createGameObject();
        // The row hangs under the swipe object, so scrolling moves it; its touch area is in a
        // layer behind the zone's.
        row.setParent(swipe);
        row.setPos(500, 400);
        row.addTouch(400, 50, 5).setLayer("SubPopupsClipping");
        // Tied to the row, so the endless loop ends when the row is destroyed.
        row.addCoroutine(countTouches(row));
        record(swipe.receiver(), {MsgType::GameObjectEvent}, "event_");
    }
    // Counts downs, moves and ups alike.
    Task<> countTouches(GameObject o) {
        while (true) {
            co_await eng::waitFor(o.receiver(), MsgType::GameObjectTouchEvent);
            ++rowTouches;
        }
    }
    void touch(TouchEvent e, double x, double y) {
        engine().applyTouch(e, x, y);
        // Hands out the messages without running a frame, so results can be checked at once and no
        // glide moves on between touches.
        engine().drain();
    }
    // Collapses neighbouring repeats: Start, Scroll, Scroll, End becomes Start, Scroll, End. The
    // tests then do not depend on how many Scroll messages a drag sends.
    std::vector<std::string> distinct() {
        std::vector<std::string> out;
        for (auto& l : log) {
            if (out.empty() || out.back() != l) out.push_back(l);
        }
        return out;
    }
};

TEST_F(SwipeTest, ADragScrollsAndTheRowBehindStillGetsTheTouch) {
    touch(TouchEvent::Down, 500, 400);
    touch(TouchEvent::Move, 500, 380);
    touch(TouchEvent::Move, 500, 350);
    touch(TouchEvent::Up, 500, 350);
    // The finger goes from 400 to 350, which makes -50, and the row at 400 goes to 350 with it.
    EXPECT_DOUBLE_EQ(swipe.scrollOffset(), -50);
    EXPECT_DOUBLE_EQ(row.wy(), 350);  // the content moved with it
    EXPECT_EQ(distinct(), (std::vector<std::string>{"MsgGameObjectEvent StartScroll",
                                                    "MsgGameObjectEvent Scroll",
                                                    "MsgGameObjectEvent EndScroll"}));
    EXPECT_EQ(rowTouches, 4);  // down, two moves, up: the row tells a drag by fromDrag
}

TEST_F(SwipeTest, ATapIsNoScroll) {
    touch(TouchEvent::Down, 500, 400);
    touch(TouchEvent::Up, 500, 400);
    // With no move between down and up, not even StartScroll is sent.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(rowTouches, 2);
}

TEST_F(SwipeTest, PastTheEndItGlidesBackOnTheClock) {
    touch(TouchEvent::Down, 500, 400);
    touch(TouchEvent::Move, 500, 450);
    touch(TouchEvent::Up, 500, 450);
    EXPECT_DOUBLE_EQ(swipe.scrollOffset(), 50);
    EXPECT_TRUE(swipe.moving());
    // EndScroll is held back while the list glides home, so it marks rest and not the lifted
    // finger.
    EXPECT_EQ(distinct().back(), "MsgGameObjectEvent Scroll");
    settle();
    EXPECT_DOUBLE_EQ(swipe.scrollOffset(), 0);
    EXPECT_EQ(log.back(), "MsgGameObjectEvent EndScroll");
}

TEST_F(SwipeTest, ANewDownElsewhereReleasesTheDrag) {
    GameObject other = world().createGameObject();
    other.setPos(100, 100);
    other.addTouch(50, 50, 1).setLayer("Popups");
    touch(TouchEvent::Down, 500, 400);
    touch(TouchEvent::Move, 500, 450);  // past the top
    touch(TouchEvent::Down, 100, 100);  // another finger, outside the list
    // No Up was sent for the first finger; the second Down has to end its drag, or the list would
    // stay 50 past the top.
    settle();
    EXPECT_FALSE(swipe.moving());
    EXPECT_DOUBLE_EQ(swipe.scrollOffset(), 0);
    EXPECT_EQ(log.back(), "MsgGameObjectEvent EndScroll");
}

TEST_F(SwipeTest, SnapsSettleOnASnapPointThenEnd) {
    swipe.setMode(eng::SwipeMode::Snaps);
    swipe.setSnapSize(200);
    touch(TouchEvent::Down, 500, 400);
    touch(TouchEvent::Move, 500, 280);  // -120: nearer -200
    // -120 lies 80 from -200 and 120 from 0, so it settles on -200, which is one snap size and
    // index 1.
    touch(TouchEvent::Up, 500, 280);
    settle();
    EXPECT_DOUBLE_EQ(swipe.scrollOffset(), -200);
    EXPECT_EQ(swipe.snapIndex(), 1);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "MsgGameObjectEvent Snap");
    EXPECT_EQ(log.back(), "MsgGameObjectEvent EndScroll");
}

TEST_F(SwipeTest, GlideToMovesOverTime) {
    swipe.glideTo(-300, 0.5);
    // Half of the 0.5 s. The wide bounds below leave the curve of the glide open.
    frames(15);
    EXPECT_LT(swipe.scrollOffset(), 0);
    EXPECT_GT(swipe.scrollOffset(), -300);
    settle();
    EXPECT_DOUBLE_EQ(swipe.scrollOffset(), -300);
    auto d = distinct();
    EXPECT_EQ(d.front(), "MsgGameObjectEvent StartScroll");
    EXPECT_EQ(d.back(), "MsgGameObjectEvent EndScroll");
}

TEST_F(SwipeTest, ADisabledSwiperDoesNotMove) {
    swipe.setMode(eng::SwipeMode::Disabled);
    touch(TouchEvent::Down, 500, 400);
    touch(TouchEvent::Move, 500, 300);
    touch(TouchEvent::Up, 500, 300);
    EXPECT_DOUBLE_EQ(swipe.scrollOffset(), 0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(rowTouches, 3);
}

TEST_F(SceneTest, AScrollObjectIsDraggedByItsOwnAreaAndClipsAreKept) {
    auto cam = world().createGameObject("ScrollObject").CastToScrollObject();
    cam.addTouch(2000, 2000, 10);
    cam.setBounds(0, 0, 500, 500);
    eng::TouchArea tile = cam.createTouch(100, 100, 50, 50, 1, "tile");
    EXPECT_EQ(engine().hitTest(100, 100), tile.id());
    EXPECT_EQ(engine().hitTest(400, 400), 0u) << "the drag area passes taps on";
    // These touches work on the drag area, which hitTest does not report. Dragging 100 left and 50
    // up scrolls by +100 and +50, so the tile at x 100 comes to 0.
    engine().applyTouch(TouchEvent::Down, 400, 400);
    engine().applyTouch(TouchEvent::Move, 300, 350);
    engine().applyTouch(TouchEvent::Up, 300, 350);
    EXPECT_DOUBLE_EQ(cam.scrollX(), 100);
    EXPECT_DOUBLE_EQ(cam.scrollY(), 50);
    EXPECT_DOUBLE_EQ(world().getObjectByTag("tile").wx(), 0);
    // Asks for 1000, but the bounds end at 500 and so does the scroll.
    cam.scrollTo(1000, 0, 0.5);
    settle();
    EXPECT_DOUBLE_EQ(cam.scrollX(), 500);

    auto clip = world().createGameObject("ClipObject").CastToClipObject();
    clip.setClipping("SubPopupsClipping", 300, 200);
    // Setting it again replaces the clip: one drawable, with the new height of 250.
    clip.setClipping("SubPopupsClipping", 300, 250);
    EXPECT_EQ(clip.drawables().size(), 1u);
    EXPECT_EQ(clip.clippedLayer(), "SubPopupsClipping");
    EXPECT_DOUBLE_EQ(clip.clipHeight(), 250);
}

// ---------------------------------------------------------------- lifetime

TEST_F(SceneTest, DestroyingAnObjectTakesEverythingOfItAndItsHandlesGoDead) {
    GameObject root = world().createGameObject();
    root.setTag("root");
    GameObject child = world().createGameObject();
    child.setParent(root);
    eng::Sprite sprite = child.addSprite("gfx/a");
    eng::TextRaster text = root.addTextRaster("font_text", "hello");
    eng::TouchArea area = child.addTouch(100, 100, 1);
    eng::AEAnim anim = child.addAEAnim("test/none.bin");
    // Without a descriptor it would finish within a frame, so a recorder left on it would have
    // something to log.
    anim.play("none");
    eng::Action action = root.moveAlpha(0, 0.5);
    action.start();
    record(action.receiver(), {MsgType::ActionCompleted}, "");
    record(anim.GetReceiver(), {MsgType::AnimationFinished}, "");
    // The counted argument lives in the coroutine's frame, so the active count falls to 0 when the
    // frame itself is freed, not merely when the task stops being resumed.
    child.addCoroutine([](counted c) -> Task<> {
        (void)c;
        co_await eng::waitFor(game::receiver(), MsgType::Menu);
    }(counted{}));
    EXPECT_EQ(counted::active_count(), 1);

    world().destroyGameObject(root);
    world().destroyGameObject(root);  // twice is safe
    for (bool alive :
         {root.alive(), child.alive(), sprite.alive(), text.alive(), area.alive(), anim.alive()}) {
        EXPECT_FALSE(alive);
    }
    EXPECT_EQ(counted::active_count(), 0);
    EXPECT_EQ(world().objectCount(), 0u);
    EXPECT_FALSE(world().getObjectByTag("root").alive());
    EXPECT_EQ(engine().hitTest(0, 0), 0u);

    // Every operation on a dead handle does nothing and answers its default.
    root.setPos(5, 5);
    root.setTag("again");
    child.setParent(root);
    // A task given to a dead handle is ended at once; the count shows that its frame does not
    // leak.
    root.addCoroutine([](counted c) -> Task<> {
        (void)c;
        co_await eng::waitFor(game::receiver(), MsgType::Menu);
    }(counted{}));
    EXPECT_EQ(counted::active_count(), 0);
    GameObject().addCoroutine([](counted c) -> Task<> {
        (void)c;
        co_await eng::waitFor(game::receiver(), MsgType::Menu);
    }(counted{}));
    EXPECT_EQ(counted::active_count(), 0) << "a null handle's task ends too";
    EXPECT_FALSE(root.addSprite("gfx/a").alive());
    EXPECT_FALSE(root.addTouch(1, 1, 1).alive());
    EXPECT_FALSE(bool(root.wait(1)));
    EXPECT_TRUE(root.children().empty());
    EXPECT_TRUE(child.drawables().empty());
    EXPECT_TRUE(child.touches().empty());
    sprite.setSpriteName("gfx/b");
    text.changeText("x");
    EXPECT_EQ(text.text(), "");
    area.setEnabled(true);
    anim.play("none");
    action.start();
    sprite.destroy();
    area.destroy();
    EXPECT_FALSE(world().getObjectByTag("again").alive());

    // Longer than the 0.5 s action, which would have completed by now.
    frames(60);
    EXPECT_TRUE(log.empty()) << "completions of a destroyed object never arrive";
}

TEST_F(SceneTest, ACompletionAlreadyPostedIsDroppedWhenItsObjectGoesFirst) {
    GameObject a = world().createGameObject();
    GameObject b = world().createGameObject();
    // Both complete in the same frame, so the second message is already posted when the first
    // one's handler destroys b.
    eng::Action first = a.wait(0);
    eng::Action second = b.wait(0);
    eng::RunIndyCoroutine([&]() -> Task<> {
        co_await eng::waitFor(first.receiver(), MsgType::ActionCompleted);
        world().destroyGameObject(b);
    });
    record(second.receiver(), {MsgType::ActionCompleted}, "");
    first.start();
    second.start();
    frames(2);
    EXPECT_FALSE(b.alive());
    EXPECT_TRUE(log.empty());
}

// ---------------------------------------------------------------- tags, texts, layers

TEST_F(SceneTest, GetObjectByTagFindsTheNewestLivingOne) {
    GameObject older = world().createGameObject();
    GameObject newer = world().createGameObject();
    newer.setTag("popup");
    older.setTag("popup");  // tagged later, still created first
    EXPECT_EQ(world().getObjectByTag("popup"), newer);
    world().destroyGameObject(newer);
    EXPECT_EQ(world().getObjectByTag("popup"), older);
    // A new tag replaces the old one, which then finds nothing.
    older.setTag("other");
    EXPECT_FALSE(world().getObjectByTag("popup").alive());
    EXPECT_EQ(world().getObjectByTag("other"), older);
    EXPECT_FALSE(world().getObjectByTag("").alive());
}

TEST_F(SceneTest, TextMetricsCountCharactersWithoutMarkup) {
    GameObject o = world().createGameObject();
    const double adv = standin::textAdvance("font_text"),
                 line = standin::textLineHeight("font_text");
    struct Case {
        const char* text;
        double wrap;
        double w, h;
    };
    // Markup is not counted, so Red and the word after it make 7 characters. At wrap 6 the first
    // two words are one too wide and give three lines, the widest being "three"; at 7 they fit.
    // Größe is 5 characters, though 7 bytes in UTF-8. A malformed colour tag stays as 11
    // characters of text.
    const std::vector<Case> cases = {
        {"Hello", 0, 5 * adv, line},
        {"<c=#ff0000FF>Red</c> and", 0, 7 * adv, line},
        {"one\ntwo three", 0, 9 * adv, 2 * line},
        {"one two three", 6 * adv, 5 * adv, 3 * line},
        {"one two three", 7 * adv, 7 * adv, 2 * line},
        {"Größe", 0, 5 * adv, line},
        {"<c=#nothex>", 0, 11 * adv, line},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        eng::TextRaster t = o.addTextRaster("font_text", c.text);
        // A width of 0 leaves wrapping off, as in the cases with spaces that stay on one line.
        t.setWrapWidth(c.wrap);
        EXPECT_DOUBLE_EQ(t.width(), c.w);
        EXPECT_DOUBLE_EQ(t.height(), c.h);
    }
    eng::TextRaster fit = o.addTextRaster("font_text", "0123456789", 1);
    // Ten characters into the room of five gives 5 / 10 = 0.5.
    fit.setShrinkToFit(5 * adv);
    EXPECT_DOUBLE_EQ(fit.drawnScale(), 0.5);
    EXPECT_EQ(o.addTextRaster("font_text", "<c=#ff0000ff>Hi</c>").plainText(), "Hi");
}

TEST_F(SceneTest, AlphaColourAndVisibilityPassToChildrenUnlessInheritanceIsOff) {
    GameObject parent = world().createGameObject();
    GameObject child = world().createGameObject();
    child.setParent(parent);
    parent.setAlpha(0.5);
    parent.setColour({0.5, 1, 1, 1});
    child.setAlpha(0.5);
    EXPECT_DOUBLE_EQ(child.worldAlpha(), 0.25);
    EXPECT_DOUBLE_EQ(child.worldColour().r, 0.5);
    // Cuts the child off from its parent's alpha; with colour cut off too, its own values count:
    // 0.5, and 1 for red.
    child.inheritAlpha(false);
    child.inheritColour(false);
    EXPECT_DOUBLE_EQ(child.worldAlpha(), 0.5);
    EXPECT_DOUBLE_EQ(child.worldColour().r, 1);
    // Visibility is split in two: visible() is the child's own flag and stays true, while
    // worldVisible() takes in the parent.
    parent.setVisible(false);
    EXPECT_TRUE(child.visible());
    EXPECT_FALSE(child.worldVisible());
}

TEST_F(SceneTest, NineSliceSizeIsTheTotalBordersIncluded) {
    GameObject o = world().createGameObject();
    eng::NineSlice n = o.addNineSlice("gfx/menu/frame", 200, 100, 30);
    EXPECT_DOUBLE_EQ(n.width(), 200);
    EXPECT_DOUBLE_EQ(n.height(), 100);
    // Narrower than two side borders of 30 together, and the width is still the one set.
    n.setSize(50, 70);
    EXPECT_DOUBLE_EQ(n.width(), 50);
}

// World places are kept per object; every kind of move must reach the rows
// below it, however deep, once they have been read.
TEST_F(SceneTest, AWorldPlaceReadOnceFollowsEveryMoveAboveIt) {
    GameObject top = world().createGameObject();
    GameObject other = world().createGameObject();
    other.setPos(1000, 0);
    eng::SwipeObject swipe = world().createGameObject("SwipeObject").CastToSwipeObject();
    swipe.setParent(top);
    GameObject row = swipe;
    // Twenty rows, each 10 below the one above, put the last at y 200.
    for (int i = 0; i < 20; ++i) {
        GameObject next = world().createGameObject();
        next.setParent(row);
        next.setPos(0, 10);
        row = next;
    }
    eng::TouchArea area = row.addTouch(4, 4, 1);
    // The steps build on each other. Scaled by 2, y is 7 + 2 * 200 = 407; the scroll of -50 is
    // doubled to -100 and gives 307, and turned horizontal it moves x instead, 5 - 100 = -95.
    // Under other the scale is gone: 1000 - 50 = 950.
    const struct {
        const char* change;
        std::function<void()> apply;
        double wx, wy, scale;
    } steps[] = {
        {"none", [] {}, 0, 200, 1},
        {"top moved", [&] { top.setPos(5, 7); }, 5, 207, 1},
        {"top scaled", [&] { top.setScale(2); }, 5, 407, 2},
        {"swipe scrolled", [&] { swipe.setScrollOffset(-50); }, 5, 307, 2},
        {"swipe turned", [&] { swipe.setDirection(eng::SwipeDirection::Horizontal); }, -95, 407, 2},
        {"moved under another", [&] { swipe.setParent(other); }, 950, 200, 1},
        {"by an action",
         [&] {
             other.movePositionTo(0, 100, 0.1).start();
             // The move takes 6 frames; the rest is margin.
             frames(10);
         },
         -50, 300, 1},
    };
    for (const auto& st : steps) {
        st.apply();
        // These reads also fill the kept places again, so the next step tests that its own move
        // clears them.
        EXPECT_DOUBLE_EQ(row.wx(), st.wx) << st.change;
        EXPECT_DOUBLE_EQ(row.wy(), st.wy) << st.change;
        EXPECT_DOUBLE_EQ(row.worldScale(), st.scale) << st.change;
        // Taps use the same places, so the area must be found where the row now is.
        EXPECT_EQ(engine().hitTest(st.wx, st.wy), area.id()) << st.change;
    }
}

TEST_F(SceneTest, NineSlicesKeepTheirFourBordersInTheDumpAndThePicture) {
    GameObject o = world().createGameObject();
    o.setPos(320, 568);
    // The popup frame: tall top and bottom bands, no side columns.
    eng::NineSlice popup = o.addNineSlice("gfx/menu/popup_frame", 540, 400, 135, 130, 0, 0);
    EXPECT_EQ(popup.borders(), (eng::NineSliceBorders{135, 130, 0, 0}));
    eng::NineSlice same = o.addNineSlice("gfx/menu/tooltip", 100, 60, 15);
    EXPECT_EQ(same.borders(), (eng::NineSliceBorders{15, 15, 15, 15})) << "one border: all four";
    same.setBorders({1, 2, 3, 4});
    EXPECT_EQ(same.borders(), (eng::NineSliceBorders{1, 2, 3, 4}));
    EXPECT_EQ(eng::NineSlice(o.addSprite("gfx/a").id()).borders(), eng::NineSliceBorders{})
        << "a sprite has none";
    const std::string dump = standin::dumpScene();
    EXPECT_NE(dump.find("size 540x400 borders 135 130 0 0"), std::string::npos) << dump;
    // The picture draws a guide where each non-zero border ends: the top
    // band's lower edge 135 px below the frame's top (568 - 200).
    const std::string svg = standin::sceneSvg();
    EXPECT_NE(svg.find("y1=\"503\" x2=\"590\" y2=\"503\""), std::string::npos) << svg;
    // The frame's bottom is 568 + 200 = 768, and 768 - 130 = 638. The line ends at x 320 + 270 =
    // 590.
    EXPECT_NE(svg.find("y1=\"638\" x2=\"590\" y2=\"638\""), std::string::npos) << "bottom";
}

TEST_F(SceneTest, LineSpacingMovesEveryLineAfterTheFirst) {
    GameObject o = world().createGameObject();
    eng::TextRaster t = o.addTextRaster("font_text", "one\ntwo\nthree");
    const double lh = standin::textLineHeight("font_text");
    EXPECT_DOUBLE_EQ(t.height(), 3 * lh);
    t.setLineSpacing(-18);
    EXPECT_DOUBLE_EQ(t.lineSpacing(), -18);
    // Three lines have two gaps, so the spacing counts twice: 3 * lh - 36.
    EXPECT_DOUBLE_EQ(t.height(), lh + 2 * (lh - 18));
    t.setLineSpacing(-1000);
    // The step from line to line stops at 0, which leaves the height of one line.
    EXPECT_DOUBLE_EQ(t.height(), lh) << "lines may overlap, never run upwards";
    t.setLineSpacing(10);
    EXPECT_DOUBLE_EQ(t.height(), lh + 2 * (lh + 10));
    t.changeText("one");
    EXPECT_DOUBLE_EQ(t.height(), lh) << "one line has no spacing";
    EXPECT_NE(standin::dumpScene().find("spacing 10"), std::string::npos);
}

TEST_F(SceneTest, TheScreenIsThePhoneScreenUnlessTheStateKeySetsIt) {
    EXPECT_DOUBLE_EQ(sys::screenWidth(), 640);
    EXPECT_DOUBLE_EQ(sys::screenHeight(), 1136);
    ASSERT_TRUE(state().set("screen", "750 1334"));
    EXPECT_DOUBLE_EQ(sys::screenWidth(), 750);
    EXPECT_DOUBLE_EQ(sys::screenHeight(), 1334);
    EXPECT_NE(standin::sceneSvg().find("viewBox=\"0 0 750 1334\""), std::string::npos);
    // Among the refused values are a missing height, a zero, a negative, letters, a third number
    // and sizes that are too large.
    for (const char* bad : {"", "640", "0 1136", "640 -1", "x y", "640 1136 9", "1e9 1e9"}) {
        std::string why;
        EXPECT_FALSE(state().set("screen", bad, &why)) << bad;
        EXPECT_FALSE(why.empty());
    }
    EXPECT_DOUBLE_EQ(sys::screenWidth(), 750) << "a refused value changes nothing";
    standin::Engine::reset();
    EXPECT_DOUBLE_EQ(sys::screenWidth(), 640) << "a new world starts on the phone screen";
}

TEST(LayerOrder, ScreensCanRelyOnTheseStackings) {
    // Each pair is front, then behind. The last two place a layer name that is not known between
    // GameHud and CMpageObj.
    const std::vector<std::pair<const char*, const char*>> frontBehind = {
        {"Tutorial", "Popups"},
        {"ItemDetails", "Popups"},
        {"Loading", "GameHud"},
        {"Popups", "PopupsClipping"},
        {"PopupsClipping", "PopupsBackground"},
        {"SubPopups", "SubPopupsClipping"},
        {"SubPopupsClipping", "GameHud"},
        {"PlayerDetails", "PlayerDetailsClipping"},
        {"PlayerDetailsClipping", "Foreground"},
        {"Foreground", "MidPopUps_FG"},
        {"MidPopUps_FG", "MidPopUps"},
        {"Foreground", "PlayerInfo"},
        {"Network", "Popups"},
        {"GameHud", "Background"},
        // Popups over the popups, sheets and screens they open over
        // (docs/layers.md): questions and offers over the death popup, the
        // store from the offer, notices over the item popup, the item view
        // over the expanded news panel, the opponent sheet and the reveals
        // over the PVP results, a hero list's portraits over its card.
        {"Popups", "DeathPopup"},
        {"PopupsBackground", "DeathPopup"},
        {"Popups", "Foreground"},
        {"Popups", "PlayerDetails"},
        {"PopupsBackground", "PlayerDetails"},
        {"PopupsBackground", "MidPopUps"},
        {"PopupsClipping", "MidPopUps"},
        {"ItemDetails", "MidPopUps"},
        {"DeathPopup", "PlayerInfo"},
        {"Minigame", "MinigameBackground"},
        {"Shelf", "GameHud"},
        {"Inventory", "Shelf"},
        {"GameHud", "Unknown layer"},
        {"Unknown layer", "CMpageObj"},
    };
    for (auto [front, behind] : frontBehind) {
        // Strictly greater: two layers of equal depth would have no fixed order and fail here.
        EXPECT_GT(eng::layerDepth(front), eng::layerDepth(behind)) << front << " / " << behind;
    }
}

// ---------------------------------------------------------------- the native layer's timing

TEST_F(SceneTest, MenuCommandsArriveAfterTheCallAndRequestAnswersInALaterFrame) {
    // The answer carries no command_, so its line is the bare type name.
    record(game::receiver(), {MsgType::Menu, MsgType::RequestSuccess}, "command_");
    eng::RunIndyCoroutine([&]() -> Task<> {
        co_await eng::waitFor(game::engineReceiver(), MsgType::Update);
        game::sendMenuCommand("GOTOMENU", "Menu");
        // Still empty right after the call: the command is queued, so the sender finishes its own
        // step before the receiver runs.
        EXPECT_TRUE(log.empty());
        state().answerRequest("rename");
    });
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"MsgMenu GOTOMENU"}));
    // The answer was given during the first frame but arrives in the second, so code can send a
    // request and then start to wait for it.
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"MsgMenu GOTOMENU", "MsgRequestSuccess"}));
}

}  // namespace
