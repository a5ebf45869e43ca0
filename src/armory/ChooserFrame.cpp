/*
 * Builds the screen frame of a chooser out of four game objects and animates it as a whole.
 * `create` places the objects, with the top bar out of view; `dropdowns`, `cornerButton` and `dim`
 * then hang widgets on them, so they need a frame from `create`. `slideIn` and `slideOut` move the
 * objects by relative distances, so they belong in turn, and `destroy` takes the frame off the
 * popup stack and clears the handles.
 */
#include "armory/ChooserFrame.h"

#include <algorithm>
#include <utility>

#include "armory/ArmoryDropdown.h"
#include "native/Game.h"
#include "native/Sys.h"
#include "ui/Button.h"
#include "ui/Globals.h"
#include "ui/PopupHelper.h"

using eng::GameObject;
using eng::Task;

namespace {

constexpr const char* kSheet = "xml_resources/sprite_main_menu@2x.xml";

}  // namespace

ChooserFrame ChooserFrame::create(const std::string& name, GameObject parent, double buttonsY) {
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    eng::World w = eng::GetGameWorld();
    ChooserFrame f;
    f.root = w.createGameObject();
    f.root.setTag(name);
    // Only the root goes under the parent; the other three objects get none, which is why
    // `slideOut` and `destroy` handle them one by one.
    if (parent) f.root.setParent(parent);
    f.backdrop = w.createGameObject();
    f.backdrop.setTag(name + "objBG");
    f.backdrop.setPos(sw / 2, sh / 2);
    f.btnObj = w.createGameObject();
    f.btnObj.setTag(name + "btnObj");
    f.btnObj.setPos(sw / 2, buttonsY);
    f.top = w.createGameObject();
    f.top.setTag(name + "Top");
    f.top.setPos(sw / 2, -200);
    return f;
}

std::array<std::shared_ptr<ArmoryDropdown>, 3> ChooserFrame::dropdowns(const std::string& layer,
                                                                       double p) const {
    return {
        ArmoryDropdown::New(kSheet, "armory_dropdown_left", "", layer, p - 10, top, -220, 60),
        ArmoryDropdown::New(kSheet, "armory_dropdown_mid", "", layer, p - 9, top, 0, 55),
        ArmoryDropdown::New(kSheet, "armory_dropdown_left", "", layer, p - 10, top, 220, 60, true),
    };
}

std::shared_ptr<Button> ChooserFrame::cornerButton(const std::string& layer, double p, bool confirm,
                                                   const std::string& tag) const {
    auto b = Button::New(kSheet, confirm ? "btn_corner_selected" : "btn_corner",
                         confirm ? "btn_corner_selected_over" : "btn_corner_over", layer, p, btnObj,
                         confirm ? 245 : -245, 0, confirm);
    b->addOverlaySprite(kSheet, "btn_corner_frame", "btn_corner_frame", 1, 0, 0, confirm);
    b->setText(LOC(confirm ? "MENU_CONFIRM" : "MENU_CANCEL"), game::getTextFont(), 0.9);
    b->setTag(tag);
    b->onTouchDown = []() -> Task<> {
        game::playSfx("audio/sfx/menu_click_02.wav");
        co_return;
    };
    return b;
}

void ChooserFrame::dim(const std::string& layer, const std::string& zoneTag,
                       eng::Callback<bool> onTap) const {
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    eng::Sprite d = backdrop.addSprite("gfx/black");
    d.SetLayerByName(layer);
    d.SetPriority(0);
    // The larger ratio covers the screen both ways: a 100 by 100 texture on a 1000 by 600 screen
    // is scaled by 10, not 6. Sizes below 1 count as 1, so a texture of no size cannot divide by
    // zero.
    d.setScale(std::max(sw / std::max(d.width(), 1.0), sh / std::max(d.height(), 1.0)));
    d.setColour({1, 1, 1, 200.0 / 255});
    auto zone = Button::zone(layer, 0, backdrop, 0, 0, sw, sh, false, zoneTag);
    zone->onTouchUp = std::move(onTap);
}

void ChooserFrame::slideIn() const {
    // A relative move, from the -200 set in `create` to 0. A second call with no `slideOut`
    // between would carry the bar on to 200.
    top.movePosition(0, 200, 0.5 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
    game::playSfx("audio/sfx/menu_slide_in.wav");
    backdrop.setAlpha(0);
    backdrop.moveAlpha(1, 0.4 * gTransitionSpeed).start();
}

eng::Action ChooserFrame::slideOut() const {
    const double t = 0.6 * gTransitionSpeed;
    eng::Action up = top.movePosition(0, -200, t, sys::Quadratic_EASEOUT);
    // Started here already, so the caller only waits on the returned action. All four animations
    // share `t`, so its end marks the end of the others too.
    up.start();
    root.movePosition(0, -125, t, sys::Quadratic_EASEOUT).start();
    btnObj.movePosition(0, 125, t, sys::Quadratic_EASEOUT).start();
    backdrop.moveAlpha(0, t, sys::Quadratic_EASEOUT).start();
    game::playSfx("audio/sfx/menu_slide_out.wav");
    return up;
}

void ChooserFrame::destroy() {
    // Done while `root` still names the object; the handles are emptied last.
    g_UnregisterPopup(root);
    eng::World w = eng::GetGameWorld();
    for (GameObject o : {backdrop, root, top, btnObj}) w.destroyGameObject(o);
    *this = {};
}

void chooserShade(GameObject parent, const std::string& layer, double priority, bool upsideDown) {
    GameObject o = eng::GetGameWorld().createGameObject();
    o.setParent(parent);
    eng::Sprite g = o.addSprite("gfx/gradient");
    g.SetLayerByName(layer);
    g.SetPriority(priority);
    g.setFlipY(upsideDown);
    // Stretches only the width, to 680: a 170-wide texture gets 4. With no width known the scale
    // stays 1.
    o.setScale(g.width() > 0 ? 680 / g.width() : 1, 1);
}
