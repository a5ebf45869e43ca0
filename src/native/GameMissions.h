#pragma once
// What the mission lists, the tower menu, the treasure room and the
// end-of-mission popups ask of the native game layer: the missions of each
// type with their costs, expiry, locks and folders, choosing one, the keys
// spent in the treasure room, and the result of a finished mission.
//
// `Mission` is a handle, like the scene's: it names a mission by id and reads
// the native record on every call, so a row sees an event start or end
// while it is shown; a handle to a mission that is gone answers `isNull` and
// gives defaults.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "native/Game.h"
#include "native/GameFlow.h"
#include "native/GameHud.h"
#include "native/GameMissionRoad.h"
#include "native/GameTower.h"
#include "native/GameUi.h"

namespace game {

// The mission types the lists number besides those of GameFlow.h.
inline constexpr int Mission_UNKNOWN = 0;
inline constexpr int Mission_WEEKLY = 2;

/// A timed event running on a mission; `active` false: none runs.
struct EventInfoRecord {
    bool active = false;
    std::string name;
    double timeRemainingMs = 0;
};

/// What a bonus mission adds: its time left (-1: no end) and the extra
/// captions its row cycles through.
struct BonusDataRecord {
    double timeRemainingMs = 0;
    std::vector<std::string> alternateTexts;
};

/// A folder of missions: its name (may be empty), its floor type and the ids
/// of its missions in display order.
struct MissionGroupRecord {
    std::string name;
    int type = 0;
    std::vector<int> missions;
};

class Mission {
  public:
    Mission() = default;
    explicit Mission(int id) : id_(id) {}

    bool isNull() const;
    int getId() const { return id_; }
    int getType() const;
    /// The name shown to the player.
    std::string getName() const;
    /// The tag-safe internal name.
    std::string getNameID() const;
    /// Action points it costs.
    int getCost() const;
    /// The tile set's number (the picture "floor_%03d").
    int getTileSet() const;
    /// The floor type (0 burning ... 6 arena).
    int getFloorType() const;
    /// The first floor of the mission.
    int minFloor() const;
    /// False once its event or time has run out.
    bool isActive() const;
    EventInfoRecord getEventInfo() const;
    /// None for a mission without bonus data.
    std::optional<BonusDataRecord> getBonusData() const;

  private:
    int id_ = -1;
};

// The lists.
/// Asks for the missions of a type; answered by "POPULATE" "MISSIONS".
void requestMissionInfo(int missionType);
int getNumMissions(int missionType);
/// The mission at an index of a type, from 0.
Mission getMission(int missionType, int index);
/// The mission of the type with that id; `isNull` when there is none.
Mission getMissionById(int missionType, int missionId);
std::vector<int> getActiveMissionIds(int missionType);
/// -1: not in a folder.
int getMissionGroupId(const Mission& mission);
MissionGroupRecord getMissionGroup(int missionType, int groupId);
/// The highest floor unlocked for the type; negative: no limit.
int getMaxFloorUnlocked(int missionType);
/// With `newestId` true: the id of the newest mission unlocked.
int getMaxFloorUnlocked(int missionType, bool newestId);
/// The limit over all players; negative: no limit.
int getGlobalMaxFloorUnlocked(int missionType);
/// The limit that held when a mission of the type was last chosen.
int getLastFloorLimit(int missionType);
void setLastFloorLimit(int missionType, int limit);
/// The mission chosen last (-1: none) and its type (0: any).
int getLastMissionId();
int getLastMissionType();
std::vector<int> getBonusFloorsCompleted();
bool playedMission(int missionId);
bool playedBonusMission(int missionId);
void setHideHeroicBadge(bool hide);
void setHideBonusBadge(bool hide);

// Choosing one.
/// True when the mission is now the current one.
bool selectMission(int missionType, int missionId);
bool canAffordCurrentMission();
bool canNeverAffordCurrentMission();

// The content download, as the lists check it.
bool needsToReset();
bool processingDLC();
bool insuffiecientDiskSpace();

// Texts and layers.
/// A time for a countdown.
std::string formatTimeSecs(double seconds, bool shortForm);
/// Puts a text back to its font's own colour before it is changed.
void resetTextColor(eng::TextRaster text);
/// Clips a render layer to a screen rectangle.
void setClipping(std::string_view layer, double x, double y, double w, double h);

// The treasure room.
/// Records that the key for the item was spent.
void updateKey(int itemId);
/// Whether the player has seen this kind of item before; marks it seen.
bool itemKindViewed(int itemId);
void setItemKindViewed(int itemId);

// Sound: the volume of a playing sound reference.
void setSfxVolume(int ref, double volume);

// The end of a mission.
double getXPGained();
double getTargetXP(int level);
std::string getLevelUpText(int level);
std::string getLevelUpRewardType(int level);
std::optional<std::vector<int>> getRewardSkills(int level);
double getShardsCollected();
double getGoldCollected();
double getDustCollected();
double getTPEarned();
double getGemReward();
std::string getProTip();

/// The full-screen advert network, as `MsgAdDidDismiss` and `MsgAdResult`
/// (an advert that failed) name it (`type`); the placements' queries are in
/// GameTower.h.
inline constexpr int FULLSCREEN = 2;

}  // namespace game
