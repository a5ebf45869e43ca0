// Placeholder until the reveal lands: a full-screen tap zone stands for the
// chest; the tap ends the reveal as the real one does after its details.

#include "market/BlackMarketReveal.h"

#include "native/Game.h"
#include "native/Sys.h"
#include "ui/PopupHelper.h"

namespace BlackMarketReveal {

eng::Callback<> onClose;

namespace {
const bool kHooked = (eng::onWorldReset([] { onClose = nullptr; }), true);

eng::Task<> openOnTap(eng::GameObject o) {
    auto up = [](const eng::Message& m) {
        return m.number("event") == double(eng::TouchEvent::Up);
    };
    co_await eng::waitFor(o.receiver(), eng::MsgType::GameObjectTouchEvent, up);
    eng::RunIndyCoroutine(hide());
}
}  // namespace

void show(const std::string&, const std::string&, const Options&) {
    eng::World w = eng::GetGameWorld();
    if (w.getObjectByTag("BlackMarketReveal").alive()) return;
    eng::GameObject o = w.createGameObject();
    o.setTag("BlackMarketReveal");
    o.setPos(sys::screenWidth() / 2, sys::screenHeight() / 2);
    eng::TouchArea t = o.addTouch(sys::screenWidth(), sys::screenHeight(), 5);
    t.setLayer("Popups");
    g_RegisterPopup(o);
    game::enableBackButton(false);
    o.addCoroutine(openOnTap(o));
}

eng::Task<> hide() {
    eng::GameObject o = eng::GetGameWorld().getObjectByTag("BlackMarketReveal");
    if (!o.alive()) co_return;
    game::tutorialSignal("BLACK_MARKET_REVEAL_DONE");
    game::sendMenuCommand("RESET_PARAMS", "");
    g_UnregisterPopup(o);
    eng::GetGameWorld().destroyGameObject(o);
    if (onClose) {
        eng::RunIndyCoroutine(eng::call(onClose));
    } else {
        game::enableBackButton(true);
    }
}

}  // namespace BlackMarketReveal
