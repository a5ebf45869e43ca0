// The stand-in's scene graph: objects, drawables, touch areas, actions,
// animations, swipe, clip and scroll objects, images.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "native/Scene.h"
#include "native/standin/Engine.h"
#include "native/standin/GameState.h"

namespace standin {

// Handles keep ids and look the object up at every use, so a handle may outlive its object and
// simply finds null. The returned pointer holds only until the object is destroyed, so code that
// runs tasks in between must look it up again.
Node* Engine::node(std::uint64_t id) const {
    auto it = nodes.find(id);
    return it == nodes.end() ? nullptr : it->second.get();
}
DrawableRec* Engine::drawable(std::uint64_t id) const {
    auto it = drawables.find(id);
    return it == drawables.end() ? nullptr : it->second.get();
}
TouchRec* Engine::touch(std::uint64_t id) const {
    auto it = touches.find(id);
    return it == touches.end() ? nullptr : it->second.get();
}
ActionRec* Engine::action(std::uint64_t id) const {
    auto it = actions.find(id);
    return it == actions.end() ? nullptr : it->second.get();
}

// The kind's text decides whether the object also gets a swipe or a scroll record, kept under the
// same id. The two flags on the node let the transform and touch code skip those maps for plain
// objects.
std::uint64_t Engine::createNode(std::string_view kind) {
    auto n = std::make_unique<Node>();
    n->id = newId();
    n->kind = std::string(kind);
    n->seq = ++nextSeq;
    // The id is copied out here because the node is moved into the map before the function returns
    // it.
    const auto id = n->id;
    n->isSwipe = kind == "SwipeObject";
    n->isScroll = kind == "ScrollObject";
    if (n->isSwipe) swipes[id] = std::make_unique<SwipeRec>();
    if (n->isScroll) scrolls[id] = std::make_unique<ScrollRec>();
    nodes.emplace(id, std::move(n));
    return id;
}

// One place for every removal. Order: the subtree's tasks end first (their
// destructors may still look at the objects), then actions stop without
// completing, touch areas and drawables go, and the nodes are freed.
void Engine::destroyNode(std::uint64_t id) {
    Node* root = node(id);
    if (!root) return;
    std::vector<std::uint64_t> subtree{id};
    // The list grows while it is walked, hence the index instead of an iterator. Parents come
    // before their children, and the whole subtree is known before anything is changed.
    for (std::size_t i = 0; i < subtree.size(); ++i) {
        if (Node* n = node(subtree[i])) {
            subtree.insert(subtree.end(), n->children.begin(), n->children.end());
        }
    }
    // The surviving parent must drop the id now, since it is the one node outside the subtree that
    // lists it.
    if (Node* p = node(root->parent)) std::erase(p->children, id);
    root->parent = 0;
    root->up = nullptr;
    moved(root);
    // Detach all first, so a task destructor that destroys a node of the
    // subtree again finds it gone.
    std::vector<std::unique_ptr<Node>> doomed;
    // The nodes leave the map but stay in memory in `doomed` until the function returns. Lookups
    // by id already fail, while the loops below can still read each node's lists.
    for (auto nid : subtree) {
        auto it = nodes.find(nid);
        if (it == nodes.end()) continue;
        doomed.push_back(std::move(it->second));
        nodes.erase(it);
    }
    for (auto& n : doomed) {
        // The actions are erased without posting ActionCompleted, so a wait on one of them is not
        // resumed by the removal.
        for (auto aid : n->actions) actions.erase(aid);
        for (auto tid : n->touches) {
            // If the finger is held on this area, the capture ends too, and the later Move or Up
            // is delivered to no one.
            if (captured_ == tid) captured_ = 0;
            // `touchOrder_` holds a plain pointer to the record, so its entry has to go before the
            // record does. The key is rebuilt from the same three values it was inserted with.
            if (TouchRec* t = touch(tid))
                touchOrder_.erase(TouchKey{t->depth, t->priority, t->seq});
            touches.erase(tid);
        }
        for (auto did : n->drawables) drawables.erase(did);
        if (!n->tag.empty()) {
            auto it = byTag_.find(n->tag);
            if (it != byTag_.end()) {
                it->second.erase(n->seq);
                if (it->second.empty()) byTag_.erase(it);
            }
        }
        swipes.erase(n->id);
        scrolls.erase(n->id);
        // This drops the object as a source of swipes. A destroyed swipe object may still be
        // listed under other sources, which is why `feeds` and the touch walk check each listed id
        // against `swipes`.
        swipesBySource_.erase(n->id);
        std::erase(capturedSwipes_, n->id);
        std::erase(capturedScrolls_, n->id);
    }
    for (auto& n : doomed) {
        // By now the ids of the subtree no longer resolve, so destructors of task locals find null
        // handles. The list is copied and cleared first, and the owner set to 0, so that
        // `killFiber` does not go looking for the node.
        auto fibers = n->fibers;
        n->fibers.clear();
        for (auto* f : fibers) {
            f->owner = 0;
            // A task that is running at this moment, such as one that destroyed its own object, is
            // only marked here; it is freed when its current resume returns.
            killFiber(f);
        }
    }
}

// Keeps the node's tag and the index in step: the old entry goes before the new one is added. An
// empty tag means untagged and is not indexed.
void Engine::setTag(std::uint64_t id, std::string_view tag) {
    Node* n = node(id);
    if (!n || n->tag == tag) return;
    if (!n->tag.empty()) {
        auto it = byTag_.find(n->tag);
        if (it != byTag_.end()) {
            // Entries are keyed by the node's creation number, so several objects can share a tag
            // and each can be removed without touching the others.
            it->second.erase(n->seq);
            if (it->second.empty()) byTag_.erase(it);
        }
    }
    n->tag = std::string(tag);
    if (!n->tag.empty()) byTag_[n->tag].emplace(n->seq, id);
}

// Several objects may carry the tag; the last entry, the one with the highest creation number, is
// returned. If objects 3 and 7 share a tag, 7 is found, and 3 again once 7 is gone. The order
// follows creation, not the time of tagging.
std::uint64_t Engine::findByTag(std::string_view tag) const {
    auto it = byTag_.find(std::string(tag));
    if (it == byTag_.end() || it->second.empty()) return 0;
    return it->second.rbegin()->second;
}

// Makes the area with default layer and drag limit and enters it in the order the touch walk
// follows. A missing owner gives id 0, which the handle treats as no area.
std::uint64_t Engine::addTouchArea(std::uint64_t owner, double w, double h, double priority) {
    Node* n = node(owner);
    if (!n) return 0;
    auto t = std::make_unique<TouchRec>();
    t->id = newId();
    t->owner = owner;
    t->w = w;
    t->h = h;
    t->priority = priority;
    t->maxDrag = kDefaultMaxDrag;
    t->seq = ++nextSeq;
    t->depth = eng::layerDepth(t->layer);
    // The plain pointer spares a lookup per area in every hit test. It stays good because
    // `destroyNode` removes a node's areas along with the node.
    t->ownerNode = n;
    const auto tid = t->id;
    // Depth, priority and sequence number form the sort key, so all three must be final before
    // this insertion. The record stays at the same address when its owning pointer moves into
    // `touches` below.
    touchOrder_.emplace(TouchKey{t->depth, t->priority, t->seq}, t.get());
    n->touches.push_back(tid);
    touches.emplace(tid, std::move(t));
    return tid;
}

// The area leaves four places: its owner's list, the capture, the touch order and the map. The
// record itself goes last because the order key is read from it.
void Engine::destroyTouchArea(std::uint64_t id) {
    TouchRec* t = touch(id);
    if (!t) return;
    if (Node* n = node(t->owner)) std::erase(n->touches, id);
    if (captured_ == id) captured_ = 0;
    touchOrder_.erase(TouchKey{t->depth, t->priority, t->seq});
    touches.erase(id);
}

void Engine::setTouchOrder(std::uint64_t id, std::string_view layer, double priority) {
    TouchRec* t = touch(id);
    if (!t) return;
    // The entry is removed under its old key before any part of that key changes; afterwards it
    // could no longer be found. The sequence number stays, so areas of equal depth and priority
    // keep their order among themselves.
    touchOrder_.erase(TouchKey{t->depth, t->priority, t->seq});
    t->layer = std::string(layer);
    t->depth = eng::layerDepth(layer);
    t->priority = priority;
    touchOrder_.emplace(TouchKey{t->depth, t->priority, t->seq}, t);
}

// Files the swipe under its source, once even if asked twice. The flag on the node lets `feeds`
// reject ordinary objects without a map lookup.
void Engine::addSwipeSource(std::uint64_t swipe, std::uint64_t source) {
    Node* n = node(source);
    if (!n) return;
    n->swipeSource = true;
    auto& list = swipesBySource_[source];
    if (std::find(list.begin(), list.end(), swipe) == list.end()) list.push_back(swipe);
}

std::uint64_t Engine::addDrawable(std::uint64_t owner, eng::DrawableKind kind) {
    Node* n = node(owner);
    if (!n) return 0;
    auto d = std::make_unique<DrawableRec>();
    d->id = newId();
    d->kind = kind;
    d->owner = owner;
    const auto id = d->id;
    n->drawables.push_back(id);
    drawables.emplace(id, std::move(d));
    return id;
}

// An animation's id may remain in `playingAnims` after this; `stepAnims` finds no record for it
// and drops it.
void Engine::destroyDrawable(std::uint64_t id) {
    DrawableRec* d = drawable(id);
    if (!d) return;
    if (Node* n = node(d->owner)) std::erase(n->drawables, id);
    drawables.erase(id);
}

// There is one record per path, so every drawable with the same picture shares an id and a load.
// The first request starts the load: with `imageLoadFrames` at 3 in frame 10, it is done in frame
// 13.
std::uint64_t Engine::imageFor(std::string_view path) {
    auto it = imageByPath.find(std::string(path));
    if (it != imageByPath.end()) return it->second;
    ImageRec r;
    r.id = newId();
    r.path = std::string(path);
    // With a load time of 0 the image counts as loaded at once. It does not enter `loadingImages`,
    // so no DoneImageLoading message follows for it.
    r.loading = imageLoadFrames > 0;
    r.doneFrame = frame_ + std::uint64_t(std::max(0, imageLoadFrames));
    images[r.id] = r;
    imageByPath[r.path] = r.id;
    if (r.loading) loadingImages.push_back(r.id);
    return r.id;
}

// Images whose frame has come are announced to the engine receiver, the others are kept for the
// next frame. The message is posted, not delivered, so no task runs while the list is being
// rebuilt.
void Engine::stepImages() {
    std::vector<std::uint64_t> still;
    for (auto id : loadingImages) {
        auto& img = images[id];
        if (img.doneFrame <= frame_) {
            img.loading = false;
            post(gameState().engineReceiverId,
                 Message(MsgType::DoneImageLoading).set("resourceImage", double(id)));
        } else {
            still.push_back(id);
        }
    }
    loadingImages.swap(still);
}

// ---------------------------------------------------------------- transforms

static double parentScrollX(const Engine& e, const Node* parent) {
    // A swipe object's offset is added as it is, and only along its own direction. A scroll
    // object's position counts the other way, so it is negated: at sx = 40 the children move 40 to
    // the left.
    auto it = e.swipes.find(parent->id);
    if (it != e.swipes.end() && it->second->direction == eng::SwipeDirection::Horizontal) {
        return it->second->offset;
    }
    auto sc = e.scrolls.find(parent->id);
    if (sc != e.scrolls.end()) return -sc->second->sx;
    return 0;
}
// The vertical counterpart: a swipe object shifts its children on one axis only, a scroll object
// on both.
static double parentScrollY(const Engine& e, const Node* parent) {
    auto it = e.swipes.find(parent->id);
    if (it != e.swipes.end() && it->second->direction == eng::SwipeDirection::Vertical) {
        return it->second->offset;
    }
    auto sc = e.scrolls.find(parent->id);
    if (sc != e.scrolls.end()) return -sc->second->sy;
    return 0;
}

// A child sits at its position, moved by its parent's scroll offset when the
// parent scrolls, in the parent's scale.
static Engine::Transform childTransform(const Engine& e, const Node* n,
                                        const Engine::Transform& pt) {
    // Needs a node that has a parent. With the parent at x = 100 in scale 2, a child at 10 and an
    // offset of -5, the child's world x is 100 + (10 - 5) * 2 = 110. Only sx enters the scale, and
    // rotation plays no part.
    const Node* p = n->up;
    double ox = 0, oy = 0;
    if (p->isSwipe || p->isScroll) {
        ox = parentScrollX(e, p);
        oy = parentScrollY(e, p);
    }
    return {pt.x + (n->x + ox) * pt.scale, pt.y + (n->y + oy) * pt.scale, n->sx * pt.scale};
}

// Touches and pictures ask for the world place of every area and drawable:
// each node keeps its own until something above it moves, so a deep chain
// of rows costs one step per row rather than one walk to the root each.
Engine::Transform Engine::cachedTransform(const Node* n) const {
    // The recursion climbs only to the nearest ancestor whose cached place still holds, and every
    // node on the way back is refreshed. A clean node therefore has clean ancestors, which `moved`
    // relies on.
    if (!n->worldDirty) return {n->worldX, n->worldY, n->worldScale};
    const Transform t =
        n->up ? childTransform(*this, n, cachedTransform(n->up)) : Transform{n->x, n->y, n->sx};
    n->worldX = t.x;
    n->worldY = t.y;
    n->worldScale = t.scale;
    n->worldDirty = false;
    return t;
}

// The walk to the root without the cache, to check it.
Engine::Transform Engine::walkedTransform(const Node* n) const {
    if (!n->up) return {n->x, n->y, n->sx};
    return childTransform(*this, n, walkedTransform(n->up));
}

Engine::Transform Engine::worldTransform(const Node* n) const {
    // A missing object counts as the origin in scale 1, so the lookups by id below give 0, 0 and 1
    // for it.
    if (!n) return {0, 0, 1};
    const Transform t = cachedTransform(n);
#ifndef NDEBUG
    // A change that forgot `moved` shows here, in every debug test run.
    const Transform w = walkedTransform(n);
    // Exact comparison works here because both ways run the same arithmetic in the same order; any
    // difference means a stale cache.
    if (w.x != t.x || w.y != t.y || w.scale != t.scale) {
        std::fprintf(stderr, "stand-in: stale world transform of object #%llu\n",
                     static_cast<unsigned long long>(n->id));
        std::abort();
    }
#endif
    return t;
}

// Must be called after every change to a position, scale, parent, or scroll offset; otherwise the
// object and all below it keep their old world place. An explicit stack replaces recursion.
void Engine::moved(const Node* n) const {
    if (!n) return;
    // A dirty node's subtree is dirty already.
    std::vector<const Node*> todo{n};
    while (!todo.empty()) {
        const Node* m = todo.back();
        todo.pop_back();
        m->worldDirty = true;
        for (auto cid : m->children) {
            const Node* c = node(cid);
            // Since a clean node cannot sit below a dirty one, the walk may stop at dirty
            // children. Moving the same object many times between two reads costs little for that
            // reason.
            if (c && !c->worldDirty) todo.push_back(c);
        }
    }
}
double Engine::worldScale(std::uint64_t id) const {
    return worldTransform(node(id)).scale;
}
double Engine::worldX(std::uint64_t id) const {
    return worldTransform(node(id)).x;
}
double Engine::worldY(std::uint64_t id) const {
    return worldTransform(node(id)).y;
}
double Engine::worldAlpha(std::uint64_t id) const {
    const Node* n = node(id);
    if (!n) return 0;
    if (!n->inheritAlpha || !node(n->parent)) return n->alpha;
    return n->alpha * worldAlpha(n->parent);
}
// The same climb as for alpha, channel by channel, with its own inherit switch.
Colour Engine::worldColour(std::uint64_t id) const {
    const Node* n = node(id);
    if (!n) return {};
    if (!n->inheritColour || !n->up) return n->colour;
    const Colour p = worldColour(n->parent);
    return {n->colour.r * p.r, n->colour.g * p.g, n->colour.b * p.b, n->colour.a * p.a};
}
// One hidden ancestor hides everything under it, and unlike alpha and colour this cannot be
// switched off per object. A missing object counts as hidden.
bool Engine::worldVisible(std::uint64_t id) const {
    const Node* n = node(id);
    if (!n) return false;
    if (!n->visible) return false;
    return n->parent ? worldVisible(n->parent) : true;
}

// ---------------------------------------------------------------- actions

static void readValue(Engine& e, ActionRec& a) {
    // Runs when an action starts, not when it is made, so the move begins from whatever value the
    // object has by then.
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
            // A relative target becomes absolute here: at x = 30 a move by 20 gets the target 50.
            // Clearing the flag keeps the amount from being added a second time.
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

static void applyValue(Engine& e, ActionRec& a, double k) {
    Node* n = e.node(a.owner);
    if (!n) return;
    // k is not clamped, because the Back curves overshoot: from 0 to 100, a k of 1.1 gives 110.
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
            // Position and scale change the world place of the whole subtree, so both must report
            // the move. Alpha, colour and rotation are not part of the cached transform.
            e.moved(n);
            break;
        case ActionKind::Scale:
            // Scale actions are uniform: both axes get the value that started from sx, whatever sy
            // was before.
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
    // Taking the list leaves `runningActions` empty for anything started during the step, so the
    // loop does not walk a vector that is growing.
    current.swap(runningActions);
    for (auto id : current) {
        ActionRec* a = action(id);
        // A stopped action has no record any more and leaves the list here, without a message.
        if (!a || a->finished || !a->started) continue;
        // An action started in this very frame waits for the next one, so no time counts for it
        // yet.
        if (a->startFrame >= frame_) {
            still.push_back(id);
            continue;
        }
        // A zero length counts as complete and avoids the division. An action of 0.5 seconds that
        // started at 2.0 is at 0.4 when the clock shows 2.2.
        const double t = a->duration <= 0 ? 1 : std::min(1.0, (now_ - a->startTime) / a->duration);
        applyValue(*this, *a, t >= 1 ? 1 : sys::ease(a->curve, t));
        // The clock is a sum of frame lengths and may end a hair short of the duration. The
        // tolerance accepts that as the end instead of adding a frame, and the value is then set
        // to its exact target.
        if (t >= 1 - 1e-9) {
            applyValue(*this, *a, 1);
            a->finished = true;
            // Posted rather than delivered, so no waiting task runs inside this loop. The owner is
            // the guard: if the object is destroyed before the queue is drained, the message is
            // dropped.
            post(a->receiver, Message(MsgType::ActionCompleted), a->owner);
            if (Node* n = node(a->owner)) std::erase(n->actions, id);
            // The record goes, but handles stay usable: `done` reads a missing record as finished,
            // and `receiver` works from the id alone.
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

static void startAnim(Engine& e, DrawableRec& d, std::string_view name, bool loop) {
    d.anim = std::string(name);
    d.animTime = 0;
    d.animPlaying = true;
    d.animFinished = false;
    // Marks the first step, so that a marker at time 0 is posted too; `passMarkers` otherwise
    // leaves out the start of its range.
    d.animFresh = true;
    const AnimDesc* desc = animDesc(d.name, name);
    // Either side can ask for a loop: the caller, or the descriptor of the animation.
    d.animLoop = loop || (desc && desc->loop);
    if (!desc) {
        // A missing asset must never hold a screen: it finishes next frame.
        eng::debugLog("animation without descriptor: " + d.name + " " + std::string(name) +
                      " (finishes next frame)");
        d.animLoop = false;
    }
    // The id must be in the list only once, or the animation would advance twice in a frame.
    if (std::find(e.playingAnims.begin(), e.playingAnims.end(), d.id) == e.playingAnims.end()) {
        e.playingAnims.push_back(d.id);
    }
    e.post(d.animReceiver, Message(MsgType::AnimationStarted).set("name", name), d.owner);
}

// Posts the markers in (from, to], and one at `from` itself when `fresh`.
static void passMarkers(Engine& e, const DrawableRec& d, const AnimDesc& desc, double from,
                        double to, bool fresh) {
    // Leaving out the start of the range stops a marker from being posted twice. With one at 0.5,
    // a step from 0.4 to 0.5 posts it and the next step, from 0.5 on, does not.
    for (const auto& [marker, at] : desc.markers) {
        if ((at > from || (fresh && at == from)) && at <= to) {
            e.post(d.animReceiver, Message(MsgType::AnimationReachedMarker).set("marker_", marker),
                   d.owner);
        }
    }
}

void Engine::stepAnims() {
    std::vector<std::uint64_t> current;
    // As with actions, the list is emptied first so that `startAnim` can append to it during the
    // loop.
    current.swap(playingAnims);
    std::vector<std::uint64_t> still;
    for (auto id : current) {
        DrawableRec* d = drawable(id);
        // A paused animation drops out of the list here; `resume` has to put it back.
        if (!d || !d->animPlaying) continue;
        const AnimDesc* desc = animDesc(d->name, d->anim);
        const double duration = desc ? desc->duration : 0;
        const double prev = d->animTime;
        const bool fresh = d->animFresh;
        d->animFresh = false;
        const double t = prev + frameTime;
        // The ordinary step inside a round. Without a descriptor this branch is skipped, and the
        // animation ends in its first step.
        if (desc && t < duration) {
            passMarkers(*this, *d, *desc, prev, t, fresh);
            d->animTime = t;
            still.push_back(id);
            continue;
        }
        // The round's last stretch is cut at the duration, so markers up to the very end are
        // posted before the message that ends the round.
        if (desc) passMarkers(*this, *d, *desc, prev, duration, fresh);
        if (d->animLoop && duration > 0) {
            post(d->animReceiver, Message(MsgType::AnimationFinishedLooping).set("name", d->anim),
                 d->owner);
            // A loop goes on only while nothing is queued. With an entry waiting, the round that
            // has just ended is its last, and the queued animation takes over below.
            if (d->animQueue.empty()) {
                // The next round starts where this frame's time runs on to.
                d->animTime = std::fmod(t - duration, duration);
                // With a duration of 0.3 and a step that reaches 0.31, the new round starts at
                // 0.01. Markers from 0 up to there are posted now, including one at 0, because the
                // next step begins after them.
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
            // The entry is copied before it is erased, since `startAnim` reads the name through a
            // view. The next animation starts at 0 and does not get the time left over from this
            // frame.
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
        // An animation started again during the step may already be kept in `still`, so each id is
        // checked before it is added.
        if (std::find(still.begin(), still.end(), id) == still.end()) still.push_back(id);
    }
    playingAnims.swap(still);
}

// ---------------------------------------------------------------- swipes

static void sendSwipeEvent(Engine& e, std::uint64_t swipe, std::string_view ev) {
    // The swipe object is both receiver and guard, so events still queued when it is destroyed are
    // dropped. Posting keeps tasks from running while the callers walk their lists.
    e.post(swipe, Message(MsgType::GameObjectEvent).set("event_", ev), swipe);
}

static double swipeMin(const SwipeRec& s) {
    // Offsets run from this value up to 0. A content of 500 in a window of 200 gives -300; content
    // that fits the window gives 0 and cannot scroll.
    return -std::max(0.0, s.size - s.window);
}

// The coordinate of a point along the swipe's direction.
static double swipePos(const SwipeRec& s, double x, double y) {
    return s.direction == eng::SwipeDirection::Vertical ? y : x;
}

void Engine::stepSwipes() {
    // Walking the live map works because the events are only posted: no task can create or destroy
    // a swipe object before the loop ends.
    for (auto& [id, s] : swipes) {
        if (!s->gliding) continue;
        const double t =
            s->glideDuration <= 0 ? 1 : std::min(1.0, (now_ - s->glideStart) / s->glideDuration);
        s->offset =
            s->glideFrom + (s->glideTo - s->glideFrom) * sys::ease(sys::Quadratic_EASEOUT, t);
        // The target is set directly at the end, so the resting offset is exact whatever rounding
        // the easing left.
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
        // Glides both axes on one clock. Scroll objects post no events, so a caller learns of the
        // motion by reading the position.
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
    // The anchor gives the share of the area that lies left of and above its offset point. An area
    // 100 wide in scale 2 with anchor 0.5 at world x 200 spans 100 to 300. The edges count as
    // inside.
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
    // A scroll object's own areas pass touches through. For a swipe source it depends on at least
    // one listed swipe object still existing; if all are gone, its areas take touches like any
    // other.
    if (owner->isScroll) return true;
    if (!owner->swipeSource) return false;
    auto it = swipesBySource_.find(owner->id);
    if (it == swipesBySource_.end()) return false;
    for (auto sid : it->second) {
        if (swipes.count(sid)) return true;
    }
    return false;
}

// Finds the area that would take a down at this point, following the same order and rules as
// `applyTouch` but without changing anything. Areas that only feed a scroll or swipe are not
// reported; 0 means no taker.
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
            // The position moves against the finger and is reckoned from the start of the drag,
            // not from the last move. Starting at 50, a finger going from 200 to 180 gives 70.
            // After an overrun at a bound, the content lines up with the finger again.
            s.sx = std::clamp(s.sxAtStart - (x - s.dragX), s.minX, s.maxX);
            s.sy = std::clamp(s.syAtStart - (y - s.dragY), s.minY, s.maxY);
            moved(sid);
            // Small jitter already shifts the position but is not reported as a drag until the
            // finger is far enough from its start. The flag then stays set until release.
            if (std::hypot(x - s.dragX, y - s.dragY) > kDefaultMaxDrag) s.moved = true;
        } else if (releaseScrolls) {
            s.dragging = false;
            s.moved = false;
        }
    }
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
            if (next != s.offset) {
                // Sent once per drag, before the first Scroll. A finger that rests without
                // changing the offset causes no events.
                if (!s.moved) sendSwipeEvent(*this, sid, "StartScroll");
                s.moved = true;
                s.offset = next;
                moved(sid);
                sendSwipeEvent(*this, sid, "Scroll");
            }
        } else if (ev != eng::TouchEvent::Move) {
            s.dragging = false;
            // On release the offset returns to the resting range, which undoes the rubber band.
            double target = std::clamp(s.offset, swipeMin(s), 0.0);
            if (s.mode == eng::SwipeMode::Snaps && s.snap > 0) {
                // Rounds to the nearest page: with pages of 100, -130 goes to -100 and -160 to
                // -200. The second clamp covers a last page that the content does not fill: with a
                // minimum of -250, a rounded -300 becomes -250.
                target = std::clamp(std::round(s.offset / s.snap) * s.snap, swipeMin(s), 0.0);
            }
            if (target != s.offset) {
                // The offset can be off its target without a drag, for instance when the touch
                // stopped a glide halfway. The start event is then still owed, since `stepSwipes`
                // will send the end.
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
    if (ev != eng::TouchEvent::Move) capturedSwipes_.clear();
}

void Engine::applyTouch(eng::TouchEvent ev, double x, double y) {
    if (ev == eng::TouchEvent::Down) {
        // A down while another finger's touch is still held cancels that one,
        // so no area stays pressed and no list stays dragged for good.
        if (TouchRec* held = touch(captured_)) {
            // Owner id and capture are settled before the delivery, because the woken tasks may
            // destroy the area or its object.
            const std::uint64_t owner = held->owner;
            captured_ = 0;
            deliver(owner, touchMessage(eng::TouchEvent::Cancel, x, y, dragged_));
        }
        captured_ = 0;
        // The earlier touch's drags are dealt with before the walk below fills the captured lists
        // for the new one.
        feedDrags(eng::TouchEvent::Cancel, x, y);
        downX_ = x;
        downY_ = y;
        dragged_ = false;
        std::uint64_t taker = 0;
        // Goes through the areas in touch order. Feeding areas start their drags and let the walk
        // continue; the first other area under the finger takes the touch and ends it. Nothing is
        // delivered inside the loop, so the order cannot change under it.
        for (const auto& [key, area] : touchOrder_) {
            const TouchRec& t = *area;
            if (!t.enabled || !inside(*this, t, x, y)) continue;
            if (!feeds(t.ownerNode)) {
                taker = t.id;
                break;
            }
            if (auto sc = scrolls.find(t.owner); sc != scrolls.end()) {
                auto& s = *sc->second;
                // A touch stops a running glide even where dragging is switched off.
                s.gliding = false;
                s.dragging = s.dragEnabled;
                s.dragX = x;
                s.dragY = y;
                s.sxAtStart = s.sx;
                s.syAtStart = s.sy;
                // Several areas of one object can lie under the finger, but the object must be
                // captured only once.
                if (std::find(capturedScrolls_.begin(), capturedScrolls_.end(), t.owner) ==
                    capturedScrolls_.end()) {
                    capturedScrolls_.push_back(t.owner);
                }
            }
            auto fed = swipesBySource_.find(t.owner);
            if (fed == swipesBySource_.end()) continue;
            for (auto sid : fed->second) {
                auto sw = swipes.find(sid);
                // Skips swipe objects that were destroyed or are switched off; the latter neither
                // drag nor stop gliding.
                if (sw == swipes.end() || sw->second->mode == eng::SwipeMode::Disabled) continue;
                auto& s = *sw->second;
                s.dragging = true;
                s.gliding = false;
                s.moved = false;
                s.dragStart = swipePos(s, x, y);
                // Moves are measured against this offset and the finger's start, so they do not
                // add up rounding or clamping from one event to the next.
                s.offsetAtStart = s.offset;
                if (std::find(capturedSwipes_.begin(), capturedSwipes_.end(), sid) ==
                    capturedSwipes_.end()) {
                    capturedSwipes_.push_back(sid);
                }
            }
        }
        if (TouchRec* t = touch(taker)) {
            // The capture is set before the delivery, so a handler that destroys its own area also
            // clears it.
            captured_ = taker;
            deliver(t->owner, touchMessage(ev, x, y, false));
        }
        return;
    }
    // Move, Up, Cancel go to what took the down. A dragged camera is let go
    // only after the release has been delivered, so the area the finger
    // lifts on can still tell a drag of the camera from a tap.
    const bool move = ev == eng::TouchEvent::Move;
    feedDrags(ev, x, y, move);
    if (TouchRec* t = touch(captured_)) {
        const double dist = std::hypot(x - downX_, y - downY_);
        // Once the finger has been farther away than the area allows, the touch stays a drag, even
        // if it comes back. With a limit of 10, going 30 away and returning still ends with
        // `fromDrag` set.
        if (dist > t->maxDrag) dragged_ = true;
        const std::uint64_t owner = t->owner;
        // The release ends the capture before any handler runs, so a down injected by the handler
        // starts from a clean state.
        if (!move) captured_ = 0;
        deliver(owner, touchMessage(ev, x, y, dragged_));
    }
    // The first pass has already released and cleared the swipes, so this one affects only the
    // scroll objects.
    if (!move) feedDrags(ev, x, y, true);
}

}  // namespace standin

// ================================================================ eng handles

namespace eng {

using standin::Engine;

// Asks for the engine at every call, since a reset replaces it; a kept reference would point to
// the old one.
static Engine& E() {
    return Engine::get();
}

// ---------------------------------------------------------------- images

bool ResourceImage::isLoading() const {
    auto it = E().images.find(id_);
    return it != E().images.end() && it->second.loading;
}
std::string ResourceImage::path() const {
    auto it = E().images.find(id_);
    return it == E().images.end() ? std::string() : it->second.path;
}

// ---------------------------------------------------------------- shaders

ShaderProgram createShaderProgram(std::string_view name, std::string_view vertexPath,
                                  std::string_view fragmentPath) {
    auto& e = E();
    auto rec = std::make_unique<standin::ShaderRec>();
    rec->id = e.newId();
    rec->name = std::string(name);
    rec->vertex = std::string(vertexPath);
    rec->fragment = std::string(fragmentPath);
    const auto id = rec->id;
    e.shaders[id] = std::move(rec);
    // Creating a program under a used name points the name to the new one. The older program keeps
    // its own id and stays reachable through handles that hold it.
    e.shaderByName[std::string(name)] = id;
    standin::gameState().record("createShaderProgram", name, vertexPath, fragmentPath);
    return ShaderProgram(id);
}
void ShaderProgram::setUniform(std::string_view name, double value) const {
    auto it = E().shaders.find(id_);
    if (it != E().shaders.end()) it->second->uniforms[std::string(name)] = value;
}
void ShaderProgram::setTexture(std::string_view name, std::string_view imagePath) const {
    auto it = E().shaders.find(id_);
    if (it != E().shaders.end()) it->second->textures[std::string(name)] = std::string(imagePath);
}
std::string ShaderProgram::name() const {
    auto it = E().shaders.find(id_);
    return it == E().shaders.end() ? std::string() : it->second->name;
}

// ---------------------------------------------------------------- drawables

#define DRW(...)                                 \
    standin::DrawableRec* d = E().drawable(id_); \
    if (!d) return __VA_ARGS__;

bool Drawable::alive() const {
    return E().drawable(id_) != nullptr;
}
DrawableKind Drawable::kind() const {
    // DRW fetches the record as `d`, or returns the given default when the drawable is gone.
    // Getters therefore give a fallback and setters do nothing on a null or outdated handle.
    DRW(DrawableKind::Sprite);
    return d->kind;
}
GameObject Drawable::owner() const {
    DRW(GameObject());
    return GameObject(d->owner);
}
void Drawable::SetLayerByName(std::string_view layer) const {
    DRW();
    d->layer = std::string(layer);
}
std::string Drawable::layer() const {
    DRW({});
    return d->layer;
}
void Drawable::SetPriority(double p) const {
    DRW();
    d->priority = p;
}
double Drawable::priority() const {
    DRW(0);
    return d->priority;
}
void Drawable::setVisible(bool v) const {
    DRW();
    d->visible = v;
}
bool Drawable::visible() const {
    DRW(false);
    return d->visible;
}
void Drawable::setPos(double x, double y) const {
    DRW();
    d->x = x;
    d->y = y;
}
double Drawable::x() const {
    DRW(0);
    return d->x;
}
double Drawable::y() const {
    DRW(0);
    return d->y;
}
void Drawable::setScale(double s) const {
    DRW();
    d->scale = s;
}
double Drawable::scale() const {
    DRW(1);
    return d->scale;
}
void Drawable::setColour(Colour c) const {
    DRW();
    d->colour = c;
}
Colour Drawable::colour() const {
    DRW({});
    return d->colour;
}
void Drawable::setAnchor(double ax, double ay) const {
    DRW();
    d->ax = ax;
    d->ay = ay;
}
// The natural size, before the drawable's own scale and the object's. Its source depends on the
// kind: stored numbers, the image, the animation's descriptor or the measured text.
double Drawable::width() const {
    DRW(0);
    switch (d->kind) {
        case DrawableKind::NineSlice:
            return d->w;
        case DrawableKind::Mask:
            return d->clipW;
        case DrawableKind::Text: {
            double w = 0;
            // Text is measured at scale 1, so the wrap width is converted to that measure: 200 in
            // scale 2 wraps at 100. The lower bound on the scale avoids a division by zero. The
            // longest line decides.
            for (const auto& l :
                 standin::textLines(d->text, d->font, 1, d->wrapWidth / std::max(d->scale, 1e-9))) {
                w = std::max(w, double(standin::textLength(l)) * standin::textAdvance(d->font));
            }
            return w;
        }
        case DrawableKind::Anim: {
            const auto* desc = standin::animDesc(d->name, d->anim);
            return desc ? desc->w : 0;
        }
        case DrawableKind::Sprite:
        case DrawableKind::Frame:
            return standin::imageSize(d->name).w;
        case DrawableKind::Shader:
            return 0;
    }
    return 0;
}
double Drawable::height() const {
    DRW(0);
    switch (d->kind) {
        case DrawableKind::NineSlice:
            return d->h;
        case DrawableKind::Mask:
            return d->clipH;
        case DrawableKind::Text:
            // Height depends on the number of lines after the same wrapping as in `width`, and on
            // the line spacing.
            return standin::textHeight(
                standin::textLines(d->text, d->font, 1, d->wrapWidth / std::max(d->scale, 1e-9))
                    .size(),
                d->font, d->lineSpacing);
        case DrawableKind::Anim: {
            const auto* desc = standin::animDesc(d->name, d->anim);
            return desc ? desc->h : 0;
        }
        case DrawableKind::Sprite:
        case DrawableKind::Frame:
            return standin::imageSize(d->name).h;
        case DrawableKind::Shader:
            return 0;
    }
    return 0;
}
ResourceImage Drawable::GetImage() const {
    DRW({});
    return ResourceImage(d->image);
}
void Drawable::setShader(ShaderProgram p) const {
    DRW();
    d->shader = p.id();
}
ShaderProgram Drawable::shader() const {
    DRW({});
    return ShaderProgram(d->shader);
}
void Drawable::destroy() const {
    E().destroyDrawable(id_);
}

std::string Sprite::name() const {
    DRW({});
    return d->name;
}
std::string Sprite::sheet() const {
    DRW({});
    return d->sheet;
}
void Sprite::setSpriteName(std::string_view name) const {
    DRW();
    d->name = std::string(name);
    // A frame's picture is its whole sheet, so a new frame name leaves the image as it is. For a
    // plain sprite the name is the image path, and the new picture may have to load first.
    d->image = E().imageFor(d->kind == DrawableKind::Frame ? d->sheet : d->name);
}
void Sprite::setFlipX(bool f) const {
    DRW();
    d->flipX = f;
}
void Sprite::setFlipY(bool f) const {
    DRW();
    d->flipY = f;
}
bool Sprite::flippedX() const {
    DRW(false);
    return d->flipX;
}
bool Sprite::flippedY() const {
    DRW(false);
    return d->flipY;
}
void Sprite::SetMaskCorrect(double x, double y, double w, double h) const {
    DRW();
    d->masked = true;
    d->maskX = x;
    d->maskY = y;
    // Negative sizes become 0, so a progress mask reckoned below empty shows nothing.
    d->maskW = std::max(0.0, w);
    d->maskH = std::max(0.0, h);
}
double Sprite::maskWidth() const {
    DRW(0);
    // Until a mask is set, the sprite reports its full image size.
    return d->masked ? d->maskW : standin::imageSize(d->name).w;
}
double Sprite::maskHeight() const {
    DRW(0);
    return d->masked ? d->maskH : standin::imageSize(d->name).h;
}

void NineSlice::setSize(double w, double h) const {
    DRW();
    d->w = w;
    d->h = h;
}
std::string NineSlice::name() const {
    DRW({});
    return d->name;
}
NineSliceBorders NineSlice::borders() const {
    DRW({});
    return d->borders;
}
void NineSlice::setBorders(NineSliceBorders b) const {
    DRW();
    if (d->kind == DrawableKind::NineSlice) d->borders = b;
}

void TextRaster::changeText(std::string_view text) const {
    DRW();
    d->text = std::string(text);
}
std::string TextRaster::text() const {
    DRW({});
    return d->text;
}
std::string TextRaster::plainText() const {
    DRW({});
    return standin::stripMarkup(d->text);
}
std::string TextRaster::font() const {
    DRW({});
    return d->font;
}
void TextRaster::setFormat(TextFormat f) const {
    DRW();
    d->format = f;
}
TextFormat TextRaster::format() const {
    DRW(TextFormat::Center);
    return d->format;
}
void TextRaster::setWrapWidth(double w) const {
    DRW();
    d->wrapWidth = w;
}
void TextRaster::setShrinkToFit(double w) const {
    DRW();
    d->shrinkWidth = w;
}
void TextRaster::setLineSpacing(double pixels) const {
    DRW();
    d->lineSpacing = pixels;
}
double TextRaster::lineSpacing() const {
    DRW(0);
    return d->lineSpacing;
}
double TextRaster::drawnScale() const {
    DRW(1);
    if (d->shrinkWidth <= 0) return d->scale;
    // Shrinks only, never enlarges. A text 200 wide in scale 2 measures 400; with a limit of 300
    // it is drawn in 2 * 300 / 400 = 1.5. A limit of 0 or less switches this off.
    const double natural = width() * d->scale;
    if (natural <= d->shrinkWidth || natural <= 0) return d->scale;
    return d->scale * d->shrinkWidth / natural;
}

std::string AEAnim::file() const {
    DRW({});
    return d->name;
}
void AEAnim::play(std::string_view name, bool loop) const {
    DRW();
    // Playing replaces everything: what was queued behind the old animation is dropped with it,
    // and no finished message is posted for the old one.
    d->animQueue.clear();
    standin::startAnim(E(), *d, name, loop);
}
void AEAnim::queue(std::string_view name, bool loop) const {
    DRW();
    // With nothing playing there is no end to wait for, so the animation starts at once. A paused
    // animation counts as not playing and is replaced.
    if (!d->animPlaying) {
        standin::startAnim(E(), *d, name, loop);
        return;
    }
    d->animQueue.emplace_back(std::string(name), loop);
}
void AEAnim::pause() const {
    DRW();
    d->animPlaying = false;
}
void AEAnim::resume() const {
    DRW();
    // A finished animation stays on its last frame and needs `play` to run again.
    if (d->animFinished || d->anim.empty()) return;
    d->animPlaying = true;
    auto& pa = E().playingAnims;
    // The id is still listed when the pause was shorter than one step, so it is added only if
    // missing.
    if (std::find(pa.begin(), pa.end(), id_) == pa.end()) pa.push_back(id_);
}
void AEAnim::jumpTo(double seconds) const {
    DRW();
    // Markers in the skipped stretch are not posted; the next step goes on from the new time. A
    // time past the end finishes the animation, or its round, in that step.
    d->animTime = seconds;
}
std::string AEAnim::currentName() const {
    DRW({});
    return d->anim;
}
double AEAnim::time() const {
    DRW(0);
    return d->animTime;
}
bool AEAnim::playing() const {
    DRW(false);
    return d->animPlaying;
}
void AEAnim::remap(std::string_view layerName, std::string_view image) const {
    DRW();
    d->remaps[std::string(layerName)] = std::string(image);
    // The replacement picture starts loading now, so it can be awaited before it is shown.
    E().imageFor(image);
}
void AEAnim::addFollower(std::string_view layerName, GameObject follower) const {
    DRW();
    d->followers[std::string(layerName)] = follower.id();
}
MessageReceiver AEAnim::GetReceiver() const {
    DRW({});
    return MessageReceiver(d->animReceiver);
}
std::vector<ResourceImage> AEAnim::GetImages() const {
    DRW({});
    std::vector<ResourceImage> out;
    // Covers only the images of the current animation, and is empty when that has no descriptor.
    // An image asked for here for the first time starts loading.
    if (const auto* desc = standin::animDesc(d->name, d->anim)) {
        for (const auto& img : desc->images) out.emplace_back(E().imageFor(img));
    }
    return out;
}
void AEAnim::setAnimShader(ShaderProgram p) const {
    DRW();
    d->shader = p.id();
}

#undef DRW

// ---------------------------------------------------------------- touch areas

#define TCH(...)                           \
    standin::TouchRec* t = E().touch(id_); \
    if (!t) return __VA_ARGS__;

bool TouchArea::alive() const {
    return E().touch(id_) != nullptr;
}
GameObject TouchArea::owner() const {
    TCH({});
    return GameObject(t->owner);
}
void TouchArea::setLayer(std::string_view layer) const {
    TCH();
    // The layer is part of the sort key in the touch order, so it must be changed through the
    // engine and not on the record.
    E().setTouchOrder(id_, layer, t->priority);
}
std::string TouchArea::layer() const {
    TCH({});
    return t->layer;
}
void TouchArea::setPriority(double p) const {
    TCH();
    // `setTouchOrder` assigns the record's layer and reads its argument again afterwards. The copy
    // keeps that argument from being a view into the very string being assigned.
    const std::string layer = t->layer;
    E().setTouchOrder(id_, layer, p);
}
double TouchArea::priority() const {
    TCH(0);
    return t->priority;
}
void TouchArea::setEnabled(bool e) const {
    TCH();
    t->enabled = e;
}
bool TouchArea::enabled() const {
    TCH(false);
    return t->enabled;
}
void TouchArea::setMaxDrag(double d) const {
    TCH();
    t->maxDrag = d;
}
double TouchArea::maxDrag() const {
    TCH(0);
    return t->maxDrag;
}
void TouchArea::setSize(double w, double h) const {
    TCH();
    t->w = w;
    t->h = h;
}
double TouchArea::width() const {
    TCH(0);
    return t->w;
}
double TouchArea::height() const {
    TCH(0);
    return t->h;
}
void TouchArea::setOffset(double x, double y) const {
    TCH();
    t->ox = x;
    t->oy = y;
}
void TouchArea::setAnchor(double ax, double ay) const {
    TCH();
    t->ax = ax;
    t->ay = ay;
}
double TouchArea::centreX() const {
    TCH(0);
    const double s = E().worldScale(t->owner);
    // Goes from the anchor point to the middle: an area 100 wide in scale 2 with anchor 0 at world
    // x 50 has its centre at 50 + 200 * 0.5 = 150. With anchor 0.5 the last term vanishes.
    return E().worldX(t->owner) + t->ox * s + t->w * s * (0.5 - t->ax);
}
double TouchArea::centreY() const {
    TCH(0);
    const double s = E().worldScale(t->owner);
    return E().worldY(t->owner) + t->oy * s + t->h * s * (0.5 - t->ay);
}
void TouchArea::destroy() const {
    E().destroyTouchArea(id_);
}

#undef TCH

// ---------------------------------------------------------------- actions

void Action::start() const {
    auto* a = E().action(id_);
    // A second start is ignored, so it cannot restart the clock or read a new start value.
    if (!a || a->started) return;
    a->started = true;
    a->startTime = E().now();
    a->startFrame = E().frameNumber();
    // The start value is read before the first step, which already needs it to interpolate.
    standin::readValue(E(), *a);
    E().runningActions.push_back(id_);
}
void Action::stop() const {
    auto* a = E().action(id_);
    if (!a) return;
    // The object keeps the value it has reached, and no ActionCompleted is posted. The id may stay
    // in `runningActions` until the next step skips it.
    if (auto* n = E().node(a->owner)) std::erase(n->actions, id_);
    E().actions.erase(id_);
}
bool Action::done() const {
    auto* a = E().action(id_);
    // A null or dropped action counts as done, while one that was made but not started does not.
    return !a || a->finished;
}
MessageReceiver Action::receiver() const {
    // An action's receiver id always follows its own (see makeAction), so the
    // receiver stays known after the action has finished and been dropped.
    return MessageReceiver(id_ ? id_ + 1 : 0);
}

// ---------------------------------------------------------------- objects

#define OBJ(...)                      \
    standin::Node* n = E().node(id_); \
    if (!n) return __VA_ARGS__;

bool GameObject::alive() const {
    return E().node(id_) != nullptr;
}
std::string GameObject::kind() const {
    OBJ({});
    return n->kind;
}
void GameObject::setTag(std::string_view tag) const {
    E().setTag(id_, tag);
}
std::string GameObject::tag() const {
    OBJ({});
    return n->tag;
}
void GameObject::setParent(GameObject parent) const {
    OBJ();
    // Never make an object its own ancestor. Only an object with children
    // can be one, so a new row hung under a long chain walks nothing.
    if (!n->children.empty()) {
        for (auto* p = E().node(parent.id()); p; p = E().node(p->parent)) {
            // The new parent lies below this object, so the call changes nothing and the old
            // parent stays.
            if (p->id == id_) return;
        }
    }
    if (auto* old = E().node(n->parent)) std::erase(old->children, id_);
    n->parent = 0;
    n->up = nullptr;
    // A null or destroyed parent leaves the object as a root. The local position is kept in either
    // case, so the world place usually changes, hence the `moved` below.
    if (auto* p = E().node(parent.id())) {
        n->parent = p->id;
        n->up = p;
        p->children.push_back(id_);
    }
    E().moved(n);
}
GameObject GameObject::parent() const {
    OBJ({});
    return GameObject(n->parent);
}
std::vector<GameObject> GameObject::children() const {
    OBJ({});
    std::vector<GameObject> out;
    // The result is a snapshot, so a caller may destroy or move children while going through it.
    for (auto c : n->children) out.emplace_back(c);
    return out;
}
void GameObject::setPos(double x, double y) const {
    OBJ();
    n->x = x;
    n->y = y;
    E().moved(n);
}
double GameObject::x() const {
    OBJ(0);
    return n->x;
}
double GameObject::y() const {
    OBJ(0);
    return n->y;
}
double GameObject::wx() const {
    return E().worldX(id_);
}
double GameObject::wy() const {
    return E().worldY(id_);
}
void GameObject::setAlpha(double a) const {
    OBJ();
    n->alpha = std::clamp(a, 0.0, 1.0);
}
double GameObject::alpha() const {
    OBJ(0);
    return n->alpha;
}
double GameObject::worldAlpha() const {
    return E().worldAlpha(id_);
}
void GameObject::setScale(double s) const {
    setScale(s, s);
}
void GameObject::setScale(double sx, double sy) const {
    OBJ();
    n->sx = sx;
    // World transforms use sx alone, so sy does not affect where children or touch areas lie.
    n->sy = sy;
    E().moved(n);
}
double GameObject::scaleX() const {
    OBJ(1);
    return n->sx;
}
double GameObject::scaleY() const {
    OBJ(1);
    return n->sy;
}
double GameObject::worldScale() const {
    return E().worldScale(id_);
}
void GameObject::setRotation(double degrees) const {
    OBJ();
    n->rotation = degrees;
}
double GameObject::rotation() const {
    OBJ(0);
    return n->rotation;
}
void GameObject::setColour(Colour c) const {
    OBJ();
    n->colour = c;
}
Colour GameObject::colour() const {
    OBJ({});
    return n->colour;
}
void GameObject::setVisible(bool v) const {
    OBJ();
    n->visible = v;
}
bool GameObject::visible() const {
    OBJ(false);
    return n->visible;
}
bool GameObject::worldVisible() const {
    return E().worldVisible(id_);
}
Colour GameObject::worldColour() const {
    return E().worldColour(id_);
}
void GameObject::inheritAlpha(bool on) const {
    OBJ();
    n->inheritAlpha = on;
}
void GameObject::inheritColour(bool on) const {
    OBJ();
    n->inheritColour = on;
}
void GameObject::tickAnimsOffScreen(bool on) const {
    OBJ();
    n->tickOffScreen = on;
}
MessageReceiver GameObject::receiver() const {
    // An object's own id serves as its receiver id. A destroyed object gives 0, on which `Send`
    // and `Queue` do nothing.
    return MessageReceiver(alive() ? id_ : 0);
}

static standin::DrawableRec* newDrawable(std::uint64_t owner, DrawableKind kind) {
    // Null when the owner is gone; the `add...` methods below then return a null handle.
    return E().drawable(E().addDrawable(owner, kind));
}

Sprite GameObject::addSprite(std::string_view imagePath) const {
    auto* d = newDrawable(id_, DrawableKind::Sprite);
    if (!d) return {};
    d->name = std::string(imagePath);
    d->image = E().imageFor(imagePath);
    return Sprite(d->id);
}
Sprite GameObject::addSpriteFrame(std::string_view sheet, std::string_view frame) const {
    auto* d = newDrawable(id_, DrawableKind::Frame);
    if (!d) return {};
    // For a frame the image is the sheet and the name is the frame within it; `setSpriteName` and
    // the size lookup depend on this split.
    d->sheet = std::string(sheet);
    d->name = std::string(frame);
    d->image = E().imageFor(sheet);
    return Sprite(d->id);
}
NineSlice GameObject::addNineSlice(std::string_view imagePath, double w, double h, double top,
                                   double bottom, double left, double right) const {
    return addNineSlice(imagePath, w, h, NineSliceBorders{top, bottom, left, right});
}
NineSlice GameObject::addNineSlice(std::string_view imagePath, double w, double h,
                                   NineSliceBorders borders) const {
    auto* d = newDrawable(id_, DrawableKind::NineSlice);
    if (!d) return {};
    d->name = std::string(imagePath);
    d->image = E().imageFor(imagePath);
    d->w = w;
    d->h = h;
    d->borders = borders;
    return NineSlice(d->id);
}
TextRaster GameObject::addTextRaster(std::string_view font, std::string_view text, double scale,
                                     TextFormat format) const {
    auto* d = newDrawable(id_, DrawableKind::Text);
    if (!d) return {};
    d->font = std::string(font);
    d->text = std::string(text);
    d->scale = scale;
    d->format = format;
    return TextRaster(d->id);
}
AEAnim GameObject::addAEAnim(std::string_view file, std::string_view anim) const {
    auto* d = newDrawable(id_, DrawableKind::Anim);
    if (!d) return {};
    d->name = std::string(file);
    d->anim = std::string(anim);
    // Each animation has a receiver of its own, so two on one object do not mix up their messages.
    // Nothing is posted until `play` or `queue` starts it.
    d->animReceiver = E().newReceiver();
    // Its images start loading as soon as it exists.
    if (const auto* desc = standin::animDesc(file, anim)) {
        for (const auto& img : desc->images) E().imageFor(img);
    }
    return AEAnim(d->id);
}
TouchArea GameObject::addTouch(double w, double h, double priority) const {
    return TouchArea(E().addTouchArea(id_, w, h, priority));
}
std::vector<Drawable> GameObject::drawables() const {
    OBJ({});
    std::vector<Drawable> out;
    for (auto d : n->drawables) out.emplace_back(d);
    return out;
}
std::vector<TouchArea> GameObject::touches() const {
    OBJ({});
    std::vector<TouchArea> out;
    for (auto t : n->touches) out.emplace_back(t);
    return out;
}

static Action makeAction(std::uint64_t owner, standin::ActionKind kind, double secs, sys::Curve c,
                         std::initializer_list<double> to, bool relative = false) {
    standin::Node* n = E().node(owner);
    // For a missing object the action is null, and since `done` is true for it, a check for
    // completion still passes.
    if (!n) return {};
    auto a = std::make_unique<standin::ActionRec>();
    a->id = E().newId();
    // The receiver must be drawn directly after the action's id, with nothing in between that
    // takes one: `Action::receiver` reckons it as id + 1, for example 42 for action 41.
    a->receiver = E().newReceiver();
    a->owner = owner;
    a->kind = kind;
    // A negative time becomes 0, and the action then completes in its first step.
    a->duration = std::max(0.0, secs);
    a->curve = c;
    a->relative = relative;
    int i = 0;
    // Up to four values are used, by colour; the other kinds fill the first one or two, and a wait
    // none.
    for (double v : to) a->to[i++] = v;
    const auto id = a->id;
    // The object lists the action from now on, so destroying it or calling `stopActions` also
    // removes one that was never started.
    n->actions.push_back(id);
    E().actions.emplace(id, std::move(a));
    return Action(id);
}

Action GameObject::wait(double seconds) const {
    return makeAction(id_, standin::ActionKind::Wait, seconds, sys::Linear_EASENONE, {});
}
Action GameObject::moveAlpha(double to, double seconds, sys::Curve c) const {
    return makeAction(id_, standin::ActionKind::Alpha, seconds, c, {std::clamp(to, 0.0, 1.0)});
}
Action GameObject::movePosition(double dx, double dy, double seconds, sys::Curve c) const {
    // The distance is turned into a target when the action starts, so two moves made together but
    // run one after the other add up.
    return makeAction(id_, standin::ActionKind::Position, seconds, c, {dx, dy}, true);
}
Action GameObject::movePositionTo(double x, double y, double seconds, sys::Curve c) const {
    return makeAction(id_, standin::ActionKind::Position, seconds, c, {x, y});
}
Action GameObject::moveScale(double to, double seconds, sys::Curve c) const {
    return makeAction(id_, standin::ActionKind::Scale, seconds, c, {to});
}
Action GameObject::moveColour(Colour to, double seconds, sys::Curve c) const {
    return makeAction(id_, standin::ActionKind::Colour, seconds, c, {to.r, to.g, to.b, to.a});
}
Action GameObject::moveRotation(double toDegrees, double seconds, sys::Curve c) const {
    return makeAction(id_, standin::ActionKind::Rotation, seconds, c, {toDegrees});
}
void GameObject::stopActions() const {
    OBJ();
    // Like `Action::stop` for every action of the object: values stay where they are and no
    // completion is posted.
    for (auto a : n->actions) E().actions.erase(a);
    n->actions.clear();
}
void GameObject::addCoroutine(Task<> task) const {
    // A null handle is no object either: the task ends here rather than run
    // free for good.
    if (!alive()) return;
    E().adopt(std::move(task), id_);
}
void GameObject::killCoroutines() const {
    OBJ();
    // `killFiber` removes each task from the node's list, so the loop walks a copy.
    auto fibers = n->fibers;
    for (auto* f : fibers) E().killFiber(f);
}

SwipeObject GameObject::CastToSwipeObject() const {
    // The cast checks the record instead of trusting the caller; an object of another kind gives a
    // null handle.
    return E().swipes.count(id_) ? SwipeObject(id_) : SwipeObject();
}
ClipObject GameObject::CastToClipObject() const {
    OBJ({});
    return n->kind == "ClipObject" ? ClipObject(id_) : ClipObject();
}
ScrollObject GameObject::CastToScrollObject() const {
    return E().scrolls.count(id_) ? ScrollObject(id_) : ScrollObject();
}

#undef OBJ

// ---------------------------------------------------------------- swipe

#define SWP(...)                                    \
    auto it = E().swipes.find(id_);                 \
    if (it == E().swipes.end()) return __VA_ARGS__; \
    auto& s = *it->second;

void SwipeObject::setDirection(SwipeDirection d) const {
    SWP();
    s.direction = d;
    // The direction decides which axis the offset shifts, so the children's places change even
    // though the offset does not.
    E().moved(id_);
}
void SwipeObject::setMode(SwipeMode m) const {
    SWP();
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
    // The link is kept on both sides: the swipe object lists its sources, and the engine finds the
    // swipes by source when a touch comes down.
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
    // Setting an offset ends a glide even when the value is the one already reached; only a real
    // change moves the children and posts Scroll. The value is not clamped.
    s.gliding = false;
    if (s.offset == o) return;
    s.offset = o;
    E().moved(id_);
    standin::sendSwipeEvent(E(), id_, "Scroll");
}
void SwipeObject::glideTo(double offset, double seconds) const {
    SWP();
    // Only sets up the motion; `stepSwipes` carries it out and posts the closing events. The
    // target is taken as given, and a time of 0 gets there in the next step.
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
    // Offsets are negative, so the sign is turned: -200 with pages of 100 is page 2. Without a
    // page size the index is 0.
    return s.snap > 0 ? int(std::lround(-s.offset / s.snap)) : 0;
}
bool SwipeObject::moving() const {
    SWP(false);
    // A finger that is down but has not shifted the offset does not count as moving.
    return s.gliding || (s.dragging && s.moved);
}

#undef SWP

static standin::DrawableRec* maskOf(std::uint64_t id) {
    auto* n = E().node(id);
    if (!n) return nullptr;
    // The clip rectangle is kept as a Mask drawable of the object, so it is removed with the
    // object like any other drawable.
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
    // The lookup serves only as a check that the scroll object exists. The area then goes on a
    // child object, so it moves with the content, and as that child is no feeder itself it can
    // take taps.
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
    // Affects the next touch: a drag in progress goes on, since the flag is read when the finger
    // comes down.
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
    SCR();
    // The current position is not adjusted; the bounds apply from the next drag or `scrollTo`.
    // Each minimum must not exceed its maximum, as `std::clamp` requires.
    s.minX = minX;
    s.minY = minY;
    s.maxX = maxX;
    s.maxY = maxY;
}
void ScrollObject::scrollTo(double x, double y, double seconds) const {
    SCR();
    // Clamping the target up front keeps the whole glide within the bounds, provided it starts
    // there.
    const double tx = std::clamp(x, s.minX, s.maxX), ty = std::clamp(y, s.minY, s.maxY);
    if (seconds <= 0) {
        // An immediate jump must also cancel a running glide, or the next step would pull the
        // position back onto the old path.
        s.gliding = false;
        s.sx = tx;
        s.sy = ty;
        E().moved(id_);
        return;
    }
    s.gliding = true;
    // A new glide starts from the present position, so calling this during a glide changes course
    // without a jump.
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

// ---------------------------------------------------------------- world

GameObject World::createGameObject(std::string_view kind) const {
    return GameObject(E().createNode(kind));
}
void World::destroyGameObject(GameObject o) const {
    E().destroyNode(o.id());
}
GameObject World::getObjectByTag(std::string_view tag) const {
    return GameObject(E().findByTag(tag));
}
std::size_t World::objectCount() const {
    return E().nodes.size();
}

World GetGameWorld() {
    // A world handle holds no state of its own; each method goes to the current engine, so it
    // stays usable after a reset.
    return World();
}

}  // namespace eng
