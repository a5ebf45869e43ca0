// Placeholder until the popup lands: it plays for a frame, then continues
// on its own a frame later. It keeps itself alive until then.

#include "combat/PVPTierProgressPopup.h"

#include "flow/ScreenStub.h"

namespace {
eng::Task<> continueLater(std::shared_ptr<PVPTierProgressPopup> p) {
    co_await stubFrame();
    eng::Callback<> cb = p->onConfirm;
    eng::GetGameWorld().destroyGameObject(p->gameobject);
    co_await eng::call(cb);
}
}  // namespace

eng::Task<std::shared_ptr<PVPTierProgressPopup>> PVPTierProgressPopup::New(std::string, double,
                                                                           eng::GameObject) {
    const ScreenStub popup("PVPTierProgressPopup");
    co_await popup.show();
    auto p = std::make_shared<PVPTierProgressPopup>();
    p->gameobject = popup.root();
    eng::RunIndyCoroutine(continueLater(p));
    co_return p;
}
