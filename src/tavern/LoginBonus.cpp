// Placeholder until the popup lands: it stands a frame and closes, then
// hands the daily chain on as the real one does.

#include "tavern/LoginBonus.h"

#include "flow/ScreenStub.h"
#include "native/GameFlow.h"

namespace LoginBonus {

eng::Task<> show() {
    return stubDailyPopup("LoginBonus", game::doneShowingLoginBonus);
}

}  // namespace LoginBonus
