#pragma once
// Placeholder until the end-of-floor popup lands: a tap continues. Its key count is the keys the
// player holds.

#include <memory>
#include <string>

#include "flow/PopupStub.h"

class MissionCompletePopup : public PopupStub {
  public:
    /// Keys collected on the floor; above 0 the treasure room follows.
    int totalKeysCollected = 0;
    [[nodiscard]] static eng::Task<std::shared_ptr<MissionCompletePopup>> New(
        std::string layer, double priority, eng::GameObject parent);
};
