// Placeholder until the popup lands: it stands a frame and closes, then
// hands the daily chain on as the real one does.

#include "tavern/TreasureReport.h"

#include "flow/ScreenStub.h"
#include "native/GameFlow.h"

namespace TreasureReport {

eng::Task<> show() {
    return stubDailyPopup("TreasureReport", game::doneShowingTreasureReport);
}

}  // namespace TreasureReport
