#pragma once
// The stand-in game layer's forge (GameArmory.h, fusing): how `fuseItems`
// answers and what the new item may do. The items themselves are the
// arsenal's (`ArmoryState`). Part of `GameState` as `fuse`.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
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

/// The categories "FUSE_READY_ITEM" and "FUSE_READY_MATERIAL" for a whole
/// query at once: the arsenal's materials by kind and the kinds the items
/// at their highest level take, gathered in one pass, so a query costs what
/// the arsenal holds rather than its square.
class FuseReadyIndex {
  public:
    FuseReadyIndex();
    /// An item with a material to fuse with, or a material an item takes.
    bool ready(const ArmoryItem& item) const;

  private:
    std::unordered_multimap<int, int> materials_;  // kind -> id
    std::unordered_set<int> wanted_;               // kinds
};

}  // namespace standin
