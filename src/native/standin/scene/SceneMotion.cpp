// The stand-in scene engine's timed changes, stepped once a frame: actions
// (moves, scales, fades, delays) and sprite animations with their markers.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "native/Scene.h"
#include "native/standin/game/GameState.h"
#include "native/standin/scene/Engine.h"

namespace standin {

// ---------------------------------------------------------------- actions

void readValue(Engine& e, ActionRec& a) {
    // Takes the node's present value as the start, so the action carries on from where the object
    // is. If the object is gone, the action is left unchanged.
    Node* n = e.node(a.owner);
    if (!n) return;
    switch (a.kind) {
        case ActionKind::Wait:
            break;
        case ActionKind::Alpha:
            a.from[0] = n->alpha;
            break;
        case ActionKind::Position:
            a.from[0] = n->x;
            a.from[1] = n->y;
            // Turns a relative target into an absolute one: at x 50, a move by 20 gets the target
            // 70. Clearing the flag keeps a second read from adding the position again.
            if (a.relative) {
                a.to[0] += n->x;
                a.to[1] += n->y;
                a.relative = false;
            }
            break;
        case ActionKind::Scale:
            a.from[0] = n->sx;
            break;
        case ActionKind::Colour:
            a.from[0] = n->colour.r;
            a.from[1] = n->colour.g;
            a.from[2] = n->colour.b;
            a.from[3] = n->colour.a;
            break;
        case ActionKind::Rotation:
            a.from[0] = n->rotation;
            break;
    }
}

// With k at 0 this gives the start value, with k at 1 the target. Position and scale also call
// moved; alpha, colour and rotation just write the node's fields.
static void applyValue(Engine& e, ActionRec& a, double k) {
    Node* n = e.node(a.owner);
    if (!n) return;
    auto lerp = [k](double f, double t) { return f + (t - f) * k; };
    switch (a.kind) {
        case ActionKind::Wait:
            break;
        case ActionKind::Alpha:
            n->alpha = lerp(a.from[0], a.to[0]);
            break;
        case ActionKind::Position:
            n->x = lerp(a.from[0], a.to[0]);
            n->y = lerp(a.from[1], a.to[1]);
            e.moved(n);
            break;
        case ActionKind::Scale:
            n->sx = n->sy = lerp(a.from[0], a.to[0]);
            e.moved(n);
            break;
        case ActionKind::Colour:
            n->colour = {lerp(a.from[0], a.to[0]), lerp(a.from[1], a.to[1]),
                         lerp(a.from[2], a.to[2]), lerp(a.from[3], a.to[3])};
            break;
        case ActionKind::Rotation:
            n->rotation = lerp(a.from[0], a.to[0]);
            break;
    }
}

void Engine::stepActions() {
    std::vector<std::uint64_t> still;
    std::vector<std::uint64_t> current;
    // The list is emptied before the loop, so an action started meanwhile goes onto a fresh list
    // instead of the one being walked.
    current.swap(runningActions);
    for (auto id : current) {
        ActionRec* a = action(id);
        // Ids that no longer resolve, or whose action is finished or not started, drop out of the
        // list here.
        if (!a || a->finished || !a->started) continue;
        // An action started in this frame is first applied in a later one.
        if (a->startFrame >= frame_) {
            still.push_back(id);
            continue;
        }
        const double t = a->duration <= 0 ? 1 : std::min(1.0, (now_ - a->startTime) / a->duration);
        applyValue(*this, *a, t >= 1 ? 1 : sys::ease(a->curve, t));
        // The tolerance finishes an action that rounding left a hair short of its end; the exact
        // target is then applied.
        if (t >= 1 - 1e-9) {
            applyValue(*this, *a, 1);
            a->finished = true;
            post(a->receiver, Message(MsgType::ActionCompleted), a->owner);
            if (Node* n = node(a->owner)) std::erase(n->actions, id);
            // This comes last because a points at the record being erased, and the lines above
            // still read it.
            actions.erase(id);
        } else {
            still.push_back(id);
        }
    }
    // Actions started while we stepped were appended to runningActions.
    still.insert(still.end(), runningActions.begin(), runningActions.end());
    runningActions.swap(still);
}

// ---------------------------------------------------------------- animations

void startAnim(Engine& e, DrawableRec& d, std::string_view name, bool loop) {
    d.anim = std::string(name);
    d.animTime = 0;
    d.animPlaying = true;
    d.animFinished = false;
    // Makes the first step include a marker at time 0, which passMarkers would otherwise leave
    // out.
    d.animFresh = true;
    const AnimDesc* desc = animDesc(d.name, name);
    d.animLoop = loop || (desc && desc->loop);
    if (!desc) {
        // A missing asset must never hold a screen: it finishes next frame.
        eng::debugLog("animation without descriptor: " + d.name + " " + std::string(name) +
                      " (finishes next frame)");
        d.animLoop = false;
    }
    // Restarting an animation that is already listed must not list it twice, or it would advance
    // by two frames' time in one step.
    if (std::find(e.playingAnims.begin(), e.playingAnims.end(), d.id) == e.playingAnims.end()) {
        e.playingAnims.push_back(d.id);
    }
    e.post(d.animReceiver, Message(MsgType::AnimationStarted).set("name", name), d.owner);
}

// Posts the markers in (from, to], and one at `from` itself when `fresh`.
static void passMarkers(Engine& e, const DrawableRec& d, const AnimDesc& desc, double from,
                        double to, bool fresh) {
    // Leaving out the start of the span keeps a marker on a frame boundary from being posted
    // twice: one at 0.5 is passed by the step from 0.4 to 0.5, and not by the one from 0.5 to 0.6.
    for (const auto& [marker, at] : desc.markers) {
        if ((at > from || (fresh && at == from)) && at <= to) {
            e.post(d.animReceiver, Message(MsgType::AnimationReachedMarker).set("marker_", marker),
                   d.owner);
        }
    }
}

void Engine::stepAnims() {
    std::vector<std::uint64_t> current;
    current.swap(playingAnims);
    std::vector<std::uint64_t> still;
    for (auto id : current) {
        DrawableRec* d = drawable(id);
        if (!d || !d->animPlaying) continue;
        const AnimDesc* desc = animDesc(d->name, d->anim);
        const double duration = desc ? desc->duration : 0;
        const double prev = d->animTime;
        const bool fresh = d->animFresh;
        d->animFresh = false;
        const double t = prev + frameTime;
        if (desc && t < duration) {
            passMarkers(*this, *d, *desc, prev, t, fresh);
            d->animTime = t;
            still.push_back(id);
            continue;
        }
        if (desc) passMarkers(*this, *d, *desc, prev, duration, fresh);
        if (d->animLoop && duration > 0) {
            post(d->animReceiver, Message(MsgType::AnimationFinishedLooping).set("name", d->anim),
                 d->owner);
            // A looping animation gives way to a queued one at the end of its round.
            if (d->animQueue.empty()) {
                // The next round starts where this frame's time runs on to.
                d->animTime = std::fmod(t - duration, duration);
                // With a duration of 1, time that has run on to 1.15 puts the new round at 0.15.
                // The markers from 0 to 0.15, both included, are posted now, and the next step
                // begins after them.
                passMarkers(*this, *d, *desc, 0, d->animTime, true);
                still.push_back(id);
                continue;
            }
        } else {
            d->animTime = duration;  // the last frame stays
            d->animPlaying = false;
            d->animFinished = true;
            post(d->animReceiver, Message(MsgType::AnimationFinished).set("name", d->anim),
                 d->owner);
        }
        if (!d->animQueue.empty()) {
            // Copied out before the erase, as startAnim still needs the name.
            auto [next, loop] = d->animQueue.front();
            d->animQueue.erase(d->animQueue.begin());
            startAnim(*this, *d, next, loop);
        } else {
            d->animPlaying = false;
            d->animFinished = true;
        }
    }
    // Animations started while we stepped were appended to playingAnims.
    for (auto id : playingAnims) {
        // startAnim's own check looks at playingAnims, which was emptied for this step, so ids
        // already kept have to be filtered out here.
        if (std::find(still.begin(), still.end(), id) == still.end()) still.push_back(id);
    }
    playingAnims.swap(still);
}

}  // namespace standin
