#include "flow/ScreenStub.h"

#include "native/Game.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"

eng::GameObject ScreenStub::root() const {
    return eng::GetGameWorld().getObjectByTag(tag_);
}

bool ScreenStub::shown() const {
    return root().alive();
}

eng::Task<> ScreenStub::show() const {
    eng::GameObject o = root();
    if (!o.alive()) {
        o = eng::GetGameWorld().createGameObject();
        o.setTag(tag_);
        o.setPos(sys::screenWidth() / 2, sys::screenHeight() / 2);
    }
    // Not a wait on the root: removed meanwhile, it would never report back.
    co_await stubFrame();
}

eng::Task<> ScreenStub::hide() const {
    eng::GameObject o = root();
    if (!o.alive()) co_return;
    co_await stubFrame();
    eng::GetGameWorld().destroyGameObject(root());
}

void ScreenStub::remove() const {
    eng::GetGameWorld().destroyGameObject(root());
}

eng::Task<> stubFrame() {
    // A wait action keeps the engine busy, so a settling test waits for it.
    struct Timer {
        eng::GameObject o = eng::GetGameWorld().createGameObject();
        ~Timer() { eng::GetGameWorld().destroyGameObject(o); }
    } timer;
    timer.o.setTag("ScreenStubTimer");
    co_await ActionHelper::wait(timer.o, 0);
}

eng::Task<> stubDailyPopup(std::string tag, void (*done)()) {
    const ScreenStub popup(std::move(tag));
    co_await popup.show();
    co_await popup.hide();
    done();
    game::sendMenuCommand("TRANSITION", "to_updates");
}
