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

/// "InventoryList show|refresh CATEGORY PARAM SORT [skills] [no-empty]
/// [last-item] [fuse-effect] [remove=SLOT]", "InventoryList hide|recycle|idle",
/// and "InventoryList dismantle": the batch dismantle of the marked items as
/// the item chooser runs it (start, the native answer, the explosions).
eng::Task<> inventoryList(std::vector<std::string> args);
/// "ItemSelect show CATEGORY PARAM SORT [count] [back] [confirm] [fixed]
/// [no-empty] [no-materials] [fade] [last-item] [remove=SLOT]", "ItemSelect
/// hide|refresh|recycle|idle": the item chooser as a screen lays it over
/// itself (its cancel corner hides it).
eng::Task<> itemSelect(std::vector<std::string> args);
/// "ExceedInventoryPopup [MESSAGE...]": the arsenal-limit popup as the HUD
/// opens it (the HUD's own text when no message is given).
eng::Task<> exceedInventoryPopup(std::vector<std::string> args);
/// "IncreaseArsenalPopup": the storage offer, as the market screen opens it.
eng::Task<> increaseArsenalPopup(std::vector<std::string> args);

}  // namespace runner::armory
