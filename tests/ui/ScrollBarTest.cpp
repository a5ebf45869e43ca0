// Scroll bars following swipe objects (drags, programmatic offsets and
// glides), and the scroll box built around them.

#include "TestSupport.h"
#include "native/Sys.h"
#include "ui/ScrollBar.h"
#include "ui/ScrollBox.h"

namespace {

// Builds scroll boxes and single scroll bars, moves the content by offset, glide or finger, and
// checks where the handle ends up. The box ties the parts together: its swiper holds the offset,
// the pane moves with the swiper, and a follow task turns the offset into a handle position.
// Offsets run from 0 at the top to minus the overflow at the end, while the handle moves down from
// 0. After an offset changes, the task has to run before the handle can be read.
class ScrollBarTest : public StandinTest {
  protected:
    std::shared_ptr<ScrollBox> box(double w = 300, double h = 200) {
        ScrollBoxOptions o;
        o.w = w;
        o.h = h;
        auto b = ScrollBox::New(o);
        // The touch tests rely on this position: with a height of 200 the window covers y 284 to
        // 484.
        b->obj.setPos(512, 384);
        return b;
    }
    static double handleY(const ScrollBox& b) { return b.scrollbar->handleObj.y(); }
};

TEST_F(ScrollBarTest, BoxBuildsItsPartsWithTheDocumentedTagsAndPlacement) {
    auto b = box(300, 200);
    EXPECT_EQ(b->obj.tag(), "ScrollBox-ScrollBox");
    EXPECT_EQ(b->pane.tag(), "ScrollBox-ScrollBoxPane");
    EXPECT_EQ(b->clipObj.tag(), "ScrollBox-ScrollBoxClipObject");
    EXPECT_EQ(b->swiper.tag(), "SBswiper");
    EXPECT_EQ(b->pane.parent(), b->swiper);
    // Half the window height up, so that y 0 on the pane is the window's top edge and rows can be
    // placed downwards from there.
    EXPECT_DOUBLE_EQ(b->pane.y(), -100);
    EXPECT_EQ(b->clipObj.clippedLayer(), "SubPopupsClipping");
    EXPECT_DOUBLE_EQ(b->clipObj.clipWidth(), 300);
    EXPECT_DOUBLE_EQ(b->clipObj.clipHeight(), 200);
    EXPECT_DOUBLE_EQ(b->swiper.windowSize(), 200);
    // Until a content size is set it equals the window, so there is nothing to scroll and the
    // handle fills the track.
    EXPECT_DOUBLE_EQ(b->swiper.scrollSize(), 200);

    auto& bar = *b->scrollbar;
    EXPECT_EQ(bar.obj.tag(), "Base-Scrollbar");
    EXPECT_EQ(bar.handleObj.tag(), "Base-ScrollbarHandle");
    // The track takes 0.8 of the window's height: 200 * 0.8 = 160.
    EXPECT_DOUBLE_EQ(bar.height, 160);
    EXPECT_DOUBLE_EQ(bar.handleHeight, 160);
    // Just right of the window, the track centred on it vertically.
    EXPECT_DOUBLE_EQ(bar.obj.x(), (300 + 12) / 2.0 + 8);
    // Half the track's 160 above the centre, because the bar's origin is the top of its track.
    EXPECT_DOUBLE_EQ(bar.obj.y(), -80);
    // Nine-slices are sized by their total: the track is exactly 12 x 160.
    EXPECT_DOUBLE_EQ(bar.gfx.width(), 12);
    EXPECT_DOUBLE_EQ(bar.gfx.height(), 160);
    // One and two below the box's own 10, which puts the track in front of the box's touch area
    // and the handle in front of the track.
    EXPECT_DOUBLE_EQ(bar.gfx.priority(), 9);
    EXPECT_DOUBLE_EQ(bar.handleGfx.priority(), 8);
    EXPECT_EQ(bar.gfx.layer(), "SubPopups");
}

TEST_F(ScrollBarTest, BoxDefaultsAndItsOptionsReachTheAreaAndTheBar) {
    auto d = ScrollBox::New();
    // With no options given, the box takes half the screen in both directions.
    EXPECT_DOUBLE_EQ(d->w, sys::screenWidth() / 2);
    EXPECT_DOUBLE_EQ(d->h, sys::screenHeight() / 2);
    ASSERT_EQ(d->obj.touches().size(), 1u);
    EXPECT_EQ(d->obj.touches().front().layer(), "SubPopups");
    EXPECT_DOUBLE_EQ(d->obj.touches().front().priority(), 10);
    EXPECT_DOUBLE_EQ(d->obj.touches().front().width(), d->w);
    EXPECT_DOUBLE_EQ(d->obj.touches().front().height(), d->h);
    EXPECT_DOUBLE_EQ(d->scrollbar->obj.x(), (d->w + 12) / 2 + 8);

    ScrollBoxOptions o;
    o.w = 300;
    o.h = 200;
    o.priority = 30;
    o.layer = "Popups";
    o.clippedLayer = "PopupsClipping";
    o.tag = "Mail";
    o.barOffset = 20;
    auto b = ScrollBox::New(o);
    EXPECT_EQ(b->obj.tag(), "Mail-ScrollBox");
    EXPECT_EQ(b->pane.tag(), "Mail-ScrollBoxPane");
    EXPECT_EQ(b->clipObj.clippedLayer(), "PopupsClipping");
    EXPECT_EQ(b->obj.touches().front().layer(), "Popups");
    EXPECT_DOUBLE_EQ(b->obj.touches().front().priority(), 30);
    auto& bar = *b->scrollbar;
    // The bar's centre lies half the window plus half the 12 px track from the middle, then the
    // offset: 156 + 20 = 176.
    EXPECT_DOUBLE_EQ(bar.obj.x(), (300 + 12) / 2.0 + 20);
    EXPECT_EQ(bar.gfx.layer(), "Popups");
    EXPECT_EQ(bar.handleGfx.layer(), "Popups");
    EXPECT_DOUBLE_EQ(bar.gfx.priority(), 29);
    EXPECT_DOUBLE_EQ(bar.handleGfx.priority(), 28);
    EXPECT_EQ(bar.swiper, b->swiper);
}

TEST_F(ScrollBarTest, HandleFollowsOffsetsWithinTheTrack) {
    struct Case {
        double content, offset, handleHeight, y;
    };
    // The handle's height is track * window / content, at most the track: 160 * 200 / 400 = 80.
    // Its y is the scrolled share of the free track: -100 of a 200 px range is half, and half of
    // 160 - 80 is 40. Offsets outside the range are clamped first.
    const Case cases[] = {
        {100, -50, 160, 0},   // shorter than the window: fills the track, stays up
        {200, -50, 160, 0},   // exactly the window: empty range, no division
        {400, -100, 80, 40},  // halfway
        {400, -200, 80, 80},  // at the end the handle touches the track's bottom
        {400, 60, 80, 0},     // pulled past the top
        {400, -320, 80, 80},  // pulled past the end
        {0, -10, 160, 0},     // no content at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "content " << c.content << " offset " << c.offset);
        // A fresh engine for each case keeps the boxes and follow tasks of earlier cases out of
        // this one.
        standin::Engine::reset();
        auto b = box();
        b->setScrollSize(c.content);
        EXPECT_DOUBLE_EQ(b->scrollbar->handleHeight, c.handleHeight);
        EXPECT_DOUBLE_EQ(b->scrollbar->handleGfx.height(), c.handleHeight);
        b->swiper.setScrollOffset(c.offset);
        frames(1);
        EXPECT_DOUBLE_EQ(handleY(*b), c.y);
    }
}

TEST_F(ScrollBarTest, HandleFollowsAProgrammaticGlideFrameByFrame) {
    auto b = box();
    b->setScrollSize(400);
    b->swiper.glideTo(-200, 0.5);
    advance(0.25);
    const double mid = handleY(*b);
    // Only the bounds are checked in mid-glide, so the test does not depend on the glide's easing
    // curve.
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 80);
    advance(0.5);
    EXPECT_DOUBLE_EQ(handleY(*b), 80);
}

TEST_F(ScrollBarTest, HandleFollowsAFingerDragAndTheSettleBackAfterOverscroll) {
    auto b = box();
    b->setScrollSize(400);
    engine().applyTouch(eng::TouchEvent::Down, 512, 450);
    engine().applyTouch(eng::TouchEvent::Move, 512, 350);
    engine().drain();
    // The finger moved up from 450 to 350, and the content follows it one to one, giving -100.
    EXPECT_DOUBLE_EQ(b->swiper.scrollOffset(), -100);
    EXPECT_DOUBLE_EQ(handleY(*b), 40);
    // Past the end: the handle stays at the bottom, also while it glides back.
    engine().applyTouch(eng::TouchEvent::Move, 512, 200);
    engine().drain();
    EXPECT_DOUBLE_EQ(handleY(*b), 80);
    engine().applyTouch(eng::TouchEvent::Up, 512, 200);
    settle();
    // The drag went 250 px in total, beyond the 200 px of overflow, so letting go brings the
    // offset back to the limit.
    EXPECT_DOUBLE_EQ(b->swiper.scrollOffset(), -200);
    EXPECT_DOUBLE_EQ(handleY(*b), 80);
}

TEST_F(ScrollBarTest, RowsOnThePaneStillTakeTapsThroughTheBox) {
    auto b = box();
    eng::GameObject row = world().createGameObject();
    row.setParent(b->pane);
    row.setPos(0, 50);
    // The row needs the clipped layer to belong to the window's content, and priority 1 puts it in
    // front of the box's own area at 10.
    row.addTouch(300, 60, 1).setLayer(b->clippedLayer);
    int touches = 0;
    // The object and the counter are passed as parameters because a coroutine copies those into
    // its frame. Captures would stay in the lambda object and could dangle after a suspension.
    auto listen = [](eng::GameObject r, int* n) -> eng::Task<> {
        while (true) {
            co_await eng::waitFor(r.receiver(), eng::MsgType::GameObjectTouchEvent);
            ++*n;
        }
    };
    row.addCoroutine(listen(row, &touches));
    // The row's centre on screen is the box's 384, less 100 for the pane's origin, plus 50 for the
    // row: 334.
    tapAt(512, 384 - 100 + 50);
    // One tap arrives as two touch events, down and up.
    EXPECT_EQ(touches, 2);
}

TEST_F(ScrollBarTest, GivenPositionWinsOverTheDefaultPlacement) {
    eng::GameObject parent = world().createGameObject();
    ScrollBarOptions o;
    o.parent = parent;
    o.x = 40;
    o.y = -30;
    o.h = 300;
    o.tag = "List";
    auto bar = ScrollBar::New(o);
    EXPECT_EQ(bar->obj.parent(), parent);
    EXPECT_DOUBLE_EQ(bar->obj.x(), 40);
    EXPECT_DOUBLE_EQ(bar->obj.y(), -30);
    EXPECT_EQ(bar->obj.tag(), "List-Scrollbar");
    bar->setHandleHeight(1000);
    // A handle cannot outgrow its track, which is 300 * 0.8 = 240 here.
    EXPECT_DOUBLE_EQ(bar->handleHeight, 240);
}

TEST_F(ScrollBarTest, DestroyingTheBoxRemovesEveryPartAndTheFollowTask) {
    auto b = box();
    // The single task is the one that moves the handle. It belongs to the box's objects and has to
    // end with them, even though the test still holds the record.
    EXPECT_EQ(engine().taskCount(), 1u);
    world().destroyGameObject(b->obj);
    EXPECT_FALSE(b->scrollbar->obj.alive());
    EXPECT_FALSE(b->swiper.alive());
    EXPECT_FALSE(b->pane.alive());
    EXPECT_FALSE(b->clipObj.alive());
    EXPECT_EQ(engine().taskCount(), 0u);
}

}  // namespace
