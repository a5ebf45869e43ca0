#pragma once
// The main menu (the tavern): news, friends, inbox and options.

#include "native/Task.h"

namespace MainMenu {

/// Builds the menu and slides its buttons in; waits until all have arrived.
[[nodiscard]] eng::Task<> show();
/// Slides the buttons out and removes the menu; waits.
[[nodiscard]] eng::Task<> hide();

}  // namespace MainMenu
