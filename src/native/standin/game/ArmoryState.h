#pragma once
// The stand-in game layer's arsenal (GameArmory.h): the player's items with
// their marks, attack skills, passives and gear sets, and how the storage
// purchase answers. Part of `GameState` as `armory`.

#include <array>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "native/GameArmory.h"
#include "native/standin/game/Parse.h"

namespace standin {

struct ArmoryItem {
    int id = 0;
    int kind = 0;  // the item's kind, what fuse components name
    std::string name = "Item";
    int slot = game::ItemSlot_HEAD;
    int rarity = 0;
    int damageType = 0;
    int level = 1;
    int maxLevel = 10;
    double str = 0, con = 0, dex = 0;
    double bonusStr = 0, bonusCon = 0, bonusDex = 0;
    std::array<double, 6> block{};
    std::array<double, 6> attack{};
    int passive = 0, passive2 = 0;
    int gearSet = 0;
    double points = 1;
    std::vector<int> fuse;  // component kinds
    std::string sprite;     // empty: "item_" + kind
    bool equipped = false;
    bool favourite = false;
    bool isNew = false;
    bool marked = false;  // for dismantling
    int dismantleType = 1;
    std::vector<std::string> loadouts;  // names of the loadouts holding it
    bool canEquip = true;
};

struct ArmorySkill {
    int id = 0;
    int slot = 0;  // attack slot 0..2 it suits
    double cooldown = 0;
};

struct ArmoryState {
    std::vector<ArmoryItem> items;  // in arsenal order
    std::vector<ArmorySkill> skills;
    std::map<int, game::PassiveAbilityRecord> passives;
    std::map<int, std::vector<game::GearSetPassiveRecord>> gearSets;
    std::set<int> viewedKinds;
    std::map<int, std::string> kindSprites;
    int lastSelected = -1;
    bool firstFuseSeen = false;
    std::string itemSort = "ALL";
    std::string skillSort = "ALL";
    int nextTween = 0;
    std::map<int, std::uint64_t> tweens;  // handle -> object
    /// How the next storage purchases end in the store: true bought, false
    /// cancelled; when empty, bought.
    std::deque<bool> storeAnswers;
    /// Places a storage purchase adds.
    int storageStep = 25;
    /// Whether the next batch dismantle succeeds.
    bool dismantleSucceeds = true;
    /// Display items made by `createItem`, outside the arsenal, by id.
    std::map<int, ArmoryItem> created;
    int nextCreatedId = 1000000;

    /// The item with the id, or null; a lookup by an index of ids, as tiles
    /// read their item on every query.
    ArmoryItem* find(int id);
    const ArmoryItem* find(int id) const;
    /// After items are added or taken out.
    void itemsChanged() { index_.clear(); }
    /// Between `dismantleItems` and `finishDismantle`: the items the tiles
    /// take out one by one are gone for `find` at once and leave `items` in
    /// one pass when the run ends, so a batch costs what the arsenal holds,
    /// not that times the batch.
    bool batch = false;
    std::unordered_set<int> doomed;
    /// Takes the doomed items out of `items`.
    void flushRemovals();
    /// `n` items of every slot, rarity and damage type; capacity n.
    void fill(int n);
    KeyResult set(std::string_view key, const ValueReader& read);

  private:
    bool setItem(const ValueReader& read);
    // Positions in `items` by id; rebuilt when the list changed size or a
    // position went stale (an item erased before it).
    std::unordered_map<int, std::size_t> index_;
};

const std::vector<std::pair<std::string, std::string>>& armoryStateKeys();

/// The native layer's side of an item put on (`itemId`) or taken off (-1)
/// in a slot: the loadout in use holds it, and `MsgEquipmentUpdate`
/// (`refresh` true) goes out.
void itemWorn(int slot, int itemId);

/// The store's side of `storeBuyItem` for the storage upgrade.
void armoryStoreBuy(std::string_view product);

}  // namespace standin
