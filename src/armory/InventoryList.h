#pragma once
// The scrolling shelf of the item and skill pickers: a four-column grid of
// item tiles or skill tiles filled from a native list query. It drops its
// tiles in when shown and slides them out when hidden, refreshes by closing
// every tile and reopening it with the new content, builds item tiles only
// within half a screen of its window, passes the recycle and idle modes to
// its tiles, and runs the batch dismantle with one explosion per marked
// item. One list for the whole module: at most one is shown at a time.
//
// `show`, `refresh`, `hide` and `finishDismantleItems` wait and run inside
// the caller's task; the rest return at once.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "native/Scene.h"
#include "native/Task.h"

class InventoryItem;
class InventorySkill;

namespace InventoryList {

struct Options {
    std::string itemLayer = "Shelf";  // the tiles' and the swipe zone's layer
    bool skills = false;              // skill tiles from `getSkills`
    bool showMaterials = true;
    /// Pad with empty tiles up to the arsenal's capacity; when false, tiles
    /// dim the items the player can't equip.
    bool showEmpty = true;
    bool showFuseEffect = false;
    int removeSlot = -1;  // other than -1: a remove entry first, for this slot
    bool showLastItem = false;
    std::string layer = "TopHudStats";  // accepted, without effect
};

struct Entry {
    std::shared_ptr<InventoryItem> item;    // item lists
    std::shared_ptr<InventorySkill> skill;  // skill lists
    bool isRemove = false;
};

/// Shows a new list, or updates the one shown; returns once the drop-in of
/// the last visible tile has started.
[[nodiscard]] eng::Task<> show(std::string category, std::string param, std::string sort,
                               std::optional<Options> options = std::nullopt);
/// Closes every tile of a shown list, waits 0.5 s, then shows with the
/// given options or those of the last `show`. A `hide` meanwhile cancels it.
[[nodiscard]] eng::Task<> refresh(std::string category, std::string param, std::string sort,
                                  std::optional<Options> options = std::nullopt);
/// Slides the tiles out and removes the list.
[[nodiscard]] eng::Task<> hide();

void enterRecycleMode();
void enterIdleMode();
void openAll();
void closeAll();

/// Swallows every touch, switches the back key off and asks the native
/// layer to dismantle the marked items.
void startDismantleItems();
/// With `success`: every marked item is scrolled into view and explodes in
/// turn. Always: the back key on, the touches free, `finishDismantle`.
[[nodiscard]] eng::Task<> finishDismantleItems(bool success);

/// Whether a list is shown.
bool shown();
const std::vector<Entry>& entries();
eng::SwipeObject swiper();
/// The list y (relative to the list root) of entry `index` (from 0).
double listY(std::size_t index);
/// Tiles built now.
int builtCount();

}  // namespace InventoryList
