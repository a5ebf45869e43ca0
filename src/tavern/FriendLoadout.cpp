/*
 * Turns an item-list text into a centred row of untouchable tiles and lays a tooltip over each
 * one. The number of items sets the spacing and scale, from which each tile's position follows. An
 * empty list builds nothing.
 */
#include "tavern/FriendLoadout.h"

#include <string_view>

#include "armory/InventoryItem.h"
#include "native/GameArmory.h"
#include "native/GameTavern.h"
#include "ui/Color.h"
#include "ui/ToolTip.h"
#include "ui/Utils.h"

namespace FriendLoadout {
namespace {
/// The colour of a damage type's name; 6 is taken as demonic too.
std::string_view damageColour(int type) {
    // Types outside 0 to 6 fall back to the default colour, so an unfamiliar value still gives a
    // valid colour tag.
    switch (type) {
        case 0:
            return Color::SLASHING;
        case 1:
            return Color::CRUSHING;
        case 2:
            return Color::BURNING;
        case 3:
            return Color::CAUSTIC;
        case 4:
            return Color::RADIANT;
        case 5:
        case 6:
            return Color::DEMONIC;
        default:
            return Color::DEFAULT;
    }
}
}  // namespace

void build(eng::GameObject parent, const std::string& loadout, double top, double width,
           const std::string& layer, double priority) {
    const game::NativeList items = game::getItemsFromList(loadout);
    const double n = double(items.size());
    // Eight tiles, a full loadout, stand a little closer.
    const double cell = items.size() == 8 ? 62 : 68;
    const double scale = items.size() == 8 ? 0.45 : 0.5;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const game::Item& item = items[i];
        // Centres the row on the parent's x = 0: three tiles at 68 stand at -68, 0 and 68.
        const double x = -n * cell / 2 + cell / 2 + double(i) * cell;
        const double y = top + cell * scale;
        InventoryItem::Params params;
        params.disableStats = true;
        params.noTouch = true;
        params.inheritAlpha = true;
        auto tile = InventoryItem::New(item, layer, priority, parent, x, y, scale, params);
        if (tile && tile->gameobject) tile->gameobject.setTag("FriendLoadoutTile");
        ToolTip::Options hint;
        // A rarity of 0 shows one star.
        hint.stars = item.getRarity() + 1;
        // The given width limits only the hint's text; it does not shrink the row of tiles.
        hint.maxWidth = 0.8 * width;
        hint.centered = 0;
        // The name is passed through PlainText before it is set inside the colour tag. The hint's
        // area is one full cell, so neighbouring hints meet without overlapping.
        ToolTip::New("<c=#" + std::string(damageColour(item.getStats().damage_type)) + ">" +
                         Utils::PlainText(item.getDisplayName()) + "</c>",
                     8, parent, x, y, cell, cell, layer, layer, hint);
    }
}

}  // namespace FriendLoadout
