// Placeholder until the module lands: a tagged root that comes and goes
// a frame later, as the real screen waits for its animations.

#include "tower/FloorSelect.h"

#include "flow/ScreenStub.h"

namespace FloorSelect {

namespace {
const ScreenStub kScreen("FloorSelect");
}

eng::Task<> show(int) {
    co_await kScreen.show();
}
eng::Task<> hide(bool) {
    co_await kScreen.hide();
}
eng::Task<> populateList() {
    co_await stubFrame();
}

}  // namespace FloorSelect
