#pragma once
// The back key ("TRANSITION" "previous_menu") and the transition names.

#include <string_view>
#include <vector>

#include "native/Scene.h"
#include "native/Task.h"

namespace BackKey {

/// Nothing while the back-key switch is off or a change holds the lock;
/// the exit dialog before the tutorial's end; else the topmost popup
/// closes (a notice that stops play stays); else the screen's back step.
[[nodiscard]] eng::Task<> backKey();

/// The topmost entry of the popup stack whose object still exists; none
/// when there is no such entry.
eng::GameObject topmostPopup();

/// The fixed set of transition names; any other does nothing.
std::vector<std::string_view> transitionNames();

}  // namespace BackKey
