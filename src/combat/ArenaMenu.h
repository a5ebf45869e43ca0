#pragma once
// Placeholder until the arena list lands: what the mission lists show for
// the PVP type once PVP is unlocked, reached through the handle `show` gives.

#include <memory>

#include "native/Task.h"

class ArenaMenu {
  public:
    /// Builds the list and waits for its entrance; gives the handle that hides it.
    [[nodiscard]] static eng::Task<std::shared_ptr<ArenaMenu>> show();
    /// Waits for its exit and removes it.
    [[nodiscard]] eng::Task<> hide();
};
