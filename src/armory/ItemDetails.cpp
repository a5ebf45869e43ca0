// Placeholder body (see the header).

#include "armory/ItemDetails.h"

#include "native/Game.h"
#include "native/Sys.h"
#include "ui/Button.h"
#include "ui/PopupHelper.h"

namespace ItemDetails {

eng::Callback<> onClose;

namespace {
const bool kHooked = (eng::onWorldReset([] { onClose = nullptr; }), true);
}

void New(int itemId, bool) {
    eng::World w = eng::GetGameWorld();
    if (w.getObjectByTag("ItemDetails").alive()) return;
    eng::GameObject o = w.createGameObject();
    o.setTag("ItemDetails");
    o.setPos(sys::screenWidth() / 2, sys::screenHeight() / 2);
    eng::TextRaster t = o.addTextRaster(game::getTextFont(), "ITEM " + std::to_string(itemId));
    t.SetLayerByName("ItemDetails");
    t.SetPriority(10);
    auto zone = Button::zone("ItemDetails", 10, o, 0, 0, sys::screenWidth(), sys::screenHeight());
    zone->onTouchUp = [](bool) -> eng::Task<> {
        eng::RunIndyCoroutine(hide());
        co_return;
    };
    g_RegisterPopup(o);
}

eng::Task<> hide() {
    eng::GameObject o = eng::GetGameWorld().getObjectByTag("ItemDetails");
    if (!o.alive()) co_return;
    g_UnregisterPopup(o);
    eng::GetGameWorld().destroyGameObject(o);
    eng::Callback<> cb = std::exchange(onClose, nullptr);
    co_await eng::call(cb);
}

}  // namespace ItemDetails
