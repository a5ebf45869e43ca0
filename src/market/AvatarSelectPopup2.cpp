// Placeholder body (see the header).

#include "market/AvatarSelectPopup2.h"

eng::Task<std::shared_ptr<AvatarSelectPopup2>> AvatarSelectPopup2::New(std::string layer,
                                                                       double priority,
                                                                       bool showSkill) {
    auto p = std::make_shared<AvatarSelectPopup2>();
    p->showSkill = showSkill;
    co_await open(p, "AvatarSelectPopup2", std::move(layer), priority, {});
    co_return p;
}
