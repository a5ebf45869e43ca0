// Placeholder body (see the header).

#include "market/CurrencyPopup.h"

eng::Task<std::shared_ptr<CurrencyPopup>> CurrencyPopup::New(Options) {
    if (auto open = g_FindPopupStub("CurrencyPopup"))
        co_return std::static_pointer_cast<CurrencyPopup>(open);
    auto p = std::make_shared<CurrencyPopup>();
    co_await open(p, "CurrencyPopup", "Popups", 10, {});
    co_return p;
}
