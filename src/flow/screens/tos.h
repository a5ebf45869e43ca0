#pragma once
// The terms screen: asks a new player to accept the terms of service before
// the title. Accept and decline each ask a question, one at a time. The
// screen removes itself when the game-object event "close_tos" arrives on
// the game-wide receiver (the controller sends it when it leaves "Terms").

#include "native/Task.h"

namespace tos {

/// Builds the terms screen and returns.
[[nodiscard]] eng::Task<> show();

}  // namespace tos
