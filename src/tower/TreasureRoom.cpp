// Placeholder until the module lands: a tagged root that comes and goes
// a frame later, as the real screen waits for its animations.

#include "tower/TreasureRoom.h"

#include "flow/ScreenStub.h"

namespace TreasureRoom {
SCREEN_STUB_MODULE("TreasureRoom")
}  // namespace TreasureRoom
