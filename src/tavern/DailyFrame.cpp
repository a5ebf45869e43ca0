/*
 * Builds and moves a popup frame made of a fading root and a sliding panel under it. Call build
 * first, then setHeight once the contents are known, then slideIn; slideOut ends it. The layer and
 * base priority given to build are reused by setHeight, and the torch sound started in build plays
 * until slideOut stops it.
 */
#include "tavern/DailyFrame.h"

#include "flow/screens/MenuBackground.h"
#include "native/Game.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Globals.h"
#include "ui/PopupHelper.h"

using eng::GameObject;
using eng::Task;

namespace {
constexpr const char* kFrameImage = "gfx/menu/nine_slice_floor_complete";
constexpr const char* kTorchFile = "xml_bin/anim_menu_elements.bin";
constexpr double kTorchX = 130;
constexpr double kTorchAboveBottom = 106;
}  // namespace

DailyFrame DailyFrame::build(std::string rootTag, std::string panelTag, std::string layer,
                             double base) {
    eng::World world = eng::GetGameWorld();
    DailyFrame f;
    f.layer = std::move(layer);
    f.base = base;
    f.root = world.createGameObject();
    f.root.setTag(rootTag);
    f.root.setPos(sys::screenWidth() / 2, sys::screenHeight() / 2);
    f.panel = world.createGameObject();
    f.panel.setTag(panelTag);
    f.panel.setParent(f.root);
    f.panel.inheritAlpha(false);
    f.panel.tickAnimsOffScreen(true);
    f.torchSound = game::playSfxRef("audio/sfx/fire_loop.wav", 0.15, true);

    // Stray taps go nowhere; the backdrop dims the screen behind.
    Button::zone(f.layer, base - 3, f.root, 0, 0, sys::screenWidth(), sys::screenHeight());
    MenuBackground::addScreenBlack(f.root, f.layer, base, MenuBackground::kDimAlpha);
    return f;
}

void DailyFrame::setHeight(double h) {
    height = h;
    eng::NineSlice frame = panel.addNineSlice(kFrameImage, kWidth, h, 235, 235, 288, 288);
    frame.SetLayerByName(layer);
    frame.SetPriority(base - 1);
    // One torch on each side; the left one is mirrored by a negative x scale.
    for (const double x : {-kTorchX, kTorchX}) {
        GameObject torchObj = eng::GetGameWorld().createGameObject();
        torchObj.setParent(panel);
        // The panel's origin is the frame's centre and y runs down, so a height of 600 puts the
        // torches at 300 - 106 = 194.
        torchObj.setPos(x, h / 2 - kTorchAboveBottom);
        eng::AEAnim torch = torchObj.addAEAnim(kTorchFile);
        torch.SetLayerByName(layer);
        torch.SetPriority(base - 2);
        torch.play("torch", true);
        if (x < 0) torchObj.setScale(-1, 1);
    }
}

Task<> DailyFrame::slideIn() const {
    // Copies of the handles, so the steps after a wait do not depend on this frame's members.
    const GameObject r = root, p = panel;
    const double sh = sys::screenHeight();
    r.setAlpha(0);
    // Starts a whole screen height above its place; the later relative move by sh brings it to 0.
    p.setPos(0, -sh);
    r.moveAlpha(1, 0.4 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
    co_await ActionHelper::wait(r, 0.4 * gTransitionSpeed);
    // The popup may have been destroyed during the fade, and then there is nothing left to drop.
    if (!p.alive()) co_return;
    eng::Action drop = p.movePosition(0, sh, 0.4 * gTransitionSpeed, sys::Quadratic_EASEOUT);
    drop.start();
    game::playSfx("audio/sfx/menu_slide_in.wav");
    co_await ActionHelper::waitForAction(drop);
    if (r.alive()) g_RegisterPopup(r);
}

Task<> DailyFrame::slideOut() {
    const GameObject r = root, p = panel;
    if (!r.alive()) co_return;
    // Cleared before the wait, so a second call made while the panel is still rising returns at
    // once instead of destroying the root twice.
    root = {};
    if (torchSound >= 0) game::stopSfxRef(torchSound);
    // -1 marks that no loop is held, so the same sound is not stopped again.
    torchSound = -1;
    const double t = 0.4 * gTransitionSpeed;
    r.moveAlpha(0, t, sys::Quadratic_EASEIN).start();
    eng::Action rise = p.movePosition(0, -sys::screenHeight(), t, sys::Quadratic_EASEIN);
    rise.start();
    game::playSfx("audio/sfx/menu_slide_out.wav");
    co_await ActionHelper::waitForAction(rise);
    // Taken off the popup stack while the root still exists, then destroyed.
    g_UnregisterPopup(r);
    eng::GetGameWorld().destroyGameObject(r);
}
