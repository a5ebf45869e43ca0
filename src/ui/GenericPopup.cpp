#include "ui/GenericPopup.h"

#include <algorithm>
#include <cmath>

#include "native/Game.h"
#include "native/GameUi.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Globals.h"
#include "ui/PopupHelper.h"
#include "ui/ResourceHelper.h"
#include "ui/Utils.h"

using eng::Task;

namespace {

constexpr double kPanelWidth = 540;
constexpr double kWrapWidth = 390;  // the panel less two margins of 75
constexpr double kFirstRowTop = 115;
constexpr double kPictureGap = 100;
constexpr double kButtonGap = 38;
constexpr double kButtonSpread = 100;
constexpr double kPanelBelowContent = 120;
constexpr double kFrameExtra = 70;
constexpr double kDimAlpha = 150.0 / 255.0;
const char* const kSheet = "xml_resources/sprite_main_menu@2x.xml";

std::string retryCaption(int seconds) {
    return Utils::FillText(LOC("RETRY_IN"), {seconds});
}

/// Takes a half-built popup down when the task building it ends before the
/// slide-in (its opener was destroyed while the images loaded): otherwise an
/// invisible root would hold the id and the back key would stay off.
struct AbandonGuard {
    eng::GameObject root;
    bool armed = true;
    ~AbandonGuard() {
        if (!armed || !root.alive()) return;
        eng::GetGameWorld().destroyGameObject(root);
        game::enableBackButton(true);
    }
};

/// The drawable's height as drawn.
double drawnHeight(eng::Drawable d) {
    return d.height() * d.scale();
}

}  // namespace

Task<std::shared_ptr<GenericPopup>> GenericPopup::New(std::string message, std::string layer,
                                                      double priority, eng::GameObject parent,
                                                      Params params) {
    auto self = std::make_shared<GenericPopup>();
    const std::string tag = "GenericPopup" + params.id;
    if (eng::GetGameWorld().getObjectByTag(tag)) co_return self;

    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    const double p = priority;
    GenericPopup& pp = *self;
    pp.live_ = true;
    pp.layer = layer;
    pp.priority = p;
    pp.params_ = std::move(params);
    const Params& opt = pp.params_;
    std::weak_ptr<GenericPopup> weak = self;

    game::enableBackButton(false);
    eng::GameObject root = eng::GetGameWorld().createGameObject();
    if (parent) root.setParent(parent);
    root.setPos(sw / 2, sh / 2);
    root.setTag(tag);
    pp.gameobject = root;
    AbandonGuard guard{root};
    g_KeepWithObject(root, self);
    pp.panel = eng::GetGameWorld().createGameObject();
    pp.panel.setParent(root);

    auto outside = Button::zone(layer, p, root, 0, 0, sw, sh);
    outside->onTouchUp = [weak](bool) { return outsideTapped(weak); };
    if (opt.tutorialExempt) outside->exemptFromTutorial();

    pp.addTextRow(message);
    for (const Row& row : opt.extra) pp.addTextRow(row.text, row.font, row.scale);
    double bottom = pp.rowsBottom_;

    eng::Sprite picture;
    if (!opt.sprite.empty() && !opt.spritesheet.empty()) {
        picture = pp.panel.addSpriteFrame(opt.spritesheet, opt.sprite);
        picture.setAnchor(0.5, 0.5);
        picture.SetLayerByName(layer);
        picture.SetPriority(p - 4);
        picture.setPos(0, bottom + kPictureGap);
        bottom += kPictureGap + drawnHeight(picture);
    }

    // Laid out from the panel's top first; everything moves up by half the
    // panel's height once that is known.
    pp.confirmCaption_ = game::getLocalizedText(opt.confirm);
    const double confirmX = opt.cancel ? -kButtonSpread : 0;
    auto confirm = Button::New(kSheet, "btn_confirmation_green", "btn_confirmation_green_over",
                               layer, p - 3, pp.panel, confirmX, 0);
    confirm->setText(pp.confirmCaption_, game::getTextFont(), 0.8);
    confirm->setTag("GENERIC_POPUP_CONFIRM");
    if (opt.tutorialExempt) confirm->exemptFromTutorial();
    confirm->onTouchDown = []() -> Task<> {
        game::playSfx("audio/sfx/menu_click_01.wav");
        co_return;
    };
    confirm->onTouchUp = [weak](bool) { return confirmTapped(weak); };
    pp.confirmButton = confirm;
    const double buttonsTop = bottom + kButtonGap;
    confirm->gameobject.setPos(confirmX, buttonsTop + confirm->upSprite.height() / 2);
    if (opt.cancel) {
        auto cancel = Button::New(kSheet, "btn_confirmation_red", "btn_confirmation_red_over",
                                  layer, p - 3, pp.panel, kButtonSpread, 0);
        cancel->setText(game::getLocalizedText(*opt.cancel), game::getTextFont(), 0.8);
        if (opt.tutorialExempt) cancel->exemptFromTutorial();
        cancel->onTouchDown = []() -> Task<> {
            game::playSfx("audio/sfx/menu_click_02.wav");
            co_return;
        };
        cancel->onTouchUp = [weak](bool) { return cancelFrom(weak); };
        cancel->gameobject.setPos(kButtonSpread, buttonsTop + cancel->upSprite.height() / 2);
        pp.cancelButton = cancel;
    }

    const double H = bottom + kPanelBelowContent;
    pp.panelTop_ = -H / 2;
    for (eng::TextRaster row : pp.textObjs) row.setPos(row.x(), row.y() + pp.panelTop_);
    if (picture) picture.setPos(0, picture.y() + pp.panelTop_);
    for (const auto& b : {pp.confirmButton, pp.cancelButton}) {
        if (b) b->gameobject.setPos(b->gameobject.x(), b->gameobject.y() + pp.panelTop_);
    }

    pp.bgSprite = pp.panel.addNineSlice("gfx/menu/nine_slice_confirmation_frame", kPanelWidth,
                                        H + kFrameExtra, 135, 130, 0, 0);
    pp.bgSprite.setScale(game::menuScale());
    pp.bgSprite.setAnchor(0.5, 0);
    pp.bgSprite.setPos(0, pp.panelTop_);
    pp.bgSprite.SetLayerByName(layer);
    pp.bgSprite.SetPriority(p - 1);
    Button::zone(layer, p - 1, root, 0, 0, kPanelWidth, H);
    eng::Sprite dim = root.addSprite("gfx/black");
    dim.setAnchor(0.5, 0.5);
    dim.setScale(std::max(sw / std::max(dim.width(), 1.0), sh / std::max(dim.height(), 1.0)));
    dim.setColour({1, 1, 1, kDimAlpha});
    dim.SetLayerByName(layer);
    dim.SetPriority(p);

    const int countdown = int(std::ceil(opt.disable_time));
    if (countdown > 0) {
        confirm->disable();
        confirm->setColour(game::GetColour(game::COLOUR_GREY));
    }

    root.setAlpha(0);
    pp.panel.setPos(-sw, 0);
    std::vector<eng::Drawable> images{pp.bgSprite};
    if (picture) images.push_back(picture);
    co_await g_WaitForResources(std::move(images));
    guard.armed = false;
    if (!root.alive()) {
        // Taken down while its images loaded: nothing will switch the key back.
        game::enableBackButton(true);
        co_return self;
    }

    const double in = 0.4 * gTransitionSpeed;
    pp.fadeIn_ = root.moveAlpha(1, in, sys::Quadratic_EASEOUT);
    pp.fadeIn_.start();
    eng::Action slide = pp.panel.movePosition(sw, 0, in, sys::Quadratic_EASEOUT);
    slide.start();
    pp.slideIn_ = slide;
    game::playSfx("audio/sfx/menu_slide_in.wav");
    root.addCoroutine(registerAfterSlideIn(weak, slide));
    if (countdown > 0) root.addCoroutine(countDown(weak, countdown));
    co_return self;
}

std::string GenericPopup::fitMessage(std::string message) {
    // The panel is centred and its frame reaches `kFrameExtra` below it, so
    // a panel of H fits while H / 2 + kFrameExtra <= sh / 2; the buttons lie
    // inside H. What is left of H is the rows' room.
    const double room = sys::screenHeight() - 2 * kFrameExtra - kFirstRowTop - kPanelBelowContent;
    // Measured as the engine lays the message row out, on a throw-away text.
    eng::GameObject scratch = eng::GetGameWorld().createGameObject();
    eng::TextRaster probe =
        scratch.addTextRaster(game::getTextFont(), "", 1, eng::TextFormat::Center);
    probe.setWrapWidth(kWrapWidth);
    auto fits = [probe, room](const std::string& text) {
        probe.changeText(text);
        return drawnHeight(probe) <= room;
    };
    const std::size_t size = message.size();
    // The first `n` bytes, less a split UTF-8 sequence and the blanks that
    // would leave the "..." alone on a row; the whole message unchanged.
    auto shown = [&message, size](std::size_t n) {
        if (n >= size) return message;
        while (n > 0 && (static_cast<unsigned char>(message[n]) & 0xC0) == 0x80) --n;
        while (n > 0 && (message[n - 1] == ' ' || message[n - 1] == '\n')) --n;
        return message.substr(0, n) + "...";
    };
    // Growing from a short cut, then halving: a long text is laid out only
    // about as far as it could fit.
    std::size_t fitting = 0, tooLong = std::min<std::size_t>(size, 64);
    while (fits(shown(tooLong))) {
        fitting = tooLong;
        if (tooLong == size) break;
        tooLong = std::min(size, tooLong * 2);
    }
    while (fitting < size && tooLong - fitting > 1) {
        const std::size_t mid = fitting + (tooLong - fitting) / 2;
        (fits(shown(mid)) ? fitting : tooLong) = mid;
    }
    eng::GetGameWorld().destroyGameObject(scratch);
    return shown(fitting);
}

void GenericPopup::addTextRow(std::string text, std::string font, double scale) {
    if (!live_ || !panel) return;
    if (font.empty()) font = game::getTextFont();
    if (rowsBottom_ < kFirstRowTop) rowsBottom_ = kFirstRowTop;
    eng::TextRaster row = panel.addTextRaster(font, text, scale, eng::TextFormat::Center);
    row.setWrapWidth(kWrapWidth);
    row.setAnchor(0.5, 0);
    row.setPos(0, panelTop_ + rowsBottom_);
    row.SetLayerByName(layer);
    row.SetPriority(priority - 2);
    rowsBottom_ += drawnHeight(row);
    textObjs.push_back(row);
}

Task<> GenericPopup::registerAfterSlideIn(std::weak_ptr<GenericPopup> popup, eng::Action slide) {
    co_await ActionHelper::waitForAction(slide);
    auto self = popup.lock();
    // Closed while it slid in: its slide-out owns the back key now.
    if (!self || self->hidden) co_return;
    g_RegisterPopup(self->gameobject, [popup]() { return cancelFrom(popup); });
    game::enableBackButton(true);
}

Task<> GenericPopup::countDown(std::weak_ptr<GenericPopup> popup, int seconds) {
    for (int n = seconds; n >= 1; --n) {
        auto self = popup.lock();
        if (!self) co_return;
        self->confirmButton->text.changeText(retryCaption(n));
        eng::GameObject root = self->gameobject;
        self.reset();
        co_await ActionHelper::wait(root, 1);
    }
    auto self = popup.lock();
    if (!self) co_return;
    self->confirmButton->text.changeText(self->confirmCaption_);
    self->confirmButton->enable();
    self->confirmButton->setColour(game::GetColour(game::COLOUR_WHITE));
}

Task<> GenericPopup::confirmTapped(std::weak_ptr<GenericPopup> popup) {
    auto self = popup.lock();
    if (!self || self->answered()) co_return;
    self->confirming = true;
    co_await eng::call(self->onConfirm);
    if (!self->params_.noDismiss) self->closeLater();
}

Task<> GenericPopup::cancelFrom(std::weak_ptr<GenericPopup> popup) {
    if (auto self = popup.lock()) co_await self->cancel();
}

Task<> GenericPopup::outsideTapped(std::weak_ptr<GenericPopup> popup) {
    auto self = popup.lock();
    if (!self) co_return;
    // A slide-out left half-way was already the popup's answer: any tap ends it.
    if (self->hideAbandoned_) {
        co_await self->close();
        co_return;
    }
    if (self->params_.noDismiss || !self->params_.quickDismiss || self->answered()) co_return;
    co_await self->close();
}

Task<> GenericPopup::cancel() {
    if (!live_) co_return;
    // The back key finishes a slide-out whose task ended half-way.
    if (hideAbandoned_) {
        closeLater();
        co_return;
    }
    if (answered()) co_return;
    // Set before `onCancel` may wait, so neither a second cancel nor a confirm
    // can follow it.
    cancelling = true;
    auto keep = shared_from_this();
    co_await eng::call(onCancel);
    closeLater();
}

void GenericPopup::closeLater() {
    gameobject.addCoroutine(closeTask(shared_from_this()));
}

Task<> GenericPopup::closeTask(std::shared_ptr<GenericPopup> popup) {
    co_await popup->close();
}

/// Notes where a slide-out stopped when the task running it ends early (its
/// caller's object went mid-slide), so that `close` can finish it.
struct GenericPopup::HideMark {
    GenericPopup& popup;
    ~HideMark() {
        if (popup.hidePhase_ == HidePhase::Done) return;
        popup.hiding_ = false;
        popup.hideAbandoned_ = true;
        // The slide-out switched the back key off and will not switch it on:
        // it is how the player finishes the popup now.
        if (popup.hidePhase_ == HidePhase::Sliding) game::enableBackButton(true);
    }
};

Task<> GenericPopup::hide() {
    if (!live_ || hidden || !gameobject.alive()) co_return;
    auto keep = shared_from_this();
    game::enableBackButton(false);
    hidden = true;
    hidePhase_ = HidePhase::Sliding;
    HideMark mark{*this};
    // Closed during its slide-in: the slide-out takes over from where it is.
    fadeIn_.stop();
    slideIn_.stop();
    const double out = 0.3 * gTransitionSpeed;
    gameobject.moveAlpha(0, out, sys::Quadratic_EASEIN).start();
    eng::Action slide =
        panel.movePositionTo(sys::screenWidth(), panel.y(), out, sys::Quadratic_EASEIN);
    slide.start();
    slideOut_ = slide;
    hiding_ = true;
    co_await ActionHelper::waitForAction(slide);
    co_await finishHide();
}

Task<> GenericPopup::finishHide() {
    game::enableBackButton(true);
    if (hidePhase_ == HidePhase::Sliding) {
        hidePhase_ = HidePhase::Closing;
        co_await eng::call(onClose);
    }
    hidePhase_ = HidePhase::Done;
    hiding_ = false;
    game::receiver().Send(eng::Message(eng::MsgType::PopupClose));
}

Task<> GenericPopup::close() {
    if (!live_ || closing_) co_return;
    closing_ = true;
    auto keep = shared_from_this();
    if (!hidden) co_await hide();
    // A slide-out whose task ended before it was through: the rest of it
    // (the back key, `onClose` unless it had begun, `MsgPopupClose`) is ours.
    if (hideAbandoned_) {
        hideAbandoned_ = false;
        hiding_ = true;
        if (!slideOut_.done()) co_await ActionHelper::waitForAction(slideOut_);
        co_await finishHide();
    }
    // A slide-out started by `hide` elsewhere ends with its `onClose` first.
    while (hiding_) co_await eng::waitFor(game::receiver(), eng::MsgType::PopupClose);
    g_UnregisterPopup(gameobject);
    eng::GetGameWorld().destroyGameObject(gameobject);
}
