#pragma once
// The loadout screens: the tower loadouts, the loadout choice before a
// mission or a friend fight, and the PVP loadouts.

#include "native/Task.h"

namespace CharacterMenu {

/// The handle of the loadout screen shown last, kept after `hide`.
struct Ref {
    bool isPVP = false;
};

/// Builds the loadout screen; waits until its pages have slid in.
[[nodiscard]] eng::Task<> show(bool showNav = false, bool showPVPLoadouts = false);
[[nodiscard]] eng::Task<> hide();
/// Equips the loadout of the page shown when the page changed; no wait.
void equipLoadout();
/// Sets the player's hero to the shown loadout's; no wait.
void applyAvatar(bool canUpdate = false);
const Ref& ref();

}  // namespace CharacterMenu
