/*
 * Draws a skill tile on two objects: an outer one that carries the frame animation and lasts as
 * long as the tile, and an inner one, `content_`, that `load` destroys and rebuilds with
 * background, icon, touch zone and status line. `New` makes the outer object, calls `load`, and
 * shuts the frame when there is no skill. `load` leaves the frame and `isOpen` as they are, so
 * after a change between empty and filled the caller has to play `open` or `close`. The touch
 * handlers and the hold timer reach the tile through weak pointers.
 */
#include "armory/InventorySkill.h"

#include "armory/InventoryItem.h"
#include "native/GameArmory.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/ToolTip.h"

using eng::Task;

namespace {
template <class D>
D placed(D d, const std::string& layer, double priority) {
    d.SetLayerByName(layer);
    d.SetPriority(priority);
    return d;
}
}  // namespace

std::shared_ptr<InventorySkill> InventorySkill::New(std::optional<game::SkillRecord> skill,
                                                    std::string layer, double priority,
                                                    eng::GameObject parent, double x, double y,
                                                    std::optional<double> scale, Params params) {
    auto t = std::make_shared<InventorySkill>();
    t->layer = std::move(layer);
    t->priority = priority;
    t->scale = scale.value_or(1);
    t->params = std::move(params);
    t->gameobject = eng::GetGameWorld().createGameObject();
    t->gameobject.setTag("InventorySkillFrame");
    if (parent) t->gameobject.setParent(parent);
    t->gameobject.setPos(x, y);
    g_KeepWithObject(t->gameobject, t);
    t->frame = placed(t->gameobject.addAEAnim(InventoryItem::kFrameAnim, "attack_idle"), t->layer,
                      priority - 4);
    t->frame.play("attack_idle");
    t->load(std::move(skill));
    // `isOpen` starts true, so `close` does act here; without this call an empty tile would keep
    // the idle frame.
    if (!t->data) t->close(true);
    return t;
}

void InventorySkill::load(std::optional<game::SkillRecord> skill, std::optional<Params> options) {
    // Absent options keep the current ones; layer, priority and scale stay as `New` set them
    // either way.
    if (options) params = std::move(*options);
    data = std::move(skill);
    eng::GetGameWorld().destroyGameObject(content_);
    content_ = {};
    icon = {};
    touch.reset();
    // An empty tile ends here, without content or touch zone, so a tap on it reports nothing.
    if (!data) return;
    const double s = scale, p = priority;
    content_ = eng::GetGameWorld().createGameObject();
    content_.setTag("InventorySkill");
    content_.setParent(gameobject);
    placed(content_.addSpriteFrame(InventoryItem::kSheet, "armory_frame_attack_bg"), layer, p - 1)
        .setScale(s);
    icon = placed(content_.addSpriteFrame("xml_resources/" + params.spriteSheet, data->icon), layer,
                  p - 2);
    icon.setScale(params.itemScale * s);
    Button::addDisableMessage(content_);

    if (!params.noTouch) {
        const std::string touchLayer = params.touchLayer.empty() ? layer : params.touchLayer;
        // Tagged by the skill, so scripts and the tutorial can name the tile.
        touch = Button::zone(touchLayer, p - 5, content_, 0, -3, 100 * s, 100 * s, false,
                             "InventorySkill_" + std::to_string(data->id));
        touch->allowDragEvents = true;
        touch->enableMaxDrag();
        // The tile owns the button and the button owns its handlers; a shared pointer in them
        // would keep both alive for good.
        std::weak_ptr<InventorySkill> weak = weak_from_this();
        touch->onTouchDown = [weak]() -> Task<> {
            auto self = weak.lock();
            if (!self) co_return;
            game::playSfx("audio/sfx/menu_click_01.wav");
            // Only the content darkens; the frame hangs on the outer object.
            self->content_.setColour(game::GetColour(game::COLOUR_GREY));
            if (self->params.tooltips && self->touch)
                self->touch->gameobject.addCoroutine(holdTimer(weak));
        };
        touch->onTouchUp = [weak](bool dragged) -> Task<> {
            auto self = weak.lock();
            if (!self) co_return;
            self->content_.setColour(game::GetColour(game::COLOUR_WHITE));
            // A drag restores the colour but selects nothing.
            if (dragged) co_return;
            if (self->params.attackSlot != -1) {
                game::attackSlotSelected(self->params.attackSlot);
            } else if (self->data) {
                game::skillSelected(self->data->id);
            }
            if (self->params.tooltips) co_await self->closeTooltip();
        };
        touch->onTouchCancel = [weak]() -> Task<> {
            auto self = weak.lock();
            if (!self) co_return;
            self->content_.setColour(game::GetColour(game::COLOUR_WHITE));
            if (self->params.tooltips) co_await self->closeTooltip();
        };
    }

    eng::GameObject status = eng::GetGameWorld().createGameObject();
    status.setTag("InventorySkillStatusObj");
    status.setParent(content_);
    status.setAlpha(0);
    // With an empty text the line is still made, but it stays at alpha 0 because no blinking is
    // started.
    const std::string text = params.showSortStat ? game::getSortedStat(*data) : std::string();
    eng::TextRaster line =
        placed(status.addTextRaster(game::getTextFont(), text, 0.75 * s), layer, p - 3);
    line.setPos(0, 25 * s);
    if (!text.empty()) content_.addCoroutine(rotateStatus(status));
}

Task<> InventorySkill::rotateStatus(eng::GameObject status) {
    // One status: the line blinks.
    while (true) {
        co_await ActionHelper::fadeByFrames(status, 1, 1.5, sys::Quadratic_EASEOUT);
        co_await ActionHelper::fadeByFrames(status, 0, 1, sys::Quadratic_EASEIN);
    }
}

// Waits out the hold, shows the tooltip, and takes it down after `tipSeconds`. No shared pointer
// is held over the two timed waits, so a tile dropped meanwhile is not kept alive by its timer.
Task<> InventorySkill::holdTimer(std::weak_ptr<InventorySkill> weak) {
    eng::GameObject at;
    if (auto self = weak.lock(); self && self->touch) at = self->touch->gameobject;
    co_await ActionHelper::wait(at, holdSeconds);
    {
        auto self = weak.lock();
        // A release, a tooltip already up, or a `load` without a skill during the wait cancels the
        // tooltip.
        if (!self || !self->touch || !self->touch->isDown || self->tooltip_ || !self->data)
            co_return;
        ToolTipPopup::Options o;
        o.title = self->data->name;
        o.xOffset = self->touch->touchX;
        o.yOffset = self->touch->touchY;
        o.maxWidth = sys::screenWidth();
        o.centered = 1;
        self->tooltip_ = ToolTipPopup::New(self->data->desc, "Popups", 25, at, o);
        co_await self->tooltip_->setVisible(true);
    }
    co_await ActionHelper::wait(at, tipSeconds);
    if (auto self = weak.lock()) co_await self->closeTooltip();
}

// Empties the member before waiting, so when release and timer both close, the second call finds
// nothing left to do.
Task<> InventorySkill::closeTooltip() {
    auto tip = std::move(tooltip_);
    tooltip_.reset();
    if (tip) co_await tip->close();
}

// Returns whether the frame started to open; false when it is open already or the tile has no
// skill.
bool InventorySkill::open() {
    if (isOpen || !data) return false;
    frame.play("attack_open");
    isOpen = true;
    return true;
}

// Returns false on a tile already closed. `noAnim` jumps ahead in the closing animation instead of
// letting it play.
bool InventorySkill::close(bool noAnim) {
    if (!isOpen) return false;
    frame.play("attack_close");
    if (noAnim) frame.jumpTo(999);
    isOpen = false;
    return true;
}
