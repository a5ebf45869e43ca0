#pragma once
// The floor map, the screen of the menu "Tower": one floor of the tower seen
// from above as a grid of tiles, dark but for the player's torch, with the
// player's footprints on the tile the player came from. The native layer
// owns the floor and every move; the map draws it, keeps the camera and the
// torch on the player, walks the player on each "FLOORMAP" "update", plays
// the loot reveals and the change from floor to floor, and asks whether to
// climb a finished floor or complete a finished mission.
//
// One map at a time, kept as module state; the controller finds it by the
// tag "FloorMap". After `hide` it takes no commands until the next `show`.
// The questions it opens and those the controller opens on the map's event
// commands are kept one at a time by `popupShowing`.

#include <memory>
#include <string>

#include "native/GameTower.h"
#include "native/Task.h"
#include "tower/FloorMapTile.h"

namespace FloorMap {

/// How long a walk from tile to tile takes on screen, in seconds.
inline constexpr double kWalkTime = 0.76;
inline constexpr double kFullTorchScale = 3.5;

/// Builds the map of the current floor; returns once the first placement is
/// done (the black cover then fades out on its own).
[[nodiscard]] eng::Task<> show();
/// Destroys the map; does not block.
[[nodiscard]] eng::Task<> hide();
/// The map stops taking taps; with `hideMap` it is hidden too.
void disable(bool hideMap = true);
/// The map takes taps again; with `showMap` its objects show again too. A
/// map that was switched off redraws the player, and this returns once the
/// placement is done (at least a walk's time).
[[nodiscard]] eng::Task<> enable(bool showMap = true);
/// The words of "FLOORMAP" commands: "update", "climb", "descend",
/// "wizard_warning", "hide_wizard"; ignored while no map is shown.
[[nodiscard]] eng::Task<> handleMessage(std::string word);
/// Refreshes the tiles around the player and places the player there, walking
/// when `animateMovement` and the player has moved; then tells the native layer.
[[nodiscard]] eng::Task<> update(bool animateMovement);
/// Places the torch, the footprints and the camera on the player's tile.
[[nodiscard]] eng::Task<> movePlayer(bool animate, bool adjustFeet);
/// Plays the change to the floor the native layer now holds.
[[nodiscard]] eng::Task<> moveFloorTrans();
/// Shows the floor's title banner; does not block.
void showFloorNumber();
/// Waits that long, then has the player panel updated.
[[nodiscard]] eng::Task<> updateDelay(double seconds);
/// Picks up what lies on the player's tile (after a fight, a found hero).
[[nodiscard]] eng::Task<> collectLoot();
/// Asks to complete the mission or to climb the floor when either is due;
/// returns at once (the question runs in a task of its own).
[[nodiscard]] eng::Task<> checkComplete();
/// True while no floor change plays.
bool canClimb();
/// The tile widget of a cell; none outside the floor or without a map.
std::shared_ptr<FloorMapTile> getTile(int column, int row);

/// The next wizard warning, and the end of the warnings.
void showWizardWarning();
void hideWizard();
/// Plays the result of the PVP battle just fought.
[[nodiscard]] eng::Task<> showPVPAnim(game::BattleStateRecord battleState);
[[nodiscard]] eng::Task<> showKillStreak(bool noSound);
void hideKillStreak();

/// A question of the map is open (the map is switched off meanwhile).
bool popupShowing();
void setPopupShowing(bool on);

}  // namespace FloorMap
