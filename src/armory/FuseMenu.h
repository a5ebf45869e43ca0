#pragma once
// The forge.

#include <optional>
#include <string>

#include "native/Task.h"

namespace FuseMenu {

/// Builds the screen and waits for its entrance.
[[nodiscard]] eng::Task<> show(std::optional<std::string> itemId = {});
/// Waits for its exit and removes it.
[[nodiscard]] eng::Task<> hide();

}  // namespace FuseMenu
