// The engine's handles as the front end holds them: touch areas, actions,
// game objects and the world that makes and finds them.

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

// ---------------------------------------------------------------- touch areas

#define TCH(...)                           \
    standin::TouchRec* t = E().touch(id_); \
    if (!t) return __VA_ARGS__;

// Handles work through an id that is looked up again on each call, so one may outlive the record
// it names. The TCH and OBJ macros do the lookup and leave early when nothing is found: setters
// then change nothing, and getters return the value given to the macro.
bool TouchArea::alive() const {
    return E().touch(id_) != nullptr;
}
GameObject TouchArea::owner() const {
    TCH({});
    return GameObject(t->owner);
}
// Goes through setTouchOrder rather than writing t->layer, because the layer's depth is part of
// the key under which the area is sorted. The present priority is passed along unchanged.
void TouchArea::setLayer(std::string_view layer) const {
    TCH();
    E().setTouchOrder(id_, layer, t->priority);
}
std::string TouchArea::layer() const {
    TCH({});
    return t->layer;
}
void TouchArea::setPriority(double p) const {
    TCH();
    // The copy is needed: setTouchOrder replaces t->layer and then still reads the view it was
    // given, which would point into the replaced string if t->layer were passed directly.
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
// Size and offset are kept in the owner's units; centreX and centreY apply the world scale when
// asked. Neither is part of the sort key, so plain writes are enough.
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
// The anchor is the fraction of the width lying to the left of the offset point. With the owner at
// world x 100, scale 2, offset 5 and width 40, the point is at 110; anchor 0 puts the centre at
// 110 + 80 * 0.5 = 150, anchor 0.5 at 110 and anchor 1 at 70.
double TouchArea::centreX() const {
    TCH(0);
    const double s = E().worldScale(t->owner);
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
    if (!a || a->started) return;
    a->started = true;
    a->startTime = E().now();
    a->startFrame = E().frameNumber();
    standin::readValue(E(), *a);
    E().runningActions.push_back(id_);
}
// Takes the id off the owner's list before erasing the record, since the lookup of the owner needs
// a->owner. Stopping does not set finished, but done() reports true afterwards because the record
// is gone.
void Action::stop() const {
    auto* a = E().action(id_);
    if (!a) return;
    if (auto* n = E().node(a->owner)) std::erase(n->actions, id_);
    E().actions.erase(id_);
}
// A missing record counts as done, so a null handle or a stopped action does not keep a caller
// waiting.
bool Action::done() const {
    auto* a = E().action(id_);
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
// Moves the object under another parent and keeps its local position, so its world place changes
// with the new parent. A null or destroyed parent leaves it at the top level.
void GameObject::setParent(GameObject parent) const {
    OBJ();
    // Never make an object its own ancestor. Only an object with children
    // can be one, so a new row hung under a long chain walks nothing.
    if (!n->children.empty()) {
        // Walks up from the new parent. Meeting this object on the way means the move would close
        // a loop, so it is refused and the old parent stays.
        for (auto* p = E().node(parent.id()); p; p = E().node(p->parent)) {
            if (p->id == id_) return;
        }
    }
    if (auto* old = E().node(n->parent)) std::erase(old->children, id_);
    // The parent id and the up pointer describe the same link and must change together: transforms
    // follow up, while worldAlpha and worldVisible follow the id.
    n->parent = 0;
    n->up = nullptr;
    if (auto* p = E().node(parent.id())) {
        n->parent = p->id;
        n->up = p;
        p->children.push_back(id_);
    }
    // The cached world place depends on the parent, so the whole subtree has to be recomputed
    // after relinking.
    E().moved(n);
}
GameObject GameObject::parent() const {
    OBJ({});
    return GameObject(n->parent);
}
// Returns handles built from a copy of the id list, so a caller may destroy or reparent children
// while looping over the result.
std::vector<GameObject> GameObject::children() const {
    OBJ({});
    std::vector<GameObject> out;
    for (auto c : n->children) out.emplace_back(c);
    return out;
}
// The call to moved is required after any write to x or y; without it this object and its
// descendants would keep their old cached world place.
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
// No check is needed here: the engine's transform of a missing object is position 0 and scale 1.
double GameObject::wx() const {
    return E().worldX(id_);
}
double GameObject::wy() const {
    return E().worldY(id_);
}
// Clamped to 0..1, so 1.4 is stored as 1. moveAlpha clamps its target in the same way.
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
// Marks the subtree as moved because children are placed in the parent's scale. Only sx feeds the
// world transform; sy is kept on the node and does not reach worldScale.
void GameObject::setScale(double sx, double sy) const {
    OBJ();
    n->sx = sx;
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
// Rotation takes no part in the world transform, so the cached places below stay valid and moved
// is not called.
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
void GameObject::fadeInGfx(bool on) const {
    OBJ();
    n->fadeInGfx = on;
}
// A missing object answers true here, whereas visible() answers false for one.
bool GameObject::fadesInGfx() const {
    OBJ(true);
    return n->fadeInGfx;
}
// A live object's own id serves as its receiver id; once the object is gone the receiver is 0.
MessageReceiver GameObject::receiver() const {
    return MessageReceiver(alive() ? id_ : 0);
}

// Returns the new record for the caller to fill in, or null when the owner is gone, because
// addDrawable then gives 0. The engine owns the record; callers hand out its id only.
standin::DrawableRec* newDrawable(std::uint64_t owner, DrawableKind kind) {
    return E().drawable(E().addDrawable(owner, kind));
}

Sprite GameObject::addSprite(std::string_view imagePath) const {
    auto* d = newDrawable(id_, DrawableKind::Sprite);
    if (!d) return {};
    d->name = std::string(imagePath);
    d->image = E().imageFor(imagePath);
    return Sprite(d->id);
}
// The image is looked up by the sheet, so frames of one sheet share an image id, while name picks
// the frame.
Sprite GameObject::addSpriteFrame(std::string_view sheet, std::string_view frame) const {
    auto* d = newDrawable(id_, DrawableKind::Frame);
    if (!d) return {};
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
    // The animation gets a receiver id of its own, separate from the owner object's.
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

// Builds an action that is listed on its owner but not yet running; start() sets it going. A
// missing owner yields a null handle, and a negative duration becomes 0.
static Action makeAction(std::uint64_t owner, standin::ActionKind kind, double secs, sys::Curve c,
                         std::initializer_list<double> to, bool relative = false) {
    standin::Node* n = E().node(owner);
    if (!n) return {};
    auto a = std::make_unique<standin::ActionRec>();
    a->id = E().newId();
    // The receiver must be taken straight after the id, since Action::receiver works it out as id
    // + 1 without reading the record.
    a->receiver = E().newReceiver();
    a->owner = owner;
    a->kind = kind;
    a->duration = std::max(0.0, secs);
    a->curve = c;
    a->relative = relative;
    int i = 0;
    // Targets fill the slots in order: one for alpha, scale or rotation, two for a position, four
    // for a colour.
    for (double v : to) a->to[i++] = v;
    const auto id = a->id;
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
// The relative flag marks dx and dy as a distance. With {10, 0} this asks for a shift of 10, while
// movePositionTo with the same numbers names the point itself.
Action GameObject::movePosition(double dx, double dy, double seconds, sys::Curve c) const {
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
// Erases the records first and clears the id list afterwards, so the list is not altered while it
// is being walked.
void GameObject::stopActions() const {
    OBJ();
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
    // Works on a copy, so the loop stays valid if ending a task changes the object's own list.
    auto fibers = n->fibers;
    for (auto* f : fibers) E().killFiber(f);
}

// createNode makes a swipe record just for objects of that kind and destroyNode removes it, so
// finding one proves both the kind and that the object is alive. CastToScrollObject relies on the
// same rule.
SwipeObject GameObject::CastToSwipeObject() const {
    return E().swipes.count(id_) ? SwipeObject(id_) : SwipeObject();
}
// No side record is made for clip objects, so the kind string itself is compared.
ClipObject GameObject::CastToClipObject() const {
    OBJ({});
    return n->kind == "ClipObject" ? ClipObject(id_) : ClipObject();
}
ScrollObject GameObject::CastToScrollObject() const {
    return E().scrolls.count(id_) ? ScrollObject(id_) : ScrollObject();
}

#undef OBJ

// ---------------------------------------------------------------- world

GameObject World::createGameObject(std::string_view kind) const {
    return GameObject(E().createNode(kind));
}
void World::destroyGameObject(GameObject o) const {
    E().destroyNode(o.id());
}
// When several objects share the tag, the one created last is returned; a null handle means none
// was found.
GameObject World::getObjectByTag(std::string_view tag) const {
    return GameObject(E().findByTag(tag));
}
std::size_t World::objectCount() const {
    return E().nodes.size();
}

World GetGameWorld() {
    return World();
}

}  // namespace eng
