// Placeholder until the module lands: a tagged root that comes and goes
// a frame later, as the real screen waits for its animations.

#include "market/BlackMarketMenu.h"

#include "flow/ScreenStub.h"

namespace BlackMarketMenu {

SCREEN_STUB_MODULE("BlackMarketMenu")

bool hasUpdate() {
    return kScreen.shown();
}
void update() {}

}  // namespace BlackMarketMenu
