#pragma once
// The stash: what the player carries during a tower mission, opened from
// the player panel's drawer. It shows the backpack (the belt's items in a
// grid of frames), the paper doll of the loadout in use, the player's base
// stats with equip points and dust, and a recycle bar at the bottom of the
// screen. A tap on an item opens its popup; a tap on a doll slot, or the
// popup's change button on a worn item, opens the item chooser for that
// slot; the recycle button opens the chooser of the worn items in recycle
// mode, with its confirm button.
//
// The player panel owns the stash's life: `show`, then `showBottom`; to
// close, `hideBottom`, `fade` and `hide`. It keeps the stash open while
// `mode` is "RECYCLE". One stash at a time; `hide` is idempotent and takes
// along what the stash opened: its chooser leaves, its item popup (with the
// popup's full view) and its chooser's recycle popup go at once, and none
// is left on the popup stack.

#include <memory>
#include <string>
#include <vector>

#include "native/GameArmory.h"
#include "native/Scene.h"
#include "native/Task.h"

class Button;
class Character;
class InventoryItem;
class PlayerStat;

namespace InventoryMenu {

/// One place of the backpack: its frame over the base, without a touch.
struct BackpackFrame {
    eng::GameObject gameobject;
    eng::AEAnim frame;  // "backpack_idle", "_open", "_close"
    eng::Sprite base;   // "inventory_item_base"
};

/// The stash `show` gives.
class Stash {
  public:
    eng::GameObject gameobject;  // "InventoryMenu", under the drawer
    eng::GameObject center;      // "IMcenter": backpack, title and doll
    eng::GameObject itemObj;     // "IMitemObj": the belt's tiles, rebuilt on every refresh
    eng::GameObject bottom;      // "InventoryHudBottom": the recycle bar
    eng::GameObject hudMid;      // "InventoryMenu_HudMid": the touch blocker's holder
    std::shared_ptr<Character> character;
    std::vector<BackpackFrame> backpackItems;  // by belt place
    std::vector<std::shared_ptr<InventoryItem>> beltTiles;
    eng::TextRaster title;
    std::shared_ptr<Button> recycleButton, blocker;
    std::shared_ptr<PlayerStat> str, con, dex, loot, dust;
    double bottomHeight = 0;

    /// Slides the recycle bar up into view; returns when it is in.
    [[nodiscard]] eng::Task<> showBottom();
    /// Starts the recycle bar's slide back down; does not wait.
    void hideBottom();
    /// Brings the stash in line with the belt, the loadout in use and the
    /// player's stats. `init` builds at once; a later refresh closes every
    /// backpack frame (and the doll's changed slots), waits 0.5 s, and
    /// opens them again on the new content.
    [[nodiscard]] eng::Task<> refresh(bool init = false);
};

/// Builds the stash under the drawer object; does not wait.
std::shared_ptr<Stash> show(eng::GameObject parent);
/// Starts fading the stash out; does not wait.
void fade();
/// Destroys the stash's objects at once, with the item popup it opened;
/// nothing when there are none.
void hide();
/// `refresh` of the stash shown, when there is one.
[[nodiscard]] eng::Task<> refresh();
/// The stash last shown, or none.
std::shared_ptr<Stash> ref();

/// Opens the item chooser over the stash: category `cat1` with parameter
/// `cat2` and sort `cat3`, the confirm button with `confirm`. A slot list
/// starts with the entry that empties the slot unless it was opened from a
/// doll slot (`wasSlot`), the slot is the weapon's, or the belt is full.
[[nodiscard]] eng::Task<> openSelectMenu(std::string cat1 = "ALL", std::string cat2 = "ALL",
                                         std::string cat3 = "ALL", bool confirm = false,
                                         bool wasSlot = false);
/// Takes the chooser away, if open, and returns to "IDLE".
void closeSelectMenu();
/// The item's popup; with the change button for a worn item while no
/// chooser is open.
void showItemPopup(game::Item item);
/// "IDLE" or "RECYCLE"; "RECYCLE" opens the recycling chooser.
[[nodiscard]] eng::Task<> changeMode(std::string mode);
/// "IDLE", or "RECYCLE" while the recycling chooser is open. Kept from one
/// stash to the next.
const std::string& mode();
/// Whether the stash's item chooser is open.
bool selectOpen();

}  // namespace InventoryMenu
