#pragma once
// The body of every item description: the name in its damage type's colour,
// rarity stars, the slot, the item's tile, passives, gear-set bonuses, block
// and damage bonuses, the three attributes compared with the item worn in
// the same slot, equip points and level, and the items it fuses with. No
// frame: the item popup clips and scrolls it, the item view slides it in;
// both read `height` to size their frames. Built at once; never waits.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "native/GameArmory.h"
#include "native/Scene.h"
#include "native/Task.h"

class InventoryItem;
class PlayerStat;

struct ItemInfoOptions {
    /// A pure view: no comparison cycle, equip points never red.
    bool itemView = false;
};

class ItemInfo : public std::enable_shared_from_this<ItemInfo> {
  public:
    using Options = ItemInfoOptions;

    static std::shared_ptr<ItemInfo> New(game::Item item, eng::GameObject parent, std::string layer,
                                         double priority, Options options = {});

    struct Attribute {
        std::shared_ptr<PlayerStat> stat;
        /// The value, and while the item is not equipped its comparison.
        std::vector<std::string> texts;
        std::size_t cursor = 0;
    };

    eng::GameObject gameobject;  // "ItemInfo"
    std::string layer;
    double priority = 0;
    double height = 0;
    std::shared_ptr<InventoryItem> inventoryItem;
    eng::GameObject statusObj;  // "ItemInfostatusObj": the attribute values
    /// Strength, constitution, dexterity; none for materials and altar items.
    std::vector<Attribute> attributes;
    /// The description rows, in order (tests read them).
    std::vector<eng::TextRaster> rows;

    void fav();
    void unfav();

  private:
    static eng::Task<> cycle(std::weak_ptr<ItemInfo> self);
};
