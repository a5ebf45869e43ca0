#pragma once
// The armory hub: three large buttons, one under the other, to the loadout
// screen, the arsenal (with a "!" badge while it holds more items than its
// capacity) and the fuse screen. No popups, no message task.

#include "native/Task.h"

namespace ArmoryMenu {

/// Builds the hub and slides the buttons in; returns once the last one has
/// started its slide.
[[nodiscard]] eng::Task<> show();
/// Slides the buttons out and removes the hub.
[[nodiscard]] eng::Task<> hide();

}  // namespace ArmoryMenu
