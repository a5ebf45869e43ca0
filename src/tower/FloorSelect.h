#pragma once
// The mission lists: the missions of one type as a vertical, scrolled list
// of rows and folders between the HUD bars, and the choice of a mission on
// the road to the loadout screen. For the PVP type the arena list shows
// instead. The list itself arrives with "POPULATE" "MISSIONS", which the
// native layer sends after `show` asked for it; once a list (or the locked
// message, or the arena) is in place the screen queues the game-object
// event "FLOORSELECT_POPULATED".

#include <memory>
#include <vector>

#include "native/GameMissions.h"
#include "native/Task.h"

class FloorSelectButton;

namespace FloorSelect {

/// The list's mission types, as the native constants number them.
namespace MissionType {
inline constexpr int UNKNOWN = game::Mission_UNKNOWN;
inline constexpr int TOWER = game::Mission_TOWER;
inline constexpr int WEEKLY = game::Mission_WEEKLY;
inline constexpr int BONUS = game::Mission_BONUS;
inline constexpr int TUTORIAL = game::Mission_TUTORIAL;
inline constexpr int HEROIC = game::Mission_HEROIC;
inline constexpr int PVP = game::Mission_PVP;
}  // namespace MissionType

// Fixed numbers of the layout.
inline constexpr double kFirstRowY = 355;
inline constexpr double kRowSpacing = 165;
inline constexpr double kScrollExtra = 250;
inline constexpr double kClipTop = 150;

/// Builds the screen for the type (0: the type shown last) and asks the
/// native layer for its list; returns once the screen is built.
[[nodiscard]] eng::Task<> show(int missionType);
/// Slides the rows out and removes the screen, or hides the arena list.
/// With `removeInTask` the objects go from a task of their own.
[[nodiscard]] eng::Task<> hide(bool removeInTask = false);
/// Replaces the rows by the native list of the type shown; returns after
/// the rows have slid in.
[[nodiscard]] eng::Task<> populateList();
/// Selects the mission natively and goes on to the loadout screen, the
/// never-affordable notice or the action-point purchase.
/// With `training`, the run is marked as training on every way to the loadouts.
[[nodiscard]] eng::Task<> floorSelected(int missionType, int missionId, bool training = false);
/// The checks before a mission starts that need no content download (the
/// arsenal limit, the expiry), then `floorSelected`; the arena's entries use it.
[[nodiscard]] eng::Task<> chooseMission(game::Mission mission);
/// Slides the current rows out and removes them.
[[nodiscard]] eng::Task<> hideItems();

/// The type of the list shown or last shown.
int requestedList();
/// The rows and folders of the list, in creation order (a folder before its sub-rows).
const std::vector<std::shared_ptr<FloorSelectButton>>& floorButtons();
/// The list height the last population computed.
double listHeight();

}  // namespace FloorSelect
