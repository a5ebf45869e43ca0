#pragma once
// The loadout screen: the player's loadouts side by side as the pages of a
// horizontal swiper, with a row of page dots. It opens on the loadout in
// use; swiping to another page equips that loadout and makes its hero the
// player's. Shown for "Character" (from the armory), "CharacterTower" (the
// loadout choice before a tower mission or a friend fight, with Cancel and
// Enter) and "CharacterPVP" (the PVP loadouts).

#include <memory>
#include <string>
#include <vector>

#include "native/GameArmory.h"
#include "native/GameLoadouts.h"
#include "native/Task.h"

class Button;
class CharacterPage;

namespace CharacterMenu {

/// The loadout screen shown last; kept after `hide`, so that the controller
/// can still equip the page that was current and read `isPVP`.
struct Ref {
    std::vector<std::shared_ptr<CharacterPage>> pages;
    bool isPVP = false;
    /// The current page has not been equipped since it became current.
    bool pageChanged = false;
    int initialAvatar = 0;
    bool showNav = false;
    std::shared_ptr<Button> enter_button;
    /// The current page; -1 before the first.
    int lastPage = -1;
    /// Marks the current page and equips it when the native layer asks for
    /// that; false when the page did not change.
    bool updatePages();
    void equipLoadout();
    void applyAvatar(bool canUpdate = false);
};

/// Builds the screen and slides it in; returns after the tutorial hooks.
[[nodiscard]] eng::Task<> show(bool showNav = false, bool showPVPLoadouts = false);
/// Slides the screen out and removes it.
[[nodiscard]] eng::Task<> hide();
/// Equips the loadout of the page shown when it has not been yet; no wait.
void equipLoadout();
/// Sets the player's hero to the shown loadout's; with `canUpdate` the
/// native layer sends a changed hero to the server. No wait.
void applyAvatar(bool canUpdate = false);
const Ref& ref();

/// Lays the item chooser over the current page: the items of category
/// `cat1` with parameter `cat2` (for one slot: "SLOT" and the slot number),
/// sorted by `cat3`. A slot tapped on the doll (`wasSlot`) offers no tile
/// that empties the slot; the item popup's change button does, but never
/// for the weapon, and in the tower only while the belt has room. Nothing
/// when a chooser is open already. Waits until the tiles are in.
[[nodiscard]] eng::Task<> openSelectMenu(std::string cat1 = "ALL", std::string cat2 = "ALL",
                                         std::string cat3 = "ALL", bool wasSlot = false);
/// Takes the open choosers away (in tasks of their own); no wait.
void closeSelectMenu();
/// The item popup: with a change button into the slot's chooser, or, over
/// the chooser, with equip or unequip.
void showItemPopup(game::Item item);
/// Whether the item chooser is open.
bool itemChooserOpen();
/// Lays the skill chooser over the current page for the attack slot tapped
/// last; returns once its tiles are in. Nothing while it is open.
[[nodiscard]] eng::Task<> openSkillSelectMenu(std::string cat1 = "ALL", std::string cat2 = "ALL",
                                              std::string cat3 = "ALL");
/// Opens the skill info popup; its EQUIP puts the skill into `attackSlot`.
void showSkillPopup(const game::SkillRecord& skill, int attackSlot);

/// Whether Enter pressed has frozen the pages (no refresh, no delayed equip).
bool statRefreshDisabled();
/// Whether equipment updates refresh the pages (a chooser opened since the
/// last page snap).
bool canUpdateEquipment();

}  // namespace CharacterMenu
