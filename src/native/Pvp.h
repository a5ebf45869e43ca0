#pragma once
// The native PVP records the front end reads: the running tournament event
// with its tier table, and the player's standing in it.

#include <string>
#include <vector>

namespace game {

/// The running PVP event. `id` -1: no tournament runs.
struct PVPEventRecord {
    int id = -1;
    int missionId = -1;
    /// Points at which each tier starts, ascending from 0 (the stand-in's
    /// table; the native layer keeps its own).
    std::vector<double> tierStarts;

    /// The tier (from 0) a points total stands in.
    int getTierForPoints(double points) const;
    /// Points into that tier.
    double getTierProgress(double points) const;
    /// Points the tier spans; 0 at the top tier.
    double getTierMaxPoints(double points) const;
    /// Points a tier starts at.
    double getRequiredPointsForTier(int tier) const;
};

/// The player's standing in the running tournament.
struct PVPTournamentRecord {
    int id_ = -1;            // the event it belongs to
    double points = -1;      // -1: none yet
    double pointsLast = -1;  // points when last shown
    int tier = 0;
    double tierProgress = 0;
    double tierMax = 0;  // 0: top tier
};

/// A PVP opponent: another player's hero, hero skill, name, PVP title and
/// the item list of their PVP loadout.
struct PVPPlayerRecord {
    std::string id;
    int avatar = 0;
    int avatar_ability = 0;
    std::string display_name;
    int pvp_title = 1;
    std::string pvp_loadout;
};

// The states of a battle of a PVP run (`BattleStateRecord::state`).
inline constexpr int PVP_INCOMPLETE = 0;
inline constexpr int PVP_WIN = 1;
inline constexpr int PVP_LOSS = 2;

/// One battle of a PVP run, in floor order.
struct BattleStateRecord {
    int state = PVP_INCOMPLETE;
    double points = 0;  // what the win earned, kill-streak bonus included
    std::string player_id;
};

PVPEventRecord getPVPEvent();
PVPTournamentRecord getPVPTournamentInfo();
/// The opponent being fought, or the one met last on the floor.
PVPPlayerRecord getCurrentPVPPlayer();
/// The battle of the current PVP floor.
BattleStateRecord getCurrentFloorBattleState();

}  // namespace game
