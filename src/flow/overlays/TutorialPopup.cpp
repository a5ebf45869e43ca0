/*
 * Runs one tutorial step as a coroutine that lasts as long as the step does. Text arguments are
 * parsed into typed ones, a root object is built with an optional arrow and an optional panel, and
 * the coroutine then stays parked until something asks for the close. The hide listener and the
 * tap handler share one `Closer` with the main path, which is how either of them wakes it. The
 * engine is signalled once after the build and once after the removal, so it can pace its steps.
 */
#include "flow/overlays/TutorialPopup.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "flow/screens/MenuBackground.h"
#include "native/Game.h"
#include "native/GameBoot.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Globals.h"
#include "ui/Utils.h"

namespace TutorialPopup {

using eng::GameObject;
using eng::MsgType;
using eng::Task;

namespace {
constexpr double kPanelWidth = 600;
constexpr double kMarginX = 80;
constexpr double kMarginY = 60;
// The text wraps inside the side margins: 600 - 2 * 80 = 440.
constexpr double kWrap = kPanelWidth - 2 * kMarginX;

/// The close of one popup: asked for by a tap or by the tutorial engine, at
/// most once, possibly before the popup is ready to close.
struct Closer {
    eng::Action action;
    bool asked = false;
    bool started = false;
    // Before `action` is set a request is only remembered in `asked`; `Show` replays it later.
    // Once `action` is there, the first call starts it and `started` turns further calls into
    // no-ops, so a tap and an engine order arriving together close the popup once.
    void ask() {
        asked = true;
        if (action && !started) {
            started = true;
            action.start();
        }
    }
};

// Loops because the message may come more than once; `Closer` absorbs the repeats. It has no exit
// of its own and relies on being bound to the root, which ends it.
Task<> listenForHide(std::shared_ptr<Closer> closer) {
    while (true) {
        co_await eng::waitFor(game::receiver(), MsgType::TutorialHidePopup);
        closer->ask();
    }
}

// One cycle takes 34 waits of 0.03 s, about a second. With `timer` at 0.75 the sine is 1 and the
// scale 0.85; at 0.25 it is -1 and the scale 1.15. The wrap back to 1 gives a sine of 0, so the
// scale returns to 1 without a visible jump.
Task<> pulse(GameObject arrow) {
    double timer = 1;
    while (true) {
        co_await ActionHelper::wait(arrow, 0.03);
        timer -= 0.03;
        if (timer <= 0) timer = 1;
        arrow.setScale(1 - 0.15 * std::sin(2 * std::numbers::pi * (1 - timer)));
    }
}

struct Corner {
    bool flipX, flipY;
    double ax, ay;  // the anchored corner of the sprite
};

// The picture is drawn for north-east, the default case. Mirroring an axis also mirrors the anchor
// on that axis, so the same corner of the picture stays on the arrow's position: flipping x moves
// `ax` from 1 to 0, flipping y moves `ay` from 0 to 1.
Corner cornerFor(int direction) {
    switch (direction) {
        case game::NORTH_WEST:
            return {true, false, 0, 0};
        case game::SOUTH_EAST:
            return {false, true, 1, 1};
        case game::SOUTH_WEST:
            return {true, true, 0, 1};
        default:
            return {false, false, 1, 0};
    }
}

// Takes the tag by value because the layer suffix is cut off it. Returns an empty handle when the
// parent cannot be found, and `Show` treats that like a step without an arrow.
GameObject makeArrow(GameObject root, std::string parentTag, int direction, double x, double y,
                     const std::string& layer, double priority) {
    constexpr std::string_view kOwnLayer = "|Layer";
    const bool onParentLayer = parentTag.ends_with(kOwnLayer);
    // "shop|Layer" becomes "shop"; a bare "|Layer" becomes empty and so means the root.
    if (onParentLayer) parentTag.resize(parentTag.size() - kOwnLayer.size());
    GameObject parent = parentTag.empty() ? root : eng::GetGameWorld().getObjectByTag(parentTag);
    game::Assert(parent.alive(), "Tutorial arrow parent object does not exist: " + parentTag);
    // The step points at something that is not on screen: the arrow has
    // nowhere to hang, so the step shows without it.
    if (!parent) return {};

    GameObject arrow = eng::GetGameWorld().createGameObject();
    arrow.setTag("arrow");
    arrow.setParent(parent);
    arrow.inheritColour(false);  // a greyed button does not grey the arrow
    arrow.setPos(x, y);
    eng::Sprite sprite = arrow.addSprite("gfx/tutorial_arrow");
    // Layer 0 counts as no layer, so the arrow then falls back to the popup's own layer and
    // priority.
    const int parentLayer = onParentLayer ? game::getGfxLayer(parent) : 0;
    if (parentLayer != 0) {
        sprite.SetLayerByName(game::gfxLayerName(parentLayer));
        sprite.SetPriority(0);
    } else {
        sprite.SetLayerByName(layer);
        sprite.SetPriority(priority);
    }
    const Corner c = cornerFor(direction);
    sprite.setFlipX(c.flipX);
    sprite.setFlipY(c.flipY);
    sprite.setAnchor(c.ax, c.ay);
    // Bound to the arrow, so the endless pulse ends when the arrow is destroyed.
    arrow.addCoroutine(pulse(arrow));
    return arrow;
}

std::optional<std::string> optionalText(const std::string& arg) {
    if (arg.empty() || arg == "nil") return std::nullopt;
    return arg;
}

double number(const std::string& arg) {
    return Utils::ToNumber(arg).value_or(0);
}

// Names are tried first, then numbers, cut towards zero. Text that is neither gives no arrow,
// while a number matching no constant still gets the north-east picture from `cornerFor`.
int direction(const std::string& arg) {
    if (arg == "NORTH_WEST") return game::NORTH_WEST;
    if (arg == "SOUTH_EAST") return game::SOUTH_EAST;
    if (arg == "SOUTH_WEST") return game::SOUTH_WEST;
    if (arg == "NORTH_EAST") return game::NORTH_EAST;
    if (arg.empty() || arg == "nil" || arg == "DIRECTION_NONE") return game::DIRECTION_NONE;
    const std::optional<double> n = Utils::ToNumber(arg);
    // The finite and range checks come before the cast because converting a double that does not
    // fit an int is undefined behaviour.
    return n && std::isfinite(*n) && std::abs(*n) < 1e6 ? int(*n) : game::DIRECTION_NONE;
}
}  // namespace

// The strings are taken by value: the coroutine suspends, and references could outlive the
// caller's texts.
Task<> Show(std::optional<std::string> popupMessage, double popupPositionX, double popupPositionY,
            bool popupShowButton, int arrowDirection, std::optional<std::string> arrowParent,
            double arrowPositionX, double arrowPositionY, std::string layer, double priority) {
    eng::World world = eng::GetGameWorld();
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    GameObject root = world.createGameObject();
    root.setTag("TutorialPopup");
    root.setPos(sw / 2, sh / 2);

    // Listening from the start: an order to close during the slide-in is
    // kept and carried out once the popup is up.
    auto closer = std::make_shared<Closer>();
    root.addCoroutine(listenForHide(closer));

    GameObject arrow;
    if (arrowDirection != game::DIRECTION_NONE) {
        arrow = makeArrow(root, arrowParent.value_or(""), arrowDirection, arrowPositionX,
                          arrowPositionY, layer, priority);
    }

    GameObject panel;
    std::shared_ptr<Button> confirm;
    if (popupMessage) {
        std::string key = *popupMessage;
        std::string panelLayer = layer;
        // "HELLO|Popups" gives the key "HELLO" and the layer "Popups".
        if (const auto bar = key.find('|'); bar != std::string::npos) {
            // A "|" with no name after it keeps the popup's layer.
            if (bar + 1 < key.size()) panelLayer = key.substr(bar + 1);
            key.resize(bar);
        }
        const double scale = game::menuScale();
        panel = world.createGameObject();
        panel.setTag("popupObj");
        panel.setParent(root);
        GameObject textObj = world.createGameObject();
        textObj.setTag("textObj");
        textObj.setParent(panel);
        eng::TextRaster text =
            textObj.addTextRaster(popupShowButton ? game::getTextFont() : game::getDialogFont(),
                                  LOC(key), scale, eng::TextFormat::Center);
        text.setWrapWidth(kWrap);
        text.SetLayerByName(panelLayer);
        // Lower priorities are drawn in front, so the text at +1 lies over the frame at +2.
        text.SetPriority(priority + 1);
        const double textHeight = text.height() * scale;

        if (popupShowButton) {
            // With an arrow the screen is not dimmed, so what it points at stays bright.
            if (!arrow) {
                MenuBackground::addScreenBlack(root, panelLayer, 5, MenuBackground::kDimAlpha);
            }
            confirm =
                Button::zone(panelLayer, 5, root, 0, 0, sw, sh, false, "TUTORIAL_POPUP_CONFIRM");
            confirm->disable(false);  // takes touches, so they reach nothing behind it
            Button* zone = confirm.get();
            std::weak_ptr<Closer> weakCloser = closer;
            // The handler belongs to the button, so it holds the button as a raw pointer; a shared
            // one would keep the button alive through itself. Unlike an engine order, a tap made
            // before `action` is set is dropped, not remembered. After the tap that counts, the
            // zone goes back to swallowing touches for the slide-out.
            confirm->onTouchUp = [zone, weakCloser](bool) -> Task<> {
                if (auto c = weakCloser.lock(); c && c->action) {
                    c->ask();
                    zone->disable(false);
                }
                co_return;
            };
            const double frameHeight = kMarginY + textHeight + kMarginY;
            eng::NineSlice frame = panel.addNineSlice("gfx/menu/nine_slice_tutorial", kPanelWidth,
                                                      frameHeight, 200, 130, 195, 195);
            frame.setScale(scale);
            frame.SetLayerByName(panelLayer);
            frame.SetPriority(priority + 2);
            const double inner = frameHeight - 2 * kMarginY;
            if (textHeight < inner) textObj.setPos(0, (inner - textHeight) / 2);
        }

        panel.setPos(popupPositionX, popupPositionY);
        root.setAlpha(0);
        // Starts one screen width to the left, because `movePosition` below moves by an offset and
        // `sw` brings the panel exactly to its place.
        panel.setPos(popupPositionX - sw, popupPositionY);
        root.moveAlpha(1, 0.4 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
        eng::Action slide =
            panel.movePosition(sw, 0, 0.4 * gTransitionSpeed, sys::Quadratic_EASEOUT);
        slide.start();
        game::playSfx("audio/sfx/menu_slide_in.wav");
        co_await ActionHelper::waitForAction(slide);
        // Taps count only from here, once the panel has arrived.
        if (confirm) confirm->enable();
    }

    game::tutorialSignal("TUTORIAL_POPUP_OPEN");

    // This action is not started here. It serves as a latch: the wait below lasts until `ask`
    // starts it.
    closer->action = root.wait(0);
    // Carries out a hide order that came during the slide-in. Without this the popup would keep
    // waiting for an order it has already had.
    if (closer->asked) closer->ask();
    co_await ActionHelper::waitForAction(closer->action);
    closer->action = eng::Action();

    root.moveAlpha(0, 0.3 * gTransitionSpeed, sys::Quadratic_EASEIN).start();
    // Destroyed by itself because the arrow may hang on an object outside the root, which would
    // keep it after the root is gone.
    world.destroyGameObject(arrow);
    // The panel leaves to the right by another screen width. Without a panel nothing is waited
    // for, and the root goes at once.
    if (panel) {
        eng::Action slide =
            panel.movePosition(sw, 0, 0.3 * gTransitionSpeed, sys::Quadratic_EASEIN);
        slide.start();
        game::playSfx("audio/sfx/menu_slide_out.wav");
        co_await ActionHelper::waitForAction(slide);
    }
    world.destroyGameObject(root);
    game::tutorialSignal("TUTORIAL_POPUP_CLOSE");
}

Task<> run(std::vector<std::string> args) {
    // Arguments left out become empty texts, so every index below exists and reads as none or 0.
    args.resize(9);
    // Named first: GCC 12 frees temporaries of a co_await expression twice.
    std::optional<std::string> message = optionalText(args[0]);
    std::optional<std::string> parent = optionalText(args[5]);
    std::string layer = args[8].empty() ? "Tutorial" : args[8];
    // The button flag is the number 1, however the engine writes it ("1", "1.0").
    Task<> shown = Show(std::move(message), number(args[1]), number(args[2]), number(args[3]) == 1,
                        direction(args[4]), std::move(parent), number(args[6]), number(args[7]),
                        std::move(layer), 1);
    co_await std::move(shown);
}

}  // namespace TutorialPopup
