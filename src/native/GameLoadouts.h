#pragma once
// What the loadout screens ask of the native game layer: the player's tower
// and PVP loadouts (eight equipment slots, three attack skills, a hero and
// the base stats they give), which of them is in use, the slot taps the
// paper doll reports, and the mission a loadout choice leads into.
//
// `LoadoutRecord` (GameFlow.h) is a handle: it names a loadout by id and its
// reads go to the native record, so a page sees every edit.

#include <array>
#include <string_view>
#include <vector>

#include "native/GameFlow.h"
#include "native/GameHud.h"
#include "native/GameMarket.h"  // updateAvatar
#include "native/GameMissions.h"

namespace game {

// A loadout's three attack moves (`getSkill`) are `Formulas_CombatMove_Attack1`
// to `Attack3` of Pvp.h, also its attack slots 0 to 2.
/// Equipment slots of a loadout: HEAD (0) to SHIELD (7).
inline constexpr int kLoadoutSlots = 8;

/// What a loadout gives: attributes, hit points, the weapon's damage type
/// and the attack and block per damage type.
struct LoadoutStatsRecord {
    double str = 0;
    double con = 0;
    double dex = 0;
    double max_hp = 0;
    int damage_type = 0;
    std::array<double, 6> atk{};
    std::array<double, 6> def{};
    double getAtk(int damageType) const;
    double getDef(int damageType) const;
};

/// The player's loadouts in their order.
std::vector<LoadoutRecord> getLoadouts();
std::vector<LoadoutRecord> getPVPLoadouts();
/// Whether a page change equips its loadout at once ("tower" or "pvp").
bool shouldEquipLoadout(std::string_view kind);
/// A tap on a paper doll's slot; echoed as `MsgSlotSelected` (`slot`).
void slotSelected(int slot);
double getMaxLootPoints();
/// The best damage and block the player's loadouts reach per damage type.
double getBestLoadoutDamage(int damageType);
double getBestLoadoutBlock(int damageType);
/// Whether the running mission's belt has room for one more item.
bool hasRoomInBelt();
/// The mission chosen in the mission lists; `isNull` when none.
Mission getSelectedMission();
/// Asks for the selected mission; the native layer then starts it with its
/// own menu commands.
void requestMissionData();

}  // namespace game
