/*
 * Covers the screen with an animation and drives it from one coroutine that waits on that
 * animation's messages. `New` builds the object, its touch zone and the animation, then binds
 * `watch` to the object and registers the popup. `watch` keeps its phase in `transInComplete`: the
 * first finish runs `onTransIn` and starts the out-part, the next runs `onTransOut`, unregisters
 * the popup and destroys the object.
 */
#include "ui/Transition.h"

#include <algorithm>

#include "native/GameUi.h"
#include "native/Sys.h"
#include "ui/Button.h"
#include "ui/PopupHelper.h"

using eng::MsgType;

std::shared_ptr<Transition> Transition::New(std::string animFile, std::string transIn,
                                            std::string transOut, std::string layer,
                                            double priority) {
    auto t = std::make_shared<Transition>();
    t->transIn = std::move(transIn);
    // Falls back to the member, since the parameter `transIn` has just been moved from.
    t->transOut = transOut.empty() ? t->transIn : std::move(transOut);
    t->layer = std::move(layer);
    t->priority = priority;

    t->gameobject = eng::GetGameWorld().createGameObject();
    t->gameobject.setTag("Transition");
    t->gameobject.setPos(sys::screenWidth() / 2, sys::screenHeight() / 2);
    // On "Tutorial" whatever the animation's layer: nothing behind it is reached.
    t->zone = Button::zone("Tutorial", priority, t->gameobject, 0, 0, sys::screenWidth(),
                           sys::screenHeight());

    t->anim = t->gameobject.addAEAnim(animFile, t->transIn);
    t->anim.setScale(game::menuScale());
    t->anim.SetLayerByName(t->layer);
    t->anim.SetPriority(priority);
    t->anim.play(t->transIn);

    t->gameobject.addCoroutine(watch(t));
    g_RegisterPopup(t->gameobject);
    return t;
}

eng::Task<> Transition::watch(std::shared_ptr<Transition> t) {
    const eng::MessageReceiver rx = t->anim.GetReceiver();
    while (true) {
        eng::WaitRequest req;
        req.add(rx, MsgType::AnimationFinished);
        req.add(rx, MsgType::AnimationFinishedLooping);
        req.add(rx, MsgType::AnimationStarted);
        eng::Message m = co_await eng::waitFor(std::move(req));
        const std::string name = m.text("name", t->anim.currentName());

        if (m.type == MsgType::AnimationStarted) {
            // The in-part played again as the out-part: only its tail.
            if (t->transInComplete && name == t->transIn) {
                // A 2 s animation jumps to 1.95 s; one shorter than the tail starts at 0 instead
                // of a negative time.
                t->anim.jumpTo(std::max(0.0, t->anim.duration() - kTail));
            }
            continue;
        }
        if (!t->transInComplete) {
            t->transInComplete = true;
            co_await eng::call(t->onTransIn);
            // The awaited callback may suspend for a while or destroy the object, so the animation
            // is touched only after this check.
            if (!t->gameobject.alive()) co_return;
            // A looping in-part is still playing and would never reach a queue.
            if (t->anim.playing()) {
                t->anim.play(t->transOut);
            } else {
                t->anim.queue(t->transOut);
            }
            continue;
        }
        co_await eng::call(t->onTransOut);
        g_UnregisterPopup(t->gameobject);
        eng::GetGameWorld().destroyGameObject(t->gameobject);
        co_return;
    }
}
