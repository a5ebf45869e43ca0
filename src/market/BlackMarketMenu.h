#pragma once
// The black market.

#include "native/Task.h"

namespace BlackMarketMenu {

/// Builds the screen and waits for its entrance.
[[nodiscard]] eng::Task<> show();
/// Waits for its exit and removes it.
[[nodiscard]] eng::Task<> hide();
/// Present only while the black market is shown: refreshes its badges.
bool hasUpdate();
void update();

}  // namespace BlackMarketMenu
