#pragma once
// The armory hub.

#include "native/Task.h"

namespace ArmoryMenu {

/// Builds the screen and waits for its entrance.
[[nodiscard]] eng::Task<> show();
/// Waits for its exit and removes it.
[[nodiscard]] eng::Task<> hide();

}  // namespace ArmoryMenu
