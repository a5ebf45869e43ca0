#pragma once
// The built-in overlay that stands in for a video advert: a dimmed screen, a
// count from 5 and a "Dismiss" button. It reports its end as an advert
// network does, with exactly one `MsgAdDidDismiss` (`ADCOLONY`): "true" after
// the full count, "false" when dismissed. It does not register on the popup
// stack.

#include <string>
#include <vector>

#include "native/Task.h"

namespace VideoAdPopup {

/// Seconds the overlay counts down.
inline constexpr int kCount = 5;

/// Builds one overlay and returns at once; a task on it does the count.
[[nodiscard]] eng::Task<> run(std::vector<std::string> args = {});

}  // namespace VideoAdPopup
