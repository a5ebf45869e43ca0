/*
 * Works out screen rectangles from the engine's records and answers visibility questions with
 * them. showsOnScreen first asks notDrawnWhy about the object and its ancestors, then takes each
 * drawable's box, cuts it by the screen and by the clip from clipFor, and stops at the first that
 * is not empty. Touch areas go through the same world scale and screen cut, but not through the
 * layer clips. Nothing here changes the engine; each call reads its present state.
 */
#include "native/standin/scene/Visible.h"

#include <algorithm>

#include "native/Scene.h"
#include "native/Sys.h"
#include "native/standin/scene/Engine.h"

namespace standin {

// Rectangles that do not meet give an inverted result, which empty() reports as empty: 0..10 cut
// by 20..30 has left 20 and right 10.
Box Box::cut(const Box& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
            std::min(bottom, o.bottom)};
}

Box screenBox() {
    return {0, 0, sys::screenWidth(), sys::screenHeight()};
}

Box drawableBox(const DrawableRec& d) {
    const Engine& e = Engine::get();
    const eng::Drawable h(d.id);
    const double ws = e.worldScale(d.owner);
    // Text is measured at the scale it is really drawn at, other kinds at their own scale; both
    // are then multiplied by the owner's world scale.
    const double scale =
        (d.kind == eng::DrawableKind::Text ? eng::TextRaster(d.id).drawnScale() : d.scale) * ws;
    const double w = h.width() * scale, ht = h.height() * scale;
    const double px = e.worldX(d.owner) + d.x * ws, py = e.worldY(d.owner) + d.y * ws;
    // The anchor is the fraction of the size that lies before the position: a width of 100 at px
    // 200 with ax 0.5 starts at 150.
    const double left = px - w * d.ax, top = py - ht * d.ay;
    return {left, top, left + w, top + ht};
}

namespace {

// A clip object's rectangle: w x h centred on it, scaled with it.
Box maskBox(const DrawableRec& m) {
    const Engine& e = Engine::get();
    const double s = e.worldScale(m.owner);
    const double cx = e.worldX(m.owner), cy = e.worldY(m.owner);
    const double w = m.clipW * s, h = m.clipH * s;
    return {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
}

// A node counts as lying within itself, and an unknown node lies within nothing.
bool within(const Engine& e, std::uint64_t node, std::uint64_t ancestor) {
    for (const Node* n = e.node(node); n; n = n->up) {
        if (n->id == ancestor) return true;
    }
    return false;
}

}  // namespace

bool clipFor(const DrawableRec& d, Box& clip) {
    const Engine& e = Engine::get();
    // The clip objects of the layer; the nearest is the one under the
    // drawable's closest ancestor that holds one.
    const DrawableRec* best = nullptr;
    // Starts above the 1 << 29 used for unrelated clips, so even such a clip is taken when there
    // is no closer one.
    int bestDepth = 1 << 30;
    std::uint64_t bestSeq = 0;
    for (const auto& [id, m] : e.drawables) {
        if (m->kind != eng::DrawableKind::Mask || m->layer != d.layer || !e.node(m->owner))
            continue;
        // Depth counts the steps up from the drawable's owner to the first node whose subtree
        // holds the clip: 0 for a clip on or under the owner itself, 1 for one under its parent.
        int depth = 0;
        const Node* a = e.node(d.owner);
        while (a && !within(e, m->owner, a->id)) {
            a = a->up;
            ++depth;
        }
        if (!a) depth = 1 << 29;  // no common ancestor: the layer's latest clip
        const std::uint64_t seq = e.node(m->owner)->seq;
        // Equal depths go to the higher seq, so the choice does not hang on the order of the map.
        if (depth < bestDepth || (depth == bestDepth && seq > bestSeq)) {
            best = m.get();
            bestDepth = depth;
            bestSeq = seq;
        }
    }
    bool any = false;
    // So large that the first cut simply yields the other rectangle; with both kinds of clip
    // present, their overlap remains.
    Box out = {-1e18, -1e18, 1e18, 1e18};
    if (best) {
        out = out.cut(maskBox(*best));
        any = true;
    }
    if (auto it = e.layerClips.find(d.layer); it != e.layerClips.end()) {
        const auto& c = it->second;
        out = out.cut({c.x, c.y, c.x + c.w, c.y + c.h});
        any = true;
    }
    // The caller's clip is left untouched when the answer is false.
    if (any) clip = out;
    return any;
}

std::string notDrawnWhy(std::uint64_t object) {
    const Engine& e = Engine::get();
    const Node* n = e.node(object);
    if (!n) return "it is gone";
    auto who = [&](const Node* k) {
        if (k == n) return std::string("the object");
        return "its ancestor " + (k->tag.empty() ? "#" + std::to_string(k->id) : k->tag);
    };
    // Hiding is looked for up to the root, even past an object that keeps its own alpha, and is
    // reported before transparency.
    for (const Node* k = n; k; k = k->up) {
        if (!k->visible) return who(k) + " is hidden";
    }
    // Alpha multiplies down the chain until an object that keeps its own.
    for (const Node* k = n; k; k = k->up) {
        if (k->alpha <= 0) return who(k) + " is fully transparent";
        if (!k->inheritAlpha) break;
    }
    return {};
}

bool showsOnScreen(std::uint64_t object) {
    const Engine& e = Engine::get();
    const Node* n = e.node(object);
    if (!n || !notDrawnWhy(object).empty()) return false;
    for (auto did : n->drawables) {
        const DrawableRec* d = e.drawable(did);
        if (!d || !d->visible || d->colour.a <= 0 || d->kind == eng::DrawableKind::Mask ||
            d->kind == eng::DrawableKind::Shader)
            continue;
        Box b = drawableBox(*d).cut(screenBox());
        Box clip;
        if (clipFor(*d, clip)) b = b.cut(clip);
        if (!b.empty()) return true;
    }
    return false;
}

Box touchOnScreen(std::uint64_t area) {
    const Engine& e = Engine::get();
    const TouchRec* t = e.touch(area);
    if (!t || !t->ownerNode) return {};
    // Offset and size are both scaled by the owner's world scale, then the anchor shifts the
    // corner as it does for a drawable.
    const Engine::Transform wt = e.worldTransform(t->ownerNode);
    const double s = wt.scale;
    const double w = t->w * s, h = t->h * s;
    const double left = wt.x + t->ox * s - w * t->ax, top = wt.y + t->oy * s - h * t->ay;
    return Box{left, top, left + w, top + h}.cut(screenBox());
}

}  // namespace standin
