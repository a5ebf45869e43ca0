/*
 * Runs the popup that offers a fallen player a revive or a way out. New fills one shared record,
 * builds the curtain and its buttons, and enables them once the entrance is over. Each button
 * first opens a yes/no question: a confirmed revive sends a request and waits for its answer in a
 * separate task, while a confirmed exit removes the texts and calls onContinue. revivePending
 * links these paths, so that neither choice can be confirmed while a revive is unanswered.
 */
#include "combat/DeathPopup.h"

#include "combat/DeathCurtain.h"
#include "native/Game.h"
#include "native/GameCombat.h"
#include "native/GameFlow.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/GenericPopup.h"

namespace {

using eng::Task;

constexpr const char* kMenuSheet = "xml_resources/sprite_main_menu@2x.xml";

// One record serves every opening, so New and hide work on the same buttons and objects. A world
// reset swaps in an empty one, which drops handles to objects of the old world.
std::shared_ptr<DeathPopup>& record() {
    static auto* r = [] {
        auto* p = new std::shared_ptr<DeathPopup>(std::make_shared<DeathPopup>());
        eng::onWorldReset([p] { *p = std::make_shared<DeathPopup>(); });
        return p;
    }();
    return *r;
}

void buttonsOn(DeathPopup& p, bool on) {
    for (auto* b : {&p.reviveButton, &p.giveUpButton}) {
        // A fresh record has no buttons yet, so null ones are skipped.
        if (!*b) continue;
        if (on) {
            (*b)->enable();
        } else {
            (*b)->disable();
        }
    }
}

eng::TextRaster text(eng::GameObject o, const std::string& s, double y, double wrap,
                     const std::string& layer, double priority) {
    eng::TextRaster t = o.addTextRaster(game::getTextFont(), s);
    t.SetLayerByName(layer);
    t.SetPriority(priority);
    t.setWrapWidth(wrap);
    t.setPos(0, y);
    return t;
}

/// The revive's answer. One waiter at a time (the buttons are off while it
/// waits); a time-out keeps it waiting, any other answer ends it.
Task<> awaitRevive(std::weak_ptr<DeathPopup> weak) {
    // Both message types are awaited together, since a failed request answers with an error and
    // not with a revive response. An error that is neither a time-out nor an API error ends the
    // wait without an alert.
    while (true) {
        eng::WaitRequest req;
        req.add(game::receiver(), eng::MsgType::ReviveResponse);
        req.add(game::receiver(), eng::MsgType::RequestError);
        const eng::Message m = co_await eng::waitFor(std::move(req));
        if (m.type == eng::MsgType::RequestError) {
            const int type = m.integer("type", -1);
            if (type == game::MsgRequestError_TIMEOUT_ERROR) continue;
            if (type == game::MsgRequestError_API_ERROR) game::alertError(m.text("reason"));
        } else if (m.flag("result")) {
            auto p = weak.lock();
            // The choice is read before hide runs. If the record has gone, hide still runs, but
            // without the move to combat.
            const bool toCombat = p && p->transToCombat;
            if (p) p->revivePending = false;
            co_await DeathPopup::hide(toCombat);
            game::logFlurryReviveEvent();
            co_return;
        } else {
            // A refused revive opens the premium popup and then falls through to the code below,
            // which turns the buttons on for another try.
            game::sendMenuCommand("POPUP", "premium_popup");
        }
        break;
    }
    if (auto p = weak.lock()) {
        p->revivePending = false;
        if (p->gameobject.alive()) buttonsOn(*p, true);
    }
}

Task<> askRevive(std::weak_ptr<DeathPopup> weak) {
    GenericPopup::Params q;
    q.id = "DeathConfirm";
    q.confirm = LOC("YES");
    q.cancel = LOC("NO");
    auto popup = co_await GenericPopup::New(LOC("CONFIRM_MESSAGE"), "Popups", 20, {}, q);
    if (!popup || !popup->live()) co_return;
    popup->onConfirm = [weak]() -> Task<> {
        auto p = weak.lock();
        // The state is checked again here because the popup may have closed, or a revive may have
        // been sent, while the question was open.
        if (!p || !p->gameobject.alive() || p->revivePending) co_return;
        p->revivePending = true;
        buttonsOn(*p, false);
        // The waiter first, so an answer at once is not missed.
        eng::RunIndyCoroutine(awaitRevive(weak));
        game::reviveRequest();
    };
}

// Asks before giving up, with a surrender text in PVP. After a yes the buttons stay off and the
// texts fade for 0.6 s and are destroyed, but the root and the cover are left up when onContinue
// is called.
Task<> askGiveUp(std::weak_ptr<DeathPopup> weak) {
    const bool pvp = game::inPVP();
    GenericPopup::Params q;
    q.id = "DeathGiveUp";
    q.confirm = LOC("YES");
    q.cancel = LOC("NO");
    auto popup = co_await GenericPopup::New(
        LOC(pvp ? "CONFIRM_SURRENDER_MESSAGE" : "DEATH_CONTINUE_CONFIRM"), "Popups", 10, {}, q);
    if (!popup || !popup->live()) co_return;
    popup->onConfirm = [weak]() -> Task<> {
        auto p = weak.lock();
        if (!p || !p->gameobject.alive() || p->revivePending) co_return;
        buttonsOn(*p, false);
        const eng::GameObject t = p->textObj;
        if (t.alive()) {
            t.moveAlpha(0, 0.6, sys::Quadratic_EASEOUT).start();
            co_await DeathCurtain::pause(0.6, "DeathPopupClock");
            eng::GetGameWorld().destroyGameObject(t);
        }
        if (auto now = weak.lock()) co_await eng::call(now->onContinue);
    };
}

}  // namespace

Task<std::shared_ptr<DeathPopup>> DeathPopup::New(std::string layer, double priority,
                                                  bool transToCombat) {
    std::shared_ptr<DeathPopup> p = record();
    // The last one still fading out: this one opens once it has gone.
    co_await DeathCurtain::awaitFall(p->gameobject, "DeathPopupClosing", "DeathPopupClock");
    // The popup on screen is returned as it stands; the new layer, priority and transToCombat are
    // ignored.
    if (p->gameobject.alive()) co_return p;  // one on screen already
    p->layer = std::move(layer);
    p->priority = priority;
    p->transToCombat = transToCombat;
    p->revivePending = false;
    const bool pvp = game::inPVP();
    const double w = sys::screenWidth(), h = sys::screenHeight();
    const DeathCurtain::Parts curtain = DeathCurtain::build("DeathPopup", p->layer, priority);
    p->gameobject = curtain.root;
    p->fadeObj = curtain.fade;
    p->textObj = curtain.text;
    // The touch guard lies at priority - 2 and the buttons at - 3, so the buttons stay in front of
    // it. With priority 10 that is 8 for the guard, 7 for texts and buttons, and 6 for the
    // diamond.
    Button::zone(p->layer, priority - 2, p->gameobject, 0, 0, w, h);
    text(p->textObj, LOC("DEATH_REVIVE_TEXT"), -50, 570, p->layer, priority - 3);
    std::weak_ptr<DeathPopup> weak = p;
    p->reviveButton =
        Button::New(kMenuSheet, "btn_confirmation_green", "btn_confirmation_green_over", p->layer,
                    priority - 3, p->textObj, 0, 15);
    p->reviveButton->setTag("DeathPopupRevive");
    p->reviveButton->setText("x1", game::getTextFont(), 1, 20, 0);
    eng::Sprite diamond =
        p->reviveButton->gameobject.addSpriteFrame(kMenuSheet, "material_diamonds");
    diamond.SetLayerByName(p->layer);
    diamond.SetPriority(priority - 4);
    diamond.setPos(-30, 0);
    text(p->textObj, LOC(pvp ? "PVP_DEATH_CONTINUE_TEXT" : "DEATH_CONTINUE_TEXT"), 125, 390,
         p->layer, priority - 3);
    p->giveUpButton = Button::New(kMenuSheet, "btn_confirmation_red", "btn_confirmation_red_over",
                                  p->layer, priority - 3, p->textObj, 0, 225);
    p->giveUpButton->setTag("DeathPopupGiveUp");
    p->giveUpButton->setText(LOC(pvp ? "MENU_SURRENDER" : "MENU_RETURN"), game::getTextFont(), 1);
    for (auto* b : {&p->reviveButton, &p->giveUpButton}) {
        (*b)->onTouchDown = []() -> Task<> {
            game::playSfx("audio/sfx/menu_click_01.wav");
            co_return;
        };
    }
    // The handlers hold a weak pointer because the record owns the buttons: a shared one would
    // form a cycle and keep the record alive for good.
    p->reviveButton->onTouchUp = [weak](bool) -> Task<> { co_await askRevive(weak); };
    p->giveUpButton->onTouchUp = [weak](bool) -> Task<> { co_await askGiveUp(weak); };
    // The buttons stay off through the entrance of about 5 s, so a choice cannot be made before
    // they are visible.
    buttonsOn(*p, false);
    if (!co_await DeathCurtain::rise(curtain, p->layer, priority, "DeathPopupClock")) co_return p;
    // While a revive is pending the buttons are left alone, as awaitRevive turns them on when its
    // wait fails.
    if (!p->revivePending) buttonsOn(*p, true);
    co_return p;
}

Task<> DeathPopup::hide(bool transitionToCombat) {
    eng::World world = eng::GetGameWorld();
    // The root is looked up by its open tag, so a popup that is already closing counts as absent.
    const eng::GameObject root = world.getObjectByTag("DeathPopup");
    if (!root.alive()) co_return;
    std::shared_ptr<DeathPopup> p = record();
    buttonsOn(*p, false);
    // Marked gone at once: a second hide does nothing more.
    DeathCurtain::fall({root, p->fadeObj, p->textObj}, "DeathPopupClosing");
    if (transitionToCombat) {
        game::sendMenuCommand("TRANSITION", "from_start_to_combat");
        game::sendMenuCommand("COMBATLOG", "");
    }
}
