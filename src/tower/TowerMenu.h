#pragma once
// The mission-type chooser.

#include "native/Task.h"

namespace TowerMenu {

/// Builds the screen and waits for its entrance.
[[nodiscard]] eng::Task<> show();
/// Waits for its exit and removes it.
[[nodiscard]] eng::Task<> hide();

}  // namespace TowerMenu
