// The stand-in scene engine's input: touches delivered to the topmost touch
// area, and the swipe and scroll objects they drag.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "native/Scene.h"
#include "native/standin/game/GameState.h"
#include "native/standin/scene/Engine.h"

namespace standin {

// ---------------------------------------------------------------- swipes

void sendSwipeEvent(Engine& e, std::uint64_t swipe, std::string_view ev) {
    e.post(swipe, Message(MsgType::GameObjectEvent).set("event_", ev), swipe);
}

// The lowest offset a swipe rests at; resting offsets run from here up to 0. Content of 500 in a
// window of 200 gives -300, and content that fits its window gives 0, so it has nowhere else to
// settle.
static double swipeMin(const SwipeRec& s) {
    return -std::max(0.0, s.size - s.window);
}

// The coordinate of a point along the swipe's direction.
static double swipePos(const SwipeRec& s, double x, double y) {
    return s.direction == eng::SwipeDirection::Vertical ? y : x;
}

void Engine::stepSwipes() {
    for (auto& [id, s] : swipes) {
        if (!s->gliding) continue;
        // A duration of zero or less counts as finished at once, which also keeps the division
        // away from zero.
        const double t =
            s->glideDuration <= 0 ? 1 : std::min(1.0, (now_ - s->glideStart) / s->glideDuration);
        s->offset =
            s->glideFrom + (s->glideTo - s->glideFrom) * sys::ease(sys::Quadratic_EASEOUT, t);
        if (t >= 1) s->offset = s->glideTo;
        moved(id);
        sendSwipeEvent(*this, id, "Scroll");
        if (t >= 1) {
            s->gliding = false;
            // Settled on a page first, then scrolling has stopped.
            if (s->mode == eng::SwipeMode::Snaps) sendSwipeEvent(*this, id, "Snap");
            sendSwipeEvent(*this, id, "EndScroll");
        }
    }
}

void Engine::stepScrolls() {
    for (auto& [id, s] : scrolls) {
        if (!s->gliding) continue;
        const double t =
            s->glideDuration <= 0 ? 1 : std::min(1.0, (now_ - s->glideStart) / s->glideDuration);
        const double k = sys::ease(sys::Quadratic_EASEOUT, t);
        s->sx = s->fromX + (s->toX - s->fromX) * k;
        s->sy = s->fromY + (s->toY - s->fromY) * k;
        moved(id);
        if (t >= 1) s->gliding = false;
    }
}

// ---------------------------------------------------------------- touches

static bool inside(const Engine& e, const TouchRec& t, double x, double y) {
    // Size and offset scale with the node, and ax and ay are the fractions of the size that lie
    // before the anchor point. With cx at 300, w 100, scale 2 and ax 0.5, the area is 200 wide and
    // spans 200 to 400, edges included.
    const Engine::Transform wt = e.worldTransform(t.ownerNode);
    const double s = wt.scale;
    const double cx = wt.x + t.ox * s;
    const double cy = wt.y + t.oy * s;
    const double w = t.w * s, h = t.h * s;
    const double left = cx - w * t.ax, top = cy - h * t.ay;
    return x >= left && x <= left + w && y >= top && y <= top + h;
}

// Whether the object's touch areas feed a swipe or scroll object: such an
// area passes a down on to them and lets the walk go on behind it.
bool Engine::feeds(const Node* owner) const {
    if (owner->isScroll) return true;
    if (!owner->swipeSource) return false;
    auto it = swipesBySource_.find(owner->id);
    if (it == swipesBySource_.end()) return false;
    // The index may still name swipes that are gone, so a live one is required; otherwise the
    // source's areas take downs like any other. A disabled swipe still counts.
    for (auto sid : it->second) {
        if (swipes.count(sid)) return true;
    }
    return false;
}

// Uses the same order and tests as the down in applyTouch, but changes nothing. Gives 0 when
// nothing but scroll or swipe areas lie under the point.
std::uint64_t Engine::hitTest(double x, double y) const {
    for (const auto& [key, t] : touchOrder_) {
        if (!t->enabled || !inside(*this, *t, x, y)) continue;
        if (!feeds(t->ownerNode)) return t->id;
    }
    return 0;
}

static Message touchMessage(eng::TouchEvent ev, double x, double y, bool fromDrag) {
    return Message(MsgType::GameObjectTouchEvent)
        .set("event", double(int(ev)))
        .set("x", x)
        .set("y", y)
        .set("fromDrag", fromDrag);
}

// A move drags the swipe and scroll objects the down reached; anything else
// releases them.
void Engine::feedDrags(eng::TouchEvent ev, double x, double y, bool releaseScrolls) {
    for (auto sid : capturedScrolls_) {
        auto it = scrolls.find(sid);
        if (it == scrolls.end() || !it->second->dragging) continue;
        auto& s = *it->second;
        if (ev == eng::TouchEvent::Move) {
            // The position runs against the finger: started at 100, a finger going from 300 to 260
            // gives 140. It is measured from the down, so errors do not add up over many moves.
            s.sx = std::clamp(s.sxAtStart - (x - s.dragX), s.minX, s.maxX);
            s.sy = std::clamp(s.syAtStart - (y - s.dragY), s.minY, s.maxY);
            moved(sid);
            // The content follows the finger from the start, but isDragging answers true only
            // beyond this distance, and goes on doing so if the finger comes back.
            if (std::hypot(x - s.dragX, y - s.dragY) > kDefaultMaxDrag) s.moved = true;
        } else if (releaseScrolls) {
            s.dragging = false;
            s.moved = false;
        }
    }
    // While the release is held back the list must survive, because the second call from
    // applyTouch finds its scroll objects here.
    if (ev != eng::TouchEvent::Move && releaseScrolls) capturedScrolls_.clear();
    for (auto sid : capturedSwipes_) {
        auto it = swipes.find(sid);
        if (it == swipes.end()) continue;
        auto& s = *it->second;
        if (ev == eng::TouchEvent::Move && s.dragging) {
            // A little rubber band past either end.
            const double lo = swipeMin(s) - s.window / 4, hi = s.window / 4;
            const double next =
                std::clamp(s.offsetAtStart + swipePos(s, x, y) - s.dragStart, lo, hi);
            // StartScroll has to come before the first Scroll, and s.moved keeps it to one per
            // drag. A move that leaves the offset as it was, as at the end of the rubber band,
            // sends nothing.
            if (next != s.offset) {
                if (!s.moved) sendSwipeEvent(*this, sid, "StartScroll");
                s.moved = true;
                s.offset = next;
                moved(sid);
                sendSwipeEvent(*this, sid, "Scroll");
            }
        } else if (ev != eng::TouchEvent::Move) {
            s.dragging = false;
            double target = std::clamp(s.offset, swipeMin(s), 0.0);
            if (s.mode == eng::SwipeMode::Snaps && s.snap > 0) {
                // With a snap of 100, letting go at -160 settles on -200 and at -130 on -100. The
                // clamp follows the rounding, so the last page may end at the range's limit
                // instead of on a multiple.
                target = std::clamp(std::round(s.offset / s.snap) * s.snap, swipeMin(s), 0.0);
            }
            if (target != s.offset) {
                // No StartScroll has gone out yet if the down caught a glide part way and the
                // finger then stayed still.
                if (!s.moved) sendSwipeEvent(*this, sid, "StartScroll");
                s.gliding = true;
                s.glideFrom = s.offset;
                s.glideTo = target;
                s.glideStart = now_;
                s.glideDuration = 0.2;
            } else if (s.moved) {
                if (s.mode == eng::SwipeMode::Snaps) sendSwipeEvent(*this, sid, "Snap");
                sendSwipeEvent(*this, sid, "EndScroll");
            }
        }
    }
    // Cleared even when the scroll releases are held back, so the second call on a release cannot
    // settle a swipe twice.
    if (ev != eng::TouchEvent::Move) capturedSwipes_.clear();
}

void Engine::applyTouch(eng::TouchEvent ev, double x, double y) {
    if (ev == eng::TouchEvent::Down) {
        // A down while another finger's touch is still held cancels that one,
        // so no area stays pressed and no list stays dragged for good.
        if (TouchRec* held = touch(captured_)) {
            // The owner is copied and captured_ cleared before the delivery, so nothing here
            // relies on the area still existing afterwards.
            const std::uint64_t owner = held->owner;
            captured_ = 0;
            deliver(owner, touchMessage(eng::TouchEvent::Cancel, x, y, dragged_));
        }
        captured_ = 0;
        feedDrags(eng::TouchEvent::Cancel, x, y);
        downX_ = x;
        downY_ = y;
        dragged_ = false;
        // Found during the walk but delivered to after it, so a delivery that changes touchOrder_
        // cannot upset the loop.
        std::uint64_t taker = 0;
        for (const auto& [key, area] : touchOrder_) {
            const TouchRec& t = *area;
            if (!t.enabled || !inside(*this, t, x, y)) continue;
            if (!feeds(t.ownerNode)) {
                taker = t.id;
                break;
            }
            if (auto sc = scrolls.find(t.owner); sc != scrolls.end()) {
                auto& s = *sc->second;
                s.gliding = false;
                s.dragging = s.dragEnabled;
                s.dragX = x;
                s.dragY = y;
                s.sxAtStart = s.sx;
                s.syAtStart = s.sy;
                if (std::find(capturedScrolls_.begin(), capturedScrolls_.end(), t.owner) ==
                    capturedScrolls_.end()) {
                    capturedScrolls_.push_back(t.owner);
                }
            }
            auto fed = swipesBySource_.find(t.owner);
            if (fed == swipesBySource_.end()) continue;
            for (auto sid : fed->second) {
                auto sw = swipes.find(sid);
                if (sw == swipes.end() || sw->second->mode == eng::SwipeMode::Disabled) continue;
                auto& s = *sw->second;
                s.dragging = true;
                s.gliding = false;
                s.moved = false;
                s.dragStart = swipePos(s, x, y);
                s.offsetAtStart = s.offset;
                // One swipe can have several sources under the finger; listed twice, it could send
                // its closing events twice on release.
                if (std::find(capturedSwipes_.begin(), capturedSwipes_.end(), sid) ==
                    capturedSwipes_.end()) {
                    capturedSwipes_.push_back(sid);
                }
            }
        }
        if (TouchRec* t = touch(taker)) {
            captured_ = taker;
            deliver(t->owner, touchMessage(ev, x, y, false));
        }
        return;
    }
    // Move, Up, Cancel go to what took the down. A dragged camera is let go
    // only after the release has been delivered, so the area the finger
    // lifts on can still tell a drag of the camera from a tap.
    const bool move = ev == eng::TouchEvent::Move;
    // On a release this settles the swipes but leaves the scroll objects dragging, so isDragging
    // can still answer true while the release is being delivered.
    feedDrags(ev, x, y, move);
    if (TouchRec* t = touch(captured_)) {
        // Once the finger has been further from the down point than the area's maxDrag, dragged_
        // stays set until the next down, so coming back does not turn a drag into a tap.
        const double dist = std::hypot(x - downX_, y - downY_);
        if (dist > t->maxDrag) dragged_ = true;
        const std::uint64_t owner = t->owner;
        if (!move) captured_ = 0;
        deliver(owner, touchMessage(ev, x, y, dragged_));
    }
    if (!move) feedDrags(ev, x, y, true);
}

}  // namespace standin
