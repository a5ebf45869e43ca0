/*
 * Shows a bubble of text while a finger rests on a touch zone. A press makes `touchDown` build a
 * `ToolTipPopup`, invisible at first, and start `showThenClose` on the bubble's own object; that
 * task fades it in and closes it after a time. A release, a cancel or a second press closes it
 * earlier through `closeBubble`. All these ways meet in `ToolTipPopup::close`, which fades, calls
 * `onClose` and destroys the object, and `onClose` makes the tooltip drop its pointer.
 */
#include "ui/ToolTip.h"

#include <algorithm>

#include "native/Game.h"
#include "native/GameUi.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"

using eng::Task;

namespace {
constexpr const char* kMainSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr const char* kKeySheet = "xml_resources/sprite_keys.xml";
constexpr double kStarSpacing = 21;
constexpr double kKeySpacing = 57.5;
constexpr double kGap = 15;  // between the point and the bubble
constexpr int kMaxStars = 10;
}  // namespace

// ---------------------------------------------------------------- ToolTipPopup

std::shared_ptr<ToolTipPopup> ToolTipPopup::New(std::string_view message, std::string layer,
                                                double priority, eng::GameObject parent,
                                                const Options& options) {
    auto p = std::make_shared<ToolTipPopup>();
    p->layer = std::move(layer);
    p->priority = priority;
    eng::World world = eng::GetGameWorld();
    eng::GameObject o = world.createGameObject();
    p->gameobject = o;
    o.setTag("ToolTipPopup" + options.id);
    if (parent) o.setParent(parent);
    // A tinted widget (a greyed button) must not tint its explanation.
    o.inheritColour(false);
    eng::GameObject inner = world.createGameObject();
    p->popupObj = inner;
    inner.setTag("popupObj" + options.id);
    inner.setParent(o);

    const double scale = game::menuScale();
    const bool keys = options.keys && game::inTower();
    double w = options.bgWidth;
    std::size_t collected = 0;
    if (keys) {
        collected = game::getMissionKeys("", true).size();
        // The width must be final before the first row is made, since rows wrap at `w - 40`. Six
        // keys need 345, more than the default 320, so the box becomes 365 wide.
        const double need = kKeySpacing * double(collected);
        if (collected > 0 && w < need) w = need + 20;
    }

    // `y` is the running height of the content, measured down from the box's top edge; each part
    // is placed at it and then moves it on.
    double y = 10;
    const double textPriority = priority - 2;
    auto row = [&](const std::string& font, std::string_view text) {
        eng::TextRaster t = inner.addTextRaster(font, text, scale, eng::TextFormat::Center);
        t.SetLayerByName(p->layer);
        t.SetPriority(textPriority);
        t.setWrapWidth(std::max(0.0, w - 40));
        t.setAnchor(0.5, 0);
        t.setPos(0, y);
        y += t.height() * scale;
        p->textObjs.push_back(t);
    };
    // Centres the icons on x = 0: three at a spacing of 21 stand at -21, 0 and 21. It leaves `y`
    // alone, so the caller adds the row's height.
    auto iconRow = [&](std::size_t n, double spacing, auto makeIcon) {
        for (std::size_t i = 0; i < n; ++i) {
            const double x = (double(i) - double(n - 1) / 2) * spacing;
            eng::Sprite s = makeIcon(i);
            s.SetLayerByName(p->layer);
            s.SetPriority(textPriority);
            s.setPos(x, y);
        }
    };

    if (options.title) {
        row(game::getTextFont(), *options.title);
        y -= 10;
    }
    row(game::getWhiteTextFont(), message);
    const int stars = std::clamp(options.stars, 0, kMaxStars);
    if (stars > 0) {
        y += 12;
        iconRow(std::size_t(stars), kStarSpacing, [&](std::size_t) {
            eng::Sprite s = inner.addSpriteFrame(kMainSheet, "rarity_star");
            p->starSprites.push_back(s);
            return s;
        });
        y += kStarSpacing;
    }
    if (keys) {
        if (collected == 0) {
            row(game::getWhiteTextFont(), LOC("NONE"));
        } else {
            y += 70;
            std::vector<int> found;
            for (int id : game::getMissionKeys("all")) {
                if (game::playerFoundItem(id)) found.push_back(id);
            }
            iconRow(found.size(), kKeySpacing, [&](std::size_t i) {
                eng::Sprite s =
                    inner.addSpriteFrame(kKeySheet, "key_" + game::getKeyForItem(found[i]));
                s.setScale(0.5);
                p->keySprites.push_back(s);
                return s;
            });
            y += 70;
        }
    }

    const double h = y + 10;
    p->width = w;
    p->height = h;
    p->bgSprite = inner.addNineSlice("gfx/menu/tooltip", w, h, 15);
    p->bgSprite.setScale(scale);
    p->bgSprite.SetLayerByName(p->layer);
    p->bgSprite.SetPriority(priority - 1);
    p->bgSprite.setPos(0, h / 2);
    inner.setPos(0, -h / 2);  // the bubble's object sits at the frame's centre

    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    const double band = options.maxWidth.value_or(sw);
    double x = options.xOffset;
    double cy = options.yOffset;
    if (options.centered == 1) {
        // The bubble goes to the side with more room. In a band of 640, a 320-wide bubble for a
        // touch at 100 is centred on 275 and starts at 115, 15 from the finger.
        x = x < band / 2 ? x + w / 2 + kGap : x - w / 2 - kGap;
    } else {
        const double left = (sw - band) / 2;
        // The limits keep the whole bubble and its gap inside the band: with screen and band 640
        // and a width of 320, x stays between 175 and 465.
        const double lo = left + w / 2 + kGap, hi = left + band - w / 2 - kGap;
        if (x < lo) {
            x = lo;
        } else if (x > hi) {
            x = hi;
        }
    }
    // The same choice vertically: below a point in the upper half of the screen, above one in the
    // lower half.
    cy = cy < sh / 2 ? cy + h / 2 + kGap : cy - h / 2 - kGap;
    // The position so far is in screen coordinates; the parent's world position is taken off to
    // make it local.
    o.setPos(x - (parent ? parent.wx() : 0), cy - (parent ? parent.wy() : 0));
    o.setAlpha(0);
    return p;
}

Task<> ToolTipPopup::setVisible(bool visible) {
    // An earlier fade is stopped first, or two fades would drive the same alpha.
    fade_.stop();
    fade_ = gameobject.moveAlpha(visible ? 1 : 0, visible ? fadeInSeconds : fadeOutSeconds,
                                 visible ? sys::Quadratic_EASEOUT : sys::Quadratic_EASEIN);
    if (!fade_) co_return;
    fade_.start();
    if (!visible) co_await ActionHelper::waitForAction(fade_);
}

Task<> ToolTipPopup::hide() {
    // Set before the first wait, so that `closeBubble` and `close` see at once that hiding has
    // begun.
    hidden = true;
    auto keep = shared_from_this();  // `onClose` may drop the last holder
    // A bubble that never faded in has alpha 0 and skips the fade, but `onClose` is still called.
    if (gameobject.alive() && gameobject.alpha() != 0) {
        fadingOut_ = true;
        co_await setVisible(false);
        fadingOut_ = false;
    }
    co_await eng::call(onClose);
}

Task<> ToolTipPopup::close() {
    // A second close while the first fades must not destroy the bubble under
    // it: the first would wait for ever on a fade that never ends.
    if (closing_ || !gameobject.alive()) co_return;
    closing_ = true;
    auto keep = shared_from_this();
    if (!hidden) {
        co_await hide();
    } else if (fadingOut_) {
        // Likewise after a `hide` of its own: its fade ends first.
        co_await ActionHelper::waitForAction(fade_);
    }
    // Kept as the last step: `showThenClose` runs on this very object and may be the task that is
    // waiting here.
    eng::GetGameWorld().destroyGameObject(gameobject);
}

// ---------------------------------------------------------------- ToolTip

std::shared_ptr<ToolTip> ToolTip::New(std::string message, double priority, eng::GameObject parent,
                                      double x, double y, double width, double height,
                                      std::string touchLayer, std::string graphicsLayer,
                                      Options options) {
    auto t = std::make_shared<ToolTip>();
    t->message = std::move(message);
    // Settled before the touch layer, which falls back on it.
    t->graphicsLayer_ = graphicsLayer.empty() ? "Popups" : std::move(graphicsLayer);
    if (touchLayer.empty()) touchLayer = t->graphicsLayer_;
    t->priority_ = priority;
    t->delay = options.delay;
    t->options_ = std::move(options);

    t->zone = Button::zone(touchLayer, priority, parent, x, y, width, height, false);
    t->zone->preventSpam = false;
    t->zone->allowDragEvents = true;
    // A strong pointer here would close a ring: the record owns the zone, and the zone owns these
    // callbacks.
    std::weak_ptr<ToolTip> weak = t;
    t->zone->onTouchDown = [weak]() -> Task<> {
        if (auto self = weak.lock()) co_await self->touchDown();
    };
    t->zone->onTouchUp = [weak](bool) -> Task<> {
        if (auto self = weak.lock()) co_await self->release(false);
    };
    t->zone->onTouchCancel = [weak]() -> Task<> {
        if (auto self = weak.lock()) co_await self->release(true);
    };
    // The zone's callbacks hold the record weakly; it lives with the zone.
    g_KeepWithObject(t->zone->gameobject, t);
    return t;
}

Task<> ToolTip::touchDown() {
    if (disable) co_return;
    // A bubble whose object was destroyed from outside never ran `onClose`, so it is dropped here;
    // otherwise this press would be spent on closing it.
    if (bubble_ && !bubble_->gameobject.alive()) bubble_.reset();
    if (bubble_) {
        co_await closeBubble();
        co_return;
    }
    // Awaited before the bubble is built, so a text that `onDown` sets is the one shown.
    co_await eng::call(onDown);
    game::playSfx(clickSound);

    ToolTipPopup::Options o;
    o.xOffset = zone->touchX;
    o.yOffset = zone->touchY;
    o.maxWidth = options_.maxWidth;
    o.centered = options_.centered;
    o.stars = options_.stars;
    o.bgWidth = options_.bgWidth;
    o.keys = options_.keys;
    o.title = options_.title;
    auto b = ToolTipPopup::New(message, graphicsLayer_, priority_ - 1, zone->gameobject, o);
    // Whatever closes the bubble (a release, its own timer), the tooltip lets
    // go of it then, so it never holds a destroyed one.
    std::weak_ptr<ToolTip> weak = weak_from_this();
    // A plain pointer, used only for comparison: a shared one would make the bubble own itself
    // through its callback. The comparison stops an old bubble's late close from dropping a newer
    // one.
    const ToolTipPopup* raw = b.get();
    b->onClose = [weak, raw]() -> Task<> {
        if (auto self = weak.lock(); self && self->bubble_.get() == raw) self->bubble_.reset();
        co_return;
    };
    bubble_ = b;
    // Running on the bubble's object, the timer ends with the bubble. `delay` is read from the
    // public field, so a change made after `New` counts.
    b->gameobject.addCoroutine(showThenClose(weak, b, delay, options_.hideDelay));
}

Task<> ToolTip::showThenClose(std::weak_ptr<ToolTip> tip, std::shared_ptr<ToolTipPopup> bubble,
                              double delay, double hideDelay) {
    if (delay > 0) co_await ActionHelper::wait(bubble->gameobject, delay);
    bool fingerDown = false;
    if (auto self = tip.lock()) fingerDown = self->zone && self->zone->isDown;
    // A finger lifted during the delay or during `onDown` leaves the bubble invisible. The fade-in
    // is not waited for, so `hideDelay` counts from its start.
    if (fingerDown) co_await bubble->setVisible(true);
    co_await ActionHelper::wait(bubble->gameobject, hideDelay);
    co_await bubble->close();
}

Task<> ToolTip::release(bool cancelled) {
    if (disable) co_return;
    // The callback is awaited first, so the bubble stays up until it has finished.
    co_await eng::call(cancelled ? onCancel : onClick);
    co_await closeBubble();
}

Task<> ToolTip::closeBubble() {
    // The local copy keeps the bubble alive while `onClose` clears `bubble_`. After the wait
    // `bubble_` may hold another bubble, hence the comparison before the reset.
    auto b = bubble_;
    if (!b) co_return;
    if (!b->hidden) co_await b->close();
    if (bubble_ == b) bubble_.reset();
}
