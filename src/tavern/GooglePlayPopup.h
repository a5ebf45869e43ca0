#pragma once
// The platform's game service: sign in or out, and its achievements.

#include "native/Task.h"

namespace GooglePlayPopup {

/// Opens the popup (one at a time) and returns at once.
void New();
/// Slides it out once, unregisters and destroys it; nothing when none.
[[nodiscard]] eng::Task<> close();
/// True when none is open, or from the moment its closing begins.
bool hidden();

}  // namespace GooglePlayPopup
