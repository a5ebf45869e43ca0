// The stand-in game layer for the paper doll and the in-mission stash: the
// items in a loadout's slots, the belt of a running mission, and the
// graphics of the doll's frames and silhouettes and of the backpack.

#include <algorithm>
#include <string>

#include "native/GameArmory.h"
#include "native/GameFlow.h"
#include "native/GameLoadouts.h"
#include "native/standin/game/ArmoryState.h"
#include "native/standin/game/GameState.h"
#include "native/standin/game/StashState.h"
#include "native/standin/scene/Engine.h"

namespace standin {

namespace {

// Static initialisation runs this lambda once to register the graphics; the bool only gives the
// call somewhere to live. Whatever the two setters write to must therefore be usable that early.
const bool kStashGraphics = [] {
    for (const char* a : {"_idle", "_open", "_close"}) {
        setImageAnim("xml_bin/anim_item.bin", std::string("gold_lg") + a, 0.3, false, 170, 170);
        setImageAnim("xml_bin/anim_item.bin", std::string("gold_sm") + a, 0.3, false, 120, 120);
        setImageAnim("xml_bin/anim_item.bin", std::string("backpack") + a, 0.3, false, 110, 110);
    }
    for (const char* w : {"head", "necklace", "chest", "ring", "pants", "weapon", "feet", "shield"})
        setImageSize(std::string("inventory_silouette_") + w, 120, 120);
    setImageSize("inventory_item_base", 110, 110);
    setImageSize("inventory_bottom_frame", 640, 130);
    setImageSize("btn_recycle", 110, 90);
    setImageSize("btn_recycle_over", 110, 90);
    setImageSize("btn_recycle_icon", 50, 50);
    return true;
}();

std::vector<int>& belt() {
    return gameState().stash.belt;
}

bool inBelt(int id) {
    return std::find(belt().begin(), belt().end(), id) != belt().end();
}

}  // namespace

const std::vector<std::pair<std::string, std::string>>& stashStateKeys() {
    static const std::vector<std::pair<std::string, std::string>> keys = {
        {"belt ID,ID,...",
         "the backpack of the running mission, place by place (0: an empty place; its places: "
         "constant.BELT_SIZE, 8 at start); empty: no belt"},
    };
    return keys;
}

KeyResult StashState::set(std::string_view key, const ValueReader& read) {
    if (key != "belt") return std::nullopt;
    // Places are gathered apart, so a malformed ID leaves the old belt untouched. An empty value
    // gives no places, which the functions below take as no belt.
    std::vector<int> places;
    std::string_view rest = read.value;
    while (!rest.empty()) {
        const auto at = rest.find(',');
        int id = 0;
        if (!parseWhole(rest.substr(0, at), id)) return read.fail("belt takes ID,ID,...");
        places.push_back(id);
        // npos + 1 wraps to 0, so without this break the last ID would be read again endlessly.
        if (at == std::string_view::npos) break;
        rest.remove_prefix(at + 1);
    }
    belt = std::move(places);
    return true;
}

game::NativeList beltItems() {
    game::NativeList out;
    // An empty place still yields an item, so positions in the result match the belt's.
    for (int id : belt()) out.push_back(id > 0 ? game::Item(id) : game::Item());
    return out;
}

// A negative slot matches every slot. With no belt there is no further limit, so whatever is
// neither worn nor dust is offered.
bool beltOffers(const ArmoryItem& item, int slot) {
    if (item.equipped || item.slot == game::ItemSlot_DUST) return false;
    if (slot >= 0 && item.slot != slot) return false;
    return belt().empty() || inBelt(item.id);
}

// Trades places between a worn item and the belt: on {5,0,7}, wearing 7 instead of 3 gives
// {5,0,3}. If the new item is not in the belt, or nothing is put on, 3 takes the first empty
// place, {5,3,7}; a full belt stays as it is.
void beltOnWorn(int oldId, int newId) {
    std::vector<int>& b = belt();
    if (b.empty() || oldId == newId) return;
    const int gone = oldId > 0 ? oldId : 0;
    if (auto at = std::find(b.begin(), b.end(), newId); newId > 0 && at != b.end()) {
        *at = gone;
    } else if (gone > 0) {
        if (auto free = std::find_if(b.begin(), b.end(), [](int id) { return id <= 0; });
            free != b.end())
            *free = gone;
    }
}

}  // namespace standin

namespace game {

Item LoadoutRecord::getItemInSlot(int slot) const {
    const int id = itemIdInSlot(slot);
    // Only a negative ID is empty here, whereas the belt treats 0 as empty too.
    return id < 0 ? Item() : Item(id);
}

}  // namespace game
