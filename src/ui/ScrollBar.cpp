/*
 * Builds a track with a handle on it and keeps a task running that moves the handle on scroll
 * events. `New` makes the objects, `setSwiper` starts the task, and the task asks `handleYFor` for
 * each position. `setHandleHeight` changes the length alone; the position takes it in at the next
 * scroll event.
 */
#include "ui/ScrollBar.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kBorder = 5;

// Holds the record by shared pointer, so the bar lives as long as the task does, even if its maker
// drops it.
eng::Task<> follow(std::shared_ptr<ScrollBar> bar, eng::SwipeObject s) {
    double lastY = 0;
    while (true) {
        co_await eng::waitFor(s.receiver(), eng::MsgType::GameObjectEvent,
                              eng::whereText("event_", "Scroll"));
        const double y = bar->handleYFor(s);
        if (y != lastY) {
            lastY = y;
            bar->handleObj.setPos(0, y);
        }
    }
}
}  // namespace

std::shared_ptr<ScrollBar> ScrollBar::New(ScrollBarOptions options) {
    auto bar = std::make_shared<ScrollBar>(std::move(options));
    bar->height = bar->h * bar->heightFactor;
    bar->handleHeight = bar->height;

    eng::World world = eng::GetGameWorld();
    bar->obj = world.createGameObject();
    bar->obj.setTag(bar->tag + "-Scrollbar");
    bar->obj.setParent(bar->parent);
    if (bar->x == 0 && bar->y == 0) {
        // With the defaults the centre is at (100 + 12) / 2 + 8 = 64, so the track's left edge is
        // at 58, 8 past the box's edge at 50.
        bar->obj.setPos((bar->w + bar->width) / 2 + bar->offset, -bar->height / 2);
    } else {
        bar->obj.setPos(bar->x, bar->y);
    }
    bar->gfx = bar->obj.addNineSlice("gfx/menu/scroll_bar_bg", bar->width, bar->height, kBorder);
    bar->gfx.setAnchor(0.5, 0);
    bar->gfx.SetLayerByName(bar->layer);
    bar->gfx.SetPriority(bar->priority - 1);

    bar->handleObj = world.createGameObject();
    bar->handleObj.setTag(bar->tag + "-ScrollbarHandle");
    bar->handleObj.setParent(bar->obj);
    bar->handleGfx =
        bar->handleObj.addNineSlice("gfx/menu/scroll_bar", bar->width, bar->handleHeight, kBorder);
    bar->handleGfx.setAnchor(0.5, 0);
    bar->handleGfx.SetLayerByName(bar->layer);
    bar->handleGfx.SetPriority(bar->priority - 2);
    return bar;
}

void ScrollBar::setHandleHeight(double h) {
    handleHeight = std::clamp(h, 0.0, height);
    handleGfx.setSize(width, handleHeight);
}

void ScrollBar::setSwiper(eng::SwipeObject s) {
    swiper = s;
    // The follow task is the only one on the bar's object.
    obj.killCoroutines();
    obj.addCoroutine(follow(shared_from_this(), s));
}

double ScrollBar::handleYFor(const eng::SwipeObject& s) const {
    const double range = s.scrollSize() - s.windowSize();
    // Nothing to scroll: the handle stays at the top (and no division by an
    // empty range).
    if (range <= 0) return 0;
    const double travel = std::max(0.0, height - handleHeight);
    // Only negative offsets move the handle. Track 80, handle 20, range 300: offset -75 gives 60 *
    // 0.25 = 15.
    const double ratio = std::abs(std::min(0.0, s.scrollOffset())) / range;
    return std::clamp(travel * ratio, 0.0, travel);
}
