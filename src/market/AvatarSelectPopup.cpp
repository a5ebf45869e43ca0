// Placeholder body (see the header).

#include "market/AvatarSelectPopup.h"

eng::Task<std::shared_ptr<AvatarSelectPopup>> AvatarSelectPopup::New(std::string layer,
                                                                     double priority) {
    return openNew<AvatarSelectPopup>("AvatarSelectPopup", std::move(layer), priority, {});
}
