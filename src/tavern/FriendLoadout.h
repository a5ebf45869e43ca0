#pragma once
// A friend's last loadout as a row of small item tiles, each with a hint
// naming the item in its damage type's colour.

#include <string>

#include "native/Scene.h"

namespace FriendLoadout {

/// Lays the tiles of the item-list text `loadout` out under `parent`, the
/// row's top at `top`, centred in `width`.
void build(eng::GameObject parent, const std::string& loadout, double top, double width,
           const std::string& layer, double priority);

}  // namespace FriendLoadout
