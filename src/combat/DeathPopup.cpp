// Placeholder body (see the header).

#include "combat/DeathPopup.h"

eng::Task<std::shared_ptr<DeathPopup>> DeathPopup::New(std::string layer, double priority,
                                                       bool transToCombat) {
    auto p = std::make_shared<DeathPopup>();
    p->transToCombat = transToCombat;
    DeathPopup* raw = p.get();
    p->onConfirm = [raw]() -> eng::Task<> { co_await eng::call(raw->onContinue); };
    co_await open(p, "DeathPopup", std::move(layer), priority, {});
    co_return p;
}

eng::Task<> DeathPopup::hide() {
    return g_ClosePopupStub("DeathPopup");
}
