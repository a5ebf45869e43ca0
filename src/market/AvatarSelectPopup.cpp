// Placeholder body (see the header).

#include "market/AvatarSelectPopup.h"

eng::Task<std::shared_ptr<AvatarSelectPopup>> AvatarSelectPopup::New(std::string layer,
                                                                     double priority) {
    auto p = std::make_shared<AvatarSelectPopup>();
    co_await open(p, "AvatarSelectPopup", std::move(layer), priority, {});
    co_return p;
}
