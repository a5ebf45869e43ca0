#pragma once
// Placeholder until the first hero choice lands: a tap confirms.

#include <memory>
#include <string>

#include "flow/PopupStub.h"

class AvatarSelectPopup : public PopupStub {
  public:
    [[nodiscard]] static eng::Task<std::shared_ptr<AvatarSelectPopup>> New(std::string layer,
                                                                           double priority);
};
