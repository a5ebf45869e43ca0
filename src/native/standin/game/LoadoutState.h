#pragma once
// The stand-in game layer's loadouts (GameLoadouts.h): the tower and PVP
// loadouts with their slots, skills, hero and stats, which one is active in
// each set, and how the native layer answers the loadout screens. Part of
// `GameState` as `loadouts`.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "native/GameLoadouts.h"
#include "native/standin/game/Parse.h"

namespace standin {

struct Loadout {
    int id = 0;
    bool pvp = false;
    int hero = 1;
    bool active = false;
    bool valid = true;
    std::array<int, game::kLoadoutSlots> items{-1, -1, -1, -1, -1, -1, -1, -1};
    std::array<int, 3> skills{0, 0, 0};  // 0: none
    game::LoadoutStatsRecord stats;
    double points = 0;
};

struct LoadoutState {
    std::vector<Loadout> tower;
    std::vector<Loadout> pvp;
    double maxPoints = 40;
    bool equipTower = false;  // `shouldEquipLoadout` ("tower")
    bool equipPvp = false;    // `shouldEquipLoadout` ("pvp")
    bool beltRoom = true;
    /// `requestMissionData` starts the mission with this transition.
    std::string startTransition = "from_start_to_tower";

    LoadoutState();
    Loadout* find(int id);
    const Loadout* find(int id) const;
    /// `n` loadouts of a set, the first active, heroes 1.. n, skills and stats
    /// of their own.
    void fill(bool pvpSet, int n);
    /// Makes the loadout the active one of its set.
    void activate(int id);
    std::optional<game::LoadoutRecord> activeOf(bool pvpSet) const;
    KeyResult set(std::string_view key, const ValueReader& read);
};

game::LoadoutRecord toRecord(const Loadout& l);
const std::vector<std::pair<std::string, std::string>>& loadoutStateKeys();

}  // namespace standin
