#pragma once
// Placeholder until the storage popup lands: a tap confirms, the back key
// cancels. Tagged "IncreaseArsenalPopup"; one at a time.

#include <memory>
#include <optional>
#include <string>

#include "flow/PopupStub.h"

class IncreaseArsenalPopup : public PopupStub {
  public:
    /// Opens the storage question on "Popups" at 20 unless others are given;
    /// waits while it builds. None while one is open.
    [[nodiscard]] static eng::Task<std::shared_ptr<IncreaseArsenalPopup>> show(
        std::optional<std::string> layer, std::optional<double> priority);
};
