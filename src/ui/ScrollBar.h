#pragma once
// A vertical scroll indicator, a track with a handle, that follows a swipe
// object. Built from an options record: `New` fills in what the caller left
// out and hands back the same record with the widget's fields added.
//
// Nine-slices here, as everywhere in the kit, are sized by their total,
// borders included: the track is exactly `width` x `height` on screen.

#include <memory>
#include <string>

#include "native/Scene.h"

struct ScrollBarOptions {
    eng::GameObject parent;
    /// Size of the box the bar belongs to.
    double w = 100, h = 100;
    /// Position in the parent; both 0 places the bar just right of a
    /// `w`-wide box centred on the parent's origin.
    double x = 0, y = 0;
    std::string tag = "Base";
    double width = 12;
    double heightFactor = 0.8;
    std::string layer = "SubPopups";
    /// The track draws at priority - 1, the handle at priority - 2.
    double priority = 10;
    /// Gap between the box's right edge and the bar.
    double offset = 8;
};

class ScrollBar : public ScrollBarOptions, public std::enable_shared_from_this<ScrollBar> {
  public:
    static std::shared_ptr<ScrollBar> New(ScrollBarOptions options = {});

    /// The handle's length, never longer than the track.
    void setHandleHeight(double h);
    /// Follows the swipe object from now on (replacing one followed before).
    void setSwiper(eng::SwipeObject s);

    double height = 0;  // the track's
    eng::GameObject obj;
    eng::NineSlice gfx;
    eng::GameObject handleObj;
    eng::NineSlice handleGfx;
    double handleHeight = 0;
    eng::SwipeObject swiper;

    /// Where the handle's top belongs for the swipe object's current offset.
    double handleYFor(const eng::SwipeObject& s) const;

    explicit ScrollBar(ScrollBarOptions o) : ScrollBarOptions(std::move(o)) {}
};
