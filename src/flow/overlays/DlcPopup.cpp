/*
 * Builds a modal download popup and drives it from status messages until the download ends. New
 * stacks the content downwards while tracking its lower edge, shifts it to centre the panel, and
 * only then adds the frame and tap zones. The follow coroutine cleans each reported fraction and
 * passes it to showProgress; a full, error-free report leads to close. A tap outside can lead
 * there too, and close runs hide for the slide before it unregisters and destroys the object.
 */
#include "flow/overlays/DlcPopup.h"

#include <algorithm>
#include <cmath>

#include "flow/screens/MenuBackground.h"
#include "native/Game.h"
#include "native/GameBoot.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Globals.h"
#include "ui/PopupHelper.h"
#include "ui/ProgressBar.h"

using eng::GameObject;
using eng::MsgType;
using eng::Task;

namespace {
constexpr const char* kSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr double kPanelWidth = 580;
constexpr double kTitleWrap = 430;
constexpr double kTitleTop = 115;
constexpr double kPanelBelowContent = 120;
constexpr double kFrameExtra = 70;

eng::TextRaster addText(GameObject obj, const std::string& font, const std::string& text,
                        double scale, double wrap, const std::string& layer, double priority) {
    eng::TextRaster t = obj.addTextRaster(font, text, scale, eng::TextFormat::Center);
    t.setWrapWidth(wrap);
    // Anchored at the top edge, so a text's y is where it begins and the next item can be placed
    // by adding its height.
    t.setAnchor(0.5, 0);
    t.SetLayerByName(layer);
    t.SetPriority(priority);
    return t;
}

std::string percentMarkup(double fraction) {
    // Rounds down, so 0.999 reads 99% and 100% appears only at a full 1. The cast needs a finite
    // value, which follow ensures before it calls showProgress.
    return "<c=#3ec9ffff>" + std::to_string(int(std::floor(fraction * 100))) + "%</c>";
}
}  // namespace

std::shared_ptr<DlcPopup> DlcPopup::New(std::string layer, double priority, Params params) {
    eng::World world = eng::GetGameWorld();
    // A second popup is refused with a null result, so callers must test what they get.
    if (world.getObjectByTag("DLCPopup")) return nullptr;
    auto self = std::make_shared<DlcPopup>();
    DlcPopup& pp = *self;
    pp.layer = layer;
    pp.priority = priority;
    const double p = priority;
    const double sw = sys::screenWidth(), sh = sys::screenHeight();

    pp.gameobject = world.createGameObject();
    pp.gameobject.setTag("DLCPopup");
    pp.gameobject.setPos(sw / 2, sh / 2);
    pp.panel = world.createGameObject();
    pp.panel.setTag("popupObjDLCPopup");
    pp.panel.setParent(pp.gameobject);

    // Laid out downwards from the panel's top, then shifted so the panel is
    // centred on the screen.
    std::vector<eng::Drawable> placed;
    eng::TextRaster title =
        addText(pp.panel, game::getTextFont(), LOC("DATA_DOWNLOAD"), 1, kTitleWrap, layer, p - 2);
    title.setPos(0, kTitleTop);
    double bottom = kTitleTop + title.height();

    const double rowY = bottom + 40;
    GameObject wheel = world.createGameObject();
    wheel.setTag("DlcWaitRot");
    wheel.setParent(pp.panel);
    wheel.setPos(-60, rowY);
    eng::Sprite spinner = wheel.addSpriteFrame(kSheet, "spinner");
    spinner.setScale(0.25);
    spinner.SetLayerByName(layer);
    spinner.SetPriority(p - 2);
    wheel.addCoroutine(MenuBackground::spin(wheel));
    // The download has not reported yet: nothing of it is shown as done.
    pp.percentText = pp.panel.addTextRaster(game::getWhiteTextFont(), percentMarkup(0), 1,
                                            eng::TextFormat::Center);
    pp.percentText.setWrapWidth(200);
    pp.percentText.SetLayerByName(layer);
    pp.percentText.SetPriority(p - 2);
    pp.percentText.setPos(40, rowY);
    bottom = rowY + 30;

    const double barY = bottom + 30;
    GameObject barFrameObj = world.createGameObject();
    barFrameObj.setParent(pp.panel);
    barFrameObj.setPos(0, barY);
    eng::Sprite barFrame = barFrameObj.addSpriteFrame(kSheet, "stat_bar_slashing");
    barFrame.SetLayerByName(layer);
    barFrame.SetPriority(p);
    pp.bar = ProgressBar::New(kSheet, "options_bar_empty", "options_bar_fill", layer, p - 2,
                              pp.panel, 0, barY);
    pp.bar->setPercent(0);
    // The bar is centred on barY, so half its height leads to its lower edge; 24 is the gap before
    // the warning.
    bottom = barY + pp.bar->height() / 2 + 24;

    eng::TextRaster wifi =
        addText(pp.panel, game::getWhiteTextFont(),
                "<c=#fee830ff>" + LOC("DLC_WARNING_WIFI") + "</c>", 0.6, 240, layer, p - 2);
    wifi.setPos(0, bottom);
    // The height is taken before scaling, so it is multiplied by the text's own scale of 0.6; the
    // line below uses 0.8 in the same way.
    bottom += wifi.height() * 0.6;
    if (game::supportsBackgroundTransfer()) {
        eng::TextRaster info = addText(pp.panel, game::getWhiteTextFont(),
                                       LOC("DLC_BACKGROUND_INFO"), 0.8, 300, layer, p - 2);
        info.setPos(0, bottom + 32);
        bottom += 32 + info.height() * 0.8;
    }

    // With bottom at 480, H is 600 and top is -300, so the title moves from 115 to -185.
    const double H = bottom + kPanelBelowContent;
    const double top = -H / 2;
    // Moves the panel's direct children and its own drawables. The frame and tap zones are added
    // after this because their positions are already relative to the centre; built earlier, they
    // would be shifted as well.
    for (GameObject child : pp.panel.children()) child.setPos(child.x(), child.y() + top);
    for (eng::Drawable d : pp.panel.drawables()) d.setPos(d.x(), d.y() + top);

    pp.bgSprite = pp.panel.addNineSlice("gfx/menu/nine_slice_confirmation_frame", kPanelWidth,
                                        H + kFrameExtra, 135, 130, 0, 0);
    pp.bgSprite.setAnchor(0.5, 0);
    pp.bgSprite.setPos(0, top);
    pp.bgSprite.SetLayerByName(layer);
    pp.bgSprite.SetPriority(p - 1);

    // Taps on the panel go nowhere; taps beside it close it only when asked.
    Button::zone(layer, p - 1, pp.panel, 0, 0, kPanelWidth, H);
    auto outside = Button::zone(layer, p, pp.gameobject, 0, 0, sw, sh);
    if (params.quickDismiss) {
        // The handler holds the record weakly and locks it for the length of close, so a tap that
        // comes after the record is gone does nothing.
        std::weak_ptr<DlcPopup> weak = self;
        outside->onTouchUp = [weak](bool) -> Task<> {
            if (auto s = weak.lock()) co_await s->close();
        };
    }
    MenuBackground::addScreenBlack(pp.gameobject, layer, p, MenuBackground::kDimAlpha);

    pp.gameobject.setAlpha(0);
    // Moves are relative: the panel starts one screen width to the left and travels that width to
    // 0. The same move in hide then carries it off to the right.
    pp.panel.setPos(-sw, 0);
    pp.gameobject.moveAlpha(1, 0.4 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
    pp.panel.movePosition(sw, 0, 0.4 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
    game::playSfx("audio/sfx/menu_slide_in.wav");
    g_RegisterPopup(pp.gameobject);

    g_KeepWithObject(pp.gameobject, self);
    pp.panel.addCoroutine(follow(self));
    return self;
}

void DlcPopup::showProgress(double fraction) {
    // Redrawn only when the whole percent changes, not on every report.
    const std::string shown = percentMarkup(fraction);
    if (percentText.text() != shown) percentText.changeText(shown);
    bar->setPercent(fraction);
}

Task<> DlcPopup::follow(std::weak_ptr<DlcPopup> weak) {
    while (true) {
        const eng::Message m = co_await eng::waitFor(game::receiver(), MsgType::DlcUpdateStatus);
        auto self = weak.lock();
        if (!self) co_return;
        double progress = m.number("progress");
        // This must come before the clamp, which lets NaN through, and turning NaN into an int is
        // undefined. An infinite value also counts as 0, so it cannot pass for a finished
        // download.
        if (!std::isfinite(progress)) progress = 0;
        progress = std::clamp(progress, 0.0, 1.0);
        self->showProgress(progress);
        // A full report with an error set keeps the popup up and waiting for further reports.
        if (progress >= 1 && !game::dlcError()) break;
    }
    // The loop's pointer ended with its scope, so the record is locked again and held while close
    // runs.
    if (auto self = weak.lock()) co_await self->close();
}

Task<> DlcPopup::hide() {
    if (hidden) co_return;
    // Set before the wait, so a second call returns at once, even while the first is still
    // sliding.
    hidden = true;
    const double sw = sys::screenWidth();
    gameobject.moveAlpha(0, 0.3 * gTransitionSpeed, sys::Quadratic_EASEIN).start();
    eng::Action slide = panel.movePosition(sw, 0, 0.3 * gTransitionSpeed, sys::Quadratic_EASEIN);
    slide.start();
    co_await ActionHelper::waitForAction(slide);
}

Task<> DlcPopup::close() {
    // A tap and the end of the download can both ask for this; the first one does the work and the
    // other returns.
    if (closing_) co_return;
    closing_ = true;
    // Holds the record through the slide and the destruction of its object, since members are
    // still used after the wait.
    auto keep = shared_from_this();
    if (!hidden) co_await hide();
    g_UnregisterPopup(gameobject);
    eng::GetGameWorld().destroyGameObject(gameobject);
}
