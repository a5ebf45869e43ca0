#pragma once
// The options screen.

#include "native/Task.h"

namespace OptionsMenu {

/// Builds the screen and waits for its entrance.
[[nodiscard]] eng::Task<> show();
/// Waits for its exit and removes it.
[[nodiscard]] eng::Task<> hide();

}  // namespace OptionsMenu
