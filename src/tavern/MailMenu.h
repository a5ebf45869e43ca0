#pragma once
// The mail inbox.

#include "native/Task.h"

namespace MailMenu {

/// Builds the screen and waits for its entrance.
[[nodiscard]] eng::Task<> show();
/// Waits for its exit and removes it.
[[nodiscard]] eng::Task<> hide();

}  // namespace MailMenu
