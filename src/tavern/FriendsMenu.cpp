// Placeholder until the module lands: a tagged root that comes and goes
// a frame later, as the real screen waits for its animations.

#include "tavern/FriendsMenu.h"

#include "flow/ScreenStub.h"

namespace FriendsMenu {
SCREEN_STUB_MODULE("FriendsMenu")
}  // namespace FriendsMenu
