#pragma once
// The item chooser that the arsenal, the loadout screen, the forge and the
// in-mission inventory lay over themselves: a top bar of three dropdowns
// (category, a middle field that can show the item count, sort), the item
// list under it and, as the caller asks, a dark backdrop, a cancel corner
// button and a confirm corner button for a batch recycle.
//
// It owns the list's filter (category, parameter, sort), rebuilds the list
// on a dropdown choice, refreshes it when the equipment changes or a
// dismantle is verified, passes the screen's mode to the tiles and runs the
// list's part of a batch dismantle. Choosing an item is not its business: a
// tapped tile reports to the native layer, which posts `MsgItemSelected` to
// the screen that opened the chooser.
//
// One chooser at a time. `show`, `hide`, `hideList`, `refresh` and
// `finishDismantleItems` wait and run inside the caller's task. Once `hide`
// has begun nothing rebuilds the list: a refresh under way stops, and an
// equipment update that arrives while the chooser leaves is not acted on.

#include <array>
#include <memory>
#include <string>

#include "native/Scene.h"
#include "native/Task.h"

class ArmoryDropdown;
class Button;

namespace ItemSelect {

struct Options {
    std::string cat1 = "ALL";  // the category, the native layer's word
    std::string cat2 = "ALL";  // its parameter: a slot number, an item id
    std::string cat3 = "ALL";  // the sort
    /// Pads the list with empty tiles to the arsenal's capacity; also
    /// whether equipment updates and verified dismantles refresh the list
    /// (a caller without empty tiles refreshes it itself).
    bool showEmpty = true;
    bool showMaterials = true;
    /// False: the category dropdown holds the slot's damage types and is
    /// switched off until the caller calls `enableAll`.
    bool canChange = true;
    std::string layer = "Inventory";  // bars, dropdowns, corner buttons
    std::string itemLayer = "Shelf";  // the tiles
    std::string fadeLayer = "GameHud";
    /// The cancel corner button, and a place on the popup stack.
    bool backButton = false;
    /// The confirm corner button: recycles the marked items.
    bool confirmButton = false;
    bool showFuseEffect = false;
    /// "YOUR_ITEMS" and the count in the middle field.
    bool itemCount = false;
    /// Other than -1: a first tile that empties this slot.
    int removeSlot = -1;
    /// The list starts scrolled to the item selected last.
    bool showLastItem = false;
};

/// The chooser on screen: its three dropdowns (category, middle, sort) and
/// the outside-tap zone that closes an open dropdown list.
struct Record {
    eng::GameObject gameobject;
    std::array<std::shared_ptr<ArmoryDropdown>, 3> dropdowns;
    std::shared_ptr<Button> dropdownClicker;

    /// The outside-tap zone off; every list closed without its close hook.
    void enable();
    /// The outside-tap zone on.
    void disable();
    /// Every list closed without its close hook.
    void closeAll();
    void enableAllTouch();
    /// The dropdown buttons take no touches; open lists close.
    void disableAllTouch();
    /// Every dropdown, the middle one too, shows caption and arrow and
    /// takes touches.
    void enableAll();
    void disableAll();
};

/// Builds the chooser under `parent` at base priority `priority`, with the
/// backdrop when `fadeBG`; returns once the list's tiles have dropped in.
/// A chooser still leaving is waited for first; none is built when the
/// parent goes meanwhile.
[[nodiscard]] eng::Task<std::shared_ptr<Record>> show(eng::GameObject parent, double priority,
                                                      bool fadeBG, Options options = {});
/// Takes the chooser away and destroys it; with `hideList` false the list
/// is the caller's, who has taken it away already with `hideList`.
[[nodiscard]] eng::Task<> hide(bool hideList = true);
/// Slides the list's tiles out (dropping every dismantle mark).
[[nodiscard]] eng::Task<> hideList();
/// Reloads the list with the filter in effect, applies the mode again and
/// updates the count. Callers start it in a free-standing task; nothing
/// while no chooser is shown or once its `hide` has begun.
[[nodiscard]] eng::Task<> refresh();
/// "IDLE" and "RECYCLE" reach the tiles; any mode is remembered in `mode`.
void changeMode(std::string mode);
void startDismantleItems();
[[nodiscard]] eng::Task<> finishDismantleItems(bool success);
/// The count in the middle field: items over capacity in the decrease colour.
void updateInventoryText();

/// The mode last given to `changeMode`; "IDLE" at first. It outlives `hide`.
const std::string& mode();
/// Whether a dropdown choice is taking the list away and building it anew.
bool hiding();
/// Whether a chooser is on screen (and not leaving).
bool shown();
/// The chooser on screen, or none.
std::shared_ptr<Record> record();
/// The filter in effect: category, parameter, sort.
const std::array<std::string, 3>& filter();

/// Called after every rebuild and refresh the chooser starts itself; the
/// caller sets it after `show`, and `hide` clears it.
extern eng::Callback<> onChange;
/// The cancel button, the backdrop and the back key. Never cleared: every
/// caller sets its own before `show`.
extern eng::Callback<> back;

}  // namespace ItemSelect
