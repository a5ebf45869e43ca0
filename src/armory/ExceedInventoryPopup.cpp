// Placeholder body (see the header).

#include "armory/ExceedInventoryPopup.h"

std::shared_ptr<ExceedInventoryPopup> ExceedInventoryPopup::New(std::string message,
                                                                std::string layer, double priority,
                                                                eng::GameObject parent,
                                                                Options options) {
    const std::string tag = "ExceedInventoryPopup" + options.id;
    if (eng::GetGameWorld().getObjectByTag(tag).alive()) return nullptr;
    auto p = std::make_shared<ExceedInventoryPopup>();
    p->message = std::move(message);
    eng::RunIndyCoroutine(open(p, tag, std::move(layer), priority, parent));
    return p;
}
