// Placeholder body (see the header).

#include "combat/PVPSkillPopup.h"

eng::Task<std::shared_ptr<PVPSkillPopup>> PVPSkillPopup::New(std::string layer, double priority,
                                                             Params params) {
    return openNew<PVPSkillPopup>("PVPSkillPopup", std::move(layer), priority, params.parent);
}
