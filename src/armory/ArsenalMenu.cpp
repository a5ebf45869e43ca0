// Placeholder until the module lands: a tagged root that comes and goes
// a frame later, as the real screen waits for its animations.

#include "armory/ArsenalMenu.h"

#include "flow/ScreenStub.h"

namespace ArsenalMenu {
SCREEN_STUB_MODULE("ArsenalMenu")
}  // namespace ArsenalMenu
