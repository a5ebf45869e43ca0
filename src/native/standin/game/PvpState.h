#pragma once
// The stand-in game layer's state for PVP (Pvp.h): the running event with
// its tier table and rewards, the player's standing, the tournament results,
// the arena's news and training cost, the opponents and the hero skills
// offered for PVP (the battles of a run are the floor's: TowerState.h). Part of `GameState` as
// `pvp`.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "native/Pvp.h"
#include "native/standin/game/Parse.h"

namespace standin {

/// An opponent as the stand-in keeps it: the record the screens read and
/// what the native layer knows of it once it is loaded as the monster.
struct PvpOpponent {
    game::PVPPlayerRecord record;
    /// Skill ids of the three attack moves.
    int skills[3] = {0, 0, 0};
    /// Turns left on the three attack moves and the hero skill (index 3).
    int cooldowns[4] = {0, 0, 0, 0};
    std::vector<game::ActivePassiveRecord> passives;
    game::MonsterStatsRecord stats{12, 12, 12};
    double hp = 100;
    double hpTotal = 100;
};

struct PvpState {
    game::PVPEventRecord event;
    game::PVPTournamentRecord tournament;
    std::vector<game::PVPRewardRecord> rewards;

    /// Results of an ended tournament wait; `checkTournamentResults` answers
    /// with `resultsRank` and `resultsPrizes` a frame later and clears it.
    bool resultsAvailable = false;
    int resultsRank = 1;
    std::string resultsPrizes;

    std::string news;
    double trainingCost = 1;

    /// Opponents by id; `current` is the one `getCurrentPVPPlayer` gives
    /// (the last loaded by `createMonster`, or set by a scenario).
    std::map<std::string, PvpOpponent, std::less<>> opponents;
    std::string current = "opponent_1";

    /// The hero skills PVP offers; empty: three of the hero's own.
    std::vector<int> avatarSkills;

    /// The opponent `id`, made with deterministic defaults when new.
    PvpOpponent& opponent(std::string_view id);

    PvpState();

    /// Handles the keys of this section ("pvp-event", "pvp-battle", ...).
    KeyResult set(std::string_view key, const ValueReader& read);
};

/// The scenario keys of this section, with a line on each.
const std::vector<std::pair<std::string, std::string>>& pvpStateKeys();

struct GameState;
/// The tuning numbers of PVP points, as the native layer's data has them.
void seedPvpConstants(GameState& s);

}  // namespace standin
