// Placeholder until the module lands: a tagged root that comes and goes
// a frame later, as the real screen waits for its animations.

#include "tavern/MailMenu.h"

#include "flow/ScreenStub.h"

namespace MailMenu {
SCREEN_STUB_MODULE("MailMenu")
}  // namespace MailMenu
