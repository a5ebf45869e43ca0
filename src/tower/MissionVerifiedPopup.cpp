// Placeholder body (see the header).

#include "tower/MissionVerifiedPopup.h"

eng::Task<std::shared_ptr<MissionVerifiedPopup>> MissionVerifiedPopup::New(std::string layer,
                                                                           double priority,
                                                                           eng::GameObject parent) {
    return openNew<MissionVerifiedPopup>("MissionVerifiedPopup", std::move(layer), priority,
                                         parent);
}
