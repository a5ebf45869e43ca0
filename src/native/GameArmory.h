#pragma once
// What the armory's tiles, lists, panels and popups ask of the native game
// layer: the player's items (the arsenal) and attack skills, their marks
// (new, favourite, equipped, marked for dismantling), loadout membership,
// fuse partners, passives and gear sets, the last item chosen, the batch
// dismantle and the selections it echoes back as messages.
//
// Items belong to the native layer. `Item` is a handle, like the scene's:
// it names an item by id and reads the native record on every call, so a
// tile sees the marks the native layer keeps; a handle to an item that is
// gone (or the null handle) answers `isNull` and gives defaults.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "native/Game.h"
#include "native/GameHud.h"

namespace game {

// Equipment slots (`getSlot`, `getItemInSlot`, `unequipItemInSlot`).
enum ItemSlot {
    ItemSlot_HEAD = 0,
    ItemSlot_CHEST = 1,
    ItemSlot_LEGS = 2,
    ItemSlot_FEET = 3,
    ItemSlot_RING = 4,
    ItemSlot_NECKLACE = 5,
    ItemSlot_WEAPON = 6,
    ItemSlot_SHIELD = 7,
    ItemSlot_MATERIAL = 8,
    ItemSlot_DUST = 9,
    ItemSlot_ALTAR = 10,
};
inline constexpr int ItemSlot_COUNT = 11;

// Rarities (`getRarity`): common 0 ... ultimate 5.
inline constexpr int Item_MYTHICAL = 3;

/// An item's attributes and its damage type (0 slashing ... 5 demonic).
struct StatsRecord {
    double str = 0;
    double con = 0;
    double dex = 0;
    int damage_type = 0;
};

/// Block and attack bonus per damage type.
struct ItemStatsRecord {
    std::array<double, 6> def{};
    std::array<double, 6> atk{};
    double getDef(int damageType) const;
    double getAtk(int damageType) const;
};

/// A passive ability of the game's data; `id` 1 or less: none.
struct PassiveAbilityRecord {
    int id = 0;
    std::string name;  // internal name; may hold "SKILL_" and a skill id
    bool does_stack = true;
};

/// One bonus of a gear set.
struct GearSetPassiveRecord {
    int id = 0;  // the passive ability behind it
    int set_pieces_needed = 0;
    std::string title_textID;
    std::string name_textID;
    bool active = false;
};

class Item {
  public:
    Item() = default;
    explicit Item(int id) : id_(id) {}

    /// No such item (the null handle, an empty slot, an item gone).
    bool isNull() const;
    int getID() const { return id_; }
    bool operator==(const Item& o) const { return id_ == o.id_; }

    /// The tag-safe internal name (`displayName_`).
    std::string displayName() const;
    /// The name shown to the player.
    std::string getDisplayName() const;
    StatsRecord getStats() const;
    StatsRecord getBonusStats() const;
    /// The block and attack bonuses (the record's `stats`).
    ItemStatsRecord stats() const;
    /// The picture's path; `large` the reveal's big picture.
    std::string getFullSpriteName(bool large = false) const;
    int getRarity() const;
    int getSlot() const;
    int getLevel() const;
    int getMaxLevel() const;
    bool isMaxLevel() const;
    bool isDust() const;
    bool isMaterial() const;
    bool isAltarItem() const;
    bool isWeapon() const;
    bool getEquippedStatus() const;
    /// The value of the sort last asked of `getItems`, as text.
    std::string getSortedStatVal() const;
    /// The native mark for the batch dismantle.
    bool dismantle() const;
    /// The size of its explosion: 1 small, 2 medium, 3 large.
    int dismantleType() const;
    PassiveAbilityRecord getPassiveAbility() const;
    PassiveAbilityRecord getSecondaryPassiveAbility() const;
    /// 0: none.
    int getGearSetID() const;
    double getLootPoints() const;
    /// The kind ids of the items it fuses with.
    std::vector<int> getFuseComponents() const;
    /// The dust that raises it from its level to `level` (0 at or below it).
    double getDustToLevelUp(int level) const;

  private:
    int id_ = -1;
};

using NativeList = std::vector<Item>;

// Selections, echoed as messages on `receiver()`: `MsgItemSelected` (`id`,
// `id_s`); skills and attack slots: GameHud.h.
void itemSelected(int itemId);
/// `MsgCategorySelected` of a dropdown's choice (`id`, `cid`).
eng::Message MsgCategorySelected(std::string_view id, int cid);

// Marks.
bool isNewItemId(int itemId);
void removeNewItemId(int itemId);
bool itemIsFavorite(int itemId);
void itemSetFavorite(int itemId, bool favourite);
bool canEquip(const Item& item);
bool itemIsInALoadout(int itemId);
/// The names of the loadouts holding it, for a text.
std::string getLoadoutsItemIsIn(int itemId);
void removeItemFromLoudouts(int itemId);
void equipItem(int itemId);
void unequipItem(int itemId);
void unequipItemInSlot(int slot);
/// The item worn in a slot; `isNull` for an empty one.
Item getItemInSlot(int slot);
/// A display item of a kind at a level (capped at the kind's highest), not
/// in the arsenal: what a news text shows.
Item createItem(int kindId, int level);

// Lists. Category, parameter and sort are the native layer's words.
NativeList getItems(std::string_view category, std::string_view param,
                    std::string_view sort = "ALL", bool showMaterials = true);
std::vector<SkillRecord> getSkills(std::string_view category, std::string_view param,
                                   std::string_view sort = "ALL");
/// A skill's value for the sort last asked of `getSkills`.
std::string getSortedStat(const SkillRecord& skill);
int getLastItemSelectedId();
void setLastItemSelectedId(int itemId);

// Dismantling: `dismantleItem` marks, `dismantleItems` dismantles the marked
// ones and answers `MsgDismantleVerified` (`success`).
void dismantleItem(int itemId, bool marked);
void clearItemDismantleFlags();
void dismantleItems();
void finishDismantle();
void abortDismantle();
void removeItemFromInventory(int itemId);

/// The equip points the worn items take.
double getLootPoints();

// Dust: reinforcing spends it, recycling gives it.
/// The dust the player owns; with `recycle`, what the player would own once
/// the items marked for dismantling are gone.
double getDust(bool recycle = false);
int numItemsToDismantle();
/// The dust the marked items give.
double getDismantleDust();
/// The player confirmed the batch dismantle; answered by `MsgStartDismantle`.
void startDismantle();
/// Raises the item to `level`, paying its dust. True: accepted, and
/// `MsgItemLevelUp` (`lvl`) follows; false: refused, nothing changed.
bool reinforceItem(int itemId, int level);

// The item panel.
PlayerStatsRecord getItemSetStats(const Item& item);
std::vector<GearSetPassiveRecord> getItemGearSetPassives(int gearSetId);
PassiveAbilityRecord getPassiveAbility(int id);
/// Picture names (under "gfx/items/") of the item's fuse components, index
/// for index with `getFuseComponents`.
std::vector<std::string> getFuseComponentSprites(const Item& item);
bool itemViewed(int kindId);
bool hasItem(int kindId);
bool firstFuseSeen();
void setFirstFuseSeen(bool seen);

// Tile effects (whether the build is a debug one: GameTower.h).
/// Starts the wiggle tween on the object; gives its handle.
int wiggle(eng::GameObject object);
void killTweens(int handle);

// Attack skills of the loadout in use.
/// The combat move of attack slot 0 to 2 (`Formulas_CombatMove_Attack1` ...).
int intToCombatMove(int slot);
/// Puts the skill into the move of the loadout in use; the native layer
/// answers `MsgEquipmentUpdate` (`refresh` true).
void equipSkillById(int move, int skillId);
/// The item-slot abilities tied to a skill: each text starts with the slot's
/// digit (0 to 9) and goes on with the line to show; empty for none.
std::vector<std::string> getAbilitiesForSkill(const SkillRecord& skill);

// Fusing: an item and a material become a new item. `fuseItems` answers
// `MsgFuseItemCreated` (`id`, the new item); the forge's candidates are the
// `getItems` categories "FUSE_READY_ITEM", "FUSE_READY_MATERIAL",
// "ITEM_FUSE_COMPONENT" (an item's id: its materials) and
// "FUSE_ITEM_COMPONENT" (a material's id: the items it fuses with).
bool hasItemsToFuse();
void fuseItems(const Item& item, const Item& material);

}  // namespace game
