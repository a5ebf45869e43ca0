/*
 * Builds a button out of two objects: an outer one that carries the position, frame, backing and
 * badge, and an inner Button under it that holds the sprite and caption and takes the touches.
 * Touches travel from the inner button through small forwarding tasks to the callbacks on the
 * record. Draw order comes from small offsets around one base priority, where the lower number
 * lies in front.
 */
#include "ui/MenuButton.h"

#include "native/Game.h"

using eng::Task;

namespace {
constexpr double kCaptionRight = -35;
constexpr double kFrameExtraW = 38, kFrameExtraH = 74;
constexpr double kLayerStep = 0.01;

/// Forwards one of the inner button's callbacks to the record's, read when
/// the touch comes, so callers may set or replace them at any time.
Task<> forward(std::weak_ptr<MenuButton> weak, eng::Callback<> MenuButton::*field) {
    // The callbacks hold the record weakly because the record owns the button that owns them, and
    // a strong pointer would close a cycle. Once locked, `self` keeps the record alive while its
    // callback is awaited.
    auto self = weak.lock();
    if (!self) co_return;
    co_await eng::call((*self).*field);
}
}  // namespace

std::shared_ptr<MenuButton> MenuButton::New(std::string title, std::string sprite,
                                            std::string layer, double priority,
                                            eng::GameObject parent, double xpos, double ypos,
                                            Params params) {
    auto m = std::make_shared<MenuButton>();
    m->layer = layer;
    m->priority = priority;
    m->gameobject = eng::GetGameWorld().createGameObject();
    if (parent) m->gameobject.setParent(parent);
    m->gameobject.setPos(xpos, ypos);
    m->gameobject.setTag("MenuButton" + title);
    // Ties the record to its object, so the weak pointers below still lock when the caller drops
    // the returned pointer.
    g_KeepWithObject(m->gameobject, m);

    auto b = Button::New(params.sheet, sprite, "", layer, priority, m->gameobject, 0, 0);
    b->autoDarken = true;
    const double w = b->upSprite.width(), h = b->upSprite.height();
    b->setText(game::getLocalizedText(title), game::getTextFont(), 1, kCaptionRight,
               params.textYOffset, eng::TextFormat::Right, w);
    b->text.setAnchor(1, 0.5);
    b->setTag(title);
    std::weak_ptr<MenuButton> weak = m;
    b->onTouchDown = [weak]() { return forward(weak, &MenuButton::onTouchDown); };
    b->onTouchUp = [weak](bool) { return forward(weak, &MenuButton::onTouchUp); };
    b->onTouchCancel = [weak]() { return forward(weak, &MenuButton::onTouchCancel); };
    m->button = b;

    // On the menu button's own object, so they keep their colour while the
    // inner button darkens.
    m->frame = m->gameobject.addNineSlice("gfx/menu/frame", w + kFrameExtraW, h + kFrameExtraH, 76,
                                          66, 150, 150);
    m->frame.setAnchor(0.5, 0.5);
    m->frame.SetLayerByName(layer);
    m->frame.SetPriority(priority - kLayerStep);
    m->backing = m->gameobject.addNineSlice("gfx/black", w, h, 0);
    m->backing.setAnchor(0.5, 0.5);
    m->backing.SetLayerByName(layer);
    m->backing.SetPriority(priority + kLayerStep);
    return m;
}

std::shared_ptr<Badge> MenuButton::addBadge(const Utils::TextValue& text, bool visible) {
    badge = Badge::New();
    badge->obj.setParent(gameobject);
    // With y growing downwards, a 400 by 100 sprite puts the badge at (192, -55), just over the
    // top-right corner.
    badge->obj.setPos(button->upSprite.width() / 2 - 8, -button->upSprite.height() / 2 - 5);
    badge->setLayer(layer);
    // One step in front of the frame: for priority 50 the badge is at 49.98, the frame at 49.99,
    // the button at 50 and the backing at 50.01.
    badge->setPriority(priority - 2 * kLayerStep);
    badge->setVisible(visible);
    badge->setText(text);
    return badge;
}
