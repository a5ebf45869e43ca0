#pragma once
// The main menu, the tavern's home screen: a column of large buttons to the
// news, the friends (from player level 10), the inbox and the options, each
// with a badge for what is new. The badges are read once per `show`.

#include "native/Task.h"

namespace MainMenu {

/// Builds the menu and slides its buttons in; waits until all have arrived.
[[nodiscard]] eng::Task<> show();
/// Slides the buttons out and removes the menu; waits. Nothing when absent.
[[nodiscard]] eng::Task<> hide();

/// Distance between two rows.
inline constexpr double kRowSpacing = 135;

}  // namespace MainMenu
