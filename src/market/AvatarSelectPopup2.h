#pragma once
// Placeholder until the hero roster lands: a tap confirms.

#include <memory>
#include <string>

#include "flow/PopupStub.h"

class AvatarSelectPopup2 : public PopupStub {
  public:
    /// A confirmed change of hero also updates the native hero.
    bool sendAvatar = false;
    bool showSkill = true;
    [[nodiscard]] static eng::Task<std::shared_ptr<AvatarSelectPopup2>> New(std::string layer,
                                                                            double priority,
                                                                            bool showSkill = true);
};
