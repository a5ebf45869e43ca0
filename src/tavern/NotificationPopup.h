#pragma once
// The alert settings: all push alerts off at once, or their two kinds one
// by one. Every close hands the settings to the native layer.

#include <memory>

#include "native/Task.h"

class OptionsPopupFrame;

namespace NotificationPopup {

/// Opens the popup (one at a time) and returns at once.
void New();
/// Slides it out once, unregisters it, applies the settings
/// (`updateNotifications`) and destroys it; nothing when none is open.
[[nodiscard]] eng::Task<> close();
/// True when none is open, or from the moment its closing begins.
bool hidden();

}  // namespace NotificationPopup
