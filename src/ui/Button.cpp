/*
 * Turns the touch messages of an object into press, cancel and release callbacks, and colours the
 * object by whether the tutorial permits it. Both factories go through make and then bind two
 * tasks to the object: run, which owns the record and feeds one message at a time to handle, and a
 * tint task that holds the record only weakly. A touch has to pass the enabled flag, the tutorial
 * and the repeat guard, in that order, before isDown decides whether a release or cancel counts.
 * The stored layer and priority are what captions and overlays added later are placed by.
 */
#include "ui/Button.h"

#include <algorithm>
#include <cmath>

#include "native/Game.h"

using eng::Message;
using eng::MsgType;
using eng::Task;
using eng::TouchEvent;

namespace {

// Multiplies channel by channel, so tinting by grey darkens a colour and keeps its hue.
eng::Colour times(eng::Colour a, eng::Colour b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

/// The engine's `EVEN`: to the nearer even number of pixels.
double even(double v) {
    // 50.6 gives 2 * round(25.3) = 50, while 51 gives 2 * round(25.5) = 52, because std::round
    // takes halves away from zero.
    return 2 * std::round(v / 2);
}

// The coroutine frame holds the parameter, so the record is released when the task ends.
Task<> holdUntilDestroyed(eng::GameObject object, std::shared_ptr<const void> record) {
    (void)record;
    // Nothing is ever sent of this type: the task ends only with the object.
    co_await eng::waitFor(object.receiver(), MsgType::Count);
}

/// `button` is the record of a button's own object, none for other widgets.
Task<> tintOnTutorialChange(eng::GameObject object, std::weak_ptr<const Button> button) {
    // Kept outside the loop so that the next message can stop a fade still running; two fades
    // would otherwise work on the same colour.
    eng::Action fade;
    while (true) {
        Message m = co_await eng::waitFor(object.receiver(), MsgType::TutorialDisableButtons);
        if (!m.has("exception_")) continue;
        const std::string tag = object.tag();
        const std::string exception = m.text("exception_");
        // Locked afresh for each message and released before the next wait, so this task does not
        // keep the button alive.
        const auto b = button.lock();
        const bool allowed = b ? b->tutorialAllows() : g_TutorialAllowsTag(tag);
        // An object named by the message itself turns white even if the tag check refuses it. The
        // empty test keeps an untagged object from matching an empty exception.
        const bool white = allowed || (!exception.empty() && exception == tag);
        fade.stop();
        fade = object.moveColour(game::GetColour(white ? game::COLOUR_WHITE : game::COLOUR_GREY),
                                 0.4, sys::Quadratic_EASEIN);
        fade.start();
    }
}

}  // namespace

bool g_TutorialAllowsTag(std::string_view tag) {
    return game::tutorialButtonExceptionCheck(tag) ||
           tag.find("BUTTON_FLOOR_TILE") != std::string_view::npos;
}

void g_KeepWithObject(eng::GameObject object, std::shared_ptr<const void> record) {
    object.addCoroutine(holdUntilDestroyed(object, std::move(record)));
}

void Button::addDisableMessage(eng::GameObject object) {
    if (!g_TutorialAllowsTag(object.tag())) object.setColour(game::GetColour(game::COLOUR_GREY));
    object.addCoroutine(tintOnTutorialChange(object, {}));
}

void Button::addTint(const std::shared_ptr<Button>& b) {
    eng::GameObject o = b->gameobject;
    if (!b->tutorialAllows()) o.setColour(game::GetColour(game::COLOUR_GREY));
    o.addCoroutine(tintOnTutorialChange(o, b));
}

bool Button::tutorialAllows() const {
    return tutorialExempt_ || g_TutorialAllowsTag(gameobject.tag());
}

void Button::exemptFromTutorial() {
    // A second call returns here, so it does not overwrite a colour set since the first.
    if (tutorialExempt_) return;
    tutorialExempt_ = true;
    gameobject.setColour(game::GetColour(game::COLOUR_WHITE));
}

std::shared_ptr<Button> Button::make(std::string layer, double priority, eng::GameObject parent,
                                     double xPos, double yPos) {
    auto b = std::make_shared<Button>();
    b->layer = std::move(layer);
    b->priority = priority;
    b->gameobject = eng::GetGameWorld().createGameObject();
    if (parent) b->gameobject.setParent(parent);
    b->gameobject.setPos(xPos, yPos);
    // Starts the repeat guard at creation: with the default delay of 0.1, touches in the first 0.1
    // after the button appears are dropped.
    b->lastTouchTime = game::getCurrentTime();
    return b;
}

std::shared_ptr<Button> Button::New(std::string sheet, std::string name, std::string nameDown,
                                    std::string layer, double priority, eng::GameObject parent,
                                    double xPos, double yPos, bool flip,
                                    std::optional<std::vector<double>> nineslice) {
    auto b = make(std::move(layer), priority, parent, xPos, yPos);
    eng::GameObject o = b->gameobject;
    // The tag has to be in place before addTint below, which looks it up to choose the first
    // colour.
    o.setTag(name + "button");
    if (!name.empty() && nineslice) {
        const auto& n = *nineslice;
        // A short list is allowed: absent borders count as 0 and an absent width or height as 1,
        // so four values give a nine-slice of size 1 x 1.
        auto at = [&n](std::size_t i) { return i < n.size() ? n[i] : 0.0; };
        // Four borders (top, bottom, left, right), then the size.
        const eng::NineSliceBorders borders{at(0), at(1), at(2), at(3)};
        const double w = n.size() > 4 ? n[4] : 1, h = n.size() > 5 ? n[5] : 1;
        b->upSprite = eng::Sprite(o.addNineSlice(name, w, h, borders).id());
        if (!nameDown.empty())
            b->downSprite = eng::Sprite(o.addNineSlice(nameDown, w, h, borders).id());
    } else if (!name.empty()) {
        b->upSprite = o.addSpriteFrame(sheet, name);
        if (!nameDown.empty()) b->downSprite = o.addSpriteFrame(sheet, nameDown);
    } else {
        b->upSprite = o.addSprite(sheet);
        // With a second copy as the down look, showDown swaps two equal images and does not reach
        // the autoDarken branch.
        b->downSprite = o.addSprite(sheet);
    }
    for (eng::Sprite s : {b->upSprite, b->downSprite}) {
        if (!s) continue;
        s.setAnchor(0.5, 0.5);
        s.SetLayerByName(b->layer);
        s.SetPriority(priority);
        s.setFlipX(flip);
    }
    b->downSprite.setVisible(false);
    // The touch area takes the size of the up look, and the drag limit is its longer side: a 120 x
    // 60 button gets 120.
    const double w = b->upSprite.width(), h = b->upSprite.height();
    b->touch = o.addTouch(w, h, priority);
    b->touch.setAnchor(0.5, 0.5);
    b->touch.setLayer(b->layer);
    b->touch.setMaxDrag(std::max(w, h));
    o.addCoroutine(run(b));
    addTint(b);
    return b;
}

std::shared_ptr<Button> Button::zone(std::string layer, double priority, eng::GameObject parent,
                                     double xPos, double yPos, double w, double h, bool debugDraw,
                                     std::string name) {
    auto b = make(std::move(layer), priority, parent, xPos, yPos);
    eng::GameObject o = b->gameobject;
    // An unnamed zone is tagged after its parent: under a parent tagged "Cutscene" it becomes
    // "buttonZone_Cutscene". The tutorial checks go by this tag.
    o.setTag(name.empty() ? "buttonZone_" + parent.tag() : name);
    b->touch = o.addTouch(w, h, priority);
    b->touch.setAnchor(0.5, 0.5);
    b->touch.setLayer(b->layer);
    if (debugDraw) {
        b->debugObj = eng::GetGameWorld().createGameObject();
        b->debugObj.setParent(o);
        b->debugObj.setTag(name + "dbg");
        b->debugSprite = b->debugObj.addNineSlice("gfx/debug", w, h, 5);
        b->debugSprite.SetLayerByName(b->layer);
        b->debugSprite.SetPriority(priority - prioritySpacing);
    }
    // Bound to the zone's object like a sprite button's: a free-standing task
    // would stay suspended for ever once the zone is gone.
    o.addCoroutine(run(b));
    addTint(b);
    return b;
}

Task<> Button::run(std::shared_ptr<Button> self) {
    // A raw pointer is enough for the predicate, since self stays in this coroutine's frame for as
    // long as the loop runs.
    Button* b = self.get();
    // A disabled button ignores touches, but the release or cancel of a press
    // it took before still puts the up look back.
    eng::Predicate accept = [b](const Message& m) {
        if (b->enabled) return true;
        const auto ev = TouchEvent(m.integer("event", -1));
        return b->isDown && (ev == TouchEvent::Up || ev == TouchEvent::Cancel);
    };
    while (true) {
        Message m =
            co_await eng::waitFor(b->gameobject.receiver(), MsgType::GameObjectTouchEvent, accept);
        // Waiting here before listening again is what keeps two touches from being handled at
        // once.
        co_await b->handle(m);
    }
}

// Switches between the up and down looks. A button with a down sprite swaps sprites, one without
// it is tinted only if autoDarken is set, and overlays swap in either case.
void Button::showDown(bool down) {
    if (downSprite) {
        upSprite.setVisible(!down);
        downSprite.setVisible(down);
    } else if (autoDarken) {
        // Back to the tutorial's tint, which may have changed during the press.
        const bool grey = down || !tutorialAllows();
        gameobject.setColour(game::GetColour(grey ? game::COLOUR_GREY : game::COLOUR_WHITE));
    }
    if (upOverlaySprite) {
        upOverlaySprite.setVisible(!down);
        downOverlaySprite.setVisible(down);
    }
    if (debugObj) debugObj.setAlpha(down ? 0.25 : 1);
}

Task<> Button::handle(const Message& m) {
    const auto ev = TouchEvent(m.integer("event", -1));
    const bool release = ev == TouchEvent::Up || ev == TouchEvent::Cancel;
    const std::string tag = gameobject.tag();
    // While the button is disabled, run passes on only the end of an earlier press; the up look
    // returns and no callback runs.
    if (!enabled) {
        showDown(false);
        isDown = false;
        co_return;
    }
    touchX = m.number("x");
    touchY = m.number("y");
    // Asked separately from the exemption, because only a tap the tutorial itself allows is
    // reported to it below.
    const bool tutorialsTap = game::tutorialButtonExceptionCheck(tag);
    if (!tutorialsTap && !tutorialExempt_) {
        eng::debugLog("Button blocked by tutorial: " + tag);
        // The tutorial began to block the button in mid-press: the press is dropped without
        // onTouchUp or onTouchCancel, but the up look must still return.
        if (release && isDown) {
            showDown(false);
            isDown = false;
        }
        co_return;
    }
    // With a delay of 0.1 and a last tap at 5.0, a touch at 5.05 is dropped (4.95 < 5.0) and one
    // at 5.2 passes. A press dropped here leaves isDown false, so its later release does nothing
    // either.
    if (preventSpam && game::getCurrentTime() - timeBetweenPress < lastTouchTime) co_return;

    switch (ev) {
        case TouchEvent::Down:
            showDown(true);
            isDown = true;
            co_await eng::call(onTouchDown);
            break;
        case TouchEvent::Cancel: {
            showDown(false);
            // A cancel without an accepted press runs no callback. Here isDown stays true until
            // onTouchCancel has finished, whereas a release clears it before its callback.
            const bool wasDown = isDown;
            if (wasDown) co_await eng::call(onTouchCancel);
            isDown = false;
            break;
        }
        case TouchEvent::Up: {
            // A release counts only after a press this button accepted.
            if (!isDown) break;
            showDown(false);
            isDown = false;
            const bool fromDrag = m.flag("fromDrag");
            // A drag that is not allowed, or a button without a handler, ends here: the tutorial
            // hears of no tap and the repeat guard is not restarted.
            if ((fromDrag && !allowDragEvents) || !onTouchUp) break;
            // The tutorial is told before the callback runs, so onTouchUp already finds the tap
            // reported.
            if (tutorialsTap) game::tutorialButtonExceptionClicked(tag);
            co_await eng::call(onTouchUp, fromDrag);
            // Taken after the callback, so the delay counts from its end, however long it waited.
            lastTouchTime = game::getCurrentTime();
            break;
        }
        case TouchEvent::Move:
            break;
    }
}

void Button::setTag(std::string_view tag) {
    gameobject.setTag(tag);
    // Permission depends on the tag, so the colour is chosen anew at once; this replaces a colour
    // given through setColour.
    gameobject.setColour(
        game::GetColour(tutorialAllows() ? game::COLOUR_WHITE : game::COLOUR_GREY));
}

void Button::setColour(eng::Colour colour) {
    // A blocked button gets the colour darkened by grey, so it still looks blocked. The next
    // tutorial message that changes the tint fades to plain white or grey and the colour given
    // here is lost.
    gameobject.setColour(tutorialAllows() ? colour
                                          : times(colour, game::GetColour(game::COLOUR_GREY)));
}

void Button::setSpamDelay(double delay) {
    preventSpam = true;
    timeBetweenPress = delay;
}

void Button::disable(bool includeTouch) {
    enabled = false;
    if (includeTouch) touch.setEnabled(false);
    if (debugObj) debugObj.setVisible(false);
}

void Button::enable() {
    touch.setEnabled(true);
    enabled = true;
    if (debugObj) debugObj.setVisible(true);
}

void Button::enableMaxDrag() {
    // Worked out from the current touch area. resize leaves the drag limit alone, so call this
    // again after it if the limit should follow the new size.
    touch.setMaxDrag(std::max(touch.width(), touch.height()));
}

void Button::disableMaxDrag() {
    // So large that no drag on a screen reaches it.
    touch.setMaxDrag(1000000000);
}

void Button::resize(double w, double h, double x, double y) {
    touch.setSize(w, h);
    touch.setAnchor(0.5, 0.5);
    // The offset is relative to the button's object, which stays where it is; the debug outline
    // below gets the same size and shift.
    touch.setOffset(x, y);
    if (debugSprite) {
        debugSprite.setSize(w, h);
        debugSprite.setPos(x, y);
    }
}

void Button::show() {
    gameobject.setVisible(true);
    // Leaves the enabled flag alone: after disable, a button shown again takes touches but does
    // not act on them until enable.
    touch.setEnabled(true);
}

void Button::hide() {
    gameobject.setVisible(false);
    touch.setEnabled(false);
}

void Button::setText(std::string_view caption, std::string font, double scale, double offsetX,
                     double offsetY, eng::TextFormat format, double autoScaleWidth) {
    // The earlier caption goes first, or the two would be drawn over each other.
    text.destroy();
    if (font.empty()) font = game::getTextFont();
    text = gameobject.addTextRaster(font, caption, scale, format);
    // A negative width, the default, fits the caption to the up sprite.
    text.setShrinkToFit(autoScaleWidth < 0 ? upSprite.width() : autoScaleWidth);
    text.setAnchor(0.5, 0.5);
    text.setPos(offsetX, offsetY);
    text.SetLayerByName(layer);
    text.SetPriority(priority - prioritySpacing);
}

void Button::addOverlaySprite(std::string_view sheet, std::string_view name,
                              std::string_view nameDown, double scale, double offsetX,
                              double offsetY, bool flip) {
    upOverlaySprite = gameobject.addSpriteFrame(sheet, name);
    // Without a down name both overlays use the same frame, so a press does not change the
    // overlay.
    downOverlaySprite = gameobject.addSpriteFrame(sheet, nameDown.empty() ? name : nameDown);
    for (eng::Sprite s : {upOverlaySprite, downOverlaySprite}) {
        s.setAnchor(0.5, 0.5);
        s.setPos(offsetX, offsetY);
        s.setScale(scale);
        s.setFlipX(flip);
        s.SetLayerByName(layer);
        s.SetPriority(priority - prioritySpacing);
    }
    // Follows the present state, so an overlay added during a press starts with its down look.
    upOverlaySprite.setVisible(!isDown);
    downOverlaySprite.setVisible(isDown);
}

double Button::getWidth() const {
    // A zone has no up sprite, so its size comes from the touch area.
    return even(isZone() ? touch.width() : upSprite.width());
}

double Button::getHeight() const {
    return even(isZone() ? touch.height() : upSprite.height());
}

void Button::SetPriority(double p) {
    priority = p;
    touch.setPriority(p);
    upSprite.SetPriority(p);
    downSprite.SetPriority(p);
    for (eng::Drawable d : {eng::Drawable(upOverlaySprite), eng::Drawable(downOverlaySprite),
                            eng::Drawable(text), eng::Drawable(debugSprite)}) {
        // Keeps the step between sprites and what lies on them: with p = 40 these go to 39.9.
        d.SetPriority(p - prioritySpacing);
    }
}

void Button::setLayer(std::string_view name) {
    // Stored as well as applied, because setText and addOverlaySprite read it for what they add
    // later.
    layer = std::string(name);
    touch.setLayer(name);
    for (eng::Drawable d :
         {eng::Drawable(upSprite), eng::Drawable(downSprite), eng::Drawable(upOverlaySprite),
          eng::Drawable(downOverlaySprite), eng::Drawable(text), eng::Drawable(debugSprite)}) {
        d.SetLayerByName(name);
    }
}
