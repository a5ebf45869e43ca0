// Placeholder until the module lands: a tagged root that comes and goes
// a frame later, as the real screen waits for its animations.

#include "tavern/OptionsMenu.h"

#include "flow/ScreenStub.h"

namespace OptionsMenu {

namespace {
const ScreenStub kScreen("OptionsMenu");
}

eng::Task<> show() {
    co_await kScreen.show();
}
eng::Task<> hide() {
    co_await kScreen.hide();
}

}  // namespace OptionsMenu
