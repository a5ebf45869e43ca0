#pragma once
// The questions the floor map opens on its event commands: "LORE_PIECE",
// "HEAL_SHRINE", "UNLOCK_AVATAR", "FOUND_ALTAR".

#include <string>

#include "native/Task.h"

namespace MapEventPopups {

/// Opens the question of the command word; waits while it is built.
[[nodiscard]] eng::Task<> handle(std::string word, std::string param);

}  // namespace MapEventPopups
