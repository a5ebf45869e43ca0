#pragma once
// What the UI kit reads of the native layer: the menu scale, the mission
// keys the tooltips of the tower list, the shader store that keeps one
// program per name for the whole run, and the ticker's texts per screen.

#include <string>
#include <string_view>
#include <vector>

#include "native/Scene.h"

namespace game {

/// The factor every menu graphic is scaled by on this screen.
double menuScale();
/// True while a mission's floor map (or its combat) runs.
bool inTower();

/// The item ids of the current mission's keys: with `which` "all", every
/// key of the mission; with "" and `collected` true, those collected so far;
/// with a kind ("ultimate", ...), the collected keys of that kind.
std::vector<int> getMissionKeys(std::string_view which, bool collected = false);
/// Whether the player has found the item on this mission.
bool playerFoundItem(int itemId);
/// The kind of key an item is ("gold", "silver", ...): its sprite suffix.
std::string getKeyForItem(int itemId);

/// The program stored under the name; a null program (false) when none is.
eng::ShaderProgram getShader(std::string_view name);
/// Keeps the program under the name for the rest of the run.
void putShader(std::string_view name, eng::ShaderProgram program);

/// The texts the bottom bar's ticker shows on a menu, in display order.
std::vector<std::string> getTickerMessages(std::string_view menu);

}  // namespace game
