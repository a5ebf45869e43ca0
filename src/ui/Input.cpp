#include "ui/Input.h"

#include "native/Game.h"
#include "ui/GenericPopup.h"

using eng::MsgType;

namespace {
constexpr const char* kReasonClosed = "InputReasonClosed";

std::shared_ptr<Input>& openRequest() {
    static std::shared_ptr<Input> r;
    static const bool hooked = (eng::onWorldReset([] { r.reset(); }), true);
    (void)hooked;
    return r;
}
}  // namespace

std::shared_ptr<Input> Input::request(std::string title, int maxChar) {
    close();
    auto r = std::make_shared<Input>();
    r->title = std::move(title);
    r->maxChar = maxChar;
    r->gameobject = eng::GetGameWorld().createGameObject();
    r->gameobject.setTag("Input");
    openRequest() = r;
    r->requestInput();
    r->gameobject.addCoroutine(run(r));
    return r;
}

void Input::close() {
    if (auto r = std::exchange(openRequest(), nullptr)) r->closeThis();
}

void Input::closeThis() {
    if (openRequest().get() == this) openRequest().reset();
    // The reason popup is not ours to destroy outright: let it slide out, in a
    // task bound to the popup, which would wait for ever were the popup
    // destroyed under a free-standing one.
    if (reasonPopup && reasonPopup->live() && reasonPopup->gameobject.alive()) {
        reasonPopup->gameobject.addCoroutine(reasonPopup->close());
    }
    reasonPopup.reset();
    eng::GetGameWorld().destroyGameObject(gameobject);
}

void Input::requestInput() {
    game::showTextKeyboard(title, "", maxChar);
}

eng::Task<> Input::run(std::shared_ptr<Input> self) {
    std::optional<std::string> kept;
    bool success = false;
    while (true) {
        eng::WaitRequest req;
        req.add(game::engineReceiver(), MsgType::KeyboardEntryResult);
        req.add(game::receiver(), MsgType::InvalidInput);
        eng::Message m = co_await eng::waitFor(std::move(req));
        if (m.type == MsgType::InvalidInput) {
            auto explaining = showReason(self, m.text("reason"));
            co_await std::move(explaining);
            continue;
        }
        if (m.flag("cancelled")) break;
        kept = m.text("text");
        if (game::verifyName(*kept)) {
            success = true;
            break;
        }
    }
    // Answered: a new request from here on leaves this one to finish.
    if (openRequest() == self) openRequest().reset();
    self->text = kept;
    co_await eng::call(success ? self->onSuccess : self->onCancel);
    self->closeThis();
}

eng::Task<> Input::showReason(std::shared_ptr<Input> self, std::string reason) {
    GenericPopup::Params params;
    params.id = kReasonPopupId;
    params.confirm = game::getLocalizedText("OK");
    // Named first: no temporaries in the co_await expression (GCC 12).
    auto opening = GenericPopup::New(std::move(reason), "Popups", 20, {}, std::move(params));
    auto popup = co_await std::move(opening);
    if (popup->live()) {
        self->reasonPopup = popup;
        const eng::GameObject obj = self->gameobject;
        popup->onClose = [obj]() -> eng::Task<> {
            obj.receiver().Send(
                eng::Message(MsgType::GameObjectEvent).set("event_", kReasonClosed));
            co_return;
        };
        co_await eng::waitFor(obj.receiver(), MsgType::GameObjectEvent,
                              eng::whereText("event_", kReasonClosed));
        self->reasonPopup.reset();
    }
    // A reason popup that could not open must not leave the request hanging.
    self->requestInput();
}
