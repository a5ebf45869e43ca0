/*
 * Draws a frame of fuse slots on an object of its own with a row of markers beneath it;
 * `setNumSlots` sets the limit that `setActiveFuseSlots` clamps to, so call them in that order,
 * since a lower slot count leaves markers already shown in place.
 */
#include "armory/FuseSlots.h"

#include <algorithm>

namespace {
constexpr const char* kSheet = "xml_resources/sprite_armory.xml";
constexpr double kMarkerSpacing = 18;
constexpr double kMarkerDrop = 49;
}  // namespace

std::shared_ptr<FuseSlots> FuseSlots::New(bool carrying, std::string layer, double priority,
                                          eng::GameObject parent, double x, double y,
                                          double scale) {
    auto f = std::make_shared<FuseSlots>();
    f->layer = std::move(layer);
    f->priority = priority;
    f->scale = scale;
    f->carrying = carrying;
    f->gameobject = eng::GetGameWorld().createGameObject();
    f->gameobject.setTag("FuseSlots");
    if (parent) f->gameobject.setParent(parent);
    f->gameobject.setPos(x, y);
    f->frame = f->gameobject.addSpriteFrame(kSheet, "armory_icon_fuse_slots_4");
    f->frame.SetLayerByName(f->layer);
    f->frame.SetPriority(priority);
    f->frame.setScale(scale);
    return f;
}

void FuseSlots::setNumSlots(int n) {
    numSlots = std::clamp(n, 0, 4);
    frame.setVisible(numSlots > 0);
    // With no slots the hidden frame keeps its last sprite, so no sprite name ending in 0 is ever
    // asked for.
    if (numSlots == 0) return;
    frame.setSpriteName("armory_icon_fuse_slots_" + std::to_string(numSlots) +
                        (carrying ? "_carrying" : ""));
}

void FuseSlots::setActiveFuseSlots(int n) {
    for (eng::Sprite m : markers) m.destroy();
    markers.clear();
    const int shown = std::clamp(n, 0, numSlots);
    for (int i = 0; i < shown; ++i) {
        eng::Sprite m = gameobject.addSpriteFrame(kSheet, "armory_icon_fuse_slot");
        m.SetLayerByName(layer);
        m.SetPriority(priority - 1);
        m.setScale(scale);
        // Centres the row on the object: at scale 1 three markers sit at x -18, 0 and 18, two at
        // -9 and 9.
        m.setPos((i - (shown - 1) / 2.0) * kMarkerSpacing * scale, kMarkerDrop * scale);
        markers.push_back(m);
    }
}
