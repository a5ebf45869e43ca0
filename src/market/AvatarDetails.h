#pragma once
// The full-screen hero reveal: a background animation of the hero's damage
// type under a gradient sky, the hero's encounter card in big-reveal mode
// and a title naming the hero's rarity. Only the black-market reveal opens
// it. A tap after the title has shown the hero's line plays a new hero's
// skill card, or closes the reveal behind a fade to black.
//
// One reveal at a time, one root, one `onClose`: run once at the black
// point of the closing fade, then cleared, so every caller sets it after
// each `New`.

#include <memory>
#include <optional>
#include <string>

#include "native/GameHud.h"
#include "native/Scene.h"
#include "native/Task.h"

class AvatarPopup;

namespace AvatarDetails {

struct Options {
    std::optional<std::string> extra_text;
};

struct Record {
    std::string layer = "ItemDetails";
    double priority = 50;
    eng::GameObject gameobject;  // the root, tagged "AvatarDetails"
    /// Taps act only once the title has shown the hero's line.
    bool finishedLoading = false;
    std::shared_ptr<AvatarPopup> popup;
    eng::AEAnim animBg;
    eng::AEAnim textAnim;
};

/// Loads, hidden and paused on the root, the reveal's animations and the
/// hero's picture, and waits for their images.
[[nodiscard]] eng::Task<> preload(game::AvatarRecord hero);
/// Starts the reveal; waits while the card is built.
[[nodiscard]] eng::Task<std::shared_ptr<Record>> New(game::AvatarRecord hero, bool newHero = false,
                                                     Options options = {});
/// Ends the reveal behind a fade; returns at once. Nothing when none is shown
/// or it is ending already.
void hide();
/// The reveal shown, if any.
std::shared_ptr<Record> current();

extern eng::Callback<> onClose;

}  // namespace AvatarDetails
