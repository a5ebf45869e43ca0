#pragma once
// The friends screen.

#include "native/Task.h"

namespace FriendsMenu {

/// Builds the screen and waits for its entrance.
[[nodiscard]] eng::Task<> show();
/// Waits for its exit and removes it.
[[nodiscard]] eng::Task<> hide();

}  // namespace FriendsMenu
