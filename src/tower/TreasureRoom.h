#pragma once
// The treasure room after a mission.

#include "native/Task.h"

namespace TreasureRoom {

/// Builds the screen and waits for its entrance.
[[nodiscard]] eng::Task<> show();
/// Waits for its exit and removes it.
[[nodiscard]] eng::Task<> hide();

}  // namespace TreasureRoom
