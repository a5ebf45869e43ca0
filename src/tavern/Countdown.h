#pragma once
// A line that counts down: redrawn at once and then every second of the
// engine's clock for as long as its object lives. It follows the frames,
// not a timed action, so a screen that shows one still counts as at rest.

#include <functional>

#include "native/Scene.h"

namespace Countdown {

/// Binds the ticking to `object`; a second start on the same object
/// replaces the first (its tasks are ended).
void start(eng::GameObject object, std::function<void()> redraw);

}  // namespace Countdown
