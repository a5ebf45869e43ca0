#pragma once
// The tower menu (the menu "TowerSelect"): a column of four large buttons,
// one per dungeon type, each opening that type's mission list. The heroic
// and bonus dungeons stay grey until the native layer unlocks them; a held
// touch on a locked one explains why.

#include "native/Task.h"

namespace TowerMenu {

/// Builds the screen and waits for its entrance.
[[nodiscard]] eng::Task<> show();
/// Waits for its exit and removes it.
[[nodiscard]] eng::Task<> hide();

}  // namespace TowerMenu
