/*
 * Builds the waits for animated sequences on the engine's messages: each suspends the calling
 * coroutine until a matching message arrives. The callback forms wrap the same waits in small
 * tasks, run either on their own or bound to an object.
 */
#include "ui/ActionHelper.h"

#include <algorithm>

#include "native/Game.h"

namespace ActionHelper {

using eng::MsgType;
using eng::Task;

Task<> waitForAction(eng::Action action) {
    co_await eng::waitFor(action.receiver(), MsgType::ActionCompleted);
}

Task<> waitForActionOrGone(eng::Action action, eng::GameObject object) {
    if (!action || action.done() || !object.alive()) co_return;
    auto gone = [object](const eng::Message&) { return !object.alive(); };
    eng::WaitRequest end;
    end.add(action.receiver(), MsgType::ActionCompleted);
    // No completion comes from a destroyed object, so each frame's update tests whether it is
    // still alive; whichever condition is met first ends the wait.
    end.add(game::engineReceiver(), MsgType::Update, gone);
    co_await eng::waitFor(std::move(end));
}

Task<> wait(eng::GameObject object, double seconds) {
    eng::Action a = object.wait(seconds);
    if (!a) {
        // A dead object can host no wait; the caller still waits one frame,
        // on the engine's clock, so it never runs on within this step.
        co_await eng::waitFor(game::engineReceiver(), MsgType::Update);
        co_return;
    }
    a.start();
    co_await waitForAction(a);
}

Task<> waitForMarker(eng::AEAnim anim, std::string marker) {
    co_await eng::waitFor(anim.GetReceiver(), MsgType::AnimationReachedMarker,
                          eng::whereText("marker_", std::move(marker)));
}

Task<> fadeByFrames(eng::GameObject object, double to, double seconds, sys::Curve curve) {
    const double from = object.alpha();
    double t = 0;
    while (object.alive() && t < seconds) {
        eng::Message m = co_await eng::waitFor(game::engineReceiver(), MsgType::Update);
        t += m.number("time");
        // Progress is capped at 1, so a long last frame does not overshoot: at t = 0.52 of 0.5
        // seconds the share is that of a finished curve.
        const double share = seconds > 0 ? sys::ease(curve, std::min(1.0, t / seconds)) : 1;
        object.setAlpha(from + (to - from) * share);
    }
}

namespace {
// Takes its arguments by value, since the task outlives the call that started it. An empty
// callback is allowed and skipped.
Task<> afterAction(eng::Action action, eng::Callback<> callback) {
    co_await waitForAction(action);
    if (callback) co_await callback();
}
Task<> afterMarker(eng::AEAnim anim, std::string marker, eng::Callback<> callback) {
    co_await waitForMarker(anim, std::move(marker));
    if (callback) co_await callback();
}
}  // namespace

void onActionComplete(eng::Action action, eng::Callback<> callback) {
    eng::RunIndyCoroutine(afterAction(action, std::move(callback)));
}

void onObjActionComplete(eng::GameObject object, eng::Action action, eng::Callback<> callback) {
    object.addCoroutine(afterAction(action, std::move(callback)));
}

void onMarkerReached(eng::AEAnim anim, std::string marker, eng::Callback<> callback) {
    eng::RunIndyCoroutine(afterMarker(anim, std::move(marker), std::move(callback)));
}

}  // namespace ActionHelper
