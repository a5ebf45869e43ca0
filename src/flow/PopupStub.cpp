/*
 * Builds a tagged popup and runs its confirm, cancel and close callbacks. open registers it by tag
 * and with the back key and starts a task that listens for taps; a tap leads to tapped, the back
 * key to cancelled, and both end in close through a separate task. The game object keeps the popup
 * alive, while the tag map and the waiting tasks hold weak pointers. The flags confirming and
 * closed keep a later tap or key from running the callbacks again.
 */
#include "flow/PopupStub.h"

#include <map>

#include "flow/ScreenStub.h"
#include "native/Game.h"
#include "native/Sys.h"
#include "ui/Button.h"
#include "ui/PopupHelper.h"

using eng::Task;

namespace {
std::map<std::string, std::weak_ptr<PopupStub>>& open() {
    static std::map<std::string, std::weak_ptr<PopupStub>> m;
    // The static initialiser registers the hook once, on the first call; the comma expression just
    // gives it a value to store.
    static const bool hooked = (eng::onWorldReset([] { open().clear(); }), true);
    (void)hooked;
    return m;
}
}  // namespace

std::shared_ptr<PopupStub> g_FindPopupStub(const std::string& tag) {
    auto it = open().find(tag);
    if (it == open().end()) return nullptr;
    auto p = it->second.lock();
    // Closing does not erase the map entry, so an expired pointer or a dead object counts as no
    // popup.
    return p && p->gameobject.alive() ? p : nullptr;
}

Task<> g_ClosePopupStub(std::string tag) {
    if (auto p = g_FindPopupStub(tag)) co_await p->close();
}

Task<> PopupStub::open(std::shared_ptr<PopupStub> self, std::string tag, std::string layer,
                       double priority, eng::GameObject parent) {
    eng::GameObject o = eng::GetGameWorld().createGameObject();
    o.setTag(tag);
    if (parent) o.setParent(parent);
    // Subtracts the offset the parent adds: with the middle at 400 and a parent at 100, the local
    // x becomes 300.
    o.setPos(sys::screenWidth() / 2 - o.wx() + o.x(), sys::screenHeight() / 2 - o.wy() + o.y());
    self->gameobject = o;
    g_KeepWithObject(o, self);
    ::open()[tag] = self;
    eng::TouchArea area = o.addTouch(sys::screenWidth(), sys::screenHeight(), priority);
    area.setLayer(layer);
    // A strong pointer in the tasks below would keep the popup alive through its own object.
    std::weak_ptr<PopupStub> weak = self;
    o.addCoroutine(taps(weak, o));
    if (!self->message.empty()) {
        eng::TextRaster t = o.addTextRaster(game::getTextFont(), self->message);
        t.SetLayerByName(layer);
        t.SetPriority(priority - 2);
    }
    eng::Callback<> back = [weak]() -> Task<> { co_await cancelled(weak); };
    g_RegisterPopup(o, back);
    // Waited on a timer of its own: a tap or the back key may close the
    // popup within this frame, and its caller must still get it back.
    co_await stubFrame();
}

Task<> PopupStub::taps(std::weak_ptr<PopupStub> weak, eng::GameObject o) {
    auto up = [](const eng::Message& m) {
        return m.number("event") == double(eng::TouchEvent::Up);
    };
    while (true) {
        co_await eng::waitFor(o.receiver(), eng::MsgType::GameObjectTouchEvent, up);
        co_await tapped(weak);
    }
}

Task<> PopupStub::tapped(std::weak_ptr<PopupStub> weak) {
    auto self = weak.lock();
    if (!self || self->closed || self->confirming) co_return;
    // Stays set, so further taps and the back key are ignored while onConfirm waits.
    self->confirming = true;
    co_await eng::call(self->onConfirm);
    // The tap's task is bound to the popup: the close, whose `onClose` may
    // wait, runs in a task of its own.
    eng::RunIndyCoroutine(closeLater(self));
}

Task<> PopupStub::cancelled(std::weak_ptr<PopupStub> weak) {
    auto self = weak.lock();
    if (!self || self->closed || self->confirming) co_return;
    co_await eng::call(self->onCancel);
    eng::RunIndyCoroutine(closeLater(self));
}

Task<> PopupStub::closeLater(std::shared_ptr<PopupStub> self) {
    co_await self->close();
}

Task<> PopupStub::close() {
    if (closed) co_return;
    // Set before any wait, so a second close returns at once.
    closed = true;
    // Destroying the object may release the last other reference, and onClose is still needed
    // after that.
    auto keep = shared_from_this();
    g_UnregisterPopup(gameobject);
    eng::GetGameWorld().destroyGameObject(gameobject);
    co_await eng::call(onClose);
}
