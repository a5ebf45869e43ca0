#pragma once
// The options screen: the app's version, the time to the new day, the
// friend code and the account's secret key (masked, shown while held),
// the game service or the alert settings, the outside links, the music and
// sound volumes, the frame-rate box and, in debug builds, a reload of the
// player's state. A scrolling column that slides up into place.

#include "native/Task.h"

namespace OptionsMenu {

/// Builds the screen below the visible area, slides it in, waits for it.
[[nodiscard]] eng::Task<> show();
/// Slides it out, waits, and removes it; nothing when not shown.
[[nodiscard]] eng::Task<> hide();

/// The secret key's row as drawn now: masked unless it is being held.
bool secretShown();

}  // namespace OptionsMenu
