// Placeholder until the module lands: a tagged root that comes and goes
// a frame later, as the real screen waits for its animations.

#include "market/MarketMenu.h"

#include "flow/ScreenStub.h"

namespace MarketMenu {

namespace {
const ScreenStub kScreen("MarketMenu");
}

eng::Task<> show() {
    co_await kScreen.show();
}
eng::Task<> hide() {
    co_await kScreen.hide();
}
namespace {
const ScreenStub kBackground("MarketMenuBG");
}
eng::Task<> showbg() {
    co_await kBackground.show();
}
eng::Task<> hidebg() {
    co_await kBackground.hide();
}
bool hasUpdate() {
    return kBackground.shown();
}
void update() {}

}  // namespace MarketMenu
