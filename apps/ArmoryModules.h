#pragma once
// The armory's stand-alone modules, as the native layer (or a screen not
// built yet) opens them; rows of the module table in Modules.cpp.

#include <string>
#include <vector>

#include "native/Task.h"

namespace runner::armory {

/// "ItemInfoPopup ID [reinforce] [view] [change] [frontmost]".
eng::Task<> itemInfoPopup(std::vector<std::string> args);
/// "ItemDetails ID [reveal]": the item's view, or its reveal.
eng::Task<> itemDetails(std::vector<std::string> args);

}  // namespace runner::armory
