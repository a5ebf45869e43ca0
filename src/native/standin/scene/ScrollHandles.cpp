// The engine's handles as the front end holds them: swipe, clip and scroll
// objects.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "native/Scene.h"
#include "native/standin/game/GameState.h"
#include "native/standin/scene/Engine.h"
#include "native/standin/scene/SceneHandles.h"

namespace eng {

using standin::E;
using standin::Engine;

// ---------------------------------------------------------------- swipe

#define SWP(...)                                    \
    auto it = E().swipes.find(id_);                 \
    if (it == E().swipes.end()) return __VA_ARGS__; \
    auto& s = *it->second;

// SWP looks the record up by id on every call and returns its argument if the swipe is gone, so
// setters then do nothing and getters give a neutral value.
void SwipeObject::setDirection(SwipeDirection d) const {
    SWP();
    s.direction = d;
    E().moved(id_);
}
void SwipeObject::setMode(SwipeMode m) const {
    SWP();
    // The mode is read at a down, at the release and at a glide's end, so switching to Disabled
    // does not stop a drag under way.
    s.mode = m;
}
SwipeMode SwipeObject::mode() const {
    SWP(SwipeMode::Disabled);
    return s.mode;
}
void SwipeObject::setSteps(int steps) const {
    SWP();
    s.steps = steps;
}
void SwipeObject::listenTo(GameObject source) const {
    SWP();
    if (!source.alive()) return;
    if (std::find(s.sources.begin(), s.sources.end(), source.id()) == s.sources.end()) {
        s.sources.push_back(source.id());
    }
    E().addSwipeSource(id_, source.id());
}
void SwipeObject::setWindowSize(double v) const {
    SWP();
    s.window = v;
}
double SwipeObject::windowSize() const {
    SWP(0);
    return s.window;
}
void SwipeObject::setScrollSize(double v) const {
    SWP();
    s.size = v;
}
double SwipeObject::scrollSize() const {
    SWP(0);
    return s.size;
}
double SwipeObject::scrollOffset() const {
    SWP(0);
    return s.offset;
}
void SwipeObject::setScrollOffset(double o) const {
    SWP();
    // The glide is stopped before the comparison, so setting the present offset halts it in place.
    // An unchanged offset sends no Scroll, which lets a handler set the same offset again without
    // causing another event.
    s.gliding = false;
    if (s.offset == o) return;
    s.offset = o;
    E().moved(id_);
    standin::sendSwipeEvent(E(), id_, "Scroll");
}
// The offset is not clamped to the scroll range here. stepSwipes does the moving and sends the
// EndScroll that matches this StartScroll; with 0 seconds the glide ends at its next step.
void SwipeObject::glideTo(double offset, double seconds) const {
    SWP();
    s.gliding = true;
    s.glideFrom = s.offset;
    s.glideTo = offset;
    s.glideStart = E().now();
    s.glideDuration = seconds;
    standin::sendSwipeEvent(E(), id_, "StartScroll");
}
void SwipeObject::setSnapSize(double v) const {
    SWP();
    s.snap = v;
}
int SwipeObject::snapIndex() const {
    SWP(0);
    // Offsets go negative as the content advances, hence the minus sign: -200 with a snap of 100
    // is index 2. Without a snap size the index is 0.
    return s.snap > 0 ? int(std::lround(-s.offset / s.snap)) : 0;
}
bool SwipeObject::moving() const {
    SWP(false);
    // A finger resting on the swipe without having moved it does not count.
    return s.gliding || (s.dragging && s.moved);
}

#undef SWP

static standin::DrawableRec* maskOf(std::uint64_t id) {
    auto* n = E().node(id);
    if (!n) return nullptr;
    for (auto did : n->drawables) {
        auto* d = E().drawable(did);
        if (d && d->kind == DrawableKind::Mask) return d;
    }
    return nullptr;
}
void ClipObject::setClipping(std::string_view layer, double w, double h) const {
    if (!alive()) return;
    // One clip rectangle per clip object: setting it again replaces it.
    auto* d = maskOf(id_);
    if (!d) d = newDrawable(id_, DrawableKind::Mask);
    if (!d) return;
    d->layer = std::string(layer);
    d->clipW = w;
    d->clipH = h;
}
std::string ClipObject::clippedLayer() const {
    auto* d = maskOf(id_);
    return d ? d->layer : std::string();
}
double ClipObject::clipWidth() const {
    auto* d = maskOf(id_);
    return d ? d->clipW : 0;
}
double ClipObject::clipHeight() const {
    auto* d = maskOf(id_);
    return d ? d->clipH : 0;
}

#define SCR(...)                                     \
    auto it = E().scrolls.find(id_);                 \
    if (it == E().scrolls.end()) return __VA_ARGS__; \
    auto& s = *it->second;

TouchArea ScrollObject::createTouch(double x, double y, double w, double h, double priority,
                                    std::string_view tag) const {
    // An empty handle comes back if the scroll object is gone, and no child object is made then.
    SCR({});
    (void)s;
    GameObject area = GetGameWorld().createGameObject();
    area.setTag(tag);
    area.setParent(*this);
    area.setPos(x, y);
    return area.addTouch(w, h, priority);
}
void ScrollObject::disableDragging() const {
    SCR();
    // The flag is read when a down lands, so a drag already under way goes on until the finger
    // lifts.
    s.dragEnabled = false;
}
void ScrollObject::enableDragging() const {
    SCR();
    s.dragEnabled = true;
}
bool ScrollObject::draggingEnabled() const {
    SCR(false);
    return s.dragEnabled;
}
bool ScrollObject::isDragging() const {
    SCR(false);
    return s.dragging && s.moved;
}
void ScrollObject::setBounds(double minX, double minY, double maxX, double maxY) const {
    // std::clamp needs each minimum to be no greater than its maximum. The present position is not
    // pulled into the new bounds here; that waits for the next drag or scrollTo.
    SCR();
    s.minX = minX;
    s.minY = minY;
    s.maxX = maxX;
    s.maxY = maxY;
}
void ScrollObject::scrollTo(double x, double y, double seconds) const {
    SCR();
    // The target is limited here because stepScrolls does not clamp: with bounds of 0 to 500, a
    // request for 800 goes to 500.
    const double tx = std::clamp(x, s.minX, s.maxX), ty = std::clamp(y, s.minY, s.maxY);
    if (seconds <= 0) {
        s.gliding = false;
        s.sx = tx;
        s.sy = ty;
        E().moved(id_);
        return;
    }
    s.gliding = true;
    // Starting from the present position lets a new glide take over from a running one without a
    // jump.
    s.fromX = s.sx;
    s.fromY = s.sy;
    s.toX = tx;
    s.toY = ty;
    s.glideStart = E().now();
    s.glideDuration = seconds;
}
double ScrollObject::scrollX() const {
    SCR(0);
    return s.sx;
}
double ScrollObject::scrollY() const {
    SCR(0);
    return s.sy;
}

#undef SCR

}  // namespace eng
