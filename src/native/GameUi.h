#pragma once
// What the UI kit's bubbles read of the native layer: the menu scale, and
// the mission keys the tooltips of the tower list.

#include <string>
#include <string_view>
#include <vector>

namespace game {

/// The factor every menu graphic is scaled by on this screen.
double menuScale();
/// True while a mission's floor map (or its combat) runs.
bool inTower();

/// The item ids of the current mission's keys: with `which` "all", every
/// key of the mission; with "" and `collected` true, those collected so far.
std::vector<int> getMissionKeys(std::string_view which, bool collected = false);
/// Whether the player has found the item on this mission.
bool playerFoundItem(int itemId);
/// The kind of key an item is ("gold", "silver", ...): its sprite suffix.
std::string getKeyForItem(int itemId);

}  // namespace game
