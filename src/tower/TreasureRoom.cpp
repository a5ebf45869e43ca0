// Placeholder until the module lands: a tagged root that comes and goes
// a frame later, as the real screen waits for its animations.

#include "tower/TreasureRoom.h"

#include "flow/ScreenStub.h"

namespace TreasureRoom {

namespace {
const ScreenStub kScreen("TreasureRoom");
}

eng::Task<> show() {
    co_await kScreen.show();
}
eng::Task<> hide() {
    co_await kScreen.hide();
}

}  // namespace TreasureRoom
