// Placeholder body (see the header): a tagged root that comes and goes a
// frame later, as the real list waits for its animations.

#include "combat/ArenaMenu.h"

#include "flow/ScreenStub.h"

namespace {
const ScreenStub kScreen("ArenaMenu");
}

eng::Task<std::shared_ptr<ArenaMenu>> ArenaMenu::show() {
    co_await kScreen.show();
    co_return std::make_shared<ArenaMenu>();
}

eng::Task<> ArenaMenu::hide() {
    co_await kScreen.hide();
}
