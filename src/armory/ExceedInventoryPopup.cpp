/*
 * Shows a message popup with two buttons and sizes its frame to the text. `New` builds the
 * objects, then the text row, then the buttons, and only then calls `layout`, which needs the
 * buttons; after that it slides the panel in and registers the popup for the back key. The ways
 * out end in `close`, which runs `hide` first unless that has begun already. Handlers hold the
 * popup weakly, and `g_KeepWithObject` ties its life to the game object.
 */
#include "armory/ExceedInventoryPopup.h"

#include <algorithm>

#include "armory/IncreaseArsenalPopup.h"
#include "native/Game.h"
#include "native/GameFlow.h"
#include "native/GameHud.h"
#include "native/GameUi.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/GenericPopup.h"
#include "ui/Globals.h"
#include "ui/PopupHelper.h"

using eng::Task;

namespace {
constexpr const char* kSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr double kWidth = 540, kTextWidth = 400, kTextTop = 115;
// These come to 75 and 5, so the panel's touch zone in `layout` is 70 shorter than its frame.
constexpr double kFrameBelow = 190 - kTextTop, kZoneBelow = 120 - kTextTop;

double drawnHeight(const eng::TextRaster& t) {
    return t.height() * t.drawnScale();
}

Task<> closeWeak(std::weak_ptr<ExceedInventoryPopup> weak) {
    if (auto s = weak.lock()) co_await s->close();
}

/// After a purchase: closes the popup 0.75 s later when the arsenal is
/// within its limit now. Bound to the popup, so a popup closed first is left.
Task<> closeWhenWithinLimit(std::weak_ptr<ExceedInventoryPopup> weak, eng::GameObject root) {
    co_await ActionHelper::wait(root, 0.75);
    if (game::exceedsArsenalLimit()) co_return;
    // Runs on its own because `close` destroys the root this task is bound to, which would end the
    // task halfway through the close.
    eng::RunIndyCoroutine(closeWeak(weak));
}
}  // namespace

std::shared_ptr<ExceedInventoryPopup> ExceedInventoryPopup::New(std::string message,
                                                                std::string layer, double priority,
                                                                eng::GameObject parent,
                                                                Options options) {
    // No look for an open one: each call opens a popup of its own.
    const std::string tag = "ExceedInventoryPopup" + options.id;
    auto self = std::make_shared<ExceedInventoryPopup>();
    ExceedInventoryPopup& pp = *self;
    pp.layer = layer;
    pp.priority = priority;
    const double p = priority;
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    eng::World w = eng::GetGameWorld();
    pp.gameobject = w.createGameObject();
    pp.gameobject.setTag(tag);
    if (parent) pp.gameobject.setParent(parent);
    // Centres the popup on the screen wherever the parent stands: `wx - x` is what the parent
    // adds. With a parent at 100 and a 1000-wide screen, x becomes 500 - 100 = 400, which is 500
    // in the world.
    pp.gameobject.setPos(sw / 2 - pp.gameobject.wx() + pp.gameobject.x(),
                         sh / 2 - pp.gameobject.wy() + pp.gameobject.y());
    g_KeepWithObject(pp.gameobject, self);
    // The popup owns its buttons and they own their handlers, so a shared pointer in a handler
    // would keep the popup alive through itself.
    std::weak_ptr<ExceedInventoryPopup> weak = self;

    eng::Sprite dim = pp.gameobject.addSprite("gfx/black");
    dim.setScale(std::max(sw / std::max(dim.width(), 1.0), sh / std::max(dim.height(), 1.0)));
    dim.setColour({1, 1, 1, 150.0 / 255});
    dim.SetLayerByName(layer);
    dim.SetPriority(p);
    auto outside = Button::zone(layer, p, pp.gameobject, 0, 0, sw, sh);
    outside->onTouchUp = [weak](bool) { return closeWeak(weak); };

    pp.panel = w.createGameObject();
    pp.panel.setTag("popupObj" + options.id);
    pp.panel.setParent(pp.gameobject);
    pp.addTextRow(message);

    auto button = [&pp, p](double x, const std::string& caption, const char* sound) {
        auto b = Button::New(kSheet, "btn_confirmation_green", "btn_confirmation_green_over",
                             pp.layer, p - 3, pp.panel, x, 0);
        b->setText(game::getLocalizedText(caption), game::getTextFont(), 0.8);
        b->onTouchDown = [sound]() -> Task<> {
            game::playSfx(sound);
            co_return;
        };
        return b;
    };
    pp.arsenalButton = button(-100, options.confirm, "audio/sfx/menu_click_01.wav");
    pp.arsenalButton->onTouchUp = [weak](bool) -> Task<> {
        game::sendMenuCommand("GOTOMENU", "Arsenal");
        if (auto s = weak.lock()) co_await s->close();
    };
    pp.increaseButton = button(100, options.cancel, "audio/sfx/menu_click_02.wav");
    pp.increaseButton->onTouchUp = [weak](bool) -> Task<> {
        auto offer = co_await IncreaseArsenalPopup::show();
        // The popup may close while the offer is open, so it is looked up again at the purchase
        // and left alone if gone.
        offer->onSuccess = [weak]() -> Task<> {
            if (auto s = weak.lock(); s && s->gameobject.alive())
                s->gameobject.addCoroutine(closeWhenWithinLimit(weak, s->gameobject));
            co_return;
        };
    };
    pp.layout();

    // Slides in, on the popup stack at once; the back key stays on.
    pp.gameobject.setAlpha(0);
    pp.gameobject.moveAlpha(1, 0.4 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
    // Starts one screen width to the left and moves back by the same width, so the panel ends at
    // its own x.
    pp.panel.setPos(pp.panel.x() - sw, pp.panel.y());
    pp.panel.movePosition(sw, 0, 0.4 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
    game::playSfx("audio/sfx/menu_slide_in.wav");
    g_RegisterPopup(pp.gameobject, [weak]() { return closeWeak(weak); });
    return self;
}

void ExceedInventoryPopup::addTextRow(std::string_view text) {
    eng::TextRaster t = panel.addTextRaster(game::getTextFont(), text, game::menuScale());
    t.SetLayerByName(layer);
    t.SetPriority(priority - 2);
    // The wrap width must be set before the height is read below, since wrapping decides how many
    // lines the row takes.
    t.setWrapWidth(kTextWidth);
    t.setAnchor(0.5, 0);
    t.setPos(0, rowsBottom_);
    rowsBottom_ += drawnHeight(t);
    textObjs.push_back(t);
    // While `New` runs there is no frame and there are no buttons yet, so `layout` is left to it;
    // a row added later resizes the open popup.
    if (bgSprite) layout();
}

void ExceedInventoryPopup::layout() {
    // From the panel's top, then everything up by half the frame's height.
    const double frameH = rowsBottom_ + kFrameBelow + kTextTop;
    const double top = -frameH / 2;
    if (!bgSprite) {
        bgSprite =
            panel.addNineSlice("gfx/menu/nine_slice_confirmation_frame", kWidth, frameH, 135);
        bgSprite.setScale(game::menuScale());
        bgSprite.SetLayerByName(layer);
        bgSprite.SetPriority(priority - 1);
        // A zone without a handler, one step in front of the outside zone, so that a tap on the
        // panel does not count as a tap beside it.
        Button::zone(layer, priority - 1, panel, 0, 0, kWidth, rowsBottom_ + kZoneBelow + kTextTop);
    } else {
        bgSprite.setSize(kWidth, frameH);
    }
    bgSprite.setPos(0, 0);
    double y = top + kTextTop;
    for (eng::TextRaster t : textObjs) {
        t.setPos(0, y);
        y += drawnHeight(t);
    }
    const double buttonsY = y + 38 + arsenalButton->getHeight() / 2;
    for (const auto& b : {arsenalButton, increaseButton}) {
        b->gameobject.setPos(b->gameobject.x(), buttonsY);
    }
}

Task<> ExceedInventoryPopup::hide() {
    // Set before the wait, so a second `close` during the slide-out skips the animation and
    // destroys the popup at once.
    hidden = true;
    auto keep = shared_from_this();
    const double sw = sys::screenWidth();
    gameobject.moveAlpha(0, 0.3 * gTransitionSpeed, sys::Quadratic_EASEIN).start();
    eng::Action out = panel.movePosition(sw, 0, 0.3 * gTransitionSpeed, sys::Quadratic_EASEIN);
    out.start();
    // A close from elsewhere (the arsenal button during the back key's
    // slide-out) may take the popup down meanwhile.
    co_await ActionHelper::waitForActionOrGone(out, panel);
}

Task<> ExceedInventoryPopup::close() {
    // Destroying the object may drop the last other owner, so this reference holds the popup until
    // the coroutine ends.
    auto keep = shared_from_this();
    if (!hidden) co_await hide();
    g_UnregisterPopup(gameobject);
    eng::GetGameWorld().destroyGameObject(gameobject);
}
