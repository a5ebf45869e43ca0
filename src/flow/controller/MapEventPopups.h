#pragma once
// The popups the controller opens over the floor map when the native layer
// reports what the player stepped on: a lore page ("LORE_PIECE"), a healing
// shrine ("HEAL_SHRINE"), a hero ("UNLOCK_AVATAR"), an altar ("FOUND_ALTAR"),
// and the end of the mission ("POPUP" "mission_complete").
//
// One map popup at a time: while `popupShowing` of `FloorMap` is set every
// handler here does nothing, so an event that arrives meanwhile is dropped.
// Each handler switches the map off and sets the flag while its popup is
// open, and holds the controller's queue until its popup has been built.

#include <string>

#include "native/Task.h"

namespace MapEventPopups {

/// The popup of an event word ("LORE_PIECE", "HEAL_SHRINE", "UNLOCK_AVATAR",
/// "FOUND_ALTAR") with its parameter.
[[nodiscard]] eng::Task<> handle(std::string word, std::string param);
/// The end of the mission: the map stays off and the flag set for good.
[[nodiscard]] eng::Task<> missionComplete();

}  // namespace MapEventPopups
