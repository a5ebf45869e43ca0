#pragma once
// The stand-in game layer's backpack of a running mission (the belt): the
// items the player carries besides the worn ones, place by place. Equipping
// a belt item during the mission swaps it with the item worn in its slot;
// taking a worn item off puts it into the first free place. Part of
// `GameState` as `stash`.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "native/GameArmory.h"
#include "native/standin/game/Parse.h"

namespace standin {

struct ArmoryItem;

struct StashState {
    /// Item ids by belt place; 0 or below: an empty place.
    std::vector<int> belt;
    KeyResult set(std::string_view key, const ValueReader& read);
};

const std::vector<std::pair<std::string, std::string>>& stashStateKeys();

/// `getItems` ("BELT"): the belt in place order, a null item for an empty place.
game::NativeList beltItems();
/// The chooser's "SLOT_BELT" category: an item carried besides the worn ones,
/// of the slot when one is given, and in the belt while a mission has one.
bool beltOffers(const ArmoryItem& item, int slot);
/// The belt's side of an item put on (`newId`) in place of `oldId` (-1: none).
void beltOnWorn(int oldId, int newId);

}  // namespace standin
