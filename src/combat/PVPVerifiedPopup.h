#pragma once
// Placeholder until the PVP results lands: a tap continues.

#include <memory>
#include <string>

#include "flow/PopupStub.h"

class PVPVerifiedPopup : public PopupStub {
  public:
    [[nodiscard]] static eng::Task<std::shared_ptr<PVPVerifiedPopup>> New(std::string layer,
                                                                          double priority,
                                                                          eng::GameObject parent);
};
