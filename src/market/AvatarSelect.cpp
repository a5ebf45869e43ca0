/*
 * Builds the parts common to both hero selections. `buildFrame` creates the root and the card, and
 * its caller then adds portraits to the card; `addTorches` hangs a pair of torches on a finished
 * portrait, and `playTorches` switches both between lit and unlit loops. `layer` and `priority`
 * must be set before `buildFrame`, which reads them.
 */
#include "market/AvatarSelect.h"

#include "market/Avatar.h"
#include "native/Game.h"
#include "native/Sys.h"
#include "ui/Button.h"

namespace AvatarSelect {

namespace {
constexpr const char* kTorches = "xml_bin/anim_menu_elements.bin";
constexpr double kWidth = 750;
}  // namespace

eng::NineSlice Popup::buildFrame(std::shared_ptr<const void> record, double height, double titleTop,
                                 const std::string& zoneTag) {
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    const double p = priority;
    eng::World world = eng::GetGameWorld();
    gameobject = world.createGameObject();
    gameobject.setTag("AvatarSelectPopup");
    gameobject.setPos(sw / 2, sh / 2);
    // Ties the record's lifetime to the root. The selections rely on this when their buttons and
    // zones keep plain pointers to the record.
    g_KeepWithObject(gameobject, std::move(record));
    card = world.createGameObject();
    card.setTag("popupObj");
    card.setParent(gameobject);
    card.tickAnimsOffScreen(true);

    eng::NineSlice bg =
        card.addNineSlice("gfx/menu/nine_slice_info", kWidth, height, 300, 200, 280, 280);
    bg.SetLayerByName(layer);
    bg.SetPriority(p - 1);
    eng::TextRaster title = card.addTextRaster(game::getTextFont(), LOC("AVATAR_SELECT_TITLE"), 1,
                                               eng::TextFormat::Center);
    title.setWrapWidth(600);
    title.setAnchor(0.5, 0);
    // Measured from the card's centre: with a height of 1000 and a `titleTop` of 80, the title
    // starts at -420.
    title.setPos(0, -height / 2 + titleTop);
    title.SetLayerByName(layer);
    title.SetPriority(p - 3);
    // The zone and the dimmer hang on the root, not the card, so they keep covering the screen
    // while the card slides.
    Button::zone(layer, p, gameobject, 0, 0, sw, sh, false, zoneTag);
    eng::NineSlice dim = gameobject.addNineSlice("gfx/black", sw, sh);
    dim.SetLayerByName(layer);
    dim.SetPriority(p);
    dim.setColour({1, 1, 1, 150.0 / 255});
    return bg;
}

void addTorches(Entry& e, double dx, double dy, const std::string& anim, const std::string& layer,
                double priority) {
    eng::World world = eng::GetGameWorld();
    for (int side = 0; side < 2; ++side) {
        // Each torch gets a holder of its own so that the left one can be mirrored without
        // flipping the portrait.
        eng::GameObject holder = world.createGameObject();
        holder.setParent(e.portrait->gameobject);
        holder.setPos(side == 0 ? -dx : dx, dy);
        if (side == 0) holder.setScale(-1, 1);
        e.torches[side] = holder.addAEAnim(kTorches, anim);
        e.torches[side].SetLayerByName(layer);
        e.torches[side].SetPriority(priority);
        e.torches[side].play(anim, true);
    }
}

void playTorches(Entry& e, const std::string& anim) {
    for (eng::AEAnim t : e.torches) t.play(anim, true);
}

}  // namespace AvatarSelect
