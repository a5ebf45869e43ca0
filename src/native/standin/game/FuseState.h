#pragma once
// The stand-in game layer's forge (GameArmory.h, fusing): how `fuseItems`
// answers and what the new item may do. The items themselves are the
// arsenal's (`ArmoryState`). Part of `GameState` as `fuse`.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "native/standin/game/Parse.h"

namespace standin {

struct ArmoryItem;

struct FuseState {
    /// `fuseItems` answers on the next frame; off: the script or test posts
    /// `MsgFuseItemCreated` itself (the fused items are still made).
    bool answer = true;
    /// Whether the item a fuse makes can be equipped (`canEquip`).
    bool newItemCanEquip = true;

    KeyResult set(std::string_view key, const ValueReader& read);
};

const std::vector<std::pair<std::string, std::string>>& fuseStateKeys();

/// Whether the item belongs to one of the forge's categories of `getItems`;
/// empty when the category is none of them.
std::optional<bool> inFuseCategory(const ArmoryItem& item, std::string_view category,
                                   std::string_view param);

}  // namespace standin
