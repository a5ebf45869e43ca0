#pragma once
// The leave and enter actions of the mission road: the mission lists, the
// tower map, combat and the treasure room. Combat, the treasure room and
// the way back to the map are built under a covering transition, in the
// transition's own task, after the screen change has ended.

#include <string>
#include <string_view>

#include "native/Task.h"

namespace MissionRoad {

/// "Tower", "Combat", "Treasure", "FloorSelect" and "FloorSelect_" targets.
bool owns(std::string_view menu);
/// The leave actions of the current menu; false when the change ended in
/// them (the way back from combat to the map records "Tower" itself).
[[nodiscard]] eng::Task<bool> leave(std::string& target);
/// The enter actions of the target; gives the name to record.
[[nodiscard]] eng::Task<std::string> enter(std::string target);

/// The mission's combat background ("bg_" and its two-digit tile set).
void combatBackground();

/// The versus card's texts: a smaller scale for longer texts and for more
/// capitals, never below `kMinVersusTextScale`; each is also fitted to
/// `kVersusTextWidth`. An empty text is drawn at full scale.
inline constexpr double kMinVersusTextScale = 0.4;
inline constexpr double kVersusTextWidth = 300;
double versusTextScale(std::string_view text);

/// The mission type a list target names; none read gives `fallback`.
int listType(std::string_view target, int fallback);

}  // namespace MissionRoad
