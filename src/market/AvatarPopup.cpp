// Placeholder body (see the header).

#include "market/AvatarPopup.h"

eng::Task<std::shared_ptr<AvatarPopup>> AvatarPopup::New(std::string layer, double priority,
                                                         int avatarId, Options options) {
    auto p =
        co_await openNew<AvatarPopup>("AvatarPopup", std::move(layer), priority, options.parent);
    p->avatarId = avatarId;
    p->newAvatar = options.newAvatar;
    co_return p;
}
