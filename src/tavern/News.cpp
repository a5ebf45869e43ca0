// Placeholder until the module lands: a tagged root that comes and goes
// a frame later, as the real screen waits for its animations.

#include "tavern/News.h"

#include "flow/ScreenStub.h"

namespace News {
SCREEN_STUB_MODULE("News")
}  // namespace News
