#pragma once
// The paper doll: the equipment of one loadout as eight slot frames (head,
// neck, chest, ring, legs, weapon, feet, shield), each an item tile over a
// silhouette naming the slot, closing and opening again when its content
// changes. A tap on a slot goes to the native layer (`slotSelected`), a tap
// on an item to `itemSelected`; the doll itself opens nothing.

#include <array>
#include <memory>
#include <string>

#include "native/GameArmory.h"
#include "native/GameLoadouts.h"
#include "native/Scene.h"
#include "native/Task.h"

class Button;
class InventoryItem;

class Character {
  public:
    struct Slot {
        eng::AEAnim frame;
        std::string kind;  // "gold_lg" or "gold_sm"
        eng::Sprite silhouette;
        std::shared_ptr<Button> touch;
        std::shared_ptr<InventoryItem> tile;
        bool isOpen = true;
    };

    /// Builds the frames, silhouettes, zones and empty tiles; fills nothing
    /// (the caller follows with `refresh(true)`).
    static std::shared_ptr<Character> New(game::LoadoutRecord loadout, eng::GameObject parent,
                                          std::string layer, double priority, double x, double y);

    eng::GameObject gameobject;  // "CharacterPage"
    game::LoadoutRecord loadout;
    /// After a later refresh: whether a frame closed.
    bool hasOne = false;
    std::array<Slot, game::kLoadoutSlots> slots;

    /// Brings the tiles in line with the loadout. With `init` at once; else a
    /// changed slot closes, the doll waits 0.5 s, loads and opens it again.
    [[nodiscard]] eng::Task<> refresh(bool init = false);
};
