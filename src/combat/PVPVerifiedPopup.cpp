// Placeholder body (see the header).

#include "combat/PVPVerifiedPopup.h"

eng::Task<std::shared_ptr<PVPVerifiedPopup>> PVPVerifiedPopup::New(std::string layer,
                                                                   double priority,
                                                                   eng::GameObject parent) {
    return openNew<PVPVerifiedPopup>("PVPVerifiedPopup", std::move(layer), priority, parent);
}
