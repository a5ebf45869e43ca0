#pragma once
// The weekly team-treasure report. When it has closed it tells the native
// layer and sends "TRANSITION" "to_updates".

#include "native/Task.h"

namespace TreasureReport {
[[nodiscard]] eng::Task<> show();
}
