/*
 * Builds an item tile's scene objects from its record, swaps their content and turns taps into
 * calls to the native layer. `init` makes the lasting parts (root, frame, X mark) and hands over
 * to `load`, which replaces everything that depends on the item and then applies the current mode
 * again. A release on the touch area goes to `released`, which acts on that mode. The tasks that
 * cycle the status line and watch the frame hold the tile weakly, so they don't keep it alive
 * while they wait.
 */
#include "armory/InventoryItem.h"

#include <algorithm>

#include "native/Game.h"
#include "native/GameTower.h"
#include "native/GameUi.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/GenericPopup.h"
#include "ui/GradientShader.h"
#include "ui/Utils.h"

using eng::Task;

namespace {

constexpr double kCorner = 42;  // level mark and X mark, from the centre

std::string contentTag(const game::Item& item) {
    return "INVENTORY_ITEM_BUTTON_" + item.displayName() + "_" + std::to_string(item.getID());
}

// Puts a drawable on the tile's layer and hands it back for chaining. The parts are stacked by
// small offsets from the tile's priority: background 0.01, picture 0.03, texts 0.04, frame 0.05,
// favourite frame 0.06, level and X marks 0.07, explosion 0.1.
template <class D>
D placed(D d, const std::string& layer, double priority) {
    d.SetLayerByName(layer);
    d.SetPriority(priority);
    return d;
}

eng::GameObject child(eng::GameObject parent, const std::string& tag) {
    eng::GameObject o = eng::GetGameWorld().createGameObject();
    o.setParent(parent);
    if (!tag.empty()) o.setTag(tag);
    return o;
}

// The key is taken by value because this is a coroutine: a reference to a caller's temporary could
// dangle once the task is suspended.
Task<> notice(std::string key, bool quickDismiss = true) {
    GenericPopup::Params p;
    p.confirm = "OK";
    p.quickDismiss = quickDismiss;
    co_await GenericPopup::New(LOC(key), "Popups", 10, {}, p);
}

}  // namespace

std::string g_DamageWord(int damageType) {
    static const char* const words[6] = {"slashing", "crushing", "burning",
                                         "caustic",  "radiant",  "demonic"};
    // The range check guards the array index; `load` takes the empty word as the sign to set no
    // shader.
    return damageType >= 0 && damageType < 6 ? words[damageType] : std::string();
}

std::shared_ptr<InventoryItem> InventoryItem::New(game::Item item, std::string layer,
                                                  double priority, eng::GameObject parent, double x,
                                                  double y, std::optional<double> scale,
                                                  Params params) {
    auto t = std::make_shared<InventoryItem>();
    t->data = item;
    t->layer = std::move(layer);
    t->priority = priority;
    t->parent = parent;
    t->xPos = x;
    t->yPos = y;
    t->scale = scale.value_or(1);
    t->params = params;
    // Building has to wait until the shared pointer exists, because `init` calls
    // `shared_from_this`, so it can't move into a constructor.
    if (!params.noInit) t->init();
    return t;
}

void InventoryItem::init() {
    if (built()) return;
    const double p = priority;
    const bool bare = params.itemOnly;
    eng::World w = eng::GetGameWorld();
    gameobject = w.createGameObject();
    gameobject.setTag(data.isNull() ? "InventoryItem"
                                    : "InventoryItem_" + std::to_string(data.getID()));
    if (parent) gameobject.setParent(parent);
    gameobject.setPos(xPos, yPos);
    gameobject.tickAnimsOffScreen(true);
    g_KeepWithObject(gameobject, shared_from_this());
    nonFavObj = child(gameobject, "IInonFavObj");
    nonFavObj.inheritAlpha(params.inheritAlpha);
    isFav = false;
    // A new tile counts as open, matching the idle frame. `close` returns early on a tile that
    // isn't open, so the call for empty tiles further down relies on this.
    isOpen = true;
    selected = false;
    if (!bare) {
        frame_ = placed(nonFavObj.addAEAnim(kFrameAnim, "idle"), layer, p - 0.05);
        frame_.play("idle");
        emptyBg_ = placed(gameobject.addSpriteFrame(kSheet, "item_bg_empty"), layer, p);
        emptyBg_.setScale(params.bgScale);
    }
    xMark_ = placed(gameobject.addSpriteFrame(kSheet, "armory_icon_x"), layer, p - 0.07);
    xMark_.setPos(kCorner, -kCorner);
    xMark_.setVisible(false);

    load(data);

    // Runs after `load`, so the shine is queued behind the idle animation of frames that already
    // exist. The watcher repeats the check each time the plain frame finishes opening.
    if (!bare) {
        checkFuseState();
        gameobject.addCoroutine(watchFrame(weak_from_this(), frame_));
    }
    // `load` creates the level mark transparent; a tile that has just been built is open, so the
    // mark is shown without a fade.
    levelObj_.setAlpha(1);
    if (data.isNull() && !params.isRemoveSlot) close(true);

    if (params.isRemoveSlot) {
        eng::GameObject caption = child(gameobject, "IIunequip");
        placed(caption.addTextRaster(game::getTextFont(), LOC(params.fusing ? "REMOVE" : "UNEQUIP"),
                                     0.9),
               layer, p - 0.04);
        const double side = 200 * params.bgScale;
        auto zone = Button::zone(layer, p - 0.05, caption, 0, 0, side, side);
        touch = zone;
        zone->onTouchDown = []() -> Task<> {
            game::playSfx("audio/sfx/menu_click_01.wav");
            co_return;
        };
        // The tile owns the zone through `touch`, so a strong reference in the handler would make
        // a cycle and neither would be freed.
        std::weak_ptr<InventoryItem> weak = weak_from_this();
        zone->onTouchUp = [weak](bool dragged) -> Task<> {
            auto self = weak.lock();
            // The -1 test comes before the fuse test, so a fuse list must also set `removeSlot` to
            // something else for its remove entry to react.
            if (!self || dragged || self->params.removeSlot == -1) co_return;
            if (self->params.fusing) {
                // An id of -1 in place of an item's reports that the slot is to be emptied.
                game::itemSelected(-1);
            } else {
                game::unequipItemInSlot(self->params.removeSlot);
            }
        };
    }
}

void InventoryItem::destroy() {
    if (!built()) return;
    // Must come before the handles are cleared: stopping the wiggle also resets the rotation of
    // `gameobject`.
    stopWiggle();
    eng::GameObject root = gameobject;
    // From here on `built()` is false, so methods that test it leave the tile alone while its root
    // is being destroyed.
    gameobject = {};
    nonFavObj = {};
    favObj_ = content_ = statusObj_ = levelObj_ = {};
    frame_ = favFrame_ = {};
    emptyBg_ = itemBg_ = picture_ = xMark_ = {};
    touch.reset();
    statuses_.clear();
    // The recycling mark isn't kept in the record; the next `load` reads it again from
    // `item.dismantle()`.
    isOpen = isFav = selected = false;
    // Last: the root holds this record, which may be its only owner.
    auto keep = shared_from_this();
    eng::GetGameWorld().destroyGameObject(root);
}

void InventoryItem::preload(game::Item item, std::optional<Params> options) {
    data = item;
    if (options) params = *options;
    // An unbuilt tile just remembers the item; `init` passes `data` to `load` later.
    if (built()) load(item);
}

// Removes what belongs to the item and leaves the root, frames, empty background and X mark for
// the next one. The level mark is destroyed by a call of its own because it hangs on the root, not
// on `content_`.
void InventoryItem::dropContent() {
    eng::World w = eng::GetGameWorld();
    w.destroyGameObject(content_);
    w.destroyGameObject(statusObj_);
    w.destroyGameObject(levelObj_);
    content_ = statusObj_ = levelObj_ = {};
    itemBg_ = picture_ = {};
    touch.reset();
    statuses_.clear();
}

void InventoryItem::load(game::Item item, std::optional<Params> options) {
    if (!built()) return;
    // Recorded before the favourite state is compared, because `fav` and `unfav` write the flag
    // for the id in `data`; with the old item still there they would change the wrong one.
    data = item;
    if (options) params = *options;
    dropContent();
    if (item.isNull()) {
        // The plain frame returns; an empty tile has no favourite to record.
        unfav();
        return;
    }
    const double p = priority;
    const bool bare = params.itemOnly;
    const std::string tag = contentTag(item);
    content_ = child(gameobject, tag);
    // Dimming needs `canDarken`, and even then materials, altar items and equipped items stay
    // bright without `canEquip` being asked.
    const bool canUse = !params.canDarken || item.isMaterial() || item.isAltarItem() ||
                        item.getEquippedStatus() || game::canEquip(item);
    if (game::itemIsFavorite(item.getID())) {
        fav();
    } else {
        unfav();
    }
    itemBg_ = placed(content_.addSpriteFrame(kSheet, "item_bg_grey"), layer, p - 0.01);
    itemBg_.setScale(params.bgScale);
    // A damage type outside the table draws the plain background: a shader
    // name built from a word past the table would name no ramp.
    const std::string word = g_DamageWord(item.getStats().damage_type);
    if (!word.empty()) itemBg_.setShader(GradientShader::getShader("gradient_" + word + "_sky"));
    picture_ = placed(content_.addSprite(item.getFullSpriteName()), layer, p - 0.03);
    // `scale` sizes the picture alone; the backgrounds and the touch area follow `bgScale`.
    picture_.setScale(0.8 * scale);
    if (!canUse) {
        // Both keep a white tint and lose opacity instead: 50/255 is about 0.2 for the background,
        // 125/255 about 0.49 for the picture.
        itemBg_.setColour({1, 1, 1, 50.0 / 255});
        picture_.setColour({1, 1, 1, 125.0 / 255});
    }
    selected = item.dismantle();

    if (!params.noTouch) {
        Button::addDisableMessage(content_);
        // With the default `bgScale` of 0.6 the touch area is 120 units on each side.
        const double side = 200 * params.bgScale;
        touch = Button::zone(layer, p - 0.05, content_, 0, 0, side, side, false, tag);
        touch->enableMaxDrag();
        touch->allowDragEvents = params.buttonMode;
        std::weak_ptr<InventoryItem> weak = weak_from_this();
        touch->onTouchDown = [weak]() -> Task<> {
            auto self = weak.lock();
            if (!self) co_return;
            if (self->mode != "DISMANTLE") game::playSfx("audio/sfx/menu_click_01.wav");
            if (self->params.buttonMode)
                self->content_.setColour(game::GetColour(game::COLOUR_GREY));
        };
        touch->onTouchCancel = [weak]() -> Task<> {
            auto self = weak.lock();
            if (self && self->params.buttonMode)
                self->content_.setColour(game::GetColour(game::COLOUR_WHITE));
            co_return;
        };
        touch->onTouchUp = [weak](bool dragged) -> Task<> {
            if (auto self = weak.lock()) co_await self->released(dragged);
        };
    }

    statusObj_ = child(content_, tag + "_STATUS_OBJ");
    statusObj_.setAlpha(0);
    eng::TextRaster line =
        placed(statusObj_.addTextRaster(game::getTextFont(), "", 0.75), layer, p - 0.04);
    line.setPos(0, 30);
    if (game::isDebugBuild()) {
        placed(content_.addTextRaster(game::getWhiteTextFont(),
                                      "ID " + std::to_string(item.getID()), 0.7),
               layer, p - 0.04);
    }
    if (!bare) {
        levelObj_ = child(gameobject, tag + "_LEVEL_OBJ");
        levelObj_.setAlpha(0);
        eng::Drawable mark;
        if (item.isDust()) {
            mark = levelObj_.addSpriteFrame(kSheet, "armory_frame_dust_item");
        } else if (item.isMaxLevel()) {
            mark = levelObj_.addSpriteFrame(kSheet, "armory_frame_max_star");
        } else {
            mark = levelObj_.addTextRaster(game::getWhiteTextFont(),
                                           std::to_string(item.getLevel()), 0.85);
        }
        placed(mark, layer, p - 0.07).setPos(-kCorner, -kCorner);
        if (!params.disableStats) {
            // Empty texts are dropped here, so an item without a sort value causes no blank step
            // in the cycle.
            auto add = [this](std::string s) {
                if (!s.empty()) statuses_.push_back(std::move(s));
            };
            if (game::isNewItemId(item.getID())) add(LOC("NEW"));
            if (params.showSortStat) add(item.getSortedStatVal());
            if (item.getEquippedStatus()) add(LOC("IN_USE"));
        }
    }
    // The task runs on `content_`, so replacing the content ends it and a reload doesn't leave two
    // tasks cycling.
    if (!statuses_.empty()) content_.addCoroutine(rotateStatus(weak_from_this(), statusObj_, line));
    // Applies the current mode to the new item, so wiggle and X mark fit it. `setMode` takes its
    // argument by value, which makes passing the member itself harmless.
    setMode(mode);
}

Task<> InventoryItem::rotateStatus(std::weak_ptr<InventoryItem> weak, eng::GameObject status,
                                   eng::TextRaster line) {
    std::size_t next = 0;
    while (true) {
        {
            auto self = weak.lock();
            if (!self) co_return;
            const auto& list = self->statuses_;
            // The list is read anew each round and may shrink meanwhile; the remainder keeps the
            // index in range. With two texts the counter 0, 1, 2 gives entries 0, 1, 0, and an
            // emptied list gives a blank line.
            line.changeText(list.empty() ? "" : list[next++ % list.size()]);
        }
        co_await ActionHelper::fadeByFrames(status, 1, 1.5, sys::Quadratic_EASEOUT);
        co_await ActionHelper::fadeByFrames(status, 0, 1, sys::Quadratic_EASEIN);
    }
}

Task<> InventoryItem::watchFrame(std::weak_ptr<InventoryItem> weak, eng::AEAnim frame) {
    while (true) {
        co_await eng::waitFor(frame.GetReceiver(), eng::MsgType::AnimationFinished);
        auto self = weak.lock();
        if (!self) co_return;
        // The shine is checked when opening ends, so it follows the opening animation; other
        // finished animations are ignored.
        if (frame.currentName() == "open") self->checkFuseState();
    }
}

Task<> InventoryItem::released(bool dragged) {
    // Holds the record through the waits below, since the hook or a popup may take time in which
    // the tile's other owners let go.
    auto keep = shared_from_this();
    co_await eng::call(onTouchUp);
    if (params.buttonMode) {
        content_.setColour(game::GetColour(game::COLOUR_WHITE));
        // Outside button mode a release after a drag carries on like a tap.
        if (dragged) co_return;
    }
    const int id = data.getID();
    if (data.isNull() || mode == "DISMANTLE") co_return;
    if (mode == "RECYCLE") {
        // The handlers hold the tile weakly because the question may be answered after the tile
        // has gone; the answer then does nothing.
        std::weak_ptr<InventoryItem> weak = weak_from_this();
        eng::Callback<> toggleIt = [weak]() -> Task<> {
            if (auto self = weak.lock()) self->toggle();
            co_return;
        };
        GenericPopup::Params confirm;
        confirm.confirm = "MENU_SELECT";
        confirm.cancel = "MENU_CANCEL";
        // Loadouts are tested first, so a rare item in a loadout brings up one question, not two.
        // This question comes on marking and unmarking alike, while the rarity question below is
        // skipped for an item already marked.
        if (game::itemIsInALoadout(id)) {
            const std::string text =
                Utils::FillText(LOC("ITEM_IS_IN_LOADOUT"), {game::getLoadoutsItemIsIn(id)});
            auto popup = co_await GenericPopup::New(text, "Popups", 10, {}, confirm);
            popup->onConfirm = [weak]() -> Task<> {
                auto self = weak.lock();
                if (!self) co_return;
                // The item leaves its loadouts only once the player confirms, just before it is
                // marked.
                if (!self->data.isWeapon()) game::removeItemFromLoudouts(self->data.getID());
                self->toggle();
            };
        } else if (data.getRarity() >= game::Item_MYTHICAL && !data.isDust() && !selected) {
            const std::string rarity = LOC("RARITY_" + std::to_string(data.getRarity()));
            const std::string text = Utils::FillText(LOC("DISMANTLE_GOOD_ITEM"), {rarity});
            auto popup = co_await GenericPopup::New(text, "Popups", 10, {}, confirm);
            popup->onConfirm = toggleIt;
        } else {
            toggle();
        }
        co_return;
    }
    if (mode == "IDLE_RECYCLE") {
        // The first match wins: an equipped favourite is explained as equipped. These reasons
        // mirror the tests in `applyMode` that lead to this mode; a new one added there needs a
        // text here, or the tap shows nothing.
        const char* key = data.getEquippedStatus()   ? "ITEM_IS_EQUIPPED"
                          : game::itemIsFavorite(id) ? "ITEM_IS_FAVORITED"
                          : data.isAltarItem()       ? "ITEM_IS_ALTAR_ITEM"
                          : data.isWeapon() && game::itemIsInALoadout(id)
                              ? "ITEM_IS_WEAPON_IN_LOADOUT"
                              : nullptr;
        if (key) co_await notice(key);
        co_return;
    }
    game::itemSelected(id);
    game::removeNewItemId(id);
    const std::string newText = LOC("NEW");
    // The running status task reads this list, so "NEW" leaves the cycle without a reload. The
    // match is by text, so it must use the same `LOC` key as `load`.
    std::erase(statuses_, newText);
}

void InventoryItem::toggle() {
    // Checked again here because a confirmation may arrive after the tile was unbuilt or emptied.
    if (!built() || data.isNull()) return;
    const int id = data.getID();
    if (data.getEquippedStatus() && game::itemIsFavorite(id) && data.isWeapon()) return;
    selected = !selected;
    xMark_.setVisible(selected);
    // The native layer is told the new state, not just that it changed, so marking and unmarking
    // share this call.
    game::dismantleItem(id, selected);
}

void InventoryItem::setMode(std::string m) {
    mode = std::move(m);
    // An unbuilt or empty tile just stores the mode; it takes effect when `load` next puts an item
    // in a built tile.
    if (built() && !data.isNull()) applyMode();
}

void InventoryItem::applyMode() {
    const int id = data.getID();
    if (mode == "RECYCLE") {
        if (data.getEquippedStatus() || data.isAltarItem() || game::itemIsFavorite(id) ||
            (data.isWeapon() && game::itemIsInALoadout(id))) {
            // Calls back into `applyMode` once: the new mode lands in the last branch, which
            // clears the mark and stops the wiggle. The stored mode changes too, so `released`
            // explains the refusal.
            setMode("IDLE_RECYCLE");
            return;
        }
        startWiggle();
        xMark_.setVisible(selected);
    } else if (mode == "DISMANTLE") {
        stopWiggle();
        // The X shows here whatever `selected` says, unlike in "RECYCLE", where it follows the
        // mark.
        xMark_.setVisible(true);
    } else {
        // Resets the tile's own flag without calling `game::dismantleItem`.
        selected = false;
        stopWiggle();
        xMark_.setVisible(false);
    }
}

// Drives both frames with one state, so the plain and favourite looks stay in step: "open" plays
// "open" on one and "fav_open" on the other. A frame that doesn't exist yet is skipped.
void InventoryItem::frameState(const std::string& state, bool queued) {
    for (auto [anim, name] : {std::pair{frame_, state}, std::pair{favFrame_, "fav_" + state}}) {
        if (!anim) continue;
        if (queued) {
            anim.queue(name);
        } else {
            anim.play(name);
        }
    }
}

// Returns whether the tile changed; a tile that is unbuilt, already open, empty or a remove entry
// reports false.
bool InventoryItem::open() {
    if (!built() || isOpen || data.isNull() || params.isRemoveSlot) return false;
    isOpen = true;
    frameState("open");
    if (levelObj_) levelObj_.moveAlpha(1, 0.3, sys::Quadratic_EASEOUT).start();
    return true;
}

bool InventoryItem::close(bool noAnim) {
    if (!built() || !isOpen || params.isRemoveSlot) return false;
    isOpen = false;
    frameState("close");
    if (noAnim) {
        // The closing animation has been started just above; jumping far ahead in it skips the
        // visible movement.
        for (eng::AEAnim a : {frame_, favFrame_}) a.jumpTo(999);
    }
    if (levelObj_) levelObj_.moveAlpha(0, 0.3, sys::Quadratic_EASEOUT).start();
    stopWiggle();
    xMark_.setVisible(false);
    return true;
}

void InventoryItem::fav() {
    // Returning early when nothing changes keeps repeated calls from restarting the fade or
    // writing the flag again.
    if (!built() || params.itemOnly || isFav) return;
    isFav = true;
    // The favourite frame is built on first use and then kept, so later changes merely cross-fade
    // the two objects. Starting "idle" on both puts them in step.
    if (!favObj_) {
        favObj_ = child(gameobject, "IIFavObj");
        favObj_.inheritAlpha(params.inheritAlpha);
        favObj_.setAlpha(0);
        favFrame_ = placed(favObj_.addAEAnim(kFrameAnim, "fav_idle"), layer, priority - 0.06);
        frameState("idle");
    }
    nonFavObj.moveAlpha(0, 0.5, sys::Quadratic_EASEIN).start();
    favObj_.moveAlpha(1, 0.5, sys::Quadratic_EASEOUT).start();
    game::itemSetFavorite(data.getID(), true);
}

void InventoryItem::unfav() {
    if (!built() || params.itemOnly || !isFav) return;
    isFav = false;
    nonFavObj.moveAlpha(1, 0.5, sys::Quadratic_EASEOUT).start();
    favObj_.moveAlpha(0, 0.5, sys::Quadratic_EASEIN).start();
    if (!data.isNull()) game::itemSetFavorite(data.getID(), false);
}

// Needs a built tile: an unbuilt one returns an empty animation, on which there is nothing to wait
// for, and its item stays in the inventory.
eng::AEAnim InventoryItem::dismantle() {
    if (!built()) return {};
    static const char* const anims[] = {"explode", "explode_small", "explode_medium",
                                        "explode_large"};
    const int type = data.dismantleType();
    // Types 1 to 3 pick an animation and a sound of their own: 2 plays "explode_medium" and
    // "dismantle_02.wav". Other values fall back to plain "explode" without a sound.
    const bool known = type >= 1 && type <= 3;
    eng::AEAnim boom =
        placed(gameobject.addAEAnim("xml_bin/anim_item_explosion.bin", anims[known ? type : 0]),
               layer, priority - 0.1);
    boom.play(anims[known ? type : 0]);
    if (known) game::playSfx("audio/sfx/dismantle_0" + std::to_string(type) + ".wav");
    stopWiggle();
    // The explosion hangs on the root, so it goes on playing after the content is gone. `data` is
    // kept, which is why its id can still be read below.
    dropContent();
    game::removeItemFromInventory(data.getID());
    return boom;
}

void InventoryItem::startWiggle() {
    // `wiggle_` has room for one id; starting a second wiggle without stopping the first would
    // lose the id needed to stop it.
    stopWiggle();
    if (built()) wiggle_ = game::wiggle(gameobject);
}

void InventoryItem::stopWiggle() {
    if (wiggle_ < 0) return;
    game::killTweens(wiggle_);
    wiggle_ = -1;
    // A tween stopped midway would leave the tile tilted.
    gameobject.setRotation(0);
}

void InventoryItem::checkFuseState() {
    if (!built() || !params.showFuseEffect || data.isNull() || !data.isMaxLevel()) return;
    // With a shared set the check is a lookup; without one each tile makes up to two native
    // queries, and a result from either is enough.
    if (fuseReady) {
        if (!fuseReady->count(data.getID())) return;
    } else {
        const std::string id = std::to_string(data.getID());
        if (game::getItems("ITEM_FUSE_COMPONENT", id).empty() &&
            game::getItems("FUSE_ITEM_COMPONENT", id).empty())
            return;
    }
    // Queued rather than played, so the shine waits for the current animation instead of cutting
    // it off.
    frameState("shine", true);
    if (!game::firstFuseSeen()) {
        // Set before the hint opens, so other tiles checked while it is on screen don't open it
        // again.
        game::setFirstFuseSeen(true);
        eng::RunIndyCoroutine(notice("FIRST_FUSE_POPUP", false));
    }
}

void InventoryItem::SetLayerByName(std::string l) {
    // Stored even when unbuilt, since `init` and `load` place their parts on this layer.
    layer = std::move(l);
    if (!built()) return;
    // Walks the whole object tree with an explicit stack, so nested parts such as the status line
    // and level mark move too.
    std::vector<eng::GameObject> todo{gameobject};
    while (!todo.empty()) {
        eng::GameObject o = todo.back();
        todo.pop_back();
        for (eng::Drawable d : o.drawables()) d.SetLayerByName(layer);
        for (eng::TouchArea t : o.touches()) t.setLayer(layer);
        for (eng::GameObject c : o.children()) todo.push_back(c);
    }
    // The button keeps a layer name of its own besides its touch area's, so it is updated
    // separately.
    if (touch) touch->layer = layer;
}
