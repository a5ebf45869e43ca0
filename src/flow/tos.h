#pragma once
// The terms screen. It removes itself when the game-object event
// "close_tos" arrives on the game-wide receiver.

#include "native/Task.h"

namespace tos {

/// Builds the terms screen and returns.
[[nodiscard]] eng::Task<> show();

}  // namespace tos
