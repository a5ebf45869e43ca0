#pragma once
// What the PVP screens ask of the native game layer: the running tournament
// event with its tier table and rewards, the player's standing, the arena's
// missions and news, the opponents (records, skills, cooldowns, passives,
// stats and health of the one loaded as the current monster), the battles
// of a PVP run, the hero skill chosen for PVP, and the tournament results.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "native/GameHud.h"

namespace game {

/// The message the native layer answers `checkTournamentResults` with, on
/// `receiver()`: `rank` (the title reached) and `prizes` (a prize text).
inline MsgType M_MsgTournamentResults_GetMsgTypeId() {
    return MsgType::TournamentResults;
}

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

/// The rewards of the tier that starts at `points`, as a prize text.
struct PVPRewardRecord {
    double points = 0;
    std::string prizes;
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

/// The attack moves of an opponent's three skills (the hero skill is
/// `Formulas_CombatMove_Avatar`).
inline constexpr int Formulas_CombatMove_Attack1 = 0;
inline constexpr int Formulas_CombatMove_Attack2 = 1;
inline constexpr int Formulas_CombatMove_Attack3 = 2;

/// The opponent's base stats and health, as the current monster.
struct MonsterStatsRecord {
    double str = 0;
    double con = 0;
    double dex = 0;
};

// The event, the standing and the tier rewards.
PVPEventRecord getPVPEvent();
PVPTournamentRecord getPVPTournamentInfo();
std::vector<PVPRewardRecord> getPVPRewards();
/// Results of an ended tournament wait to be collected.
bool tournamentResultsAvailable();
/// Answered by `MsgTournamentResults` on `receiver()`.
void checkTournamentResults();

// The arena list.
/// The arena's news in news markup; "" for none.
std::string getPVPNews();
/// The action points a training run costs.
double getCostofPVPTraining();
/// Marks the run that follows as training (`inTraining`: GameTower.h).
void setInTraining(bool on);

// The opponents.
/// The opponent being fought, or the one met last on the floor.
PVPPlayerRecord getCurrentPVPPlayer();
/// The battle of the current PVP floor.
BattleStateRecord getCurrentFloorBattleState();
/// None for an id the native layer does not know.
std::optional<PVPPlayerRecord> getPVPPlayerByID(std::string_view id);
/// The current opponent's skill for an attack move.
SkillRecord getCurrentPVPPlayerSkill(int move);
/// Turns left before the current opponent's move can be used again.
int getCurrentPVPPlayerAttackCooldown(int move);
std::vector<ActivePassiveRecord> getCurrentPVPPlayerPassiveAbilities();
MonsterStatsRecord getMonsterStats();
/// May be below 0 once the opponent is beaten.
double getCurrentMonsterHp();
double getTotalMonsterHp();
/// Releases the monster `createMonster` loaded.
void deleteMonster();

// A PVP run's battles and result: GameTower.h.

// The hero skill for PVP (`getPVPAvatarSkill` in GameHud.h reads it).
/// The skill ids of the player's hero that PVP offers.
std::vector<int> getPlayerAvatarSkills();
void setPVPAvatarSkill(int skillId);

}  // namespace game
