#pragma once
// The storage offer: asks whether to buy the storage upgrade (the store
// product "upgrade.storage") and, after YES, buys it and reports the outcome
// ("STORAGE_INCREASE_SUCCESS" and the badges, or the server's reason). The
// purchase waits for its own answer only: success, an error, or the store's
// refusal (`MsgBoughtItem` with `success_` false, a cancel included).

#include <memory>
#include <optional>
#include <string>

#include "native/Task.h"

class GenericPopup;

namespace IncreaseArsenalPopup {

struct Record {
    /// Run after a successful purchase, when set.
    eng::Callback<> onSuccess;
    /// The question's popup while it is open; none when another was open.
    std::weak_ptr<GenericPopup> popup;
};

/// Asks whether to buy the storage upgrade ("upgrade.storage") and, after
/// YES, buys it and reports the outcome. Waits while the popup builds. While
/// one is open, opens none and returns a record whose hooks never run.
[[nodiscard]] eng::Task<std::shared_ptr<Record>> show(
    std::optional<std::string> layer = std::nullopt, std::optional<double> priority = std::nullopt);

/// The purchase itself: waits for its own answer (success, an error, or the
/// store's refusal) and reports it; `onSuccess` of the record runs after a
/// success.
[[nodiscard]] eng::Task<> buy(std::shared_ptr<Record> record);

}  // namespace IncreaseArsenalPopup
