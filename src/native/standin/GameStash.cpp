// The stand-in game layer for the paper doll and the in-mission stash: the
// items in a loadout's slots, and the graphics of the doll's frames and
// silhouettes and of the backpack's frames.

#include <string>

#include "native/GameArmory.h"
#include "native/GameFlow.h"
#include "native/standin/Engine.h"

namespace standin {

namespace {

const bool kStashGraphics = [] {
    for (const char* a : {"_idle", "_open", "_close"}) {
        setImageAnim("xml_bin/anim_item.bin", std::string("gold_lg") + a, 0.3, false, 170, 170);
        setImageAnim("xml_bin/anim_item.bin", std::string("gold_sm") + a, 0.3, false, 120, 120);
        setImageAnim("xml_bin/anim_item.bin", std::string("backpack") + a, 0.3, false, 110, 110);
    }
    for (const char* w : {"head", "necklace", "chest", "ring", "pants", "weapon", "feet", "shield"})
        setImageSize(std::string("inventory_silouette_") + w, 120, 120);
    setImageSize("inventory_item_base", 110, 110);
    return true;
}();

}  // namespace

}  // namespace standin

namespace game {

Item LoadoutRecord::getItemInSlot(int slot) const {
    const int id = itemIdInSlot(slot);
    return id < 0 ? Item() : Item(id);
}

}  // namespace game
