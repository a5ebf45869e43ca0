// The stand-in scene engine's graph: objects and their tags, touch areas,
// drawables, images, and the world transforms that touches and pictures read.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "native/Scene.h"
#include "native/standin/game/GameState.h"
#include "native/standin/scene/Engine.h"

namespace standin {

// The map owns the node, so the pointer is borrowed and lasts until destroyNode frees it. Null is
// the normal answer for an unknown id, and callers rely on it.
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

// The new object has no parent until setParent is called. Its seq comes from the counter that
// touch areas also use, and orders objects by creation.
std::uint64_t Engine::createNode(std::string_view kind) {
    auto n = std::make_unique<Node>();
    n->id = newId();
    n->kind = std::string(kind);
    n->seq = ++nextSeq;
    const auto id = n->id;
    // These flags let childTransform skip the swipe and scroll maps for ordinary parents. The
    // matching record is made here, so flag and record agree from the start.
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
    // Gathers the subtree level by level while the vector grows. The loop uses an index because
    // each insert may move the storage and invalidate iterators.
    for (std::size_t i = 0; i < subtree.size(); ++i) {
        if (Node* n = node(subtree[i])) {
            subtree.insert(subtree.end(), n->children.begin(), n->children.end());
        }
    }
    // Only the root has a link from outside the subtree, so only that one needs cutting from a
    // parent's list.
    if (Node* p = node(root->parent)) std::erase(p->children, id);
    root->parent = 0;
    root->up = nullptr;
    moved(root);
    // Detach all first, so a task destructor that destroys a node of the
    // subtree again finds it gone.
    std::vector<std::unique_ptr<Node>> doomed;
    for (auto nid : subtree) {
        auto it = nodes.find(nid);
        if (it == nodes.end()) continue;
        doomed.push_back(std::move(it->second));
        nodes.erase(it);
    }
    // By now no id of the subtree resolves through node(), but doomed keeps the structs alive
    // until the function returns. Touches, drawables and tags are dropped in this pass, before the
    // fibers are killed below.
    for (auto& n : doomed) {
        for (auto aid : n->actions) actions.erase(aid);
        for (auto tid : n->touches) {
            if (captured_ == tid) captured_ = 0;
            // The sorted index holds raw pointers, and its key is built from the record's fields,
            // so its entry has to go before the record is freed.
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
        swipesBySource_.erase(n->id);
        std::erase(capturedSwipes_, n->id);
        std::erase(capturedScrolls_, n->id);
    }
    for (auto& n : doomed) {
        // The list is copied and cleared and each fiber's owner zeroed before the kill, so the
        // fiber no longer refers to an object that has left the map.
        auto fibers = n->fibers;
        n->fibers.clear();
        for (auto* f : fibers) {
            f->owner = 0;
            killFiber(f);
        }
    }
}

// Keeps byTag_ in step with the node: the old entry goes, then the new one is added under the
// object's seq. An empty tag means untagged and is not indexed. Tags may be shared, and a tag's
// entry is dropped with its last object.
void Engine::setTag(std::uint64_t id, std::string_view tag) {
    Node* n = node(id);
    if (!n || n->tag == tag) return;
    if (!n->tag.empty()) {
        auto it = byTag_.find(n->tag);
        if (it != byTag_.end()) {
            it->second.erase(n->seq);
            if (it->second.empty()) byTag_.erase(it);
        }
    }
    n->tag = std::string(tag);
    if (!n->tag.empty()) byTag_[n->tag].emplace(n->seq, id);
}

std::uint64_t Engine::findByTag(std::string_view tag) const {
    auto it = byTag_.find(std::string(tag));
    if (it == byTag_.end() || it->second.empty()) return 0;
    // Entries are ordered by seq, so the last one is the newest object and not the one tagged most
    // recently. If objects with seq 4 and 9 share a tag, 9 is found; once 9 is destroyed, 4 is.
    return it->second.rbegin()->second;
}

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
    // A raw pointer is enough because destroyNode removes an object's touch areas together with
    // the object.
    t->ownerNode = n;
    const auto tid = t->id;
    // The key holds depth, priority and seq; seq keeps areas of equal depth and priority apart.
    // The pointer stays good when the unique_ptr is moved into the map below, as the record itself
    // does not move.
    touchOrder_.emplace(TouchKey{t->depth, t->priority, t->seq}, t.get());
    n->touches.push_back(tid);
    touches.emplace(tid, std::move(t));
    return tid;
}

void Engine::destroyTouchArea(std::uint64_t id) {
    TouchRec* t = touch(id);
    if (!t) return;
    if (Node* n = node(t->owner)) std::erase(n->touches, id);
    // If this area holds the current capture, it is released so that captured_ does not name a
    // missing area.
    if (captured_ == id) captured_ = 0;
    touchOrder_.erase(TouchKey{t->depth, t->priority, t->seq});
    touches.erase(id);
}

void Engine::setTouchOrder(std::uint64_t id, std::string_view layer, double priority) {
    TouchRec* t = touch(id);
    if (!t) return;
    // The old key must be erased before any of its fields change. Afterwards it could not be
    // rebuilt, and a stale entry pointing at this record would stay in the index.
    touchOrder_.erase(TouchKey{t->depth, t->priority, t->seq});
    t->layer = std::string(layer);
    t->depth = eng::layerDepth(layer);
    t->priority = priority;
    touchOrder_.emplace(TouchKey{t->depth, t->priority, t->seq}, t);
}

// Lists the swipe under its source once, however often the pair is added. The flag on the node
// shows that it has such a list.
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

void Engine::destroyDrawable(std::uint64_t id) {
    DrawableRec* d = drawable(id);
    if (!d) return;
    if (Node* n = node(d->owner)) std::erase(n->drawables, id);
    drawables.erase(id);
}

// Gives one id per path: a second request returns the first id and does not restart the load.
std::uint64_t Engine::imageFor(std::string_view path) {
    auto it = imageByPath.find(std::string(path));
    if (it != imageByPath.end()) return it->second;
    ImageRec r;
    r.id = newId();
    r.path = std::string(path);
    r.loading = imageLoadFrames > 0;
    // With frame 10 and a delay of 3, the image is done at frame 13. A delay of 0 makes it ready
    // at once and keeps it off the loading list, so stepImages posts no message for it. The max
    // stops a negative delay from wrapping when cast to unsigned.
    r.doneFrame = frame_ + std::uint64_t(std::max(0, imageLoadFrames));
    images[r.id] = r;
    imageByPath[r.path] = r.id;
    if (r.loading) loadingImages.push_back(r.id);
    return r.id;
}

// Finishes images whose frame has come, posting one message for each, and keeps the others in
// their order for the next step.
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
    auto it = e.swipes.find(parent->id);
    if (it != e.swipes.end() && it->second->direction == eng::SwipeDirection::Horizontal) {
        return it->second->offset;
    }
    auto sc = e.scrolls.find(parent->id);
    if (sc != e.scrolls.end()) return -sc->second->sx;
    return 0;
}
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
    const Node* p = n->up;
    double ox = 0, oy = 0;
    if (p->isSwipe || p->isScroll) {
        ox = parentScrollX(e, p);
        oy = parentScrollY(e, p);
    }
    // The scroll shift is added before scaling, so it counts in the parent's units. With the
    // parent at x 100 and scale 2, a child at 10 lands at 120; scrolled by 30 it lands at 100 +
    // (10 - 30) * 2 = 60.
    return {pt.x + (n->x + ox) * pt.scale, pt.y + (n->y + oy) * pt.scale, n->sx * pt.scale};
}

// Touches and pictures ask for the world place of every area and drawable:
// each node keeps its own until something above it moves, so a deep chain
// of rows costs one step per row rather than one walk to the root each.
Engine::Transform Engine::cachedTransform(const Node* n) const {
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

// Entry point for the world queries below. A null node gives the neutral place: origin and scale
// 1.
Engine::Transform Engine::worldTransform(const Node* n) const {
    if (!n) return {0, 0, 1};
    const Transform t = cachedTransform(n);
#ifndef NDEBUG
    // A change that forgot `moved` shows here, in every debug test run.
    const Transform w = walkedTransform(n);
    // Exact comparison works because both routes do the same arithmetic in the same order, so even
    // a tiny difference means a stale cache.
    if (w.x != t.x || w.y != t.y || w.scale != t.scale) {
        std::fprintf(stderr, "stand-in: stale world transform of object #%llu\n",
                     static_cast<unsigned long long>(n->id));
        std::abort();
    }
#endif
    return t;
}

// Marks the node and its descendants for recomputing; the work itself waits until a place is asked
// for. Call it after changing position, scale, parent or a scroll offset. The explicit list avoids
// deep recursion on long chains.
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
// Multiplies alphas up the chain until a node that does not inherit or has no parent: 0.5 under
// 0.5 gives 0.25. A missing object is fully transparent.
double Engine::worldAlpha(std::uint64_t id) const {
    const Node* n = node(id);
    if (!n) return 0;
    if (!n->inheritAlpha || !node(n->parent)) return n->alpha;
    return n->alpha * worldAlpha(n->parent);
}
// Tints multiply channel by channel up to the first node that does not inherit. The colour's own a
// channel is included, but the separate alpha value is not; that comes from worldAlpha.
Colour Engine::worldColour(std::uint64_t id) const {
    const Node* n = node(id);
    if (!n) return {};
    if (!n->inheritColour || !n->up) return n->colour;
    const Colour p = worldColour(n->parent);
    return {n->colour.r * p.r, n->colour.g * p.g, n->colour.b * p.b, n->colour.a * p.a};
}
// One hidden ancestor hides everything below it, and no inherit switch applies. The climb ends at
// parent 0, while a missing object counts as hidden.
bool Engine::worldVisible(std::uint64_t id) const {
    const Node* n = node(id);
    if (!n) return false;
    if (!n->visible) return false;
    return n->parent ? worldVisible(n->parent) : true;
}

}  // namespace standin
