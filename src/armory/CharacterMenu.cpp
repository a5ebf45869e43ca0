// Placeholder until the loadout screens land.

#include "armory/CharacterMenu.h"

#include "flow/ScreenStub.h"
#include "native/GameFlow.h"

namespace CharacterMenu {

namespace {
const ScreenStub kScreen("CharacterMenu");
Ref gRef;
}  // namespace

eng::Task<> show(bool, bool showPVPLoadouts) {
    gRef.isPVP = showPVPLoadouts || game::inPVP() || game::challengingFriend();
    co_await kScreen.show();
}
eng::Task<> hide() {
    co_await kScreen.hide();
}
void equipLoadout() {}
void applyAvatar(bool) {}
const Ref& ref() {
    return gRef;
}

}  // namespace CharacterMenu
