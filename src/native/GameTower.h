#pragma once
// What the floor map asks of the native game layer: the floor the player
// walks (its size, tile set, tiles and the player's place), the moves, the
// loot found on the way, climbing and completing, the wizard's warnings,
// the PVP floor's battles and score, and resting.
//
// The native layer owns the floor. The front end reports taps
// (`tilePressed`); the native layer moves the player and answers with the
// menu command "FLOORMAP" "update"; once the walk has played the front end
// calls `playerMovementOver`, after which the native layer sends what the
// new tile holds as menu commands of their own ("LORE_PIECE",
// "HEAL_SHRINE", "UNLOCK_AVATAR", "FOUND_ALTAR", "TRANSITION"
// "from_tower_to_combat"). The switches `enableFloorMap` and
// `setFloorMapAutoUnlock` are declared in GameFlow.h.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "native/Game.h"
#include "native/GameFlow.h"
#include "native/GameHud.h"
#include "native/GameMissionRoad.h"
#include "native/Pvp.h"
#include "native/Scene.h"

namespace game {

/// A cell of the floor, by column and row from 0.
struct MapPosition {
    int x = 0;
    int y = 0;
    bool operator==(const MapPosition&) const = default;
};

/// One tile of the floor the player walks. A weak handle: the record lives
/// as long as its floor; a handle to a floor left behind answers as dead
/// (false) and gives defaults.
class MapTileRecord {
  public:
    MapTileRecord() = default;
    explicit MapTileRecord(std::uint64_t id) : id_(id) {}
    std::uint64_t id() const { return id_; }
    bool alive() const;
    explicit operator bool() const { return alive(); }
    bool operator==(const MapTileRecord& o) const { return id_ == o.id_; }

    /// What lies on the tile, numbered as the front end's `FrontTileIcon`.
    int getFrontIcon() const;
    /// The ground, numbered as `BackTileIcon`.
    int getBackIcon() const;
    /// The tile's own sprite in the tile set's sheet; empty for none.
    std::string getSprite() const;
    /// The one-shot request to play the tile's reveal now.
    bool showAnim() const;
    /// Clears (or sets) that request.
    void showAnim(bool on) const;
    bool hasHealingShrine() const;
    bool hasMonster() const;
    bool hasAltar() const;
    bool hasAvatar() const;
    bool foundAvatar() const;
    bool hasLootRaw() const;
    /// The id of what the tile reveals (gold, shards, a key, an item); 0: none.
    int getItem() const;
    double rotation() const;
    /// A sprite drawn under the fog; empty for none.
    std::string beneathFogOverlay() const;
    /// The player can never walk there.
    bool unreachable() const;

  private:
    std::uint64_t id_ = 0;
};

// The floor.
int getFloorMapWidth();
int getFloorMapHeight();
/// Makes sure the floor's tile set is loaded.
void checkFloorMapTileset();
/// The floor's tile-set id written with a number format of the front end's
/// own ("%03d").
std::string getFloorMapTileSet(std::string_view format);
MapTileRecord getTile(int column, int row);
MapPosition getPlayerPosition();
/// Whether the player walks on screen; the front end says when a walk starts
/// and when it has ended.
void setPlayerMoving(bool moving);
/// A tile was tapped: the native layer moves the player when it can and
/// answers with "FLOORMAP" "update"; any other tap is ignored.
void tilePressed(int column, int row);
/// The walk to the new tile has played: the native layer sends what lies there.
void playerMovementOver();
/// Picks up what lies on the tile (after a fight, after a found hero).
void collectLoot(int column, int row);
/// The kind of the key found on a tile ("gold", "silver", ...).
std::string getTileKey(int column, int row);
std::string getTileItemDisplayName(int column, int row);
/// The image of the item found on a tile.
std::string getTileItemSprite(int column, int row, bool large);
/// Starts a looping fog animation at a random point of its loop.
void setRandomFogStartTime(eng::AEAnim anim, std::string_view name);
bool isDebugBuild();

// The mission and its floors.
int getCurrentFloorNumber();
bool isFloorComplete();
bool canClimbFloor();
/// Builds the next floor; answered by "FLOORMAP" "climb".
void climbFloor();
// `completeMission` (GameHud.h) is answered by "POPUP" "mission_complete";
// `isMissionFullyComplete`, `floorMapEnabled`, `playerMoving` and
// `getCurrentMissionName` are declared in GameMissionRoad.h.
std::string getCurrentMissionLevelInfo();
/// A fight has been found on the player's tile.
bool monsterFound();

// The wizard's warnings.
int getNumWarnings();
int getMaxWarnings();

// PVP floors.
// (`BattleStateRecord`, its states and `getCurrentFloorBattleState`: Pvp.h.)
std::vector<BattleStateRecord> getMissionBattleStates();
/// The opponent of this PVP floor, as the floor title names them.
std::string getCurrentFloorPlayerName();
bool inTraining();
double getMissionScore();
int getMissionKillStreak();
void resetMissionKillStreak();
bool didFailMission();
bool onLastFloor();
void resetPlayerCooldowns(bool reverse);
void healPlayerToFull();

// Resting, with an advert before it.
bool adEnabled(std::string_view placement);
std::string adParam(std::string_view placement);
bool isAdLoaded(std::string_view placement, std::string_view param);
void loadAd(std::string_view placement);
void showAd(std::string_view placement, std::string_view param);
/// The advert network of the placement ("adcolony", ...).
std::string adName(std::string_view placement);
/// Answered by "TRANSITION" "sleep_success" or "sleep_ambush".
void attemptSleep(bool watchedAd);

}  // namespace game
