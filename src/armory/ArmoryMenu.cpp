// Placeholder until the module lands: a tagged root that comes and goes
// a frame later, as the real screen waits for its animations.

#include "armory/ArmoryMenu.h"

#include "flow/ScreenStub.h"

namespace ArmoryMenu {
SCREEN_STUB_MODULE("ArmoryMenu")
}  // namespace ArmoryMenu
