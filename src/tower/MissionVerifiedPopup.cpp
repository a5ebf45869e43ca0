// Placeholder body (see the header).

#include "tower/MissionVerifiedPopup.h"

eng::Task<std::shared_ptr<MissionVerifiedPopup>> MissionVerifiedPopup::New(std::string layer,
                                                                           double priority,
                                                                           eng::GameObject parent) {
    auto p = std::make_shared<MissionVerifiedPopup>();
    co_await open(p, "MissionVerifiedPopup", std::move(layer), priority, parent);
    co_return p;
}
