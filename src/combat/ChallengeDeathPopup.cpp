/*
 * Raises a dark curtain with a title and then asks the rematch question, passing the answers on to
 * the callbacks of one shared record. Opening waits for an earlier curtain to finish falling
 * before it fills the record again. Hiding finds the open popup by its tag, so it needs no handle.
 */
#include "combat/ChallengeDeathPopup.h"

#include "combat/DeathCurtain.h"
#include "native/Game.h"
#include "native/GameHud.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/GenericPopup.h"
#include "ui/Utils.h"

namespace {

using eng::Task;

// Made once and never freed. A world reset puts a fresh record into the same slot, so the returned
// reference stays valid.
std::shared_ptr<ChallengeDeathPopup>& record() {
    static auto* r = [] {
        auto* p = new std::shared_ptr<ChallengeDeathPopup>(std::make_shared<ChallengeDeathPopup>());
        eng::onWorldReset([p] { *p = std::make_shared<ChallengeDeathPopup>(); });
        return p;
    }();
    return *r;
}

}  // namespace

Task<std::shared_ptr<ChallengeDeathPopup>> ChallengeDeathPopup::New(std::string layer,
                                                                    double priority,
                                                                    eng::GameObject parent) {
    std::shared_ptr<ChallengeDeathPopup> p = record();
    // The last one still fading out: this one opens once it has gone.
    co_await DeathCurtain::awaitFall(p->gameobject, "ChallengeDeathPopupClosing",
                                     "ChallengeDeathPopupClock");
    // Still open after the wait: the caller gets it as it is, and the layer and priority passed in
    // are not used.
    if (p->gameobject.alive()) co_return p;
    p->layer = std::move(layer);
    p->priority = priority;
    const DeathCurtain::Parts curtain =
        DeathCurtain::build("ChallengeDeathPopup", p->layer, priority, parent);
    p->gameobject = curtain.root;
    p->fadeObj = curtain.fade;
    p->textObj = curtain.text;
    if (!co_await DeathCurtain::rise(curtain, p->layer, priority, "ChallengeDeathPopupClock"))
        co_return p;

    GenericPopup::Params q;
    q.id = "PVPRematchConfirmation";
    q.confirm = LOC("YES");
    q.cancel = LOC("NO");
    const std::string question =
        Utils::FillText(LOC("PVP_REMATCH"), {game::getChallengeFriendName()});
    auto popup = co_await GenericPopup::New(question, "Popups", 20, {}, q);
    if (!popup || !popup->live()) {
        // A rematch question is open already (a won fight's, lower down):
        // the backdrop would cover it and leave nothing to answer.
        co_await hide();
        co_return p;
    }
    // The callbacks are looked up only when the question is answered, so the caller can set them
    // after this function has returned.
    std::weak_ptr<ChallengeDeathPopup> weak = p;
    popup->onConfirm = [weak]() -> Task<> {
        if (auto r = weak.lock()) co_await eng::call(r->onConfirm);
    };
    popup->onClose = [weak]() -> Task<> {
        if (auto r = weak.lock()) co_await eng::call(r->onClose);
    };
    co_return p;
}

Task<> ChallengeDeathPopup::hide() {
    const eng::GameObject root = eng::GetGameWorld().getObjectByTag("ChallengeDeathPopup");
    if (!root.alive()) co_return;
    std::shared_ptr<ChallengeDeathPopup> p = record();
    DeathCurtain::fall({root, p->fadeObj, p->textObj}, "ChallengeDeathPopupClosing");
}
