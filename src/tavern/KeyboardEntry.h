#pragma once
// One line typed on the phone's keyboard (a message, a friend code): opens
// the keyboard and waits for its answer.

#include <optional>
#include <string>

#include "native/Task.h"

namespace KeyboardEntry {

/// The text as typed, or none when the player cancelled.
[[nodiscard]] eng::Task<std::optional<std::string>> ask(std::string title, int maxLength);

}  // namespace KeyboardEntry
