#pragma once
// The market screen and the store background it shares with the black market.

#include "native/Task.h"

namespace MarketMenu {

/// Builds the screen and waits for its entrance.
[[nodiscard]] eng::Task<> show();
/// Waits for its exit and removes it.
[[nodiscard]] eng::Task<> hide();
/// Shows the store background (waits for its images when it is new).
[[nodiscard]] eng::Task<> showbg();
/// Fades the store background out; nothing when none is shown.
[[nodiscard]] eng::Task<> hidebg();
/// Present only while the store background is shown.
bool hasUpdate();
void update();

}  // namespace MarketMenu
