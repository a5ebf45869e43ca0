#pragma once
// Placeholder until the death popup lands: a tap continues (`onContinue`).

#include <memory>
#include <string>

#include "flow/PopupStub.h"

class DeathPopup : public PopupStub {
  public:
    eng::Callback<> onContinue;
    bool transToCombat = false;
    [[nodiscard]] static eng::Task<std::shared_ptr<DeathPopup>> New(std::string layer,
                                                                    double priority,
                                                                    bool transToCombat = false);
    /// Closes the open death popup; nothing when none is open.
    [[nodiscard]] static eng::Task<> hide();
};
