#pragma once
// Placeholder until the diamond store lands: a tap closes it. Like the real one
// it blocks its caller before it shows (a frame here, for the store data).

#include <memory>
#include <string>

#include "flow/PopupStub.h"

struct CurrencyPopupOptions {
    bool diamonds = false;
};

class CurrencyPopup : public PopupStub {
  public:
    using Options = CurrencyPopupOptions;
    /// The open currency popup, or a new one once the store data is in.
    [[nodiscard]] static eng::Task<std::shared_ptr<CurrencyPopup>> New(Options options = {});
};
