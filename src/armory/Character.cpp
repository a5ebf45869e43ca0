/*
 * Draws the equipment of one loadout and keeps its tiles equal to it. Construction walks a table
 * of slot positions and builds a frame, silhouette, touch zone and empty tile per row; taps on the
 * zones go out as native slot messages. A refresh compares the item in each tile with the loadout,
 * so the tiles themselves are the record of what was shown last. Changed frames close, wait, load
 * and reopen.
 */
#include "armory/Character.h"

#include "armory/InventoryItem.h"
#include "native/Game.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"

using eng::GameObject;
using eng::Task;

namespace {
constexpr const char* kSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr const char* kAnimFile = "xml_bin/anim_item.bin";

// `frameOffset` is taken off the priority passed to `New`: with 50, the head frame gets 41 and the
// feet frame 38.
struct SlotDef {
    int slot;
    const char* kind;
    const char* word;
    double x, y, scale, bgScale, frameOffset;
};
constexpr SlotDef kSlots[] = {
    {game::ItemSlot_HEAD, "gold_lg", "head", 0, -150, 1, 0.65, 9},
    {game::ItemSlot_NECKLACE, "gold_sm", "necklace", -110, -134, 0.7, 0.45, 9},
    {game::ItemSlot_CHEST, "gold_lg", "chest", 0, -23, 1, 0.65, 10},
    {game::ItemSlot_RING, "gold_sm", "ring", -110, -7, 0.7, 0.45, 10},
    {game::ItemSlot_LEGS, "gold_lg", "pants", 0, 104, 1, 0.65, 11},
    {game::ItemSlot_WEAPON, "gold_lg", "weapon", -127, 104, 1, 0.65, 11},
    {game::ItemSlot_FEET, "gold_lg", "feet", 0, 231, 1, 0.65, 12},
    {game::ItemSlot_SHIELD, "gold_lg", "shield", -127, 231, 1, 0.65, 12},
};

/// Whether the tile shows another item than the slot holds.
bool differs(const InventoryItem& tile, const game::Item& item) {
    const bool tileEmpty = tile.data.isNull(), slotEmpty = item.isNull();
    // Two empty sides count as equal and one empty side as different, so ids are compared only
    // when both items exist.
    if (tileEmpty || slotEmpty) return tileEmpty != slotEmpty;
    return tile.data.getID() != item.getID();
}
}  // namespace

std::shared_ptr<Character> Character::New(game::LoadoutRecord loadout, GameObject parent,
                                          std::string layer, double p, double x, double y) {
    auto self = std::make_shared<Character>();
    self->loadout = loadout;
    self->gameobject = eng::GetGameWorld().createGameObject();
    self->gameobject.setTag("CharacterPage");
    self->gameobject.setParent(parent);
    self->gameobject.setPos(x, y);
    for (const SlotDef& d : kSlots) {
        // Stored by slot number, not by table row: `refresh` walks the numbers and dereferences
        // each tile, so a slot without a row would leave a null pointer there.
        Slot& s = self->slots[std::size_t(d.slot)];
        s.kind = d.kind;
        GameObject holder = eng::GetGameWorld().createGameObject();
        holder.setParent(self->gameobject);
        holder.setPos(d.x, d.y);
        s.silhouette = holder.addSpriteFrame(kSheet, std::string("inventory_silouette_") + d.word);
        s.silhouette.SetLayerByName(layer);
        s.silhouette.SetPriority(p);
        s.frame = holder.addAEAnim(kAnimFile, s.kind + "_idle");
        s.frame.SetLayerByName(layer);
        s.frame.SetPriority(p - d.frameOffset);
        s.touch =
            Button::zone(layer, p - 1, holder, 0, 0, s.frame.width() - 20, s.frame.height() - 20);
        const int slot = d.slot;
        s.touch->onTouchDown = []() -> Task<> {
            game::playSfx("audio/sfx/menu_click_01.wav");
            co_return;
        };
        s.touch->onTouchUp = [slot](bool) -> Task<> {
            game::slotSelected(slot);
            co_return;
        };
        InventoryItem::Params params;
        params.itemOnly = true;
        params.buttonMode = true;
        params.bgScale = d.bgScale;
        s.tile = InventoryItem::New(game::Item(), layer, p - 1, holder, 0, 0, d.scale, params);
    }
    return self;
}

Task<> Character::refresh(bool init) {
    GameObject root = gameobject;
    if (!init) {
        hasOne = false;
        for (int i = 0; i < game::kLoadoutSlots; ++i) {
            Slot& s = slots[std::size_t(i)];
            // A changed slot that is already closed is passed over here; the second pass loads and
            // opens it.
            if (!differs(*s.tile, loadout.getItemInSlot(i)) || !s.isOpen) continue;
            s.frame.play(s.kind + "_close");
            s.isOpen = false;
            hasOne = true;
        }
        if (hasOne) {
            game::playSfx("audio/sfx/item_close.wav");
            co_await ActionHelper::wait(root, 0.5);
            // The doll may be gone after the wait, so the local handle is tested before any member
            // is touched again.
            if (!root.alive()) co_return;
        }
    }
    bool opened = false;
    for (int i = 0; i < game::kLoadoutSlots; ++i) {
        Slot& s = slots[std::size_t(i)];
        // Asked again after the wait, so a slot that changed in the meantime is loaded too,
        // without having closed first.
        const game::Item item = loadout.getItemInSlot(i);
        if (differs(*s.tile, item)) s.tile->load(item);
        // Slots start out open, so the first fill loads the tiles without playing an opening.
        if (!s.isOpen) {
            s.frame.play(s.kind + "_open");
            s.isOpen = true;
            opened = true;
        }
    }
    if (!init && opened) game::playSfx("audio/sfx/item_open.wav");
}
