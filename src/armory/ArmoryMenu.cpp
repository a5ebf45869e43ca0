// Placeholder until the module lands: a tagged root that comes and goes
// a frame later, as the real screen waits for its animations.

#include "armory/ArmoryMenu.h"

#include "flow/ScreenStub.h"

namespace ArmoryMenu {

namespace {
const ScreenStub kScreen("ArmoryMenu");
}

eng::Task<> show() {
    co_await kScreen.show();
}
eng::Task<> hide() {
    co_await kScreen.hide();
}

}  // namespace ArmoryMenu
