// Placeholder until the floor map lands.

#include "tower/FloorMap.h"

#include "flow/ScreenStub.h"
#include "native/Scene.h"

namespace FloorMap {

namespace {
const ScreenStub kScreen("FloorMap");
bool gPopupShowing = false;
const bool kHooked = (eng::onWorldReset([] { gPopupShowing = false; }), true);
}  // namespace

eng::Task<> show() {
    gPopupShowing = false;
    co_await kScreen.show();
}
eng::Task<> hide() {
    co_await kScreen.hide();
}
void disable(bool) {}
void enable(bool) {}
eng::Task<> handleMessage(std::string) {
    co_await stubFrame();
}
void showFloorNumber() {}
eng::Task<> collectLoot() {
    co_return;
}
eng::Task<> update(bool) {
    co_return;
}
eng::Task<> checkComplete() {
    co_return;
}
eng::Task<> showPVPAnim(game::BattleStateRecord) {
    co_return;
}
bool popupShowing() {
    return gPopupShowing;
}
void setPopupShowing(bool on) {
    gPopupShowing = on;
}

}  // namespace FloorMap
