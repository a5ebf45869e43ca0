#pragma once
// The floor map of a mission.

#include <string>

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
bool popupShowing();
void setPopupShowing(bool on);

}  // namespace FloorMap
