#pragma once
// Placeholder until the PVP skill choice lands: a tap continues (and closes).

#include <memory>
#include <string>

#include "flow/PopupStub.h"

struct PVPSkillPopupParams {
    eng::GameObject parent;
};

class PVPSkillPopup : public PopupStub {
  public:
    using Params = PVPSkillPopupParams;

    /// The choice of the hero skill for PVP; waits for its frame's images.
    [[nodiscard]] static eng::Task<std::shared_ptr<PVPSkillPopup>> New(std::string layer,
                                                                       double priority,
                                                                       Params params);
};
