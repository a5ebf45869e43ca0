#pragma once
// The menu backgrounds, the title screen and the intro story.

#include <string>

#include "native/Task.h"

namespace MenuBackground {

struct Options {
    bool darken = false;    // tint the background grey
    std::string bg_anim;    // overlay animations; empty: none
    std::string fg_anim;
};

/// Creates the root and shows the logo background; once, at start-up.
void showBG();
/// Shows the named background (empty: the logo background). Does not wait.
void showCustomBG(const std::string& name, const Options& options = {});
void showLogo();
void hideLogo();
/// Plays the intro story; waits while its images load.
[[nodiscard]] eng::Task<> showIntroStory(bool showAvatarSelect);
/// Lets a tap on the title count again.
void reset();

}  // namespace MenuBackground
