#pragma once
// Placeholder until the mission results lands: a tap continues.

#include <memory>
#include <string>

#include "flow/PopupStub.h"

class MissionVerifiedPopup : public PopupStub {
  public:
    [[nodiscard]] static eng::Task<std::shared_ptr<MissionVerifiedPopup>> New(
        std::string layer, double priority, eng::GameObject parent);
};
