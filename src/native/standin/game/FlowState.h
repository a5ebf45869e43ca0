#pragma once
// The stand-in game layer's state for the controller and the main road
// (GameFlow.h): where the player stands, the day and content checks, the
// daily chain, contexts, loadouts. Part of `GameState` as `flow`.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "native/GameFlow.h"
#include "native/standin/game/Parse.h"

namespace standin {

struct FlowState {
    bool inCombat = false;
    bool inPVP = false;
    bool challengingFriend = false;
    int highestMissionId = 1;
    bool exceedsArsenalLimit = false;
    bool pvpDungeonUnlocked = false;
    bool networkReady = true;

    bool newDay = false;
    bool checkDLC = false;
    bool updateData = false;

    bool loginBonus = false;
    bool treasureReport = false;
    std::optional<game::FriendRecord> recommendation;

    /// What the tutorial engine wants instead of a target menu.
    std::map<std::string, std::string, std::less<>> tutorialMenus;
    bool tutorialActive = false;
    std::set<std::string, std::less<>> completedTutorials;

    /// The context loaded last; `loadContext` answers it a frame later
    /// unless `answerContexts` is off.
    int context = 0;
    bool answerContexts = true;
    /// `verifyMissionData` leaves the mission and sends its transition a
    /// frame later unless this is off.
    bool answerVerify = true;

    int lastMissionListType = game::Mission_TOWER;
    bool heroicUnlocked = false;
    bool heroicBadgeHidden = false;
    bool bonusUnlocked = false;
    bool bonusBadgeHidden = false;

    game::LoadoutRecord towerLoadout{1, 1, false};
    game::LoadoutRecord currentLoadout{1, 1, false};
    std::string missionTileSet = "1";
    std::string bgAnim;
    std::string fgAnim;

    /// Handles the keys of this section ("in-tower", "new-day", ...).
    KeyResult set(std::string_view key, const ValueReader& read);
};

/// The scenario keys of this section, with a line on each.
const std::vector<std::pair<std::string, std::string>>& flowStateKeys();

}  // namespace standin
