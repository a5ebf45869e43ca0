#pragma once
// The arsenal.

#include "native/Task.h"

namespace ArsenalMenu {

/// Builds the screen and waits for its entrance.
[[nodiscard]] eng::Task<> show();
/// Waits for its exit and removes it.
[[nodiscard]] eng::Task<> hide();

}  // namespace ArsenalMenu
