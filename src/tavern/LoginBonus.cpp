// Placeholder until the popup lands: it stands a frame and closes, then
// hands the daily chain on as the real one does.

#include "tavern/LoginBonus.h"

#include "flow/ScreenStub.h"
#include "native/GameFlow.h"

namespace LoginBonus {

eng::Task<> show() {
    const ScreenStub popup("LoginBonus");
    co_await popup.show();
    co_await popup.hide();
    game::doneShowingLoginBonus();
    game::sendMenuCommand("TRANSITION", "to_updates");
}

}  // namespace LoginBonus
