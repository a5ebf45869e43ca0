// Placeholder body (see the header).

#include "armory/IncreaseArsenalPopup.h"

eng::Task<std::shared_ptr<IncreaseArsenalPopup>> IncreaseArsenalPopup::show(
    std::optional<std::string> layer, std::optional<double> priority) {
    if (g_FindPopupStub("IncreaseArsenalPopup")) co_return nullptr;
    auto p = std::make_shared<IncreaseArsenalPopup>();
    co_await open(p, "IncreaseArsenalPopup", layer.value_or("Popups"), priority.value_or(20), {});
    co_return p;
}
