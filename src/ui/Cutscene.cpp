/*
 * Plays a full-screen animation and makes sure that its end, a tap or the back key leads to a
 * single close. New registers the record as current, waits for the images, and only then starts
 * music and animation and hooks up the zone, the end-of-animation task and the popup stack. Those
 * hooks hold the record weakly and go through close, which runs onClose and then hide. The closing
 * flag and the current pointer are the shared state that keeps overlapping closes apart.
 */
#include "ui/Cutscene.h"

#include "native/Game.h"
#include "native/GameUi.h"
#include "native/Sys.h"
#include "ui/Button.h"
#include "ui/PopupHelper.h"
#include "ui/ResourceHelper.h"

namespace {
std::shared_ptr<Cutscene>& currentCutscene() {
    static std::shared_ptr<Cutscene> c;
    // A static initialiser runs once, so the reset hook is registered on the first call only. It
    // drops the record when the world is reset.
    static const bool hooked = (eng::onWorldReset([] { c.reset(); }), true);
    (void)hooked;
    return c;
}
eng::Task<> clickSound() {
    game::playSfx("audio/sfx/menu_click_03.wav");
    co_return;
}
}  // namespace

std::shared_ptr<Cutscene> Cutscene::current() {
    auto& c = currentCutscene();
    // An object destroyed without hide leaves its record behind; it is dropped here, so callers
    // get null instead of a dead cutscene.
    if (c && !c->gameobject.alive()) c.reset();
    return c;
}

eng::Task<std::shared_ptr<Cutscene>> Cutscene::New(std::string animFile, std::string animName,
                                                   std::string layer, double priority,
                                                   Params params) {
    // One already closing removes itself; an `onClose` may open another one,
    // which this call closes in turn.
    for (auto old = current(); old && !old->closing; old = current()) co_await old->close();

    auto c = std::make_shared<Cutscene>();
    c->layer = std::move(layer);
    c->priority = priority;
    c->autoClose = params.autoClose;
    c->canSkip = params.canSkip;
    // Set before the wait below, so a second New during loading finds this cutscene and closes it.
    currentCutscene() = c;

    c->gameobject = eng::GetGameWorld().createGameObject();
    c->gameobject.setTag("Cutscene");
    c->gameobject.setPos(sys::screenWidth() / 2, sys::screenHeight() / 2);
    c->anim = c->gameobject.addAEAnim(animFile, animName);
    c->anim.setScale(game::menuScale());
    c->anim.SetLayerByName(c->layer);
    c->anim.SetPriority(priority);
    // Its opener gone while the images load (the task ends here): the
    // half-built cutscene goes with it rather than stay the current one.
    struct AbandonGuard {
        std::shared_ptr<Cutscene> cutscene;
        ~AbandonGuard() {
            if (cutscene) cutscene->hide();
        }
    } guard{c};
    auto loading = g_WaitForResources({c->anim});
    co_await std::move(loading);
    guard.cutscene.reset();
    // Closed while its images loaded: the caller gets the dead record, and no music, zone or popup
    // entry is set up. The comparison spares a newer cutscene that has become current.
    if (!c->gameobject.alive()) {
        if (currentCutscene() == c) currentCutscene().reset();
        co_return c;
    }
    if (!params.audio.empty()) {
        eng::debugLog("audio: " + params.audio);
        game::playMusic(params.audio);
    }
    c->anim.play(animName);

    // The record owns the zone and the zone owns its callbacks, so a shared pointer in them would
    // form a cycle that is never freed.
    std::weak_ptr<Cutscene> weak = c;
    c->zone = Button::zone(c->layer, priority, c->gameobject, 0, 0, sys::screenWidth(),
                           sys::screenHeight());
    c->zone->onTouchDown = clickSound;
    c->zone->onTouchUp = [weak](bool) { return skip(weak); };
    if (c->autoClose) c->gameobject.addCoroutine(closeAtEnd(weak));
    g_RegisterPopup(c->gameobject, [weak] { return skip(weak); });
    co_return c;
}

eng::Task<> Cutscene::skip(std::weak_ptr<Cutscene> self) {
    auto c = self.lock();
    if (c && c->canSkip) co_await c->close();
}

eng::Task<> Cutscene::closeAtEnd(std::weak_ptr<Cutscene> self) {
    auto c = self.lock();
    if (!c) co_return;
    const eng::MessageReceiver rx = c->anim.GetReceiver();
    // Only the receiver is needed for the wait; letting go of the record keeps this task from
    // holding it until the animation ends.
    c.reset();
    co_await eng::waitFor(rx, eng::MsgType::AnimationFinished);
    if (auto again = self.lock()) co_await again->close();
}

eng::Task<> Cutscene::close() {
    if (closing) co_return;
    // Set before onClose can wait, so a second close in the meantime returns at once.
    closing = true;
    auto self = shared_from_this();  // onClose may drop the caller's pointer
    co_await eng::call(self->onClose);
    self->hide();
}

void Cutscene::hide() {
    // Makes a later close return early, so hiding directly does not lead to onClose.
    closing = true;
    g_UnregisterPopup(gameobject);
    eng::GetGameWorld().destroyGameObject(gameobject);
    // onClose may have opened another cutscene, which is current by now and must stay so.
    if (currentCutscene().get() == this) currentCutscene().reset();
}
