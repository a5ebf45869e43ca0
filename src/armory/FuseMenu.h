#pragma once
// The forge: a large item slot and a small material slot, each filled from
// the item chooser, and a fuse button. The native layer fuses the two into a
// new item and answers with it; the screen plays the fuse cutscene and
// reveals the new item, equipping it first when the fused item was worn and
// the new one can be worn.
//
// A fuse switches the back key off until its reveal closes. Leaving the
// forge while the native layer still works switches it on again; the answer
// that comes later still equips the new item as above, and shows nothing.

#include <memory>
#include <optional>
#include <string>

#include "native/GameArmory.h"
#include "native/Scene.h"
#include "native/Task.h"

namespace FuseMenu {

/// The forge on screen.
struct Ref {
    game::Item itemA;  // in the item slot; null when empty
    game::Item itemB;  // in the material slot; null when empty
    eng::GameObject itemAObj, itemBObj;
    eng::TextRaster captionA, captionB;
    eng::GameObject panel;

    /// Fills the item slot; a null item empties it and shows its caption.
    void setItemA(game::Item item);
    /// The same for the material slot.
    void setItemB(game::Item item);
};

/// Builds the forge, with `itemId` placed when it is an item id the player
/// may fuse, and returns once its images have loaded (and, when there is
/// nothing to fuse, those of the notice that leads back to the armory),
/// while its panel slides in.
[[nodiscard]] eng::Task<> show(std::optional<std::string> itemId = {});
/// Closes an open chooser, slides the forge out and removes it.
[[nodiscard]] eng::Task<> hide();
/// The forge shown, or null.
std::shared_ptr<Ref> ref();

/// The chooser for the slot `itemBeingSelected` names, over the slid-out panel.
[[nodiscard]] eng::Task<> openSelectMenu();
/// Takes the chooser away and slides the panel back in; nothing when none is open.
[[nodiscard]] eng::Task<> closeSelectMenu();
/// Reloads an open chooser, in a task of its own.
void refreshSelectMenu();
/// Slide the panel out of view and back; each does nothing when it is there.
void hideSelect();
void showSelect();
/// The cutscene, then the reveal of the new item; once the reveal closes,
/// the panel returns, empty.
[[nodiscard]] eng::Task<> showNewItem(game::Item item);

/// Which slot the next selection fills: 0 the item slot, 1 the material
/// slot, 2 none. A slot's tap sets it; each selection moves it on.
int itemBeingSelected();
/// Whether the new item of a fuse under way is to be equipped.
bool autoEquipNewItem();

}  // namespace FuseMenu
