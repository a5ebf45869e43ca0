#pragma once
// The back key ("TRANSITION" "previous_menu") and the transition names.

#include <string_view>
#include <vector>

#include "native/Task.h"

namespace BackKey {

/// Nothing while the back-key switch is off or a change holds the lock;
/// the exit dialog before the tutorial's end; else the topmost popup
/// closes (a notice that stops play stays); else the screen's back step.
[[nodiscard]] eng::Task<> backKey();

/// One of the fixed set of transition names; any other does nothing.
bool isTransitionName(std::string_view name);
std::vector<std::string_view> transitionNames();

}  // namespace BackKey
