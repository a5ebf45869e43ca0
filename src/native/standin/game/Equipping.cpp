// The stand-in game layer's answer to an item put on or taken off: the
// loadout in use takes it into its slot, and the screens hear of it; and
// the sizes of the item chooser's graphics.

#include "native/GameFlow.h"
#include "native/standin/game/ArmoryState.h"
#include "native/standin/game/GameState.h"
#include "native/standin/game/StashState.h"
#include "native/standin/scene/Engine.h"

namespace standin {

namespace {
// The item chooser's top bar: its buttons reach up to the top edge, so a
// closed list, parked above them, never shows below that edge.
const bool kChooserGraphics = [] {
    for (const char* f : {"armory_dropdown_left", "armory_dropdown_mid"}) setImageSize(f, 210, 120);
    return true;
}();
}  // namespace

void itemWorn(int slot, int itemId) {
    GameState& g = gameState();
    if (Loadout* l = g.loadouts.find(g.flow.currentLoadout.id);
        l && slot >= 0 && slot < game::kLoadoutSlots) {
        beltOnWorn(l->items[std::size_t(slot)], itemId);
        l->items[std::size_t(slot)] = itemId;
    }
    eng::Message m(eng::MsgType::EquipmentUpdate);
    m.set("refresh", true);
    Engine::get().postNextFrame(g.receiverId, std::move(m));
}

}  // namespace standin
