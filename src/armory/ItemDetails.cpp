/*
 * Runs one item presentation through a state shared per world: `New` records it, `detailsStep`
 * builds the animation, panel and sound, `bannerStep` adds the rarity text and marks loading as
 * finished, and `hide` or `takeDown` clears everything. In reveal mode the details come at once
 * and the banner 0.7 s later; in view mode the two steps hang on the opening fade's `onTransIn`
 * and `onTransOut`. Each step first asks `isShown`, since a close can overtake it. The objects,
 * preloaded ones included, sit under one root and go with it.
 */
#include "armory/ItemDetails.h"

#include "armory/InventoryItem.h"
#include "armory/ItemInfo.h"
#include "native/Game.h"
#include "native/GameBoot.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Globals.h"
#include "ui/GradientShader.h"
#include "ui/PopupHelper.h"
#include "ui/Transition.h"
#include "ui/Utils.h"

using eng::Task;

namespace ItemDetails {

eng::Callback<> onClose;

namespace {

constexpr const char* kLayer = "ItemDetails";
constexpr const char* kFrame = "gfx/menu/nine_slice_items";
constexpr const char* kTransitions = "xml_bin/anim_transitions.bin";

// `shown` marks a presentation as present and keeps its record alive. `closing` is true from
// `hide` to the black point, while `shown` is still set. A negative `loopSfx` means that no
// looping sound is held.
struct State {
    eng::GameObject root;
    std::shared_ptr<Record> shown;
    int loopSfx = -1;
    bool closing = false;
    /// Counts the presentations taken down, so that a closing fade under way
    /// then leaves a newer one alone.
    unsigned generation = 0;
};
State& state() {
    // `onClose` is a plain global outside the per-world state, so a world reset has to clear it
    // separately. The static makes the hook register once.
    static const bool hooked = (eng::onWorldReset([] { onClose = nullptr; }), true);
    (void)hooked;
    return eng::worldState<State>();
}

// Rarities outside the table count as common: -1 and 6 both give "common".
std::string rarityName(int rarity) {
    static const char* const names[6] = {"common",   "rare",      "fabled",
                                         "mythical", "legendary", "ultimate"};
    return rarity >= 0 && rarity < 6 ? names[rarity] : names[0];
}

std::string revealFile(const game::Item& item) {
    // An unknown damage type still shows an animation, untinted.
    const std::string word = g_DamageWord(item.getStats().damage_type);
    return "xml_bin/anim_reveal_" + (word.empty() ? std::string("slashing") : word) + ".bin";
}

// Shared by `preload` and `New`: whichever comes first makes the root and the other hangs its
// objects under it. After a close the next caller makes a new one.
eng::GameObject ensureRoot() {
    State& s = state();
    if (!s.root.alive()) {
        s.root = eng::GetGameWorld().createGameObject();
        s.root.setTag("ItemDetails");
        s.root.setPos(0, 0);
    }
    return s.root;
}

template <class D>
D placed(D d, double priority) {
    d.SetLayerByName(kLayer);
    d.SetPriority(priority);
    return d;
}

// False for an older record and for one that is closing, so a late timer, fade or tap does
// nothing.
bool isShown(const std::shared_ptr<Record>& r) {
    const State& s = state();
    return r && s.shown == r && !s.closing;
}

void detailsStep(const std::shared_ptr<Record>& r, const game::Item& item) {
    if (!isShown(r)) return;
    const double sh = sys::screenHeight();
    r->anim = placed(r->popupObj.addAEAnim(revealFile(item), r->reveal ? "reveal" : "info"), 100);
    r->anim.setPos(0, sh / 2);
    r->anim.play(r->reveal ? "reveal" : "info");
    const std::string picture = item.getFullSpriteName(true);
    r->anim.remap("item", picture, false);
    r->anim.remap("item_2", picture, true);
    // The ramp tints the backdrop only, never the item's picture.
    const std::string word = g_DamageWord(item.getStats().damage_type);
    if (!word.empty())
        r->anim.setAnimShader(GradientShader::getShader("gradient_" + word + "_sky"), "background");

    ItemInfo::Options o;
    o.itemView = true;
    r->panel = ItemInfo::New(item, r->detailsObj, kLayer, 50, o);
    const double h = r->panel->height;
    // With a screen height of 1000 and a panel of 400, the panel's top rests at 300 and `slide`
    // becomes 720. `close` then shifts it to 1020, and `open` brings it back up by the same 720.
    const double top = sh / 2 - h / 2;
    r->detailsObj.setPos(0, top);
    r->bgSprite = placed(r->detailsObj.addNineSlice(kFrame, 585, h + 70, 75, 75, 25, 25), 49);
    // The frame reaches 35 beyond the panel at top and bottom: for a height of 400 it is 470 tall
    // and centred at 200.
    r->bgSprite.setPos(0, -35 + (h + 70) / 2);
    r->slide = sh + 20 - top;
    // Needs the resting position and `slide` set first, because it shifts the panel from where it
    // stands.
    r->close();

    if (r->reveal) {
        game::playSfx("audio/sfx/item_reveal_" + Utils::FillText("%02d", {item.getRarity()}) +
                      ".wav");
    }
    State& s = state();
    // One loop at a time; its handle is kept so that `hide` and `takeDown` can stop it.
    if (s.loopSfx < 0) s.loopSfx = game::playSfxRef("audio/sfx/chest_new_reveal.wav", 1, true);
    game::setMusicVolume(0.2, 1.5);
}

void bannerStep(const std::shared_ptr<Record>& r, int rarity) {
    if (!isShown(r)) return;
    if (r->reveal) {
        r->textAnim =
            placed(r->popupObj.addAEAnim("xml_bin/anim_reveal_text.bin", rarityName(rarity)), 80);
        r->textAnim.setPos(0, sys::screenHeight() / 2);
        r->textAnim.play(rarityName(rarity));
    }
    // In reveal mode a tap is ignored until this is set, so the view cannot be dismissed before
    // its banner.
    r->finishedLoading = true;
}

}  // namespace

// Moves relative to the current place, so it has to follow a `close`, whose shift it undoes.
Task<> Record::open() {
    game::playSfx("audio/sfx/menu_slide_in.wav");
    eng::Action up =
        detailsObj.movePosition(0, -slide, 0.6 * gTransitionSpeed, sys::Quadratic_EASEOUT);
    up.start();
    co_await ActionHelper::waitForAction(up);
    hasBeenOpened = true;
}

void Record::close() {
    detailsObj.setPos(detailsObj.x(), detailsObj.y() + slide);
}

// The holder is hidden and scaled to zero, so nothing shows while the images load. The frame's
// height of 100 is arbitrary, as only its image matters here. The holder goes when the root is
// destroyed, so a preload made during a presentation is lost at that one's close.
void preload(game::Item item) {
    if (item.isNull()) return;
    eng::GameObject root = ensureRoot();
    eng::GameObject hold = eng::GetGameWorld().createGameObject();
    hold.setTag("ItemDetailsPreload");
    hold.setParent(root);
    hold.setScale(0);
    hold.setVisible(false);
    for (eng::AEAnim a :
         {hold.addAEAnim(revealFile(item), "reveal"),
          hold.addAEAnim("xml_bin/anim_reveal_text.bin", rarityName(item.getRarity()))}) {
        a.SetLayerByName(kLayer);
        a.pause();
    }
    placed(hold.addSprite(item.getFullSpriteName(true)), 100);
    placed(hold.addNineSlice(kFrame, 585, 100, 75, 75, 25, 25), 49);
}

std::shared_ptr<Record> New(game::Item item, bool reveal) {
    State& s = state();
    // While one is shown, and during its closing fade up to the black point, the caller gets a
    // blank record instead of null: its objects are empty, and `current` still gives the other
    // one.
    if (s.shown) return std::make_shared<Record>();
    auto r = std::make_shared<Record>();
    r->reveal = reveal;
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    eng::World w = eng::GetGameWorld();
    r->gameobject = ensureRoot();
    s.shown = r;
    s.closing = false;
    r->popupObj = w.createGameObject();
    r->popupObj.setTag("ItemDetailspopupObj");
    r->popupObj.setParent(r->gameobject);
    r->popupObj.setPos(sw / 2, 0);
    r->detailsObj = w.createGameObject();
    r->detailsObj.setTag("ItemDetailsdetailsObj");
    r->detailsObj.setParent(r->popupObj);

    r->disablerButton = Button::zone(kLayer, 30, r->gameobject, sw / 2, sh / 2, sw, sh, false,
                                     "ITEM_REVEAL_DISMISS");
    std::weak_ptr<Record> weak = r;
    r->disablerButton->onTouchUp = [weak](bool) -> Task<> {
        auto self = weak.lock();
        if (!self || !isShown(self)) co_return;
        // View mode closes at the first tap. Reveal mode goes by stage: ignored before the banner,
        // then the panel slides up, then a tap closes.
        if (!self->reveal) {
            hide();
        } else if (!self->finishedLoading) {
            co_return;
        } else if (!self->hasBeenOpened) {
            co_await self->open();
        } else {
            hide();
        }
    };

    const int rarity = item.getRarity();
    if (reveal) {
        detailsStep(r, item);
        eng::Action timer = r->gameobject.wait(0.7);
        timer.start();
        ActionHelper::onObjActionComplete(r->gameobject, timer, [weak, rarity]() -> Task<> {
            if (auto self = weak.lock()) bannerStep(self, rarity);
            co_return;
        });
        g_RegisterPopup(r->gameobject);
    } else {
        auto fade = Transition::New(kTransitions, "fade_to_black", "fade_from_black", "Tutorial");
        // The details are built while the screen is black, so the switch to them is not seen.
        fade->onTransIn = [weak, item]() -> Task<> {
            if (auto self = weak.lock()) detailsStep(self, item);
            co_return;
        };
        fade->onTransOut = [weak, rarity]() -> Task<> {
            if (auto self = weak.lock()) bannerStep(self, rarity);
            co_return;
        };
        // Registered after the fade, so above it: the back key reaches the
        // view while the opening fade runs, and the details step then never runs.
        g_RegisterPopup(r->gameobject, []() -> Task<> {
            hide();
            co_return;
        });
    }
    return r;
}

std::shared_ptr<Record> New(int itemId, bool reveal) {
    return New(game::Item(itemId), reveal);
}

void takeDown() {
    State& s = state();
    if (!s.shown) return;
    game::setMusicVolume(1, 1);
    if (s.loopSfx >= 0) {
        game::stopSfxRef(s.loopSfx);
        s.loopSfx = -1;
    }
    // The popup stack is told of the view by its root, so this comes before the root is destroyed
    // and its handle cleared.
    g_UnregisterPopup(s.root);
    eng::GetGameWorld().destroyGameObject(s.root);
    s.root = {};
    s.shown.reset();
    s.closing = false;
    // A `hide` begun at generation 4 finds 5 at its black point and returns, even if `New` has
    // started another presentation by then.
    ++s.generation;
    onClose = nullptr;
}

void hide() {
    State& s = state();
    if (!s.shown || s.closing) return;
    // Shuts out pending steps, taps and a second `hide` at once, while the objects stay on screen
    // until the fade is black.
    s.closing = true;
    game::setMusicVolume(1, 1);
    if (s.loopSfx >= 0) {
        game::stopSfxRef(s.loopSfx);
        s.loopSfx = -1;
    }
    auto fade = Transition::New(kTransitions, "fade_to_black", "fade_from_black", "Tutorial");
    const unsigned generation = s.generation;
    fade->onTransIn = [generation]() -> Task<> {
        State& st = state();
        // Taken down meanwhile: that was its close.
        if (st.generation != generation) co_return;
        g_UnregisterPopup(st.root);
        eng::GetGameWorld().destroyGameObject(st.root);
        st.root = {};
        st.shown.reset();
        st.closing = false;
        // The state is cleared and the callback moved out before the call, because the callback
        // may call `New` and set an `onClose` of its own, which clearing afterwards would erase.
        eng::Callback<> cb = std::move(onClose);
        onClose = nullptr;
        co_await eng::call(cb);
    };
}

std::shared_ptr<Record> current() {
    return state().shown;
}

}  // namespace ItemDetails
