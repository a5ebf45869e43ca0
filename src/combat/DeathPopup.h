#pragma once
// The death popup: the screen slowly goes black, a death title plays, and
// two ways on are offered: revive on the spot for diamonds, or give up
// (back to the tavern; on a PVP floor, surrender). One popup at a time and
// one record that every use returns: the caller sets `onContinue` after
// each `New`.

#include <memory>
#include <string>

#include "native/Scene.h"
#include "native/Task.h"

class Button;

class DeathPopup {
  public:
    /// Shows the popup; returns once both buttons are on (about 5.3 s).
    /// With `transToCombat` (a death shown at the game's start) a revive
    /// also sends the way into the fight.
    [[nodiscard]] static eng::Task<std::shared_ptr<DeathPopup>> New(std::string layer,
                                                                    double priority,
                                                                    bool transToCombat = false);
    /// Fades the open popup out; nothing when none is open. Does not wait.
    [[nodiscard]] static eng::Task<> hide(bool transitionToCombat = false);

    std::string layer;
    double priority = 0;
    eng::GameObject gameobject;  // "DeathPopup"
    bool transToCombat = false;
    /// The player gave up (confirmed); the black screen stays until `hide`.
    eng::Callback<> onContinue;

    eng::GameObject fadeObj, textObj;
    std::shared_ptr<Button> reviveButton, giveUpButton;
    /// A revive asked and not answered yet: the buttons stay off meanwhile.
    bool revivePending = false;
};
