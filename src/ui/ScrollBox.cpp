/*
 * Assembles the scrolling pane and ties its parts together: touches on `obj` feed the swipe
 * object, whose scroll events move the bar's handle. The pane hangs under the swipe object, while
 * the bar and the clip rectangle hang under `obj`. `setScrollSize` must be called once the
 * content's height is known.
 */
#include "ui/ScrollBox.h"

#include <algorithm>

std::shared_ptr<ScrollBox> ScrollBox::New(ScrollBoxOptions options) {
    auto box = std::make_shared<ScrollBox>(std::move(options));
    eng::World world = eng::GetGameWorld();

    box->obj = world.createGameObject();
    box->obj.setTag(box->tag + "-ScrollBox");

    ScrollBarOptions bar;
    bar.parent = box->obj;
    bar.w = box->w;
    bar.h = box->h;
    bar.layer = box->layer;
    bar.priority = box->priority;
    bar.offset = box->barOffset;
    box->scrollbar = ScrollBar::New(std::move(bar));

    eng::TouchArea area = box->obj.addTouch(box->w, box->h, box->priority);
    area.setLayer(box->layer);

    box->swiper = world.createGameObject("SwipeObject").CastToSwipeObject();
    box->swiper.setParent(box->obj);
    box->swiper.setTag("SBswiper");
    box->swiper.setDirection(eng::SwipeDirection::Vertical);
    box->swiper.setMode(eng::SwipeMode::Free);
    box->swiper.setSteps(20);
    box->swiper.listenTo(box->obj);
    box->swiper.setWindowSize(box->h);
    // Content as high as the window leaves a scroll range of 0, so the handle stays at the top.
    box->swiper.setScrollSize(box->h);
    box->scrollbar->setSwiper(box->swiper);

    box->pane = world.createGameObject();
    box->pane.setTag(box->tag + "-ScrollBoxPane");
    box->pane.setParent(box->swiper);
    box->pane.setPos(0, -box->h / 2);
    box->pane.tickAnimsOffScreen(true);

    box->clipObj = world.createGameObject("ClipObject").CastToClipObject();
    box->clipObj.setTag(box->tag + "-ScrollBoxClipObject");
    box->clipObj.setParent(box->obj);
    box->clipObj.setClipping(box->clippedLayer, box->w, box->h);
    return box;
}

void ScrollBox::setScrollSize(double size) {
    swiper.setScrollSize(size);
    // A window of 200 over content of 800 gives a quarter of the track; shorter or empty content
    // gives the whole track.
    const double share = size > 0 ? std::clamp(h / size, 0.0, 1.0) : 1.0;
    scrollbar->setHandleHeight(scrollbar->height * share);
}
