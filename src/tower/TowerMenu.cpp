// Placeholder until the module lands: a tagged root that comes and goes
// a frame later, as the real screen waits for its animations.

#include "tower/TowerMenu.h"

#include "flow/ScreenStub.h"

namespace TowerMenu {
SCREEN_STUB_MODULE("TowerMenu")
}  // namespace TowerMenu
