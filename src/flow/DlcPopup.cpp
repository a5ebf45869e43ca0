// Placeholder body until the content-download popup lands.

#include "flow/DlcPopup.h"

#include "native/GameFlow.h"
#include "flow/ScreenStub.h"

namespace {
// Waits for a status message with progress of at least 1, so 0.99 keeps the popup up, then
// destroys the object.
eng::Task<> closeWhenDone(eng::GameObject o) {
    auto done = [](const eng::Message& m) { return m.number("progress") >= 1; };
    co_await eng::waitFor(game::receiver(), eng::MsgType::DlcUpdateStatus, done);
    eng::GetGameWorld().destroyGameObject(o);
}
}  // namespace

std::shared_ptr<DlcPopup> DlcPopup::New(std::string, double, Params) {
    // One popup at a time: a living object with this tag makes New return null, so callers must
    // test the result.
    if (eng::GetGameWorld().getObjectByTag("DLCPopup").alive()) return nullptr;
    auto p = std::make_shared<DlcPopup>();
    p->gameobject = eng::GetGameWorld().createGameObject();
    p->gameobject.setTag("DLCPopup");
    p->gameobject.addCoroutine(closeWhenDone(p->gameobject));
    return p;
}

eng::Task<> DlcPopup::hide() { co_await stubFrame(); }

void DlcPopup::close() { eng::GetGameWorld().destroyGameObject(gameobject); }
