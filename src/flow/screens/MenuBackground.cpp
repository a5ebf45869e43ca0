/*
 * Keeps the full-screen background and the title screen, all in one per-world `State`. A
 * background change moves the current one to `previous`, builds the new one behind it and fades
 * the old one away. The title leads on in two ways: a tap asks the native layer to initialise, and
 * idling starts the story, whose end brings back the title or opens the hero choice. The flags
 * `movingOn` and `storyRunning` keep those two ways from overlapping.
 */
#include "flow/screens/MenuBackground.h"

#include <memory>

#include "native/Game.h"
#include "native/GameBoot.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Cutscene.h"
#include "ui/Globals.h"

namespace MenuBackground {

using eng::GameObject;
using eng::MsgType;
using eng::Task;

namespace {
constexpr const char* kLayer = "Background";
constexpr const char* kLogoFile = "xml_bin/anim_logo.bin";
constexpr const char* kBackgroundFile = "xml_bin/anim_background.bin";
constexpr const char* kStoryFile = "xml_bin/anim_story.bin";
constexpr const char* kMainTheme = "audio/music/theme_main";
// Lower priorities are drawn in front: overlays and logo use one less than this, the black
// underlay 100.
constexpr double kBasePriority = 50;

// The drawables are kept beside their object because their priorities change when the background
// becomes the previous one.
struct Background {
    GameObject obj;
    eng::Drawable bg, bgOverlay, fgOverlay;
};

struct State {
    GameObject root;
    GameObject logoBg;
    Background current, previous;
    // Starts as an empty name, not as none. None means the logo background, so the first request
    // for it would otherwise look already fulfilled and build nothing.
    std::optional<std::string> name = std::string();
    GameObject title;
    std::optional<int> ambient;
    bool movingOn = false;
    bool storyRunning = false;
    bool storySeen = false;
    std::optional<bool> storyAvailable;
    double idle = 0;
};

State& state() {
    return eng::worldState<State>();
}

// The file is looked up once and the answer kept in the state.
bool storyAvailable() {
    auto& s = state();
    if (!s.storyAvailable) s.storyAvailable = game::checkForFile(kStoryFile);
    return *s.storyAvailable;
}

eng::AEAnim addAnim(GameObject obj, const char* file, const std::string& name,
                    const std::string& layer, double priority) {
    eng::AEAnim anim = obj.addAEAnim(file, name);
    anim.SetLayerByName(layer);
    anim.SetPriority(priority);
    // With an empty name the animation object is still made, but nothing is played on it.
    if (!name.empty()) anim.play(name, true);
    return anim;
}

/// An overlay's animation: the name when the file has it, else none.
std::string overlayAnim(const std::string& name) {
    return !name.empty() && game::hasAnimation(kBackgroundFile, name) ? name : std::string();
}

// The fade runs on the faded background's own object, so destroying that
// background early (a change back within the fade) ends the fade's task too.
Task<> fadeOutAndDestroy(GameObject obj) {
    eng::Action fade = obj.moveAlpha(0, 0.5 * gTransitionSpeed, sys::Quadratic_EASEIN);
    fade.start();
    co_await ActionHelper::waitForAction(fade);
    eng::GetGameWorld().destroyGameObject(obj);
}

/// The root with its black underlay, made on first use.
void ensureRoot() {
    auto& s = state();
    if (s.root) return;
    s.root = eng::GetGameWorld().createGameObject();
    s.root.setTag("MainMenuBG");
    s.root.setPos(sys::screenWidth() / 2, sys::screenHeight() / 2);
    addScreenBlack(s.root, kLayer, 100);
}

// `movingOn` lets only the first tap through, until `showLogo` or `reset` clears it. During a
// story the call does nothing.
void moveOn() {
    auto& s = state();
    if (s.movingOn || s.storyRunning) return;
    s.movingOn = true;
    hideLogo();
    game::requestInit();
}

// Started only when there is a story to play.
Task<> idleWatcher() {
    while (true) {
        const eng::Message m = co_await eng::waitFor(game::engineReceiver(), MsgType::Update);
        auto& s = state();
        if (s.movingOn) continue;
        // The first story comes after 10 idle seconds, later ones after 30.
        const double delay = s.storySeen ? kLaterIdleDelay : kFirstIdleDelay;
        if (s.idle >= delay && !s.storyRunning) {
            // Run independently, not on the title: `showIntroStory` removes the title, which would
            // end a task bound to it.
            eng::RunIndyCoroutine(showIntroStory(false));
        } else {
            // Adds up the time carried by each update; `showLogo` sets the sum back to 0.
            s.idle += m.number("time");
        }
    }
}

Task<> storyEnded(bool showAvatarSelect) {
    auto& s = state();
    s.storySeen = true;
    // Must be cleared before `showLogo`, which may call `moveOn` itself, and that refuses while a
    // story runs.
    s.storyRunning = false;
    if (showAvatarSelect) {
        // Only this branch starts the theme, since `showLogo` does so itself.
        game::playMusic(kMainTheme);
        game::queueMenuCommand("POPUP", "avatar_select");
    } else {
        showLogo();
    }
    co_return;
}
}  // namespace

eng::NineSlice addScreenBlack(GameObject obj, const std::string& layer, double priority,
                              double alpha) {
    eng::NineSlice black = obj.addNineSlice("gfx/black", sys::screenWidth(), sys::screenHeight());
    black.SetLayerByName(layer);
    black.SetPriority(priority);
    if (alpha != 1) black.setColour({1, 1, 1, alpha});
    return black;
}

// Each turn starts from the current angle, 0 to -360, then to -720, so the turns join without a
// jump.
Task<> spin(GameObject obj) {
    while (true) {
        eng::Action turn = obj.moveRotation(obj.rotation() - 360, 1, sys::Linear_EASENONE);
        turn.start();
        co_await ActionHelper::waitForAction(turn);
    }
}

void showBG() {
    ensureRoot();
    showCustomBG();
}

void showCustomBG(std::optional<std::string> name, const Options& options) {
    auto& s = state();
    // Only the name is compared: the same name with other options changes nothing.
    if (name == s.name) return;
    s.name = name;
    ensureRoot();

    eng::World world = eng::GetGameWorld();
    world.destroyGameObject(std::exchange(s.logoBg, GameObject()));
    // At most two backgrounds exist at once. On a quick change from A to B to C, A is removed
    // mid-fade, B becomes the fading one and C is built.
    world.destroyGameObject(std::exchange(s.previous, Background()).obj);
    if (s.current.obj) {
        s.previous = std::exchange(s.current, Background());
        // 47 and 46 put the old background in front of the new one's 50 and 49, so fading it out
        // uncovers the new one.
        s.previous.bg.SetPriority(47);
        s.previous.bgOverlay.SetPriority(46);
        s.previous.fgOverlay.SetPriority(45);
    }

    if (!name) {
        s.logoBg = world.createGameObject();
        s.logoBg.setTag("bgAnimObj");
        s.logoBg.setParent(s.root);
        addAnim(s.logoBg, kLogoFile, "background", kLayer, kBasePriority);
        addAnim(s.logoBg, kLogoFile, "logo", kLayer, kBasePriority - 1);
    } else {
        Background& bg = s.current;
        bg.obj = world.createGameObject();
        bg.obj.setTag("bgCustomObj");
        bg.obj.setParent(s.root);
        if (options.darken) bg.obj.setColour(game::GetColour(game::COLOUR_GREY));
        if (*name == "black") {
            bg.bg = addScreenBlack(bg.obj, kLayer, kBasePriority);
        } else {
            // A name the file lacks shows "bg_01", though `currentName` still returns the name
            // asked for.
            const std::string anim = game::hasAnimation(kBackgroundFile, *name) ? *name : "bg_01";
            bg.bg = addAnim(bg.obj, kBackgroundFile, anim, kLayer, kBasePriority);
            bg.bgOverlay = addAnim(bg.obj, kBackgroundFile, overlayAnim(options.bg_anim), kLayer,
                                   kBasePriority - 1);
            bg.fgOverlay =
                addAnim(bg.obj, kBackgroundFile, overlayAnim(options.fg_anim), "Combat", 4);
        }
    }

    if (s.previous.obj) s.previous.obj.addCoroutine(fadeOutAndDestroy(s.previous.obj));
}

void showLogo() {
    auto& s = state();
    game::playMusic(kMainTheme);
    s.movingOn = false;

    eng::World world = eng::GetGameWorld();
    // A repeated call replaces the title instead of stacking a second one; the ambient sound below
    // is likewise started only when none is playing.
    world.destroyGameObject(s.title);
    s.title = world.createGameObject();
    s.title.setTag("MainMenuLogo");
    s.title.setPos(sys::screenWidth() / 2, sys::screenHeight() / 2);
    addAnim(s.title, kLogoFile, "tap", kLayer, kBasePriority - 1);

    if (!s.ambient) s.ambient = game::playSfxRef("audio/sfx/wind_ambiant.wav", 0.5, true);

    // Hangs on the title, so removing the title removes the touch zone too.
    auto zone = Button::zone(kLayer, kBasePriority, s.title, 0, 0, sys::screenWidth(),
                             sys::screenHeight(), false, "INTRO_START_BUTTON");
    zone->onTouchDown = []() -> Task<> {
        game::playSfx("audio/sfx/menu_click_03.wav");
        co_return;
    };
    zone->onTouchUp = [](bool) -> Task<> {
        moveOn();
        co_return;
    };

    s.idle = 0;
    if (storyAvailable()) s.title.addCoroutine(idleWatcher());
    game::tutorialSignal("INTRO_START");
    // Comes last because `moveOn` takes down the title built above; after a reset the player goes
    // on without a tap.
    if (game::wasReset()) moveOn();
}

void hideLogo() {
    auto& s = state();
    if (!s.title) return;
    eng::GetGameWorld().destroyGameObject(std::exchange(s.title, GameObject()));
    // The handle is taken out of the state as the sound stops, so the next `showLogo` starts it
    // afresh.
    if (s.ambient) game::stopSfxRef(*std::exchange(s.ambient, std::nullopt));
}

Task<> showIntroStory(bool showAvatarSelect) {
    auto& s = state();
    // Set before the wait for the cutscene, so a `moveOn` during loading is already refused.
    s.storyRunning = true;
    hideLogo();
    Cutscene::Params params;
    params.audio = "audio/narration/story_audio";
    params.autoClose = true;
    params.canSkip = true;
    // The call is named first: GCC 12 frees temporaries of a co_await twice.
    Task<std::shared_ptr<Cutscene>> opening =
        Cutscene::New(kStoryFile, "Comp 1", "Popups", 25, params);
    std::shared_ptr<Cutscene> story = co_await std::move(opening);
    story->onClose = [showAvatarSelect]() -> Task<> { co_await storyEnded(showAvatarSelect); };
}

void reset() {
    state().movingOn = false;
}

std::optional<std::string> currentName() {
    return state().name;
}
bool storyRunning() {
    return state().storyRunning;
}

}  // namespace MenuBackground
