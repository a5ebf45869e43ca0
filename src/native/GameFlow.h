#pragma once
// What the controller and the screens of the main road ask of the native
// game layer beyond the core of Game.h: where the player stands (mission,
// combat, PVP), the day and content checks, the daily chain, contexts,
// loadouts and the mission hand-in.

#include <optional>
#include <string>
#include <string_view>

#include "native/Game.h"
#include "native/GameBoot.h"

namespace game {

// Message types of the flow.
inline MsgType M_MsgContextChanged_GetMsgTypeId() {
    return MsgType::ContextChanged;
}
inline MsgType M_MsgUpdateStatus_GetMsgTypeId() {
    return MsgType::UpdateStatus;
}
inline MsgType M_MsgDlcUpdateError_GetMsgTypeId() {
    return MsgType::DlcUpdateError;
}

// `MsgUpdateStatus` statuses (field `status`, with `current` and `total`).
inline constexpr int MsgUpdateStatus_Update_Start = 0;
inline constexpr int MsgUpdateStatus_Update_Processing = 1;
inline constexpr int MsgUpdateStatus_Update_Done = 2;

// Mission types, as the mission lists number them.
inline constexpr int Mission_TOWER = 1;
inline constexpr int Mission_BONUS = 3;
inline constexpr int Mission_TUTORIAL = 4;
inline constexpr int Mission_HEROIC = 5;
inline constexpr int Mission_PVP = 6;

class Item;
struct LoadoutStatsRecord;
struct SkillRecord;

/// A native loadout, named by id; the reads below go to the native record
/// (GameLoadouts.h), `avatarId` standing in for a loadout it doesn't know.
struct LoadoutRecord {
    int id = 0;
    int avatarId = 0;
    bool pvp = false;
    int getAvatarId() const;
    /// The loadout in use of its set (tower or PVP).
    bool active() const;
    /// Whether a mission may start with it.
    bool isValid() const;
    /// The item id in an equipment slot; -1: empty.
    int itemIdInSlot(int slot) const;
    /// The item in an equipment slot (GameArmory.h); `isNull` for an empty one.
    Item getItemInSlot(int slot) const;
    SkillRecord getSkill(int move) const;
    LoadoutStatsRecord getStats() const;
    double getLootPoints() const;
};

/// Another player, as the friends list and the friend recommendation hand
/// them over. Every text in it is outside text.
struct FriendRecord {
    std::string id;  // the friend code the native operations take
    std::string name;
    int avatarId = 0;  // -1: none chosen
    int pvpTitle = 1;
    int level = 1;
    double lastLogin = 0;  // for `getTimeString`
    double tpAvg = 0;      // daily team-treasure average
    double tpWeekToDate = 0;
    std::string lastLoadout;  // an item-list text for `getItemsFromList`
};

// Where the player stands.
bool inTower();
bool inCombat();
bool inPVP();
bool challengingFriend();
void clearChallengeFriend();
void clearSelectedMission();
int getHighestMissionId();
bool exceedsArsenalLimit();
bool pvpDungeonUnlocked();
bool networkReady();

// Day, data and content checks.
bool shouldProcessNewDay();
bool shouldCheckDLC();
bool reallyNeedToUpdateData();
void resetGame();

// The daily chain.
bool shouldShowLoginBonus();
bool shouldShowTreasureReport();
void doneShowingLoginBonus();
void doneShowingTreasureReport();
/// The recommended player, when the native layer has one.
std::optional<FriendRecord> getFriendRecommendation();

// Tutorial engine.
/// The screen the tutorial wants instead of `menu`; `menu` itself when none.
std::string tutorialPreferedMenu(std::string_view menu);
bool tutorialIsActive();
bool tutorialCompleted(std::string_view file);
void tutorialRunThis(std::string_view file);
void sendTutorialState();

// Contexts: answered by `MsgContextChanged` (field `state`) on `receiver()`.
void loadContext(int context);

// Loadouts and heroes.
LoadoutRecord activeTowerLoadout();
LoadoutRecord getCurrentLoadout();
void equipLoadout(const LoadoutRecord& loadout);
void setPlayerAvatar(int avatarId, bool send);
void editPVPLoadouts(bool on);

// The mission lists.
int getLastMissionListType();
bool heroicDungeonUnlocked();
bool hideHeroicBadge();
bool bonusDungeonUnlocked();
bool hideBonusBadge();

// The mission.
/// Hands the running mission in; the native layer then sends "TRANSITION"
/// with `transition`.
void verifyMissionData(std::string_view transition);
void resetPlayerHealth();
std::string getMissionTileSet();
std::string getBGAnim();
std::string getFGAnim();
void enableFloorMap(bool on);
/// Whether the native layer unlocks the tiles around the player by itself.
void setFloorMapAutoUnlock(bool on);
/// Loads the player `id` as the current PVP opponent.
void createMonster(std::string_view id);
void setPVPTournamentInfoSeen();
void missionCompleted();

// Requests: answered by `MsgRequestSuccess` or `MsgRequestError`.
void updateName(std::string_view name);

// Music at a volume.
void playMusic(std::string_view path, double volume);

}  // namespace game
