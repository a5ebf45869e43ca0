#pragma once
// The controller's standing tasks beside the pump: data-update progress,
// request errors that stop play (new day, banned account), the end of a
// verified PVP run, the periodic new-day check and content downloads.
// They never change screens themselves: they open popups and send menu
// commands, which wait their turn in the queue.

#include <string_view>

#include "native/Scene.h"
#include "native/Task.h"

namespace Listeners {

/// Starts the five tasks on the controller's root object, in their order.
void startAll(eng::GameObject root);

/// The screens on which the periodic new-day check may act.
bool isSafeMenu(std::string_view menu);

}  // namespace Listeners
