// Placeholder until the module lands: a tagged root that comes and goes
// a frame later, as the real screen waits for its animations.

#include "armory/ArsenalMenu.h"

#include "flow/ScreenStub.h"

namespace ArsenalMenu {

namespace {
const ScreenStub kScreen("ArsenalMenu");
}

eng::Task<> show() {
    co_await kScreen.show();
}
eng::Task<> hide() {
    co_await kScreen.hide();
}

}  // namespace ArsenalMenu
