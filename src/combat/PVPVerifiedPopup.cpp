// Placeholder body (see the header).

#include "combat/PVPVerifiedPopup.h"

eng::Task<std::shared_ptr<PVPVerifiedPopup>> PVPVerifiedPopup::New(std::string layer,
                                                                   double priority,
                                                                   eng::GameObject parent) {
    auto p = std::make_shared<PVPVerifiedPopup>();
    co_await open(p, "PVPVerifiedPopup", std::move(layer), priority, parent);
    co_return p;
}
