/*
 * Runs the forge screen: an item slot and a material slot, a chooser that fills them and a button
 * that fuses the two. A tap on a slot opens the chooser; its ItemSelected message reaches
 * `selections`, which fills the slot and closes the chooser. The button queues a pending entry and
 * sends the request, `awaitNewItems` matches answers to the queue, and `showNewItem` plays the
 * reveal. They share one `State` per world. Since `show` and `hide` raise its visit count, steps
 * that waited compare their own visit before they go on with the screen.
 */
#include "armory/FuseMenu.h"

#include <charconv>
#include <deque>
#include <utility>
#include <vector>

#include "armory/InventoryItem.h"
#include "armory/ItemDetails.h"
#include "armory/ItemSelect.h"
#include "native/Game.h"
#include "native/GameBoot.h"
#include "native/GameUi.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Cutscene.h"
#include "ui/GenericPopup.h"
#include "ui/Globals.h"
#include "ui/GradientShader.h"
#include "ui/ResourceHelper.h"

namespace FuseMenu {

using eng::GameObject;
using eng::Task;

namespace {

constexpr const char* kLayer = "GameHud";
constexpr const char* kArmorySheet = "xml_resources/sprite_armory.xml";
constexpr const char* kMenuSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr const char* kAnimFile = "xml_bin/anim_fuse_bg.bin";
constexpr const char* kClick = "audio/sfx/menu_click_01.wav";

// Places on the panel, from its origin.
struct Slot {
    double x, y;          // the touch zone's centre
    double w;             // the zone's side
    double captionY;      // the caption's centre
    double captionScale;  // the caption's scale
    double bgScale, pictureScale, pictureDy;
    const char* caption;
    const char* tag;
};
// The item zone runs from x = 61 - 85 = -24 to 146 and the material zone from -137.5 to -32.5, so
// the two do not overlap.
constexpr Slot kItemSlot{61, -38, 170, -45, 0.85, 1, 1, -5, "FUSE_CHOOSE_ITEM", "itemAObj"};
constexpr Slot kMaterialSlot{-85,       -75, 105, -80, 0.75, 0.6, 0.8, 0, "FUSE_CHOOSE_MATERIAL",
                             "itemBObj"};

struct State {
    GameObject root, bg, panel;
    eng::AEAnim bgAnim;
    std::shared_ptr<Ref> ref;
    std::shared_ptr<ItemSelect::Record> chooser;
    bool chooserBusy = false;  // opening or closing
    // The reference of the fire sound, or below 0 when none plays; `show` starts the sound only
    // then.
    int fireSfx = -1;
    // 0 is the item slot, 1 the material slot; 2 follows once the material is placed, and at 2
    // `placeSelection` fills nothing.
    int itemBeingSelected = 0;
    // True when the panel is raised or on its way up; `hideSelect` and `showSelect` slide it only
    // on a change.
    bool selectHidden = false;
    double slideOffset = 0;
    double restY = 0;
    eng::Action slide;
    /// The fuses sent and not answered yet, oldest first: the native layer
    /// answers them in turn, each with the visit and equip choice of its own.
    struct Pending {
        int visit;
        bool autoEquip;
    };
    std::deque<Pending> pending;
    bool answerAwaited = false;
    /// Counts the forge's shows and hides: a step that waited compares it
    /// with its own to know whether its forge is still the one on screen.
    int visit = 0;
    /// Our switch-off of the back key (a fuse, its reveal) waits for its
    /// switch-on.
    bool backKeyHeld = false;
};

State& state() {
    return eng::worldState<State>();
}

// Fails for an older visit, and after `hide` too, which drops `ref`; a true result therefore also
// means that `ref` can be used.
bool shown(int visit) {
    const State& s = state();
    return s.visit == visit && s.ref != nullptr;
}

void holdBackKey() {
    state().backKeyHeld = true;
    game::enableBackButton(false);
}
void releaseBackKey() {
    // Acts once per hold, however many steps ask: `hide` and `newItemClosed` may both call it, and
    // a key not held from here is left alone.
    if (!std::exchange(state().backKeyHeld, false)) return;
    game::enableBackButton(true);
}

Task<> click() {
    game::playSfx(kClick);
    co_return;
}

/// A one-button notice of the forge.
GenericPopup::Params notice(std::string id, bool outsideTap) {
    GenericPopup::Params gp;
    gp.id = std::move(id);
    gp.confirm = LOC("OK");
    gp.quickDismiss = outsideTap;
    return gp;
}

void placeSlot(const Slot& slot, GameObject panel, GameObject& obj, eng::TextRaster caption,
               game::Item& held, game::Item item) {
    // The old picture goes first in both cases; a null item then leaves the slot empty with its
    // caption back.
    eng::GetGameWorld().destroyGameObject(obj);
    obj = GameObject();
    if (item.isNull()) {
        held = game::Item();
        caption.setVisible(true);
        return;
    }
    caption.setVisible(false);
    obj = eng::GetGameWorld().createGameObject();
    obj.setParent(panel);
    obj.setTag(slot.tag);
    obj.setPos(slot.x, slot.y);
    eng::Sprite bg = obj.addSpriteFrame(kMenuSheet, "item_bg_grey");
    bg.SetLayerByName(kLayer);
    // Lower priorities lie in front: the picture at 47 covers this at 48, and both sit between the
    // frame's 45 and its backing's 49.
    bg.SetPriority(48);
    bg.setScale(slot.bgScale);
    // A damage type outside the table keeps the plain frame.
    const std::string word = g_DamageWord(item.getStats().damage_type);
    if (!word.empty()) bg.setShader(GradientShader::getShader("gradient_" + word + "_sky"));
    eng::Sprite picture = obj.addSprite(item.getFullSpriteName());
    picture.SetLayerByName(kLayer);
    picture.SetPriority(47);
    picture.setScale(slot.pictureScale);
    picture.setPos(0, slot.pictureDy);
    held = item;
}

eng::TextRaster caption(GameObject panel, const Slot& slot) {
    eng::TextRaster t = panel.addTextRaster(game::getTextFont(), LOC(slot.caption),
                                            slot.captionScale, eng::TextFormat::Center);
    t.setWrapWidth(110);
    t.setPos(slot.x, slot.captionY);
    t.SetLayerByName(kLayer);
    t.SetPriority(40);
    return t;
}

void slideTo(double y) {
    State& s = state();
    // The running slide is stopped first, or two moves would pull at the panel. The target is
    // absolute, so a slide cut short does not shift where the next one ends.
    s.slide.stop();
    s.slide =
        s.panel.movePositionTo(s.panel.x(), y, 0.7 * gTransitionSpeed, sys::Quadratic_EASEOUT);
    s.slide.start();
}

Task<> placeSelection(int id) {
    State& s = state();
    const game::Item item(id);
    // A favourite is refused and the chooser stays open; the popup's cancel button serves to
    // unmark it and refreshes the list. A null item skips this check and empties the slot below.
    if (!item.isNull() && game::itemIsFavorite(id)) {
        GenericPopup::Params gp = notice("CANT_FUSE_FAV", true);
        gp.cancel = LOC("ITEM_UNFAVORITE");
        auto popup = co_await GenericPopup::New(LOC("CANT_FUSE_FAV"), "Popups", 10, {}, gp);
        popup->onCancel = [id]() -> Task<> {
            game::itemSetFavorite(id, false);
            refreshSelectMenu();
            co_return;
        };
        co_return;
    }
    if (auto ref = s.ref) {
        if (s.itemBeingSelected == 0) {
            ref->setItemA(item);
            s.itemBeingSelected = 1;
        } else if (s.itemBeingSelected == 1) {
            ref->setItemB(item);
            s.itemBeingSelected = 2;
        }
    }
    co_await closeSelectMenu();
}

Task<> selections() {
    while (true) {
        const eng::Message m = co_await eng::waitFor(game::receiver(), eng::MsgType::ItemSelected);
        // One selection is handled to its end before the next wait. `show` binds this endless loop
        // to the root, so it stops when the root is destroyed.
        co_await placeSelection(m.integer("id", -1));
    }
}

/// The close of the reveal: the forge returns, empty, unless it was left.
Task<> newItemClosed(int visit) {
    game::sendMenuCommand("BOTTOM_HUD", "show");
    if (shown(visit)) showSelect();
    releaseBackKey();
    // This fuse may have used up the last pair that could be fused; the notice then leads to the
    // armory.
    if (!shown(visit) || game::hasItemsToFuse()) co_return;
    auto popup = co_await GenericPopup::New(LOC("NO_FUSE_MATERIALS"), "Popups", 10, {},
                                            notice("NO_FUSE_MATERIALS", false));
    popup->onConfirm = [visit]() -> Task<> {
        if (shown(visit)) game::sendMenuCommand("GOTOMENU", "Armory");
        co_return;
    };
}

bool fusePending(int visit) {
    for (const State::Pending& p : state().pending) {
        if (p.visit == visit) return true;
    }
    return false;
}

/// One answer, for the oldest fuse sent: its new item is put on when the
/// fused item was worn, and revealed when its forge is still on screen.
Task<> newItemCreated(State::Pending fuse, int id) {
    eng::debugLog("FuseItemCreated!");
    const game::Item item(id);
    // Comes before the visit check, so a worn item is replaced by the result even if the player
    // has left the forge.
    if (fuse.autoEquip && game::canEquip(item)) game::equipItem(item.getID());
    // Left meanwhile: leaving switched the back key on and took the forge away.
    if (!shown(fuse.visit)) co_return;
    co_await showNewItem(item);
}

/// Waits for the answers of the fuses sent, as long as any is outstanding.
/// Each answer is handled in a task of its own, so an answer that follows
/// while a reveal runs is not missed.
Task<> awaitNewItems() {
    while (!state().pending.empty()) {
        const eng::Message m =
            co_await eng::waitFor(game::receiver(), eng::MsgType::FuseItemCreated);
        State& s = state();
        if (s.pending.empty()) break;
        // Taken off before the reveal starts, so `fusePending` no longer counts it and the next
        // answer meets the next entry.
        const State::Pending fuse = s.pending.front();
        s.pending.pop_front();
        eng::RunIndyCoroutine(newItemCreated(fuse, m.integer("id", -1)));
    }
    // Lets the next `fuse` start a new waiter.
    state().answerAwaited = false;
}

void fuse(int visit) {
    State& s = state();
    // Checked here as well as in `fusePressed`, because the forge may have been left while the
    // confirm popup stood open. It also keeps a visit to one outstanding fuse.
    if (!shown(visit) || fusePending(visit)) return;
    const auto ref = s.ref;
    if (ref->itemA.isNull() || ref->itemB.isNull()) return;
    // Whether the item is worn is read before the fuse and kept with the entry, for
    // `newItemCreated` to act on later.
    s.pending.push_back({visit, ref->itemA.getEquippedStatus()});
    holdBackKey();
    // The waiter starts before the request goes out, so an answer that comes at once is not
    // missed. One waiter serves the whole queue.
    if (!std::exchange(s.answerAwaited, true)) eng::RunIndyCoroutine(awaitNewItems());
    game::fuseItems(ref->itemA, ref->itemB);
}

Task<> fusePressed() {
    State& s = state();
    const auto ref = s.ref;
    if (!ref) co_return;
    if (ref->itemA.isNull()) {
        game::sendMenuCommand("POPUP", LOC("FUSE_MISSING_ITEM"));
        co_return;
    }
    if (ref->itemB.isNull()) {
        game::sendMenuCommand("POPUP", LOC("FUSE_MISSING_MATERIAL"));
        co_return;
    }
    // The forge is at work on these two already.
    if (fusePending(s.visit)) co_return;
    const int visit = s.visit;
    // A material in the item slot is fused without asking; anything else needs the confirm popup.
    if (ref->itemA.isMaterial()) {
        fuse(visit);
        co_return;
    }
    GenericPopup::Params gp;
    gp.id = "FUSE_CONFIRM";
    gp.confirm = LOC("MENU_CONTINUE");
    gp.cancel = LOC("MENU_CANCEL");
    auto popup = co_await GenericPopup::New(LOC("FUSE_CONFIRM"), "Popups", 10, {}, gp);
    // A raw pointer, since the popup holds this handler and a shared one would keep the popup
    // alive through itself. `confirming` tells the two ways of closing apart.
    GenericPopup* raw = popup.get();
    popup->onClose = [raw, visit]() -> Task<> {
        if (raw->confirming) fuse(visit);
        co_return;
    };
}

/// The preset of an item popup's fuse button: an item id, placed when the
/// player may fuse it.
void preset(const std::optional<std::string>& itemId, Ref& ref) {
    if (!itemId) return;
    int id = -1;
    const std::string& t = *itemId;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), id);
    // The whole text must be one number that fits an int: "123" passes, "12x" stops at the x, and
    // an empty or too large one fails.
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) {
        eng::debugLog("FuseMenu: not an item id: " + t);
        return;
    }
    if (game::itemIsFavorite(id)) return;
    eng::debugLog("FOUND PRESET ITEM");
    const game::Item item(id);
    // When the player has something to fuse into it, the item goes in the item slot; otherwise it
    // is placed as the material.
    if (!game::getItems("ITEM_FUSE_COMPONENT", std::to_string(id)).empty()) {
        ref.setItemA(item);
    } else {
        ref.setItemB(item);
    }
}

}  // namespace

void Ref::setItemA(game::Item item) {
    // The slot's object and item are passed by reference, so `placeSlot` updates this `Ref`
    // directly.
    placeSlot(kItemSlot, panel, itemAObj, captionA, itemA, item);
}
void Ref::setItemB(game::Item item) {
    placeSlot(kMaterialSlot, panel, itemBObj, captionB, itemB, item);
}

std::shared_ptr<Ref> ref() {
    return state().ref;
}
int itemBeingSelected() {
    return state().itemBeingSelected;
}
bool autoEquipNewItem() {
    // Looks at the whole queue, so a worn item sent on an earlier visit counts until its answer
    // comes.
    for (const State::Pending& p : state().pending) {
        if (p.autoEquip) return true;
    }
    return false;
}

Task<> show(std::optional<std::string> itemId) {
    State& s = state();
    eng::World world = eng::GetGameWorld();
    // A forge still standing is dropped without a slide; raising the visit makes the steps that
    // belong to it stop at their next check.
    world.destroyGameObject(s.root);
    world.destroyGameObject(s.bg);
    const int visit = ++s.visit;
    const bool anything = game::hasItemsToFuse();
    if (s.fireSfx < 0) s.fireSfx = game::playSfxRef("audio/sfx/fuse_menu_fire.wav", 1, true);

    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    const double scale = game::menuScale();
    s.root = world.createGameObject();
    s.root.setTag("FuseMenu");
    s.root.setPos(sw / 2, 0);
    s.panel = world.createGameObject();
    s.panel.setTag("fuseSelectObj");
    s.panel.setParent(s.root);
    // The raised place, `restY - slideOffset`, is -175 whatever the screen height; at 768 it is
    // 109 - 284.
    s.restY = sh / 2 - 275;
    s.slideOffset = sh / 2 - 100;
    s.bg = world.createGameObject();
    s.bg.setTag("bgObj");
    s.bg.setPos(sw / 2, sh / 2);

    s.bgAnim = s.bg.addAEAnim(kAnimFile, "background");
    s.bgAnim.setScale(scale);
    s.bgAnim.SetLayerByName(kLayer);
    s.bgAnim.SetPriority(50);
    s.bgAnim.play("background", true);
    auto frame = [&](const char* name, double p) {
        eng::Sprite f = s.panel.addSpriteFrame(kArmorySheet, name);
        f.setScale(scale);
        f.SetLayerByName(kLayer);
        f.SetPriority(p);
        return f;
    };
    const eng::Sprite front = frame("fuse_frame", 45);
    const eng::Sprite backing = frame("fuse_frame_bg", 49);

    auto ref = std::make_shared<Ref>();
    ref->panel = s.panel;
    ref->captionA = caption(s.panel, kItemSlot);
    ref->captionB = caption(s.panel, kMaterialSlot);
    s.ref = ref;

    auto zone = [&](const Slot& slot, int which, const char* tag) {
        auto z = Button::zone(kLayer, 47, s.panel, slot.x, slot.y, slot.w, slot.w);
        z->setTag(tag);
        z->onTouchDown = click;
        // The slot is noted before the chooser opens, since `openSelectMenu` picks its categories
        // by it.
        z->onTouchUp = [which](bool) -> Task<> {
            state().itemBeingSelected = which;
            co_await openSelectMenu();
        };
    };
    zone(kItemSlot, 0, "FUSE_ITEM_SLOT");
    zone(kMaterialSlot, 1, "FUSE_MATERIAL_SLOT");
    auto button =
        Button::New(kArmorySheet, "btn_fuse", "btn_fuse_over", kLayer, 47, s.panel, 0, 125);
    button->setTag("FUSE_BUTTON");
    button->setText(LOC("MENU_FUSE"), game::getTextFont());
    button->onTouchDown = click;
    button->onTouchUp = [](bool) { return fusePressed(); };

    s.bg.setAlpha(0);
    s.panel.setPos(0, s.restY - s.slideOffset);
    // Records that the panel starts out raised; without it `showSelect` below would return at
    // once.
    s.selectHidden = true;
    std::vector<eng::Drawable> images{s.bgAnim, front, backing};
    // Nothing slides in until the images are ready. The player may leave during the wait, hence
    // the check after it.
    co_await g_WaitForResources(std::move(images));
    if (!shown(visit)) co_return;
    s.bg.moveAlpha(1, 0.7 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();

    // The forge still appears behind this notice, whose closing sends the player to the armory.
    if (!anything) {
        auto popup = co_await GenericPopup::New(LOC("FUSE_NO_ITEMS"), "Popups", 10, {},
                                                notice("FUSE_NO_ITEMS", false));
        popup->onClose = [visit]() -> Task<> {
            if (shown(visit)) game::sendMenuCommand("GOTOMENU", "Armory");
            co_return;
        };
        if (!shown(visit)) co_return;
    }
    showSelect();
    game::playSfx("audio/sfx/menu_slide_in.wav");
    s.root.addCoroutine(selections());
    // `ref` is still the current one here, as the last wait was followed by a visit check.
    preset(itemId, *ref);
}

Task<> hide() {
    eng::debugLog("FuseMenu.hide");
    State& s = state();
    if (!s.root.alive() && !s.bg.alive()) co_return;
    ++s.visit;
    // Taken out of the state before the waits below, so a `show` in the meantime gets objects of
    // its own and this hide destroys only the old ones.
    const GameObject root = std::exchange(s.root, GameObject());
    const GameObject bg = std::exchange(s.bg, GameObject());
    const GameObject panel = s.panel;
    s.ref.reset();
    // Open alone is a chooser at rest, busy alone one still opening, and both together one already
    // closing; only the last passes false to `ItemSelect::hide`.
    const bool open = std::exchange(s.chooser, nullptr) != nullptr;
    const bool busy = std::exchange(s.chooserBusy, false);
    if (open || busy) {
        eng::debugLog("FuseMenu.hide ItemSelect.hide()");
        // A close under way has taken the tiles away already.
        co_await ItemSelect::hide(!(open && busy));
    }
    if (s.fireSfx >= 0) game::stopSfxRef(std::exchange(s.fireSfx, -1));
    // The fuse under way, or its reveal, switched the back key off; the
    // steps that would switch it on go with the forge.
    releaseBackKey();

    const double out = 0.6 * gTransitionSpeed;
    s.slide.stop();
    eng::Action move =
        panel.movePositionTo(panel.x(), s.restY - s.slideOffset, out, sys::Quadratic_EASEOUT);
    move.start();
    bg.moveAlpha(0, out, sys::Quadratic_EASEOUT).start();
    game::playSfx("audio/sfx/menu_slide_out.wav");
    if (panel.alive()) co_await ActionHelper::waitForAction(move);
    // The panel is a child of the root and goes with it.
    eng::GetGameWorld().destroyGameObject(root);
    eng::GetGameWorld().destroyGameObject(bg);
}

Task<> openSelectMenu() {
    State& s = state();
    const auto ref = s.ref;
    // One chooser at a time: a tap is also ignored while one opens or closes.
    if (!ref || s.chooser || s.chooserBusy) co_return;
    eng::debugLog("FuseMenu.openSelectMenu");
    const int visit = s.visit;
    hideSelect();
    ItemSelect::Options o;
    // With the other slot filled, the query names that item by its id in `cat2`; otherwise it asks
    // for a general category. `removeSlot` is set only when the slot being chosen for holds
    // something.
    if (s.itemBeingSelected == 0) {
        if (!ref->itemB.isNull()) {
            o.cat1 = "FUSE_ITEM_COMPONENT";
            o.cat2 = std::to_string(ref->itemB.getID());
        } else {
            o.cat1 = "FUSE_READY_ITEM";
        }
        if (!ref->itemA.isNull()) o.removeSlot = 0;
    } else {
        if (!ref->itemA.isNull()) {
            o.cat1 = "ITEM_FUSE_COMPONENT";
            o.cat2 = std::to_string(ref->itemA.getID());
        } else {
            o.cat1 = "FUSE_READY_MATERIAL";
        }
        if (!ref->itemB.isNull()) o.removeSlot = 1;
    }
    o.canChange = false;
    o.layer = "ItemSelect_FG";
    o.itemLayer = "Shelf_FG";
    o.fadeLayer = "PlayerInfo";
    o.backButton = true;
    o.showEmpty = false;
    // The chooser's back step is in force from its first moment on the
    // popup stack, not only once its tiles are in.
    ItemSelect::back = [] { return closeSelectMenu(); };
    s.chooserBusy = true;
    auto chooser = co_await ItemSelect::show(s.root, 40, true, o);
    // Returns without clearing `chooserBusy`: `hide` has cleared it already, and a newer visit may
    // have set it for itself.
    if (!shown(visit)) co_return;
    s.chooserBusy = false;
    s.chooser = chooser;
    eng::debugLog("FuseMenu.openSelectMenu finish");
}

Task<> closeSelectMenu() {
    eng::debugLog("FuseMenu.closeSelectMenu");
    State& s = state();
    if (!s.chooser || s.chooserBusy) co_return;
    eng::debugLog("FuseMenu.closeSelectMenu 1");
    const int visit = s.visit;
    // `chooser` stays set during the wait; busy with a chooser is how `hide` tells a close under
    // way from an opening.
    s.chooserBusy = true;
    co_await ItemSelect::hideList();
    // Left meanwhile: the forge's hide has taken the chooser.
    if (!shown(visit)) co_return;
    s.chooserBusy = false;
    showSelect();
    s.chooser = nullptr;
    // Runs on its own, so `placeSelection` and the back step need not wait for the rest. The list
    // is hidden by now, hence false.
    eng::RunIndyCoroutine(ItemSelect::hide(false));
}

void refreshSelectMenu() {
    if (state().chooser) eng::RunIndyCoroutine(ItemSelect::refresh());
}

void hideSelect() {
    State& s = state();
    if (s.selectHidden || !s.panel.alive()) return;
    s.selectHidden = true;
    slideTo(s.restY - s.slideOffset);
}

void showSelect() {
    State& s = state();
    // The panel can be gone after a `hide`, and a slide on it would then have nothing to move.
    if (!s.selectHidden || !s.panel.alive()) return;
    s.selectHidden = false;
    slideTo(s.restY);
}

// Reveals one result in stages: the cutscene, then the item's details, then `newItemClosed`, which
// brings back the forge and the back key.
Task<> showNewItem(game::Item item) {
    State& s = state();
    const int visit = s.visit;
    // `fuse` has taken the key already; asking again sets the same flag, and one release undoes
    // both.
    holdBackKey();
    game::sendMenuCommand("BOTTOM_HUD", "hide");
    hideSelect();
    ItemDetails::preload(item);
    game::setMusicVolume(0.1, 1.5);
    Cutscene::Params cp;
    cp.autoClose = true;
    auto cutscene = co_await Cutscene::New(kAnimFile, "fuse", "ItemDetails", 25, cp);
    game::playSfx("audio/sfx/fuse.wav");
    cutscene->onClose = [visit, item]() -> Task<> {
        // After a `hide` the `ref` is null, so the slots are emptied only while the same visit is
        // on screen. The details open either way.
        if (shown(visit)) {
            state().ref->setItemA({});
            state().ref->setItemB({});
        }
        ItemDetails::New(item, true);
        ItemDetails::onClose = [visit]() { return newItemClosed(visit); };
        co_return;
    };
}

}  // namespace FuseMenu
