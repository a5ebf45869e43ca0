#pragma once
// The floor map of a mission.

#include <string>

#include "native/Pvp.h"
#include "native/Task.h"

namespace FloorMap {

[[nodiscard]] eng::Task<> show();
[[nodiscard]] eng::Task<> hide();
/// The tiles stop taking touches; with `hideMap` the map is hidden too.
void disable(bool hideMap = true);
/// With `showOnly` the map's objects show again, without it the tiles take
/// touches again.
void enable(bool showOnly = true);
/// The floor-map words of "FLOORMAP" commands.
[[nodiscard]] eng::Task<> handleMessage(std::string word);
void showFloorNumber();
[[nodiscard]] eng::Task<> collectLoot();
/// A question of the map is open (the map is switched off meanwhile).
/// Redraws the map and the player's state, movement animated with `animate`.
[[nodiscard]] eng::Task<> update(bool animate);
/// Offers to complete the mission or climb the floor when either is due.
[[nodiscard]] eng::Task<> checkComplete();
/// The victory or defeat animation of a PVP battle; waits for it.
[[nodiscard]] eng::Task<> showPVPAnim(game::BattleStateRecord battleState);
bool popupShowing();
void setPopupShowing(bool on);

}  // namespace FloorMap
