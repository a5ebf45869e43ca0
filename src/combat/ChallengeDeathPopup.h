#pragma once
// Placeholder until the friend-fight defeat popup lands: a tap accepts the rematch
// (`onConfirm`), the back key refuses it.

#include <memory>
#include <string>

#include "flow/PopupStub.h"

class ChallengeDeathPopup : public PopupStub {
  public:
    [[nodiscard]] static eng::Task<std::shared_ptr<ChallengeDeathPopup>> New(
        std::string layer, double priority, eng::GameObject parent);
    /// Closes the open defeat popup; nothing when none is open.
    [[nodiscard]] static eng::Task<> hide();
};
