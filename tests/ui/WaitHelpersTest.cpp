// The waits every sequence is written with (ActionHelper) and the
// image-loading wait (ResourceHelper), driven by the stand-in's clock.

#include "TestSupport.h"
#include "ui/ActionHelper.h"
#include "ui/ResourceHelper.h"

using eng::GameObject;
using eng::Message;
using eng::MsgType;
using eng::Task;

namespace {

// Tests coroutine waits by starting them in free-standing tasks, then moving the engine on by
// frames, by seconds or by hand-sent messages and checking when each one resumes. Results come
// back through locals captured by reference, such as `done` or `stage`, or through the shared
// `log`, so those must outlive the task that writes them. Checks made before any frame runs show
// whether a wait suspended, and the engine's task count shows whether one is still pending.
class WaitHelpersTest : public StandinTest {
  protected:
    std::vector<std::string> log;

    // Announces one image as loaded without moving the clock. The id travels as a double, which is
    // exact only up to 2^53.
    void imageDone(std::uint64_t id) {
        game::engineReceiver().Send(
            Message(MsgType::DoneImageLoading).set("resourceImage", double(id)));
    }
    /// Runs g_WaitForResources in a free-standing task; `done` is set when it returns true.
    void waitResources(std::vector<eng::Drawable> graphics, bool& done) {
        // The list goes in as a coroutine parameter, so it lives in the coroutine's own frame and
        // not in a local of this helper, which returns while the task may still be suspended.
        eng::RunIndyCoroutine(
            [&done](std::vector<eng::Drawable> g) -> Task<> {
                done = co_await g_WaitForResources(std::move(g));
            },
            std::move(graphics));
    }
};

// ---------------------------------------------------------------- ResourceHelper

TEST_F(WaitHelpersTest, NothingLoadingReturnsTrueWithoutSuspending) {
    GameObject o = world().createGameObject();
    eng::Sprite loaded = o.addSprite("gfx/loaded");
    frames(1);
    const std::vector<std::pair<const char*, std::vector<eng::Drawable>>> cases = {
        {"empty list", {}},
        {"all loaded", {loaded, loaded}},
        {"no images at all", {o.addTextRaster("font_text", "x"), eng::Drawable()}},
    };
    for (const auto& [name, graphics] : cases) {
        SCOPED_TRACE(name);
        bool done = false;
        waitResources(graphics, done);
        // No frame runs between the start and this check, so true means the wait finished inside
        // the starting call.
        EXPECT_TRUE(done);
    }
    bool done = false;
    eng::RunIndyCoroutine([&done]() -> Task<> { done = co_await g_WaitForResources(); });
    EXPECT_TRUE(done) << "missing list";
    EXPECT_EQ(engine().taskCount(), 0u);
}

// Both drawables use the same path and so share one image. A wait that counted drawables would
// expect two announcements, receive one and stay suspended.
TEST_F(WaitHelpersTest, AnImageShownTwiceIsWaitedForOnce) {
    GameObject o = world().createGameObject();
    eng::Sprite a = o.addSprite("gfx/same");
    eng::NineSlice b = o.addNineSlice("gfx/same", 100, 100, 10);
    bool done = false;
    waitResources({a, b}, done);
    EXPECT_FALSE(done);
    frames(1);  // one MsgDoneImageLoading for the image
    EXPECT_TRUE(done);
}

TEST_F(WaitHelpersTest, OnlyTheTrackedImagesEndTheWaitAnimationsWithAllTheirs) {
    // With such a long load time, and no frames run below, only imageDone can end the wait.
    ASSERT_TRUE(state().set("image-load-frames", "1000"));  // we announce by hand
    standin::AnimDesc d;
    d.images = {"gfx/anim/one", "gfx/anim/two"};
    standin::setAnimDesc("test/chest.bin", "open", d);
    GameObject o = world().createGameObject();
    eng::Sprite frame = o.addSpriteFrame("sheets/menu.xml", "frame");
    eng::AEAnim anim = o.addAEAnim("test/chest.bin", "open");
    eng::Sprite other = o.addSprite("gfx/other");
    auto animImages = anim.GetImages();
    ASSERT_EQ(animImages.size(), 2u);
    bool done = false;
    waitResources({anim, frame}, done);
    struct Step {
        std::uint64_t image;
        bool doneAfter;
    };
    // Three images are tracked: the frame's and the animation's two. The untracked one changes
    // nothing, animImages[0] leaves two and the frame leaves one. Repeating animImages[0] must
    // still leave one, where a plain countdown would hit zero, so only animImages[1] finishes the
    // wait.
    for (Step s : {Step{other.GetImage().UniqueID(), false}, Step{animImages[0].UniqueID(), false},
                   Step{frame.GetImage().UniqueID(), false}, Step{animImages[0].UniqueID(), false},
                   Step{animImages[1].UniqueID(), true}}) {
        imageDone(s.image);
        EXPECT_EQ(done, s.doneAfter) << "after image " << s.image;
    }
}

TEST_F(WaitHelpersTest, OnResourcesReadyReturnsAtOnceAndCallsBackWhenLoaded) {
    GameObject o = world().createGameObject();
    eng::Sprite s = o.addSprite("gfx/slow");
    int calls = 0;
    g_onResourcesReady({s}, [&calls]() -> Task<> {
        ++calls;
        co_return;
    });
    // The image is still loading, so the call has returned with its callback pending.
    EXPECT_EQ(calls, 0);
    frames(1);
    EXPECT_EQ(calls, 1);
    g_onResourcesReady({s}, {});  // no callback: nothing to call
    g_onResourcesReady({s}, [&calls]() -> Task<> {
        ++calls;
        co_return;
    });
    EXPECT_EQ(calls, 2) << "loaded already: the callback runs at once";
    EXPECT_EQ(engine().taskCount(), 0u);
}

// ---------------------------------------------------------------- ActionHelper

TEST_F(WaitHelpersTest, WaitSuspendsEvenForZeroSeconds) {
    GameObject o = world().createGameObject();
    struct Case {
        double seconds;
        int frames;
    };
    // The clock steps 60 frames a second, so 0.25 s is 15 frames. Zero seconds still costs one
    // frame.
    for (Case c : {Case{0, 1}, Case{0.25, 15}}) {
        SCOPED_TRACE(c.seconds);
        // -1 can't be a frame difference, so it marks a task that hasn't resumed.
        int resumed = -1;
        const std::uint64_t start = engine().frameNumber();
        eng::RunIndyCoroutine(
            [&, o](double secs) -> Task<> {
                co_await ActionHelper::wait(o, secs);
                resumed = int(engine().frameNumber() - start);
            },
            c.seconds);
        EXPECT_EQ(resumed, -1);
        settle();
        EXPECT_EQ(resumed, c.frames);
    }
}

TEST_F(WaitHelpersTest, WaitForActionEndsOnTheActionsCompletion) {
    GameObject o = world().createGameObject();
    eng::Action a = o.moveAlpha(0, 0.5);
    a.start();
    bool done = false;
    eng::RunIndyCoroutine(
        [&done](eng::Action act) -> Task<> {
            co_await ActionHelper::waitForAction(act);
            done = true;
        },
        a);
    advance(0.4);
    EXPECT_FALSE(done);
    // 0.4 + 0.1 reaches the action's full 0.5 s.
    advance(0.1);
    EXPECT_TRUE(done);
    EXPECT_DOUBLE_EQ(o.alpha(), 0);
}

TEST_F(WaitHelpersTest, WaitForMarkerPassesOverOtherMarkers) {
    standin::AnimDesc d;
    d.duration = 1;
    d.markers = {{"play_stars", 0.2}, {"play_stars_out", 0.6}};
    standin::setAnimDesc("test/stars.bin", "stars", d);
    GameObject o = world().createGameObject();
    eng::AEAnim anim = o.addAEAnim("test/stars.bin", "stars");
    // Both waits are set up before play, so no marker can pass unobserved. The first must ignore
    // "play_stars" at 0.2 and resume at 0.6.
    for (const char* marker : {"play_stars_out", "never"}) {
        eng::RunIndyCoroutine(
            [this](eng::AEAnim an, std::string m) -> Task<> {
                co_await ActionHelper::waitForMarker(an, m);
                // Logs tenths of a second, rounded to the nearest: 0.6 * 10 + 0.5 is cut to 6.
                log.push_back(m + " at " + std::to_string(int(an.time() * 10 + 0.5)));
            },
            anim, std::string(marker));
    }
    ActionHelper::onMarkerReached(anim, "play_stars", [this]() -> Task<> {
        log.push_back("callback");
        co_return;
    });
    anim.play("stars");
    // Runs well past the one-second animation, showing that its end doesn't release a wait for a
    // marker it lacks.
    advance(2);
    EXPECT_EQ(log, (std::vector<std::string>{"callback", "play_stars_out at 6"}));
    EXPECT_EQ(engine().taskCount(), 1u) << "the marker that never comes keeps its task waiting";
}

TEST_F(WaitHelpersTest, ActionCallbacksRunInTheirOwnTaskUnlessTheirObjectWentFirst) {
    struct Case {
        const char* name;
        bool bound;
        bool destroy;
        bool called;
    };
    const std::vector<Case> cases = {
        {"free-standing", false, false, true},
        {"free-standing, other object destroyed", false, true, true},
        {"bound", true, false, true},
        {"bound object destroyed first", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject host = world().createGameObject();
        GameObject popup = world().createGameObject();
        // The action belongs to host, so destroying popup never stops the action itself. Only the
        // binding made by onObjActionComplete can suppress the callback.
        eng::Action a = host.wait(0.5);
        a.start();
        int stage = 0;
        // The callback may wait in turn.
        eng::Callback<> cb = [&stage, host]() -> Task<> {
            stage = 1;
            co_await ActionHelper::wait(host, 0.1);
            stage = 2;
        };
        if (c.bound) {
            ActionHelper::onObjActionComplete(popup, a, cb);
        } else {
            ActionHelper::onActionComplete(a, cb);
        }
        // Clearing the local before the action ends proves that the pending task doesn't depend on
        // the caller's callback object.
        cb = nullptr;  // the task holds its own copy
        if (c.destroy) world().destroyGameObject(popup);
        advance(0.5);
        // At 0.5 s the callback has started but is suspended in its own 0.1 s wait, hence stage 1.
        // Settling lets it reach 2.
        EXPECT_EQ(stage, c.called ? 1 : 0);
        settle();
        EXPECT_EQ(stage, c.called ? 2 : 0);
        // Also covers the destroyed popup: its cancelled wait must not leave a task behind.
        EXPECT_EQ(engine().taskCount(), 0u);
    }
    // Without a callback the wait just ends.
    GameObject o = world().createGameObject();
    eng::Action a = o.wait(0);
    a.start();
    // An empty callback must be skipped, not invoked, in both the free and the bound form.
    ActionHelper::onActionComplete(a, {});
    ActionHelper::onObjActionComplete(o, a, {});
    settle();
    EXPECT_EQ(engine().taskCount(), 0u);
}

}  // namespace
