// Placeholder until the module lands: a tagged root that comes and goes
// a frame later, as the real screen waits for its animations.

#include "tavern/FriendsMenu.h"

#include "flow/ScreenStub.h"

namespace FriendsMenu {

namespace {
const ScreenStub kScreen("FriendsMenu");
}

eng::Task<> show() {
    co_await kScreen.show();
}
eng::Task<> hide() {
    co_await kScreen.hide();
}

}  // namespace FriendsMenu
