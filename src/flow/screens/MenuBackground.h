#pragma once
// What lies behind every screen: the full-screen background of each menu,
// changed with a cross-fade, and the title screen with its tap-to-start
// prompt, its ambient wind and the intro story that plays when the player
// waits (or, before the first hero choice, when the native layer asks).

#include <optional>
#include <string>

#include "native/Scene.h"
#include "native/Task.h"

namespace MenuBackground {

struct Options {
    /// Tints the background with the grey colour.
    bool darken = false;
    /// Animations of the background overlay and the foreground overlay; an
    /// empty name or one the file lacks leaves that overlay without one.
    std::string bg_anim;
    std::string fg_anim;
};

/// Creates the root and the black underlay, then shows the logo background.
/// Called once by the controller at start-up.
void showBG();
/// Cross-fades to the named background; none gives the logo background.
/// The name already shown does nothing. Does not wait.
void showCustomBG(std::optional<std::string> name = std::nullopt, const Options& options = {});
/// Shows the title screen.
void showLogo();
/// Removes the title with its touch zone and idle watcher and stops the
/// ambient sound; nothing when no title is shown.
void hideLogo();
/// Plays the intro story; waits while its images load. At its end comes the
/// first hero choice (`showAvatarSelect`) or the title again.
[[nodiscard]] eng::Task<> showIntroStory(bool showAvatarSelect);
/// Lets a tap on the title count again.
void reset();

/// The name of the background shown; none for the logo background.
std::optional<std::string> currentName();
bool storyRunning();

/// A black cover of the whole screen, centred on `obj` (which stands at the
/// screen centre): the backgrounds' underlay, and the dimmers of the boot
/// popups at `alpha` 150 / 255.
eng::NineSlice addScreenBlack(eng::GameObject obj, const std::string& layer, double priority,
                              double alpha = 1);
/// The dimmers' alpha.
inline constexpr double kDimAlpha = 150.0 / 255;
/// Turns `obj` by a full turn a second, without end: the boot popups'
/// spinners. Bind it to `obj`, so it ends with it.
[[nodiscard]] eng::Task<> spin(eng::GameObject obj);

/// Seconds the title waits untouched before the first story, and later ones.
inline constexpr double kFirstIdleDelay = 10;
inline constexpr double kLaterIdleDelay = 30;

}  // namespace MenuBackground
