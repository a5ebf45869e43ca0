/*
 * Builds a modal popup around an item panel in one pass: the panel is made first, because its
 * height decides the scrolling, the button rows and the frame. A single state per world holds the
 * scene objects and flags, so opening, closing and taking down act on the same popup. Its lock
 * turns away a second close, and its generation count tells a suspended close that the popup was
 * taken down meanwhile. A close awaits `onStartClose`, slides the pane out, releases the objects,
 * and only then queues the equipment update and calls `onClose`.
 */
#include "armory/ItemInfoPopup.h"

#include <utility>

#include "armory/ItemDetails.h"
#include "armory/ItemInfo.h"
#include "native/Game.h"
#include "native/GameBoot.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/GenericPopup.h"
#include "ui/Globals.h"
#include "ui/PopupHelper.h"
#include "ui/ScrollBar.h"

using eng::Task;

namespace ItemInfoPopup {

eng::Callback<> onStartClose;
eng::Callback<> onClose;

namespace {

constexpr const char* kSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr const char* kClick = "audio/sfx/menu_click_01.wav";
constexpr double kWidth = 585;

struct State {
    eng::GameObject root, pane, clip, swiper, scrollPane;
    // Held while `New` builds and while a close is under way; `hide` returns at once when it is
    // set.
    bool closeLock = false;
    // Set by the favourite handlers and read by `hide` after the release, which therefore leaves
    // it alone; `New` clears it.
    bool sendUpdate = false;
    /// The entrance switched the back key off and has not yet switched it on.
    bool entering = false;
    /// Counts the popups taken down, so that a close under way when its
    /// popup went leaves what follows alone.
    unsigned generation = 0;
    // The full-screen zone behind the pane. Kept so that `hide` can raise it for the exit.
    std::shared_ptr<Button> disablerButton;
    std::shared_ptr<ItemInfo> panel;
    /// The full view the popup's view button opened.
    std::weak_ptr<ItemDetails::Record> view;
};
// The two callbacks are namespace variables, not part of the per-world state, so a world reset has
// to clear them by hand. The static initialiser registers that hook once, at the first call.
State& state() {
    static const bool hooked = (eng::onWorldReset([] {
                                    onStartClose = nullptr;
                                    onClose = nullptr;
                                }),
                                true);
    (void)hooked;
    return eng::worldState<State>();
}

eng::Callback<> clicks() {
    return []() -> Task<> {
        game::playSfx(kClick);
        co_return;
    };
}

// The pressed frame is the normal frame's name with "_over" added, as in
// "btn_confirmation_green_over".
std::shared_ptr<Button> greenButton(const std::string& layer, double p, eng::GameObject parent,
                                    double x, double y, bool red = false) {
    const std::string up = red ? "btn_confirmation_red" : "btn_confirmation_green";
    auto b = Button::New(kSheet, up, up + "_over", layer, p, parent, x, y);
    b->onTouchDown = clicks();
    return b;
}

void setCaption(Button& b, const std::string& key) {
    b.setText(LOC(key), game::getTextFont());
}

// Runs on the root and puts the popup on the stack only once the slide has ended. `entering` is
// cleared together with switching the back key on, so that `release` does not switch it on a
// second time.
Task<> entrance(eng::GameObject root, eng::Action slide) {
    co_await ActionHelper::waitForAction(slide);
    g_RegisterPopup(root, []() -> Task<> { co_await hide(); });
    state().entering = false;
    game::enableBackButton(true);
}

/// Destroys the popup's objects (the root last) and takes it off the popup
/// stack. A popup gone before its entrance ended switches the back key on
/// again, which that entrance, going with the root, no longer does.
void release(State& s) {
    eng::World w = eng::GetGameWorld();
    for (eng::GameObject o : {s.scrollPane, s.clip, s.swiper, s.pane}) w.destroyGameObject(o);
    g_UnregisterPopup(s.root);
    w.destroyGameObject(s.root);
    s.root = s.pane = s.clip = s.swiper = s.scrollPane = {};
    s.panel.reset();
    s.disablerButton.reset();
    s.closeLock = false;
    if (std::exchange(s.entering, false)) game::enableBackButton(true);
}

}  // namespace

// Goes by the tag that `New` puts on the root, not by the state.
bool isOpen() {
    return eng::GetGameWorld().getObjectByTag("ItemInfoPopup").alive();
}

std::shared_ptr<Record> New(game::Item item, std::string, double priority, Options options) {
    auto rec = std::make_shared<Record>();
    if (isOpen()) return rec;
    State& s = state();
    game::enableBackButton(false);
    s.entering = true;
    // Keeps any `hide` out until the popup is complete; opened again at the end of `New`.
    s.closeLock = true;
    s.disablerButton.reset();
    onStartClose = nullptr;
    onClose = nullptr;
    s.sendUpdate = false;
    // Three layers from back to front: frame and dimmer, the clipped panel, then the buttons and
    // scroll bar. Within a layer the lower priority value lies in front: buttons at p - 3, frame
    // at p - 1, dimmer at p.
    const std::string back = options.frontmost ? "PopupsBackground" : "MidPopUps";
    const std::string clipped = options.frontmost ? "PopupsClipping" : "MidPopUps_FG";
    const std::string front = options.frontmost ? "Popups" : "Foreground";
    const double p = priority;
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    eng::World w = eng::GetGameWorld();
    const int id = item.getID();

    s.root = w.createGameObject();
    s.root.setTag("ItemInfoPopup");
    if (options.parent) {
        s.root.setParent(options.parent);
        s.root.setPos(0, sh / 2);
    } else {
        s.root.setPos(sw / 2, sh / 2);
    }
    g_KeepWithObject(s.root, rec);
    s.pane = w.createGameObject();
    s.pane.setTag("popupObj");
    s.pane.setParent(s.root);

    ItemInfo::Options panelOptions;
    panelOptions.itemView = options.itemView;
    s.panel = ItemInfo::New(item, s.pane, clipped, p, panelOptions);
    auto panel = s.panel;

    // Sizes.
    const double B = options.itemView ? 0 : 75;
    // B is the room for the favourite and view buttons under the panel, H the content height and M
    // the most it may be. With a screen 1000 high, no `maxSize`, an equip button and a panel of
    // 900, H is 975 and M is 870 - 70 = 800, so the popup scrolls with H = 800 and a visible band
    // A of 725.
    double H = panel->height + B;
    // With `maxSize` the content's lower edge is held that far below the centre. At the full M its
    // upper edge then lies 10 below the top of the screen.
    double M = options.maxSize > 0 ? sh / 2 + options.maxSize - 10 : sh - 130;
    std::string equipText;
    if (options.changeItem) {
        equipText = "CHANGE";
    } else if (!item.isMaterial() && !item.isAltarItem()) {
        // An equipped weapon gets no text and so no button: it cannot be taken off here. Materials
        // and altar items get none either, unless the opener asked for a change.
        if (!item.getEquippedStatus()) {
            equipText = "EQUIP";
        } else if (!item.isWeapon()) {
            equipText = "UNEQUIP";
        }
    }
    // Reserves the equip row before the height is capped; the same 70 is added back to H once that
    // button is placed.
    if (!equipText.empty()) M -= 70;
    rec->scrolls = H > M;
    if (rec->scrolls) H = M;
    const double A = H - B;

    // The clipped, scrolled band.
    eng::ClipObject clip = w.createGameObject("ClipObject").CastToClipObject();
    s.clip = clip;
    clip.setTag("IIPClipObject");
    clip.setParent(s.pane);
    clip.setPos(0, 6 + A / 2);
    clip.setClipping(clipped, sw, A);
    eng::SwipeObject swiper = w.createGameObject("SwipeObject").CastToSwipeObject();
    s.swiper = swiper;
    swiper.setTag("IIPswiper");
    swiper.setParent(s.pane);
    swiper.setDirection(eng::SwipeDirection::Vertical);
    // The swiper exists even when everything fits, so the panel always hangs in the same
    // hierarchy; it is merely disabled then.
    swiper.setMode(rec->scrolls ? eng::SwipeMode::Free : eng::SwipeMode::Disabled);
    swiper.setSteps(15);
    auto swipeZone = Button::zone(front, 5, s.pane, 0, A / 2, kWidth, A);
    swiper.listenTo(swipeZone->gameobject);
    s.scrollPane = w.createGameObject();
    s.scrollPane.setTag("paneObj");
    s.scrollPane.setParent(swiper);
    // The panel was built under the pane, since its height was needed before the band could be
    // sized. From here it moves with the swiper.
    panel->gameobject.setParent(s.scrollPane);
    swiper.setScrollSize(panel->height - B + 55);
    swiper.setWindowSize(A - 55);

    if (rec->scrolls) {
        ScrollBarOptions so;
        so.parent = s.pane;
        so.x = 277.5;
        so.y = 25;
        so.h = H;
        so.layer = front;
        so.priority = p - 2;
        auto bar = ScrollBar::New(so);
        // The handle takes the visible share of the track: with A = 725 and a panel of 900, 650 *
        // 725 / 900 is about 524.
        bar->setHandleHeight((A - 75) / (panel->height / A));
        bar->setSwiper(swiper);
        eng::Sprite fade = s.pane.addSprite("gfx/gradient");
        fade.setFlipY(true);
        fade.setAnchor(0.5, 1);
        fade.setPos(0, H - B + 7);
        fade.SetLayerByName(front);
        fade.SetPriority(p - 2);
    }

    // The record owns the buttons and the buttons own their handlers, so a strong pointer in a
    // handler would keep the record alive for good.
    std::weak_ptr<Record> weak = rec;
    if (!options.itemView) {
        const bool favourite = game::itemIsFavorite(id);
        rec->favButton = greenButton(front, p - 3, s.pane, -107, H - 40);
        setCaption(*rec->favButton, favourite ? "ITEM_UNFAVORITE" : "ITEM_FAVORITE");
        rec->favButton->setTag(favourite ? "ITEM_INFO_UNFAVORITE" : "ITEM_INFO_FAVORITE");
        rec->favButton->onTouchUp = [weak, id](bool) -> Task<> {
            auto r = weak.lock();
            auto pnl = state().panel;
            if (!r || !pnl) co_return;
            // Asked afresh at each tap, because the fuse warning below can also remove the
            // favourite while the popup is open.
            if (game::itemIsFavorite(id)) {
                pnl->unfav();
                setCaption(*r->favButton, "ITEM_FAVORITE");
            } else {
                pnl->fav();
                setCaption(*r->favButton, "ITEM_UNFAVORITE");
            }
            state().sendUpdate = true;
        };
        rec->viewButton = greenButton(front, p - 3, s.pane, 107, H - 40);
        setCaption(*rec->viewButton, "VIEW");
        rec->viewButton->setTag("ITEM_INFO_VIEW");
        rec->viewButton->onTouchUp = [id](bool) -> Task<> {
            auto view = ItemDetails::New(id, false);
            // Remembered only if it really is the current view, so that `takeDown` closes no view
            // this button did not open.
            if (view == ItemDetails::current()) state().view = view;
            co_return;
        };

        if (!equipText.empty()) {
            const bool equipped = item.getEquippedStatus();
            // A worn item counts as usable whatever `canEquip` says, so it can always be taken
            // off.
            const bool usable = game::canEquip(item) || equipped;
            const bool green = usable || options.changeItem;
            rec->equipButton = greenButton(front, p - 3, s.pane, 0, H + 30, !green);
            setCaption(*rec->equipButton, equipText);
            rec->equipButton->setTag(!green     ? "ITEM_INFO_EQUIP_RED"
                                     : equipped ? "ITEM_INFO_UNEQUIP"
                                                : "ITEM_INFO_EQUIP");
            const bool change = options.changeItem;
            rec->equipButton->onTouchUp = [weak, id, change, usable, equipped](bool) -> Task<> {
                if (change) {
                    // The callback and the close each run in a task of their own; neither waits
                    // for the other, and this handler waits for neither.
                    if (auto r = weak.lock(); r && r->onChange)
                        eng::RunIndyCoroutine(eng::call(r->onChange));
                    eng::RunIndyCoroutine(hide());
                } else if (usable) {
                    if (equipped) {
                        game::unequipItem(id);
                    } else {
                        game::equipItem(id);
                    }
                    co_await hide();
                } else {
                    // The red button only explains the refusal; the popup stays open.
                    game::sendMenuCommand("POPUP", LOC("MAX_LOOT_POINTS"));
                }
            };
            // Moves the reinforce button below the equip row: with H = 800 the equip button sits
            // at 830 and the reinforce button at 908, against 838 without an equip row.
            H += 70;
        }

        if (options.reinforce) {
            const bool maxed = item.isMaxLevel();
            const std::string idText = std::to_string(id);
            // Only an item at its top level can be disabled, and only if both fusion lookups come
            // back empty.
            const bool disabled = maxed && game::getItems("ITEM_FUSE_COMPONENT", idText).empty() &&
                                  game::getItems("FUSE_ITEM_COMPONENT", idText).empty();
            std::string up = maxed ? "btn_item_fuse" : "btn_item_reinforce";
            std::string down = up + "_over";
            if (disabled) up = down = "btn_item_reinforce_disabled";
            auto b = Button::New(kSheet, up, down, front, p - 3, s.pane, 0, H + 38);
            rec->reinforceButton = b;
            b->onTouchDown = clicks();
            b->setText(LOC(maxed ? "MENU_FUSE" : "MENU_REINFORCE"),
                       disabled ? game::getSilverTextFont() : game::getTextFont(), 0.5, 0, 5);
            b->setTag("BUTTON_REINFORCE");
            b->resize(b->getWidth() - 100, b->getHeight());
            b->onTouchUp = [weak, id, maxed, disabled](bool) -> Task<> {
                if (disabled) co_return;
                // A favourite is not fused. The cancel button of this warning removes the
                // favourite, and fusing then takes another tap.
                if (maxed && game::itemIsFavorite(id)) {
                    GenericPopup::Params gp;
                    gp.confirm = "OK";
                    gp.cancel = "ITEM_UNFAVORITE";
                    auto popup =
                        co_await GenericPopup::New(LOC("CANT_FUSE_FAV"), "Popups", 10, {}, gp);
                    popup->onCancel = [weak]() -> Task<> {
                        auto pnl = state().panel;
                        if (pnl) pnl->unfav();
                        if (auto r = weak.lock(); r && r->favButton)
                            setCaption(*r->favButton, "ITEM_FAVORITE");
                        state().sendUpdate = true;
                        co_return;
                    };
                } else if (maxed) {
                    // The menu commands go out only after `hide` has returned, so the menu does
                    // not change during the exit slide.
                    co_await hide();
                    game::sendMenuCommand("PARAM", "FUSE_ID=" + std::to_string(id));
                    game::sendMenuCommand("GOTOMENU", "Fuse");
                } else {
                    co_await hide();
                    game::receiver().Send(
                        eng::Message(eng::MsgType::OpenReinforcePopup).set("id", id));
                }
            };
        }
    }
    rec->height = H;

    // Frame, zones and dimmer.
    rec->bgSprite =
        s.pane.addNineSlice("gfx/menu/nine_slice_items", kWidth, H + 70, 75, 75, 25, 25);
    // The frame reaches from y = -30 to H + 40, overlapping the content at both ends.
    rec->bgSprite.setPos(0, -30 + (H + 70) / 2);
    rec->bgSprite.SetLayerByName(back);
    rec->bgSprite.SetPriority(p - 1);
    // Lies over the frame's area in front of the disabler, so that a tap between the buttons does
    // not close the popup.
    Button::zone(back, p - 2, s.pane, 0, H / 2, kWidth, H);
    s.disablerButton = Button::zone(back, p, s.root, 0, 0, sw, sh, false, "BACKGROUND_DISABLER");
    s.disablerButton->onTouchUp = [](bool) -> Task<> { co_await hide(); };
    eng::Sprite dim = s.root.addSprite("gfx/black");
    // The larger of the two ratios covers the screen both ways; the floor of 1 avoids dividing by
    // zero for an image without size.
    dim.setScale(std::max(sw / std::max(dim.width(), 1.0), sh / std::max(dim.height(), 1.0)));
    dim.setColour({1, 1, 1, 150.0 / 255});
    dim.SetLayerByName(back);
    dim.SetPriority(p);

    // Placement.
    double top = -H / 2;
    // Lifts the pane until its content ends at `maxSize`: with H = 800 and `maxSize` = 300, top
    // goes from -400 to -500 and the lower edge to 300.
    if (options.maxSize > 0 && options.maxSize < H / 2) top -= H / 2 - options.maxSize;
    s.pane.setPos(0, top);

    // Entrance.
    s.root.setAlpha(0);
    // Starts one screen width to the left; the slide by the same width ends at x = 0.
    s.pane.setPos(s.pane.x() - sw, top);
    s.root.moveAlpha(1, 0.4 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
    eng::Action slide = s.pane.movePosition(sw, 0, 0.4 * gTransitionSpeed, sys::Quadratic_EASEOUT);
    slide.start();
    game::playSfx("audio/sfx/menu_slide_in.wav");
    s.root.addCoroutine(entrance(s.root, slide));

    game::tutorialSignal("ITEM_INFO_START");
    // From here a tap beside the frame can close the popup even before its entrance has ended;
    // `release` then restores the back key.
    s.closeLock = false;
    return rec;
}

void takeDown() {
    State& s = state();
    if (!s.root.alive()) return;
    // The view may have been closed or replaced since, so it is taken down only if it is still the
    // current one.
    if (auto view = s.view.lock(); view && view == ItemDetails::current()) ItemDetails::takeDown();
    s.view.reset();
    release(s);
    // Makes a `hide` suspended in one of its waits return without touching the state, which may by
    // then belong to a newer popup.
    ++s.generation;
    onStartClose = nullptr;
    onClose = nullptr;
}

// After each wait up to the release the generation is compared with the one at the start. The
// state is read anew after the waits.
Task<> hide() {
    State& s = state();
    if (s.closeLock) co_return;
    if (s.root.alive()) {
        const unsigned generation = s.generation;
        s.closeLock = true;
        // A tap on the raised zone calls `hide` again, which the lock turns away.
        if (s.disablerButton) {
            s.disablerButton->setLayer("Foreground");
            s.disablerButton->setPriority(1);
        }
        if (onStartClose) {
            // The local copy keeps the callback alive through the wait, even if `takeDown` clears
            // the global meanwhile.
            eng::Callback<> cb = std::move(onStartClose);
            onStartClose = nullptr;
            co_await eng::call(cb);
            if (state().generation != generation) co_return;
        }
        const double sw = sys::screenWidth();
        // A copy, because `takeDown` empties the handle in the state while the slide is awaited.
        eng::GameObject root = state().root;
        root.moveAlpha(0, 0.3 * gTransitionSpeed, sys::Quadratic_EASEIN).start();
        eng::Action slide =
            state().pane.movePosition(sw, 0, 0.3 * gTransitionSpeed, sys::Quadratic_EASEIN);
        slide.start();
        game::playSfx("audio/sfx/menu_slide_out.wav");
        co_await ActionHelper::waitForActionOrGone(slide, root);
        // Taken down meanwhile: nothing of it is left, and the state may
        // already be a newer popup's.
        if (state().generation != generation) co_return;
        release(state());
    }
    if (state().sendUpdate) {
        game::receiver().Queue(eng::Message(eng::MsgType::EquipmentUpdate).set("refresh", false));
    }
    if (onClose) {
        // Cleared before the call, not after it: the callback may open the next popup and set
        // `onClose` for that one.
        eng::Callback<> cb = std::move(onClose);
        onClose = nullptr;
        co_await eng::call(cb);
    }
}

}  // namespace ItemInfoPopup
