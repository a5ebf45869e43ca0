// Placeholder until the module lands: a tagged root that comes and goes
// a frame later, as the real screen waits for its animations.

#include "armory/FuseMenu.h"

#include "flow/ScreenStub.h"

namespace FuseMenu {

namespace {
const ScreenStub kScreen("FuseMenu");
}

eng::Task<> show(std::optional<std::string>) {
    co_await kScreen.show();
}
eng::Task<> hide() {
    co_await kScreen.hide();
}

}  // namespace FuseMenu
