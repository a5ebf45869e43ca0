// Placeholder until the module lands: a tagged root that comes and goes
// a frame later, as the real screen waits for its animations.

#include "market/BlackMarketMenu.h"

#include "flow/ScreenStub.h"

namespace BlackMarketMenu {

namespace {
const ScreenStub kScreen("BlackMarketMenu");
}

eng::Task<> show() {
    co_await kScreen.show();
}
eng::Task<> hide() {
    co_await kScreen.hide();
}
bool hasUpdate() {
    return kScreen.shown();
}
void update() {}

}  // namespace BlackMarketMenu
