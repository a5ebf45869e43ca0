#pragma once
// The daily login-bonus popup. When it has closed it tells the native layer
// and sends "TRANSITION" "to_updates", the next link of the daily chain.

#include "native/Task.h"

namespace LoginBonus {
[[nodiscard]] eng::Task<> show();
}
