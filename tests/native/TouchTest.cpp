// Touches as the stand-in delivers them: which area takes a down, capture
// of move, up and cancel, drags, and areas that feed swipe objects.

#include "TestSupport.h"

using eng::GameObject;
using eng::Message;
using eng::MsgType;
using eng::Task;
using eng::TouchEvent;

namespace {

// One touch message as a listener logged it. `event` is the number the message carries: these
// tests expect 0 for a down, 1 for an up, 2 for a move and 3 for a cancel.
struct Hit {
    std::string tag;
    int event;
    bool fromDrag;
    bool operator==(const Hit&) const = default;
};

class TouchTest : public StandinTest {
  protected:
    std::vector<Hit> hits;

    /// An object tagged `tag` at (x, y) with one w x h area, logging its touches.
    GameObject area(const std::string& tag, std::string_view layer, double priority, double x = 100,
                    double y = 100, double w = 100, double h = 100) {
        GameObject o = world().createGameObject();
        o.setTag(tag);
        o.setPos(x, y);
        eng::TouchArea t = o.addTouch(w, h, priority);
        t.setLayer(layer);
        o.addCoroutine(listen(o, tag));
        return o;
    }
    // Both parameters are taken by value because the coroutine goes on after `area` has returned;
    // references to the caller's arguments could dangle by then.
    Task<> listen(GameObject o, std::string tag) {
        while (true) {
            Message m = co_await eng::waitFor(o.receiver(), MsgType::GameObjectTouchEvent);
            hits.push_back({tag, int(m.number("event")), m.flag("fromDrag")});
        }
    }
    // Draining after each touch lets the listeners run, so `hits` is up to date as soon as this
    // returns.
    void touch(TouchEvent e, double x, double y) {
        engine().applyTouch(e, x, y);
        engine().drain();
    }
    // Names the area that takes a down at (x, y), or gives an empty string when none does. The
    // cancel ends the touch so that nothing stays captured for the next check; it arrives after
    // the down, so the first hit is still the down's.
    std::string downTaker(double x = 100, double y = 100) {
        hits.clear();
        touch(TouchEvent::Down, x, y);
        touch(TouchEvent::Cancel, x, y);
        return hits.empty() ? "" : hits.front().tag;
    }
};

TEST_F(TouchTest, ADownGoesToTheFrontmostEnabledLivingArea) {
    struct Case {
        const char* name;
        std::function<void()> build;
        const char* taker;
    };
    const std::vector<Case> cases = {
        {"smaller priority first",
         [this] {
             area("back", "Popups", 2);
             area("front", "Popups", 1);
         },
         "front"},
        {"layer before priority",
         [this] {
             area("hud", "GameHud", -100);
             area("popup", "Popups", 100);
         },
         "popup"},
        {"tutorial in front of popups",
         [this] {
             area("popup", "Popups", 0);
             area("tutorial", "Tutorial", 50);
         },
         "tutorial"},
        {"equal: the one created last",
         [this] {
             area("older", "Popups", 5);
             area("newer", "Popups", 5);
         },
         "newer"},
        {"invisible and transparent still take it",
         [this] {
             area("behind", "Popups", 5);
             GameObject o = area("ghost", "Popups", 1);
             o.setVisible(false);
             o.setAlpha(0);
         },
         "ghost"},
        {"disabled passes it on",
         [this] {
             area("behind", "Popups", 5);
             area("off", "Popups", 1).touches().front().setEnabled(false);
         },
         "behind"},
        {"destroyed area is gone",
         [this] {
             area("behind", "Popups", 5);
             world().destroyGameObject(area("dead", "Popups", 1));
         },
         "behind"},
        {"outside the area misses it",
         [this] {
             area("behind", "Popups", 5);
             area("aside", "Popups", 1, 300, 300);
         },
         "behind"},
        {"a priority changed later counts",
         [this] {
             GameObject a = area("raised", "Popups", 9);
             area("other", "Popups", 5);
             // The area starts at 9, behind the other's 5. Setting 1 after both exist must bring
             // it to the front, so the order cannot be fixed at creation.
             a.touches().front().setPriority(1);
         },
         "raised"},
        {"a feeder passes it to the area behind",
         [this] {
             area("row", "SubPopupsClipping", 5);
             GameObject zone = area("zone", "SubPopups", 1);
             auto swipe = world().createGameObject("SwipeObject").CastToSwipeObject();
             swipe.listenTo(zone);
         },
         "row"},
        {"a child area follows its parent's position and scale",
         [this] {
             area("behind", "Popups", 5);
             GameObject parent = world().createGameObject();
             parent.setPos(50, 50);
             parent.setScale(2);
             GameObject child = area("child", "Popups", 1, 0, 0, 20, 20);
             child.setParent(parent);
             // The parent's scale applies to the offset as well as the size: 50 + 2 * 25 = 100 on
             // each axis, and 20 * 2 = 40 for each side.
             child.setPos(25, 25);  // centred on 100, 100, 40 x 40
         },
         "child"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty world, or areas of earlier cases would compete for the same
        // point. `hits` belongs to the fixture, not the engine, so it is cleared separately.
        standin::Engine::reset();
        hits.clear();
        c.build();
        EXPECT_EQ(downTaker(), c.taker);
        // The direct query must name the same area as the delivered down, so the two answers
        // cannot drift apart.
        EXPECT_EQ(engine().hitTest(100, 100),
                  world().getObjectByTag(c.taker).touches().front().id());
    }
}

// The areas cover x from 50 to 150 and from 350 to 450, so a move or up at 400 lies over `b` while
// `a` holds the touch.
TEST_F(TouchTest, MoveUpAndCancelGoToTheAreaThatTookTheDown) {
    area("a", "Popups", 1, 100, 100);
    area("b", "Popups", 1, 400, 100);
    touch(TouchEvent::Down, 100, 100);
    touch(TouchEvent::Move, 400, 100);
    touch(TouchEvent::Up, 400, 100);
    EXPECT_EQ(hits, (std::vector<Hit>{{"a", 0, false}, {"a", 2, true}, {"a", 1, true}}));
    // An up without a down reaches nobody.
    hits.clear();
    touch(TouchEvent::Up, 400, 100);
    EXPECT_TRUE(hits.empty());
    touch(TouchEvent::Down, 400, 100);
    // The cancel is given over `a`, yet `b` must get it. Its distance of 300 from the down makes
    // it count as a drag.
    touch(TouchEvent::Cancel, 100, 100);
    EXPECT_EQ(hits, (std::vector<Hit>{{"b", 0, false}, {"b", 3, true}}));
    // A new down while a touch is still held cancels the held one.
    hits.clear();
    touch(TouchEvent::Down, 100, 100);
    touch(TouchEvent::Down, 400, 100);
    // The cancel reports no drag: the place of the second down does not count as movement of the
    // first touch.
    EXPECT_EQ(hits, (std::vector<Hit>{{"a", 0, false}, {"a", 3, false}, {"b", 0, false}}));
}

TEST_F(TouchTest, FromDragOnlyWhenTheFingerWentBeyondTheAreasMaxDrag) {
    // Until set, a finger's slop, whatever the size: a full-screen zone
    // behind a scrolled list must see a scroll as a drag.
    EXPECT_DOUBLE_EQ(world().createGameObject().addTouch(1024, 768, 0).maxDrag(), 20);
    GameObject a = area("a", "Popups", 1, 100, 100, 100, 100);
    a.touches().front().setMaxDrag(10);
    struct Case {
        double moveTo;
        bool dragged;
    };
    // With a limit of 10 the moves go 5, 10 and 11 away. Exactly the limit is still no drag; only
    // beyond it does one begin.
    for (Case c : {Case{105, false}, Case{110, false}, Case{111, true}}) {
        SCOPED_TRACE(c.moveTo);
        hits.clear();
        touch(TouchEvent::Down, 100, 100);
        touch(TouchEvent::Move, c.moveTo, 100);
        touch(TouchEvent::Up, 100, 100);  // back home: a drag stays a drag
        ASSERT_EQ(hits.size(), 3u);
        EXPECT_EQ(hits.back(), (Hit{"a", 1, c.dragged}));
    }
}

TEST_F(TouchTest, InjectedTouchesApplyInTheFramesLastStep) {
    area("a", "Popups", 1);
    std::vector<std::string> order;
    eng::RunIndyCoroutine([&]() -> Task<> {
        co_await eng::waitFor(game::engineReceiver(), MsgType::Update);
        // Looks at `hits` at the moment Update arrives, which records whether the touch had
        // already been delivered in that frame.
        order.push_back(hits.empty() ? "update before touch" : "touch before update");
    });
    engine().injectTouch(TouchEvent::Down, 100, 100);
    // Injecting only queues the touch, unlike `touch`, which applies it at once.
    EXPECT_TRUE(hits.empty());
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"update before touch"}));
    EXPECT_EQ(hits.size(), 1u);
}

TEST_F(TouchTest, ADestroyedCaptureGetsNothingMore) {
    GameObject a = area("a", "Popups", 1);
    touch(TouchEvent::Down, 100, 100);
    world().destroyGameObject(a);
    touch(TouchEvent::Up, 100, 100);
    EXPECT_EQ(hits.size(), 1u);
}

}  // namespace
