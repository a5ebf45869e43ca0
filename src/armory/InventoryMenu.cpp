// Placeholder body (see the header).

#include "armory/InventoryMenu.h"

#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Globals.h"

namespace InventoryMenu {

namespace {
struct State {
    std::shared_ptr<Stash> stash;
    std::string mode = "IDLE";
};
State& state() {
    static State s;
    static const bool hooked = (eng::onWorldReset([] { s = State{}; }), true);
    (void)hooked;
    return s;
}
}  // namespace

eng::Task<> Stash::showBottom() {
    co_await ActionHelper::wait(gameobject, 0.5 * gTransitionSpeed);
}
void Stash::hideBottom() {}

std::shared_ptr<Stash> show(eng::GameObject parent) {
    hide();
    auto s = std::make_shared<Stash>();
    s->gameobject = eng::GetGameWorld().createGameObject();
    s->gameobject.setTag("InventoryMenu");
    s->gameobject.setParent(parent);
    state().stash = s;
    return s;
}

void fade() {
    if (auto& s = state().stash; s && s->gameobject.alive())
        s->gameobject.moveAlpha(0, 0.6 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
}

void hide() {
    if (auto s = std::exchange(state().stash, nullptr); s && s->gameobject.alive())
        eng::GetGameWorld().destroyGameObject(s->gameobject);
}

const std::string& mode() {
    return state().mode;
}
void setMode(std::string mode) {
    state().mode = std::move(mode);
}

}  // namespace InventoryMenu
