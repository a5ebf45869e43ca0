#pragma once
// The mission lists.

#include "native/Task.h"

namespace FloorSelect {

/// Builds the screen and waits for its entrance.
[[nodiscard]] eng::Task<> show(int missionType);
/// Waits for its exit and removes it.
[[nodiscard]] eng::Task<> hide(bool removeInTask = false);
/// Slides the rows of the mission list in.
[[nodiscard]] eng::Task<> populateList();

}  // namespace FloorSelect
