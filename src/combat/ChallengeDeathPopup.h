#pragma once
// The friend-fight defeat popup: the death popup's slow fade and title,
// then only the rematch question. One popup at a time and one record that
// every use returns: the caller sets `onConfirm` (rematch) and `onClose`
// (the question closed any way) after each `New`.

#include <memory>
#include <string>

#include "native/Scene.h"
#include "native/Task.h"

class ChallengeDeathPopup {
  public:
    /// Shows the popup and then the rematch question; returns once the
    /// question is up.
    [[nodiscard]] static eng::Task<std::shared_ptr<ChallengeDeathPopup>> New(
        std::string layer, double priority, eng::GameObject parent);
    /// Fades the open popup out; nothing when none is open. Does not wait.
    [[nodiscard]] static eng::Task<> hide();

    std::string layer;
    double priority = 0;
    eng::GameObject gameobject;  // "ChallengeDeathPopup"
    eng::GameObject fadeObj, textObj;
    eng::Callback<> onConfirm, onClose;
};
