/*
 * Builds the options screen as one scrolling column under a root object, slides it in and out, and
 * wires its rows to the native settings, links and popups. show() resets the per-world State, lets
 * build() create the objects one screen height below the visible area, then animates the root up;
 * hide() takes root and frame out of State before it animates and destroys them. Touch handlers
 * reach shared objects through State or weak pointers, and showSecret() changes the secret row's
 * text together with its flag.
 */
#include "tavern/OptionsMenu.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "flow/controller/Requests.h"
#include "native/Game.h"
#include "native/GameMissions.h"
#include "native/GameOptions.h"
#include "native/GameTower.h"
#include "native/Sys.h"
#include "tavern/Checkbox.h"
#include "tavern/Countdown.h"
#include "tavern/GooglePlayPopup.h"
#include "tavern/NotificationPopup.h"
#include "tavern/OptionsPopupFrame.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Globals.h"
#include "ui/ProgressBar.h"
#include "ui/Utils.h"

using eng::GameObject;
using eng::Task;

namespace OptionsMenu {
namespace {
constexpr const char* kSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr const char* kLayer = "GameHud";
constexpr double kRowPriority = 45;
constexpr double kColumnTop = 250;
constexpr const char* kGreen = "<c=#00FF00FF>";
/// What stands for each character of the secret key while it is masked.
constexpr const char* kMaskChar = "*";

// Handles of the screen now open, one set per world. A root that is empty or dead means that no
// screen is open; the other handles may be stale then, until show() replaces the whole struct.
struct State {
    GameObject root;
    GameObject frame;
    GameObject column;
    eng::TextRaster secret;
    bool secretHeld = false;
};
State& state() {
    return eng::worldState<State>();
}

Task<> click() {
    game::playSfx("audio/sfx/menu_click_01.wav");
    co_return;
}

// Adds a text on the column's centre line, y counted down from the column's origin, so State's
// column must be set first.
eng::TextRaster rowText(const std::string& text, double y) {
    eng::TextRaster t = state().column.addTextRaster(game::getWhiteTextFont(), text, 0.9);
    t.setPos(0, y);
    t.SetLayerByName(kLayer);
    t.SetPriority(kRowPriority);
    return t;
}

// Builds the whole row, label and colour tags included. Masked, the key becomes one star for each
// byte, so a key of 6 bytes gives six stars; the key is fetched anew on each call.
std::string secretLine(bool shown) {
    const std::string secret = game::getAnonSecret();
    std::string value;
    if (shown) {
        value = secret;
    } else {
        // An empty key still gives one star, so the row does not end in a bare colon.
        for (std::size_t i = 0; i < std::max<std::size_t>(secret.size(), 1); ++i)
            value += kMaskChar;
    }
    return LOC("SECRET_KEY") + ": " + kGreen + Utils::PlainText(value) + "</c>";
}

void showSecret(bool shown) {
    State& s = state();
    s.secretHeld = shown;
    s.secret.changeText(secretLine(shown));
}

std::shared_ptr<Button> linkButton(const char* text, double x, double y, void (*open)()) {
    auto b = Button::New(kSheet, "btn_confirmation_green", "btn_confirmation_green_over", kLayer,
                         kRowPriority, state().column, x, y);
    b->setText(LOC(text), game::getTextFont(), 0.9);
    b->setTag(text);
    b->onTouchDown = click;
    b->onTouchUp = [open](bool) -> Task<> {
        open();
        co_return;
    };
    return b;
}

/// A volume row: label, bar and two arrows around the row's line.
void volumeControl(const char* label, double y, double (*step)(int), const char* tag) {
    const GameObject column = state().column;
    // One image makes both halves of the row's frame: anchored at its right edge it covers the
    // left side, mirrored and anchored at its left edge the right side, so they meet at x 0.
    for (const bool right : {false, true}) {
        eng::Sprite half = column.addSpriteFrame(kSheet, "reinforce_frame");
        half.SetLayerByName(kLayer);
        half.SetPriority(47);
        half.setAnchor(right ? 0 : 1, 0.5);
        half.setFlipX(right);
        half.setPos(0, y);
    }
    // This sprite exists just long enough to be measured; the label shrinks once it is wider than
    // one half of the frame.
    eng::Sprite sizer = column.addSpriteFrame(kSheet, "reinforce_frame");
    const double halfWidth = sizer.width();
    sizer.destroy();
    eng::TextRaster text = column.addTextRaster(game::getTextFont(), LOC(label), 0.9);
    text.setPos(0, y - 25);
    text.setShrinkToFit(halfWidth);
    text.SetLayerByName(kLayer);
    text.SetPriority(46);
    auto bar = ProgressBar::New(kSheet, "options_bar_empty", "options_bar_fill", kLayer, 46, column,
                                0, y + 12);
    // A step of 0 serves as a plain read: the returned volume is drawn without asking for a
    // change.
    bar->setPercent(step(0));

    auto up = Button::New(kSheet, "btn_reinforce_right", "btn_reinforce_right_over", kLayer,
                          kRowPriority, column, 155, y - 4);
    auto down = Button::New(kSheet, "btn_reinforce_right", "btn_reinforce_right_over", kLayer,
                            kRowPriority, column, -155, y - 4, true);
    up->setTag(std::string(tag) + "_UP");
    down->setTag(std::string(tag) + "_DOWN");
    // Both buttons store handlers that contain update, so strong pointers here would make the
    // buttons keep themselves alive.
    std::weak_ptr<Button> weakUp = up, weakDown = down;
    // Greys out the arrow that has nowhere to go: at volume 1 the up arrow is disabled, at 0 the
    // down arrow, and in between both work. If either button is gone, it does nothing.
    auto update = [weakUp, weakDown](double volume) {
        auto u = weakUp.lock();
        auto d = weakDown.lock();
        if (!u || !d) return;
        const auto set = [](Button& b, bool on) {
            if (b.enabled == on) return;
            if (on) {
                b.enable();
                b.setColour(eng::Colour{1, 1, 1, 1});
            } else {
                b.setColour(game::GetColour(game::COLOUR_GREY));
                b.disable();
            }
        };
        set(*u, volume < 1);
        set(*d, volume > 0);
    };
    std::weak_ptr<ProgressBar> weakBar = bar;
    for (auto& [b, dir] : {std::pair{up, 1}, std::pair{down, -1}}) {
        b->preventSpam = false;  // every tap counts
        b->onTouchDown = click;
        b->onTouchUp = [step, dir = dir, update, weakBar](bool) -> Task<> {
            const double volume = step(dir);
            if (auto bar = weakBar.lock()) bar->setPercent(volume);
            update(volume);
            game::playSfx("audio/sfx/dismantle_01.wav");
            co_return;
        };
    }
    update(step(0));
}

void build() {
    State& s = state();
    eng::World world = eng::GetGameWorld();
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    s.root = world.createGameObject();
    s.root.setTag("OptionsMenu");
    // Centre of the screen plus one full height: with a height of 1000 this is y 1500, and the
    // move by -1000 in show() brings it to 500.
    s.root.setPos(sw / 2, sh / 2 + sh);

    eng::SwipeObject swiper = world.createGameObject("SwipeObject").CastToSwipeObject();
    swiper.setParent(s.root);
    // The root's origin is the screen's centre, so this puts the scroll area's origin at the top
    // edge and the column's first row 250 below it.
    swiper.setPos(0, -sh / 2);
    swiper.setDirection(eng::SwipeDirection::Vertical);
    swiper.setMode(eng::SwipeMode::Free);
    swiper.setSteps(15);
    auto dragZone = Button::zone(kLayer, 5, s.root, 0, 0, sw, sh, false, "OptionsDragZone");
    swiper.listenTo(dragZone->gameobject);
    GameObject pane = world.createGameObject();
    pane.setParent(swiper);
    s.column = world.createGameObject();
    s.column.setParent(pane);
    s.column.setPos(0, kColumnTop);

    rowText(LOC("VERSION") + ": " + game::versionNumber(), 0);
    const eng::TextRaster newDay = rowText("", 30);
    Countdown::start(s.root, [newDay] {
        newDay.changeText(LOC("NEW_DAY_IN") + ": " +
                          game::formatTimeSecs(std::max(0.0, game::getSecsUntilNewDay()), false));
    });
    rowText(LOC("YOUR_FRIEND_CODE") + ": " + kGreen + Utils::PlainText(game::getAnonId()) + "</c>",
            60);
    // The secret key shows only while the player holds its row.
    s.secret = rowText(secretLine(false), 90);
    auto reveal =
        Button::zone(kLayer, kRowPriority, s.column, 0, 90, 500, 30, false, "OPTIONS_SECRET_KEY");
    reveal->preventSpam = false;
    reveal->allowDragEvents = true;
    reveal->onTouchDown = []() -> Task<> {
        showSecret(true);
        co_return;
    };
    reveal->onTouchUp = [](bool) -> Task<> {
        showSecret(false);
        co_return;
    };
    // A touch that ends in a cancel has to mask the key as well; without this it would stay
    // readable.
    reveal->onTouchCancel = []() -> Task<> {
        showSecret(false);
        co_return;
    };

    // The first row: the game service or the alerts, beside the page.
    const bool service = !game::hideGooglePlay();
    // The two share one place on the row, and the game service takes it when both are available.
    const bool alerts = !service && !game::hideNotifications();
    if (service || alerts) {
        auto b = optionsIconButton(s.column, 195, 170, service ? "btn_google" : "btn_alerts",
                                   LOC(service ? "GOOGLE_PLAY" : "TITLE_ALERTS"),
                                   "btn_confirmation_green", "btn_confirmation_green_over", kLayer,
                                   kRowPriority);
        b->setTag(service ? "OPTIONS_GOOGLE_PLAY" : "OPTIONS_ALERTS");
        b->onTouchUp = [service](bool) -> Task<> {
            if (service) {
                GooglePlayPopup::New();
            } else {
                NotificationPopup::New();
            }
            co_return;
        };
    }
    auto facebook = optionsIconButton(s.column, service || alerts ? -105 : 30, 170, "btn_facebook",
                                      LOC("FACEBOOK"), "btn_confirmation_blue",
                                      "btn_confirmation_blue_over", kLayer, kRowPriority);
    facebook->setTag("OPTIONS_FACEBOOK");
    facebook->onTouchUp = [](bool) -> Task<> {
        game::openFacebook();
        co_return;
    };

    linkButton("SUPPORT", -200, 270, game::sendSupportEmail);
    linkButton("TERMS_OF_SERVICE_SHORT", 0, 270, game::openTermsOfService);
    linkButton("HELP", 200, 270, game::openFAQ);

    volumeControl("MENU_MUSIC_VOLUME", 370, game::adjustMusicVolume, "OPTIONS_MUSIC");
    volumeControl("MENU_SFX_VOLUME", 495, game::adjustSoundVolume, "OPTIONS_SFX");

    // Where the content ends, for the scroll size below: 620 without optional rows, 720 with the
    // frame-rate box, 795 with the reload button too. Adding 265 gives 885, 985 or 1060.
    double last = 620;
    const bool debug = game::isDebugBuild();
    if (game::canChangeFrameRateSetting() || debug) {
        auto box = Checkbox::New("MENU_FPS", kLayer, kRowPriority, s.column, -115, 620);
        box->button->setTag("OPTIONS_FPS");
        // The box maps to two setting values: ticked is 2, unticked is 1. Another value read here
        // would show as unticked.
        box->set(game::getFrameRateSetting() == 2);
        box->onChange = [](bool on) { game::changeFrameRateSetting(on ? 2 : 1); };
        last = 720;
    }
    if (debug) {
        auto reload = Button::New(kSheet, "btn_confirmation_red", "btn_confirmation_red_over",
                                  kLayer, kRowPriority, s.column, 0, 720);
        reload->setText("Reload Player", game::getTextFont(), 0.7);
        reload->setTag("OPTIONS_RELOAD");
        reload->onTouchDown = click;
        reload->onTouchUp = [](bool) -> Task<> {
            // Any answer ends it, a failure too: the chain starts again.
            Requests::Hooks anyAnswer;
            anyAnswer.timeoutEnds = true;
            (void)co_await Requests::request(game::requestPlayerState, std::move(anyAnswer));
            game::sendMenuCommand("TRANSITION", "to_updates");
        };
        last = 795;
    }
    swiper.setScrollSize(last + 265);
    swiper.setWindowSize(sh - 80);

    // The shade's own object carries its scale: the screen's width and 85
    // high, whatever the image's size; its bottom edge 75 above the screen's.
    GameObject shadeObj = world.createGameObject();
    shadeObj.setTag("OptionsShade");
    shadeObj.setParent(s.root);
    shadeObj.setPos(0, sh / 2 - 75);
    eng::Sprite shade = shadeObj.addSprite("gfx/gradient");
    shade.setFlipY(true);
    shade.setAnchor(0.5, 1);
    shade.SetLayerByName(kLayer);
    shade.SetPriority(5);
    // An image that reports no size would give an infinite scale below; the floor of 1 prevents
    // that.
    const double gw = std::max(shade.width(), 1.0), gh = std::max(shade.height(), 1.0);
    shadeObj.setScale(sw / gw, 85 / gh);

    // Kept out of the root so that it stays centred and just fades while the column slides;
    // therefore it needs its own fade and its own destroy call in hide().
    s.frame = world.createGameObject();
    s.frame.setTag("OptionsFrame");
    s.frame.setPos(sw / 2, sh / 2);
    eng::NineSlice nine =
        s.frame.addNineSlice("gfx/menu/nine_slice_friends", 665, sh, 170, 170, 48, 48);
    nine.SetLayerByName(kLayer);
    nine.SetPriority(51);
    s.frame.setAlpha(0);
}
}  // namespace

Task<> show() {
    if (state().root.alive()) co_return;
    // hide() clears two handles, so the rest is dropped here before build() fills the struct
    // again.
    state() = State{};
    build();
    const State& s = state();
    const GameObject root = s.root;
    const double sh = sys::screenHeight();
    root.setAlpha(0);
    // The fade lasts twice as long as the slide, and the function waits for the slide alone, so
    // the caller may go on while the screen is still fading in.
    root.moveAlpha(1, 1 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
    s.frame.moveAlpha(1, 0.5 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
    eng::Action up = root.movePosition(0, -sh, 0.5 * gTransitionSpeed, sys::Quadratic_EASEOUT);
    up.start();
    game::playSfx("audio/sfx/network_popup_open.wav");
    co_await ActionHelper::waitForAction(up);
}

Task<> hide() {
    State& s = state();
    const GameObject root = s.root, frame = s.frame;
    if (!root.alive()) co_return;
    // Clearing State before the animation makes a second hide() return at once and lets show()
    // build a new screen during the exit; the local copies ensure that the old objects are the
    // ones destroyed below.
    s.root = {};
    s.frame = {};
    root.moveAlpha(0, 0.25 * gTransitionSpeed, sys::Quadratic_EASEIN).start();
    frame.moveAlpha(0, 0.4 * gTransitionSpeed, sys::Quadratic_EASEIN).start();
    eng::Action down =
        root.movePosition(0, sys::screenHeight(), 0.5 * gTransitionSpeed, sys::Quadratic_EASEIN);
    down.start();
    game::playSfx("audio/sfx/network_popup_open.wav");
    co_await ActionHelper::waitForAction(down);
    eng::GetGameWorld().destroyGameObject(root);
    eng::GetGameWorld().destroyGameObject(frame);
}

bool secretShown() {
    return state().secretHeld;
}

}  // namespace OptionsMenu
