/*
 * Lays out and moves the framed panel that the PVP results popups fill. The constructor makes the
 * root and panel and starts the fire loop; rows, button and decoration are added next, and slideIn
 * and slideOut move the panel. decorate has to run before slideIn, which waits for the frame it
 * makes. Lower priorities lie in front: the dimmer at the base, then frame, text and torches, the
 * swallowing zone, and Continue foremost.
 */
#include "combat/PVPResultsPanel.h"

#include <algorithm>

#include "native/Game.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Globals.h"
#include "ui/ResourceHelper.h"

using eng::Task;

namespace {
constexpr const char* kMainSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr double kRowScale = 0.9;
constexpr double kBand = 325;
constexpr double kWrap = 410;

// The height on screen: a text 40 high drawn at 0.9 takes up 36, and rows advance by that.
double drawnHeight(const eng::TextRaster& t) {
    return t.height() * t.drawnScale();
}
}  // namespace

PVPResultsPanel::PVPResultsPanel(std::string tag, std::string layer_, double priority_,
                                 double width_, double height_)
    : layer(std::move(layer_)), priority(priority_), width(width_), height(height_) {
    eng::World w = eng::GetGameWorld();
    root = w.createGameObject();
    root.setTag(tag);
    root.setPos(sys::screenWidth() / 2, sys::screenHeight() / 2);
    panel = w.createGameObject();
    panel.setTag("popupObj");
    panel.setParent(root);
    // Keeps the panel opaque while the root fades, so the fades in slideIn and slideOut show on
    // the dimmer and the panel just slides.
    panel.inheritAlpha(false);
    rowY = -height / 2 + 120;
    fire_ = game::playSfxRef("audio/sfx/fire_loop.wav", 0.15, true);
}

PVPResultsPanel::~PVPResultsPanel() {
    stopFire();
}

void PVPResultsPanel::stopFire() {
    // The handle is zeroed as it is read, so slideOut and the destructor can both call this and
    // the sound is stopped once.
    if (fire_ != 0) game::stopSfxRef(std::exchange(fire_, 0));
}

eng::TextRaster PVPResultsPanel::addTextRow(const std::string& label,
                                            std::optional<std::string> value, std::string font) {
    if (font.empty()) font = game::getTextFont();
    const double p = priority - 2;
    auto text = [&](const std::string& s, eng::TextFormat f, double x, double ax) {
        eng::TextRaster t = panel.addTextRaster(font, s, kRowScale, f);
        t.SetLayerByName(layer);
        t.SetPriority(p);
        t.setAnchor(ax, 0);
        t.setPos(x, rowY);
        return t;
    };
    if (!value) {
        eng::TextRaster t = text(label.empty() ? " " : label, eng::TextFormat::Center, 0, 0.5);
        // Set before the height is read, so a label wrapped onto two lines pushes the next row
        // down by both.
        t.setWrapWidth(kWrap);
        rowY += drawnHeight(t);
        return t;
    }
    eng::TextRaster l = text(label, eng::TextFormat::Left, -kBand / 2, 0);
    eng::TextRaster v = text(*value, eng::TextFormat::Right, kBand / 2, 1);
    rowY += std::max(drawnHeight(l), drawnHeight(v));
    return v;
}

// Stands apart from the flow of rows and leaves rowY alone. In a panel 800 high, y = 60 lands at
// -340 from the centre.
eng::TextRaster PVPResultsPanel::addFittedRow(const std::string& s, double y, std::string font,
                                              double scale) {
    if (font.empty()) font = game::getTextFont();
    eng::TextRaster t = panel.addTextRaster(font, s, scale, eng::TextFormat::Center);
    t.SetLayerByName(layer);
    t.SetPriority(priority - 2);
    t.setShrinkToFit(kWrap);
    t.setPos(0, -height / 2 + y);
    return t;
}

void PVPResultsPanel::addContinue(eng::Callback<> onRelease) {
    auto b = Button::New(kMainSheet, "btn_confirmation_green", "btn_confirmation_green_over", layer,
                         priority - 20, panel, 0, height / 2 - 205);
    b->setText(LOC("MENU_CONTINUE"), game::getTextFont(), 1);
    b->setTag("PVP_MISSION_VERIFIED_CONTINUE");
    b->onTouchDown = []() -> Task<> {
        game::playSfx("audio/sfx/menu_click_01.wav");
        co_return;
    };
    b->onTouchUp = [cb = std::move(onRelease)](bool) -> Task<> { co_await eng::call(cb); };
    // Stays hidden until the owner shows it through continueButton.
    b->hide();
    continueButton = std::move(b);
}

void PVPResultsPanel::decorate(const std::string& overlayTag) {
    const double p = priority;
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    eng::World w = eng::GetGameWorld();
    for (int side : {-1, 1}) {
        eng::GameObject torch = w.createGameObject("AEObject");
        torch.setParent(panel);
        torch.setPos(130 * side, height / 2 - 115);
        eng::AEAnim a = torch.addAEAnim("xml_bin/anim_menu_elements.bin", "torch");
        a.SetLayerByName(layer);
        a.SetPriority(p - 4);
        if (side < 0) torch.setScale(-1, 1);
        a.play("torch", true);
    }
    panel.tickAnimsOffScreen(true);
    frame =
        panel.addNineSlice("gfx/menu/nine_slice_floor_complete", width, height, 235, 235, 288, 288);
    frame.SetLayerByName(layer);
    frame.SetPriority(p - 1);
    // Lies on the root, so it covers the whole screen wherever the panel is in its slide.
    overlay = Button::zone(layer, p - 19, root, 0, 0, sw, sh);
    overlay->setTag(overlayTag);
    eng::Sprite dim = root.addSprite("gfx/black");
    // The larger ratio covers the screen both ways: a 64 x 64 image on 640 x 960 needs 10 and 15,
    // so 15. The floor of 1 keeps an image with no size from dividing by zero.
    dim.setScale(std::max(sw / std::max(dim.width(), 1.0), sh / std::max(dim.height(), 1.0)));
    dim.setColour({1, 1, 1, 150.0 / 255});
    dim.SetLayerByName(layer);
    dim.SetPriority(p);
}

Task<> PVPResultsPanel::slideIn(std::string sound) {
    const double sh = sys::screenHeight();
    root.setAlpha(0);
    panel.setPos(0, -sh);
    std::vector<eng::Drawable> images{frame};
    co_await g_WaitForResources(images);
    if (!sound.empty()) game::playSfx(sound);
    root.moveAlpha(1, 0.4 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
    // The move is relative: from -sh by sh ends at 0, the root's centre.
    eng::Action slide = panel.movePosition(0, sh, 0.4 * gTransitionSpeed, sys::Quadratic_EASEOUT);
    slide.start();
    game::playSfx("audio/sfx/menu_slide_in.wav");
    co_await ActionHelper::waitForAction(slide);
}

Task<> PVPResultsPanel::slideOut() {
    if (out_) co_return;
    // Raised before the wait, so a second call cannot start another slide or destroy the root
    // again.
    out_ = true;
    const double sh = sys::screenHeight();
    root.moveAlpha(0, 0.4 * gTransitionSpeed, sys::Quadratic_EASEIN).start();
    eng::Action slide = panel.movePosition(0, -sh, 0.4 * gTransitionSpeed, sys::Quadratic_EASEIN);
    slide.start();
    game::playSfx("audio/sfx/menu_slide_out.wav");
    stopFire();
    if (root.alive()) co_await ActionHelper::waitForAction(slide);
    eng::GetGameWorld().destroyGameObject(root);
}

Task<> PVPResultsPanel::wait(double seconds) const {
    co_await ActionHelper::wait(panel, seconds);
}
