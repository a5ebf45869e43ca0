#pragma once
// What a player sees and can touch on the stand-in's screen: where a
// drawable is drawn once its layer's clip rectangles cut it, whether an
// object is drawn at all, and the part of a touch area that lies on the
// screen. The pictures, the runner's `tap` and `expect-visible` and the
// monkey all ask here, so they agree with each other.

#include <cstdint>
#include <string>

namespace standin {

struct DrawableRec;

/// A rectangle in screen pixels (x right, y down).
struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return !(right > left && bottom > top); }
    double width() const { return right - left; }
    double height() const { return bottom - top; }
    Box cut(const Box& o) const;
};

/// The screen's rectangle.
Box screenBox();

/// A drawable's own box at its world position (text at its drawn scale).
Box drawableBox(const DrawableRec& d);

/// The rectangle the drawable's layer is clipped to where the drawable
/// stands, or none: the clip object nearest to it in the tree that clips
/// its layer (a scroll box clips its own rows), else the one made last,
/// and the native layer's `setClipping` of that layer.
bool clipFor(const DrawableRec& d, Box& clip);

/// Why an object is not drawn: hidden, or fully transparent, itself or an
/// ancestor (named by its tag); empty when it is drawn.
std::string notDrawnWhy(std::uint64_t object);

/// Whether a drawable of the object shows something on the screen: the
/// object drawn, the drawable not hidden, its box cut by its clip and the
/// screen not empty. Clip rectangles and shaders draw nothing themselves.
bool showsOnScreen(std::uint64_t object);

/// The part of a touch area that lies on the screen (empty when none).
Box touchOnScreen(std::uint64_t area);

}  // namespace standin
