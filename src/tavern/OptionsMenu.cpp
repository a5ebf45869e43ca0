// Placeholder until the module lands: a tagged root that comes and goes
// a frame later, as the real screen waits for its animations.

#include "tavern/OptionsMenu.h"

#include "flow/ScreenStub.h"

namespace OptionsMenu {
SCREEN_STUB_MODULE("OptionsMenu")
}  // namespace OptionsMenu
