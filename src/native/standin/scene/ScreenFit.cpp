/*
 * Finds enabled touch areas and visible texts whose reference point lies outside the screen, and
 * words them for a report. offScreen puts the root nodes in order and lets visit go down from
 * each: a node that live rejects ends its branch, and a scroll or swipe node is checked itself
 * while its children are not. live looks up through the ancestors and asks parked, which matches
 * tags against the table and, depending on the entry, the object's present state. The engine is
 * read through const references, and the answer holds for the positions at the time of the call.
 */
#include "native/standin/scene/ScreenFit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "native/Scene.h"
#include "native/Sys.h"
#include "native/standin/scene/Engine.h"

namespace standin {

// Tags are matched exactly, so an entry covers every object with that tag and, through live, what
// lies under it. Entries that name no condition count as Always.
const std::vector<Parked>& parkedOffScreen() {
    static const std::vector<Parked> parked = {
        {"buttonZone_Ticker",
         "the ticker's touch blocker hangs 82 px down from 30 px above the bottom edge: it only "
         "swallows taps, and its centre lies below the screen"},
        {"ItemDetailsdetailsObj",
         "an item's details panel waits 20 px below the bottom edge until a tap slides it up",
         Parked::While::BelowTheScreen},
        {"fuseSelectObj",
         "the forge's panel slides up out of view while the chooser or a fused item's reveal is "
         "up"},
        {"TRautoObj",
         "the vault's automatic-pick button slides 100 px down, off the screen, once "
         "the automatic pick starts"},
        {"buttonZone_ArmoryDropdownButton",
         "a closed dropdown's options rest just above its button, off the top edge, taking no "
         "taps",
         Parked::While::SwitchedOff},
        {"confirmHud",
         "the arsenal's confirm bar waits 50 px below the bottom edge until recycling starts, "
         "the hero roster's until the roster slides in",
         Parked::While::BelowTheScreen},
        {"INVENTORY_BUTTON",
         "the stash drawer hides above the screen in combat and on the way to the vault, its "
         "button switched off",
         Parked::While::SwitchedOff},
    };
    return parked;
}

namespace {

bool switchedOff(const Engine& e, const Node& n) {
    // An object with no touch areas of its own counts as switched off, since none_of is true for
    // an empty list. Areas on its children are not looked at.
    return std::none_of(n.touches.begin(), n.touches.end(), [&](auto tid) {
        const TouchRec* t = e.touch(tid);
        return t && t->enabled;
    });
}

// Half a pixel of slack for layouts computed in fractions.
constexpr double kSlack = 0.5;

// Where a bar or a panel that slides up waits: once it has slid up, what it
// holds must lie on the screen like anything else.
bool belowTheScreen(const Engine& e, const Node& n) {
    // Here y grows downwards: with a screen height of 1000, an object at 1000.6 is below the
    // screen and one at 1000.4 is not.
    return e.worldY(n.id) > sys::screenHeight() + kSlack;
}

bool parked(const Engine& e, const Node& n) {
    if (n.tag.empty()) return false;
    const auto& p = parkedOffScreen();
    return std::any_of(p.begin(), p.end(), [&](const Parked& k) {
        if (n.tag != k.tag) return false;
        switch (k.parkedWhile) {
            case Parked::While::Always:
                return true;
            case Parked::While::SwitchedOff:
                return switchedOff(e, n);
            case Parked::While::BelowTheScreen:
                return belowTheScreen(e, n);
        }
        return false;
    });
}

// Whether a finger could meet the object: it and every ancestor shown and
// not fully transparent, and none of them parked off screen by design.
bool live(const Engine& e, const Node& n) {
    for (const Node* at = &n; at; at = e.node(at->parent)) {
        if (!at->visible || at->alpha <= 0 || parked(e, *at)) return false;
    }
    return true;
}

std::string tagOf(const Engine& e, const Node& n) {
    // An untagged object under one tagged shop is reported as shop/-.
    for (const Node* at = &n; at; at = e.node(at->parent)) {
        if (!at->tag.empty())
            return at == &n ? at->tag : at->tag + "/" + (n.tag.empty() ? "-" : n.tag);
    }
    return "-";
}

// A single point is tested, so a wide area centred on the screen passes even if its sides hang
// over the edge.
bool onScreen(double x, double y) {
    return x >= -kSlack && y >= -kSlack && x <= sys::screenWidth() + kSlack &&
           y <= sys::screenHeight() + kSlack;
}

void visit(const Engine& e, const Node& n, std::vector<OffScreen>& out) {
    if (!live(e, n)) return;  // nothing under it is live either
    for (auto tid : n.touches) {
        const TouchRec* t = e.touch(tid);
        if (!t || !t->enabled) continue;
        const eng::TouchArea a(tid);
        const double x = a.centreX(), y = a.centreY();
        if (!onScreen(x, y)) out.push_back({tagOf(e, n), "touch", t->layer, x, y});
    }
    for (auto did : n.drawables) {
        const DrawableRec* d = e.drawable(did);
        if (!d || d->kind != eng::DrawableKind::Text || !d->visible || d->text.empty() ||
            d->colour.a <= 0)
            continue;
        const double ws = e.worldScale(n.id);
        // The text's offset scales with its node: a node at 100 with scale 2 and a text at 30
        // gives 160.
        const double x = e.worldX(n.id) + d->x * ws, y = e.worldY(n.id) + d->y * ws;
        if (!onScreen(x, y)) {
            std::string text = d->text.size() > 40 ? d->text.substr(0, 40) + "..." : d->text;
            out.push_back({tagOf(e, n), "text \"" + text + "\"", d->layer, x, y});
        }
    }
    // What a scroll box or a swipe holds is brought on screen by a finger:
    // only the box itself must lie on it.
    if (n.isScroll || n.isSwipe) return;
    for (auto cid : n.children) {
        if (const Node* c = e.node(cid)) visit(e, *c, out);
    }
}

std::string num(double v) {
    if (std::abs(v) < 0.005) v = 0;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    std::string s = buf;
    // Drops a trailing .0, so 12.0 reads 12 while 12.5 stays.
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s;
}

}  // namespace

std::vector<OffScreen> offScreen() {
    const Engine& e = Engine::get();
    std::vector<const Node*> roots;
    for (const auto& [id, n] : e.nodes) {
        // A node whose parent cannot be found starts a tree of its own, so orphans are checked
        // too.
        if (!e.node(n->parent)) roots.push_back(n.get());
    }
    // Sorting by seq gives the report an order that does not depend on the container's.
    std::sort(roots.begin(), roots.end(),
              [](const Node* a, const Node* b) { return a->seq < b->seq; });
    std::vector<OffScreen> out;
    for (const Node* r : roots) visit(e, *r, out);
    return out;
}

std::string describe(const OffScreen& o) {
    return o.tag + " " + o.what + " layer " + o.layer + " at (" + num(o.x) + ", " + num(o.y) + ")";
}

}  // namespace standin
