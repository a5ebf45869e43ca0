#pragma once
// The native contexts (sets of resources and state the native layer loads
// as a whole) and `LoadManager`, the one place that switches them.

#include "native/Task.h"

namespace Contexts {
inline constexpr int WORLD = 1;  // the tower map and combat
inline constexpr int MAIN = 2;   // every other screen
inline constexpr int STORE = 3;
inline constexpr int STORY_BOARD = 4;
inline constexpr int ARTIFACTS = 5;
inline constexpr int DEATH = 6;
inline constexpr int WORLD_ARENA = 7;
inline constexpr int LOGIN = 8;
}  // namespace Contexts

namespace LoadManager {

/// Asks the native layer for the context and waits until it reports that
/// very context loaded (`MsgContextChanged`). It waits from before the
/// request, and each call waits for its own number, so two loads in flight
/// never answer each other. No time-out.
[[nodiscard]] eng::Task<> loadContext(int context);

}  // namespace LoadManager
