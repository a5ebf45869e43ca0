#include "combat/ChallengeDeathPopup.h"

#include "native/Game.h"
#include "native/GameHud.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/GenericPopup.h"
#include "ui/Utils.h"

namespace {

using eng::Task;

std::shared_ptr<ChallengeDeathPopup>& record() {
    static auto* r = [] {
        auto* p = new std::shared_ptr<ChallengeDeathPopup>(std::make_shared<ChallengeDeathPopup>());
        eng::onWorldReset([p] { *p = std::make_shared<ChallengeDeathPopup>(); });
        return p;
    }();
    return *r;
}

Task<> pause(double seconds) {
    eng::GameObject clock = eng::GetGameWorld().createGameObject();
    clock.setTag("ChallengeDeathPopupClock");
    co_await ActionHelper::wait(clock, seconds);
    eng::GetGameWorld().destroyGameObject(clock);
}

}  // namespace

Task<std::shared_ptr<ChallengeDeathPopup>> ChallengeDeathPopup::New(std::string layer,
                                                                    double priority,
                                                                    eng::GameObject parent) {
    std::shared_ptr<ChallengeDeathPopup> p = record();
    if (p->gameobject.alive()) co_return p;
    p->layer = std::move(layer);
    p->priority = priority;
    const double w = sys::screenWidth(), h = sys::screenHeight();
    eng::World world = eng::GetGameWorld();
    p->gameobject = world.createGameObject();
    p->gameobject.setTag("ChallengeDeathPopup");
    if (parent.alive()) p->gameobject.setParent(parent);
    p->gameobject.setPos(w / 2, h / 2);
    p->fadeObj = world.createGameObject();
    p->fadeObj.setTag("fadeObj");
    p->fadeObj.setParent(p->gameobject);
    eng::Sprite black = p->fadeObj.addSprite("gfx/black");
    black.SetLayerByName(p->layer);
    black.SetPriority(priority - 2);
    black.setScale(std::max(w, h));
    Button::zone(p->layer, priority - 2, p->fadeObj, 0, 0, w, h);
    p->textObj = world.createGameObject();
    p->textObj.setTag("textObj");
    p->textObj.setParent(p->gameobject);
    for (eng::GameObject o : {p->gameobject, p->fadeObj, p->textObj}) o.setAlpha(0);

    const eng::GameObject root = p->gameobject;
    root.moveAlpha(1, 3.5, sys::Quadratic_EASEOUT).start();
    co_await pause(1.5);
    if (!root.alive()) co_return p;
    p->fadeObj.moveAlpha(1, 4, sys::Quadratic_EASEOUT).start();
    co_await pause(1.5);
    if (!root.alive()) co_return p;
    eng::AEAnim title = p->fadeObj.addAEAnim("xml_bin/anim_dead_text.bin");
    title.SetLayerByName(p->layer);
    title.SetPriority(priority - 3);
    title.setPos(0, -300);
    title.play("text");
    co_await pause(1.5);
    if (!root.alive()) co_return p;
    p->textObj.moveAlpha(1, 0.8, sys::Quadratic_EASEOUT).start();
    co_await pause(0.8);
    if (!root.alive()) co_return p;

    GenericPopup::Params q;
    q.id = "PVPRematchConfirmation";
    q.confirm = LOC("YES");
    q.cancel = LOC("NO");
    const std::string question =
        Utils::FillText(LOC("PVP_REMATCH"), {game::getChallengeFriendName()});
    // On the popup's own layer: "Popups" draws behind it, under its touch guard.
    auto popup = co_await GenericPopup::New(question, p->layer, 20, {}, q);
    if (popup && popup->live()) {
        std::weak_ptr<ChallengeDeathPopup> weak = p;
        popup->onConfirm = [weak]() -> Task<> {
            if (auto r = weak.lock()) co_await eng::call(r->onConfirm);
        };
        popup->onClose = [weak]() -> Task<> {
            if (auto r = weak.lock()) co_await eng::call(r->onClose);
        };
    }
    co_return p;
}

Task<> ChallengeDeathPopup::hide() {
    const eng::GameObject root = eng::GetGameWorld().getObjectByTag("ChallengeDeathPopup");
    if (!root.alive()) co_return;
    std::shared_ptr<ChallengeDeathPopup> p = record();
    const eng::GameObject fade = p->fadeObj.alive() ? p->fadeObj : root;
    if (p->textObj.alive()) p->textObj.moveAlpha(0, 0.7, sys::Quadratic_EASEIN).start();
    eng::Action a = fade.moveAlpha(0, 0.7, sys::Quadratic_EASEIN);
    a.start();
    ActionHelper::onObjActionComplete(root, a, [root]() -> Task<> {
        eng::GetGameWorld().destroyGameObject(root);
        co_return;
    });
    root.setTag("ChallengeDeathPopupClosing");
}
