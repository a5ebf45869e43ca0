#pragma once
// The waits every animated sequence is written with: an action's end, a
// number of seconds, a named marker of an animation; and the same three as
// free-standing tasks that call back when done.

#include <string>
#include <string_view>

#include "native/Scene.h"
#include "native/Task.h"

namespace ActionHelper {

/// Suspends until the action's receiver gets `MsgActionCompleted`. Start the
/// action first, in the same step.
[[nodiscard]] eng::Task<> waitForAction(eng::Action action);
/// Waits for `action` to complete, or for `object` (the one it moves) to go:
/// a destroyed object's action never completes. Returns at once when either
/// is already so.
[[nodiscard]] eng::Task<> waitForActionOrGone(eng::Action action, eng::GameObject object);
/// A wait action of `seconds` on the object, started and waited for. 0 still
/// suspends until its completion arrives.
[[nodiscard]] eng::Task<> wait(eng::GameObject object, double seconds);
/// Suspends until the animation reports the marker; other markers pass.
[[nodiscard]] eng::Task<> waitForMarker(eng::AEAnim anim, std::string marker);

/// Fades the object's alpha to `to` over `seconds`, stepped by the engine's
/// per-frame update instead of an action, and returns when it is there. For
/// decorations that cycle for as long as they exist (status lines, blinking
/// values): an endless chain of actions would keep a screen that waits for
/// its animations to end (a settling test, a scenario's `settle`) from ever
/// resting. Ends, unfinished, when the object is gone.
[[nodiscard]] eng::Task<> fadeByFrames(eng::GameObject object, double to, double seconds,
                                       sys::Curve curve);

/// Return at once; a free-standing task waits and then calls `callback`.
/// An action that never ends (stopped, or its object destroyed) keeps that
/// task waiting for good: when the object may go first, bind the wait to it
/// with `onObjActionComplete`.
void onActionComplete(eng::Action action, eng::Callback<> callback);
/// As `onActionComplete`, but the task is bound to `object` and ends unrun
/// when the object is destroyed first.
void onObjActionComplete(eng::GameObject object, eng::Action action, eng::Callback<> callback);
/// As `onActionComplete`, for a marker; an animation destroyed before it
/// reaches the marker keeps the task waiting for good.
void onMarkerReached(eng::AEAnim anim, std::string marker, eng::Callback<> callback);

}  // namespace ActionHelper
