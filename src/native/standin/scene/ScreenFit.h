#pragma once
// Whether a screen at rest fits the phone screen: the live touch areas and
// the visible texts that lie off it. The scenario runner checks it at every
// dump; tests may too.

#include <string>
#include <vector>

namespace standin {

struct OffScreen {
    std::string tag;      // the owner's tag, or the nearest tagged ancestor's ("-": none)
    std::string what;     // "touch" or "text \"...\""
    std::string layer;    // the area's or the text's layer
    double x = 0, y = 0;  // the area's centre or the text's anchor, in screen pixels
};

/// Every live touch area (enabled, its object and ancestors shown and not
/// fully transparent) centred off the screen, and every such visible,
/// non-empty text whose anchor lies off it, in tree order. Objects the
/// design parks off screen (`parkedOffScreen`) are left out.
std::vector<OffScreen> offScreen();

/// One line for a report: tag, what, layer and position.
std::string describe(const OffScreen& o);

/// The tags whose objects lie off screen at rest by design, each with its
/// reason; an object under one of them is never reported while it is
/// parked: always, only while none of its own touch areas is on
/// (`SwitchedOff`), or only while the object itself stands below the
/// bottom edge, where it waits until it slides up (`BelowTheScreen`).
struct Parked {
    enum class While { Always, SwitchedOff, BelowTheScreen };
    const char* tag;
    const char* reason;
    While parkedWhile = While::Always;
};
const std::vector<Parked>& parkedOffScreen();

}  // namespace standin
