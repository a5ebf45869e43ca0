// Placeholder until the module lands: a tagged root that comes and goes
// a frame later, as the real screen waits for its animations.

#include "market/MarketMenu.h"

#include "flow/ScreenStub.h"

namespace MarketMenu {

SCREEN_STUB_MODULE("MarketMenu")

namespace {
const ScreenStub kBackground("MarketMenuBG");
}
eng::Task<> showbg() {
    return kBackground.show();
}
eng::Task<> hidebg() {
    return kBackground.hide();
}
bool hasUpdate() {
    return kBackground.shown();
}
void update() {}

}  // namespace MarketMenu
