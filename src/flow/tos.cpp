// Placeholder body until the terms screen lands.

#include "flow/tos.h"

#include "flow/ScreenStub.h"
#include "native/Game.h"

namespace tos {

namespace {
// The screen is taken by value so the coroutine owns a copy: the local in show can be gone by the
// time the event arrives.
eng::Task<> closeOnEvent(ScreenStub screen) {
    co_await eng::waitFor(game::receiver(), eng::MsgType::GameObjectEvent,
                          eng::whereText("eventMessage", "close_tos"));
    screen.remove();
}
}  // namespace

eng::Task<> show() {
    const ScreenStub screen("tos");
    screen.remove();
    co_await screen.show();
    screen.root().addCoroutine(closeOnEvent(screen));
}

}  // namespace tos
