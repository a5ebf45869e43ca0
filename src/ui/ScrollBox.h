#pragma once
// A ready-made vertically scrolling, clipped pane: a touch area, a swipe
// object, a content pane, a clip rectangle and a `ScrollBar`. Callers parent
// and place `obj` (the window is centred on it), add their rows under `pane`
// on `clippedLayer` with y growing down from the window's top edge, and tell
// the box their content's height with `setScrollSize`.

#include <memory>
#include <string>

#include "native/Scene.h"
#include "native/Sys.h"
#include "ui/ScrollBar.h"

struct ScrollBoxOptions {
    /// Size of the visible window.
    double w = sys::screenWidth() / 2, h = sys::screenHeight() / 2;
    double priority = 10;
    std::string layer = "SubPopups";
    /// The layer the rows draw on; it is clipped to the window.
    std::string clippedLayer = "SubPopupsClipping";
    std::string tag = "ScrollBox";
    double barOffset = ScrollBarOptions{}.offset;
};

class ScrollBox : public ScrollBoxOptions {
  public:
    static std::shared_ptr<ScrollBox> New(ScrollBoxOptions options = {});

    /// The content's height: the swipe range and the handle's length follow.
    void setScrollSize(double size);

    eng::GameObject obj;
    std::shared_ptr<ScrollBar> scrollbar;
    eng::SwipeObject swiper;
    eng::GameObject pane;
    eng::ClipObject clipObj;

    explicit ScrollBox(ScrollBoxOptions o) : ScrollBoxOptions(std::move(o)) {}
};
