#pragma once
// Placeholder until the arsenal-limit popup lands: a tap closes it. Opens at once,
// without waiting, tagged "ExceedInventoryPopup" and its id.

#include <memory>
#include <string>

#include "flow/PopupStub.h"

struct ExceedInventoryPopupOptions {
    std::string id = "1";
    std::string confirm = "MENU_ARSENAL";
    std::string cancel = "MENU_INCREASE_LIMIT";
};

class ExceedInventoryPopup : public PopupStub {
  public:
    using Options = ExceedInventoryPopupOptions;
    static std::shared_ptr<ExceedInventoryPopup> New(std::string message, std::string layer,
                                                     double priority, eng::GameObject parent,
                                                     Options options = {});
};
