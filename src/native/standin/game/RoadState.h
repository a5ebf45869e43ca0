#pragma once
// The stand-in game layer's state for the mission road (GameMissionRoad.h):
// lore books, the altar, the floor-map switch, the hero skill's cooldown and
// the monster (the PVP opponent met is in PvpState.h).
// Part of `GameState` as `road`.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "native/Pvp.h"
#include "native/standin/game/Parse.h"

namespace standin {

struct RoadState {
    /// A lore book: its size and the page `getRandomLorePage` gives.
    struct LoreBook {
        int size = 1;
        int page = 1;
    };
    std::map<std::string, LoreBook, std::less<>> loreBooks;

    std::string altarItemName = "Altar Stone";
    std::string altarName = "An empty altar.";

    /// Turns left on the hero skill; `useCombatMove` with it starts `avatarCooldownTurns`.
    int avatarCooldown = 0;
    int avatarCooldownTurns = 3;
    /// What a heal shrine restores.
    double shrineHeal = 50;

    bool monsterWizard = false;
    bool monsterDragon = false;
    std::string monsterSfx;
    int pvpMonsterRank = 1;

    /// Handles the keys of this section ("lore-book", "avatar-cooldown", ...).
    KeyResult set(std::string_view key, const ValueReader& read);
};

/// The scenario keys of this section, with a line on each.
const std::vector<std::pair<std::string, std::string>>& roadStateKeys();

}  // namespace standin
