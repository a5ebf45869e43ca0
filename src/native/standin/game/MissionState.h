#pragma once
// The stand-in game layer's missions (GameMissions.h): the missions of each
// type with their costs, expiry, events and folders, the floor limits, the
// choice of a mission and its action points, and the result of the running
// mission that `verifyMissionData` settles. Part of `GameState` as `missions`.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "native/GameMissions.h"
#include "native/standin/game/Parse.h"

namespace standin {

struct StandinMission {
    int id = 0;
    int type = game::Mission_TOWER;
    std::string name;
    std::string nameId;
    int cost = 1;
    int tileSet = 1;
    int floorType = 0;
    int minFloor = 0;
    bool active = true;
    /// Among the ids the list offers (`getActiveMissionIds`).
    bool listed = true;
    int group = -1;
    game::EventInfoRecord event;
    std::optional<game::BonusDataRecord> bonus;
    bool played = false;
};

/// What the mission won, as the verified popup reads it.
struct MissionResult {
    double xp = 0;
    double gold = 0;
    double shards = 0;
    double dust = 0;
    double tp = 0;
    double diamonds = 0;
    std::string tip;
};

struct MissionState {
    /// Every mission; a type's list index order is ascending id.
    std::map<int, StandinMission> missions;
    std::map<int, game::MissionGroupRecord> groups;
    /// Per type; a type without an entry has no limit (-1).
    std::map<int, int> maxFloor, globalMaxFloor, lastFloorLimit, newestId;
    int lastMissionId = -1;
    int lastMissionType = 0;
    std::set<int> bonusCompleted;
    /// `requestMissionInfo` answers "POPULATE" "MISSIONS" a frame later.
    bool answerLists = true;
    /// How often a mission's event was read: rows must not ask every frame.
    std::size_t eventInfoReads = 0;

    bool needsReset = false;
    bool processingDLC = false;
    bool diskFull = false;
    bool selectSucceeds = true;
    /// "yes", "no" (buyable) or "never".
    std::string afford = "yes";
    int selected = -1;

    // The running mission's end.
    MissionResult result;
    std::map<int, double> targetXp;  // per level; absent: 100 x level
    std::map<int, std::string> levelUpTexts;
    std::map<int, std::vector<int>> rewardSkills;
    std::set<int> viewedKinds;
    /// The last volume set on each playing sound reference.
    std::map<int, double> sfxVolume;
    /// Items the settled missions gave the player, in order.
    std::vector<int> wonItems;

    MissionState();
    /// The missions of a type in index order.
    std::vector<const StandinMission*> ofType(int type) const;
    const StandinMission* find(int id) const;
    /// Pays the result out onto the player and ends the mission's keys.
    void settle();
    KeyResult set(std::string_view key, const ValueReader& read);
};

const std::vector<std::pair<std::string, std::string>>& missionStateKeys();

}  // namespace standin
