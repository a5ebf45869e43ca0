// The stand-in game layer's forge: which items fuse with which, and the
// fusion itself. An item at its highest level fuses with a material of one
// of its component kinds; both go, and a new item of the same slot and
// damage type, one rarity up, takes their place.

#include <algorithm>

#include "native/GameArmory.h"
#include "native/standin/game/ArmoryState.h"
#include "native/standin/game/FuseState.h"
#include "native/standin/game/GameState.h"
#include "native/standin/scene/Engine.h"

namespace standin {

namespace {

// The forge's graphics, at the sizes the layouts are drawn for.
const bool kForgeGraphics = [] {
    setImageSize("fuse_frame", 440, 350);
    setImageSize("fuse_frame_bg", 420, 330);
    setImageSize("btn_fuse", 260, 90);
    setImageSize("btn_fuse_over", 260, 90);
    setImageAnim("xml_bin/anim_fuse_bg.bin", "background", 4, true, 640, 1136);
    setImageAnim("xml_bin/anim_fuse_bg.bin", "fuse", 2.5, false, 640, 1136);
    return true;
}();

bool isMaterial(const ArmoryItem& i) {
    return i.slot == game::ItemSlot_MATERIAL;
}
bool listsKind(const ArmoryItem& item, int kind) {
    return std::find(item.fuse.begin(), item.fuse.end(), kind) != item.fuse.end();
}
/// The item fuses with the material: the item is at its highest level and
/// names the material's kind among its components.
bool fuses(const ArmoryItem& item, const ArmoryItem& material) {
    return item.id != material.id && isMaterial(material) && !isMaterial(item) &&
           item.slot != game::ItemSlot_DUST && item.level >= item.maxLevel &&
           listsKind(item, material.kind);
}
bool fusesWithAny(const ArmoryItem& item, bool asMaterial) {
    for (const ArmoryItem& o : gameState().armory.items) {
        if (asMaterial ? fuses(o, item) : fuses(item, o)) return true;
    }
    return false;
}

}  // namespace

FuseReadyIndex::FuseReadyIndex() {
    for (const ArmoryItem& o : gameState().armory.items) {
        if (isMaterial(o)) materials_.emplace(o.kind, o.id);
    }
    for (const ArmoryItem& o : gameState().armory.items) {
        if (isMaterial(o) || o.slot == game::ItemSlot_DUST || o.level < o.maxLevel) continue;
        wanted_.insert(o.fuse.begin(), o.fuse.end());
    }
}

bool FuseReadyIndex::ready(const ArmoryItem& i) const {
    if (isMaterial(i)) return wanted_.count(i.kind) > 0;
    if (i.slot == game::ItemSlot_DUST || i.level < i.maxLevel) return false;
    for (int kind : i.fuse) {
        // A material of that kind other than the item itself.
        auto [from, to] = materials_.equal_range(kind);
        for (auto it = from; it != to; ++it) {
            if (it->second != i.id) return true;
        }
    }
    return false;
}

std::optional<bool> inFuseCategory(const ArmoryItem& i, std::string_view cat,
                                   std::string_view param) {
    if (cat == "FUSE_READY_ITEM") return fusesWithAny(i, false);
    if (cat == "FUSE_READY_MATERIAL") return isMaterial(i) && fusesWithAny(i, true);
    if (cat != "ITEM_FUSE_COMPONENT" && cat != "FUSE_ITEM_COMPONENT") return std::nullopt;
    int id = -1;
    const ArmoryItem* other = parseWhole(param, id) ? gameState().armory.find(id) : nullptr;
    if (!other) return false;
    // The materials the given item names, whatever its level; the items,
    // ready to fuse, that name the given material.
    if (cat == "ITEM_FUSE_COMPONENT") return isMaterial(i) && listsKind(*other, i.kind);
    return fuses(i, *other);
}

const std::vector<std::pair<std::string, std::string>>& fuseStateKeys() {
    static const std::vector<std::pair<std::string, std::string>> keys = {
        {"fuse-answer auto|manual",
         "`fuseItems` answers `MsgFuseItemCreated` on the next frame, or leaves it to `post`"},
        {"fuse-can-equip on|off", "whether the item a fuse makes can be equipped"},
    };
    return keys;
}

KeyResult FuseState::set(std::string_view key, const ValueReader& read) {
    if (key == "fuse-answer") {
        if (read.value == "auto" || read.value == "manual") {
            answer = read.value == "auto";
            return true;
        }
        return read.fail("fuse-answer takes auto or manual");
    }
    if (key == "fuse-can-equip") return read.flag(newItemCanEquip);
    return std::nullopt;
}

}  // namespace standin

namespace game {

using standin::ArmoryItem;
using standin::gameState;

bool hasItemsToFuse() {
    for (const ArmoryItem& i : gameState().armory.items) {
        if (standin::fusesWithAny(i, false)) return true;
    }
    return false;
}

void fuseItems(const Item& item, const Item& material) {
    gameState().record("fuseItems", item.getID(), material.getID());
    standin::ArmoryState& a = gameState().armory;
    const ArmoryItem* base = a.find(item.getID());
    const ArmoryItem* with = a.find(material.getID());
    // Two distinct items are fused; anything else the native layer turns
    // down without an answer.
    if (!base || !with || base == with) return;
    ArmoryItem made = *base;
    int top = 0;
    for (const ArmoryItem& i : a.items) top = std::max(top, i.id);
    made.id = top + 1;
    made.kind = base->kind + 1000;
    made.name = base->name + "+";
    made.rarity = std::min(5, base->rarity + 1);
    made.level = 1;
    made.str += with->str;
    made.con += with->con;
    made.dex += with->dex;
    made.points += 1;
    made.fuse.clear();
    made.equipped = made.favourite = made.marked = false;
    made.isNew = true;
    made.loadouts.clear();
    made.canEquip = gameState().fuse.newItemCanEquip;
    const int gone[] = {base->id, with->id};
    std::erase_if(a.items,
                  [&gone](const ArmoryItem& i) { return i.id == gone[0] || i.id == gone[1]; });
    a.items.push_back(std::move(made));
    a.itemsChanged();
    gameState().hud.invSize = int(a.items.size());
    if (!gameState().fuse.answer) return;
    standin::Engine::get().postNextFrame(
        gameState().receiverId, eng::Message(eng::MsgType::FuseItemCreated).set("id", top + 1));
}

}  // namespace game
