/*
 * Runs the hero reveal as one per-world State whose root is shared by preload and New. New starts
 * the music dip, a one-second timer and the background, then waits for the card, while titleStep
 * runs on its own from the timer and meets the card later. Taps count only after titleStep sets
 * finishedLoading; they then continue the card or call hide. hide fades to black, where takeDown
 * clears the state and onClose runs.
 */
#include "market/AvatarDetails.h"

#include <algorithm>
#include <array>

#include "market/Avatar.h"
#include "market/AvatarPopup.h"
#include "native/Game.h"
#include "native/GameBoot.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/GradientShader.h"
#include "ui/PopupHelper.h"
#include "ui/ResourceHelper.h"
#include "ui/Transition.h"

using eng::Task;

namespace AvatarDetails {

eng::Callback<> onClose;

namespace {

constexpr const char* kReveal = "xml_bin/anim_reveal_avatar.bin";
constexpr const char* kTitles = "xml_bin/anim_reveal_text.bin";
constexpr const char* kLayer = "ItemDetails";

std::string rarityName(int rarity) {
    static constexpr std::array<const char*, 6> names = {"common",   "rare",      "fabled",
                                                         "mythical", "legendary", "ultimate"};
    // Out-of-range values go to the nearest end: -1 gives "common" and 9 gives "ultimate".
    return names[std::size_t(std::clamp(rarity, 0, 5))];
}

struct State {
    std::shared_ptr<Record> record;
    eng::GameObject root, bottomObj, popupObj, detailsObj;
    bool closing = false;
};
State& st() {
    // The static initialiser registers the reset hook once, on the first call. The hook is needed
    // because onClose is a plain global and, unlike State, does not belong to a world.
    static const bool hooked = (eng::onWorldReset([] { onClose = nullptr; }), true);
    (void)hooked;
    return eng::worldState<State>();
}

eng::GameObject ensureRoot() {
    State& s = st();
    // A living root is reused, so what preload put on it is still there when New builds the
    // reveal.
    if (s.root.alive()) return s.root;
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    eng::World world = eng::GetGameWorld();
    s.root = world.createGameObject();
    s.root.setTag("AvatarDetails");
    s.bottomObj = world.createGameObject();
    s.bottomObj.setTag("AvatarDetailsbottomObj");
    s.bottomObj.setParent(s.root);
    s.popupObj = world.createGameObject();
    s.popupObj.setTag("AvatarDetailspopupObj");
    s.popupObj.setParent(s.root);
    s.popupObj.setPos(sw / 2, 0);
    s.detailsObj = world.createGameObject("AEObject");
    s.detailsObj.setTag("AvatarDetailsdetailsObj");
    s.detailsObj.setParent(s.popupObj);
    // The root stays at the origin; popupObj adds half the width and detailsObj half the height,
    // so animations on detailsObj are placed from the screen centre.
    s.detailsObj.setPos(0, sh / 2);
    return s.root;
}

/// The rarity title; the card's line shows at its marker, and from then on
/// taps act. The card is usually built long before; if not, the line waits for it.
Task<> titleStep(std::weak_ptr<Record> weak, int rarity) {
    auto r = weak.lock();
    if (!r || !r->gameobject.alive()) co_return;
    const double sh = sys::screenHeight();
    r->textAnim = st().detailsObj.addAEAnim(kTitles, rarityName(rarity));
    r->textAnim.setPos(0, 340);
    r->textAnim.SetLayerByName(kLayer);
    r->textAnim.SetPriority(20);
    r->textAnim.play(rarityName(rarity));
    (void)sh;
    eng::AEAnim title = r->textAnim;
    // Drops the strong reference before the long wait, so the title does not keep a finished
    // reveal's record alive. The copied animation handle is all the wait needs.
    r.reset();
    co_await ActionHelper::waitForMarker(title, "PLAY_ANIM_NEWHERO");
    while (true) {
        auto now = weak.lock();
        if (!now || !now->gameobject.alive()) co_return;
        if (now->popup) break;
        // Looks again on each engine update until New has stored the card, or leaves when the
        // reveal is gone.
        co_await eng::waitFor(game::engineReceiver(), eng::MsgType::Update);
    }
    auto card = weak.lock()->popup;
    co_await card->showDialog();
    // Set only once showDialog has finished; until then the zone takes taps but does nothing with
    // them.
    if (auto now = weak.lock()) now->finishedLoading = true;
}

/// Everything of the reveal goes, and it leaves the popup stack.
void takeDown() {
    State& now = st();
    g_UnregisterPopup(now.root);
    eng::World world = eng::GetGameWorld();
    // Children go before their parents, and the root last.
    for (eng::GameObject o : {now.bottomObj, now.detailsObj, now.popupObj, now.root})
        world.destroyGameObject(o);
    // The cleared handles make the next ensureRoot build a fresh set of objects.
    now.root = now.bottomObj = now.popupObj = now.detailsObj = {};
    now.record.reset();
    now.closing = false;
}

/// Takes a half-built reveal down when the task building it ends before its
/// card is there (its caller's object went): its full-screen zone would
/// otherwise swallow every tap for good.
struct HalfBuilt {
    std::weak_ptr<Record> record;
    bool armed = true;
    ~HalfBuilt() {
        if (!armed) return;
        auto r = record.lock();
        // By now the state may hold a newer reveal, which this guard must leave alone.
        if (!r || st().record != r) return;
        game::setMusicVolume(1, 1);
        takeDown();
    }
};

}  // namespace

Task<> preload(game::AvatarRecord hero) {
    eng::GameObject root = ensureRoot();
    std::vector<eng::Drawable> copies;
    const std::string type = DamageTypeString(hero.damage_type);
    // These are the names the reveal builds again: for a burning, rare hero "reveal_burning" and
    // "reveal_avatar" from the first file and "rare" from the second.
    for (const auto& [file, name] : {std::pair<std::string, std::string>{kReveal, "reveal_" + type},
                                     {kReveal, "reveal_avatar"},
                                     {kTitles, rarityName(hero.rarity)}}) {
        eng::AEAnim a = root.addAEAnim(file, name);
        a.setScale(0);
        a.pause();
        a.setVisible(false);
        copies.push_back(a);
    }
    eng::Sprite picture = root.addSprite("gfx/avatars/" + game::getAvatarImageName(hero.id));
    picture.setScale(0);
    picture.setVisible(false);
    copies.push_back(picture);
    co_await g_WaitForResources(std::move(copies));
}

Task<std::shared_ptr<Record>> New(game::AvatarRecord hero, bool newHero, Options options) {
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    State& s = st();
    s.closing = false;
    auto r = std::make_shared<Record>();
    // Stored before the card is awaited, so current already returns the record while its popup is
    // still empty.
    s.record = r;
    r->gameobject = ensureRoot();
    eng::GameObject root = r->gameobject;
    std::weak_ptr<Record> weak = r;

    // At 30 the zone lies in front of the card at 40 and the background at 50, so it gets the
    // taps; the title at 20 is drawn over it. The root sits at the origin, so the zone needs the
    // screen centre as its position.
    auto zone =
        Button::zone(kLayer, 30, root, sw / 2, sh / 2, sw, sh, false, "ITEM_REVEAL_DISMISS");
    zone->onTouchUp = [weak](bool) -> Task<> {
        auto now = weak.lock();
        if (!now || !now->popup || !now->finishedLoading) co_return;
        if (now->popup->isDone) {
            hide();
        } else {
            auto card = now->popup;
            co_await card->continue_();
        }
    };
    game::setMusicVolume(0.35, 1.5);
    // The second starts before the card is built, so the title can begin first; titleStep waits
    // for the card if it does.
    eng::Action timer = root.wait(1);
    timer.start();
    ActionHelper::onObjActionComplete(root, timer, [weak, rarity = hero.rarity]() -> Task<> {
        eng::RunIndyCoroutine(titleStep(weak, rarity));
        co_return;
    });

    const std::string type = DamageTypeString(hero.damage_type);
    r->animBg = st().detailsObj.addAEAnim(kReveal, "reveal_" + type);
    r->animBg.SetLayerByName(kLayer);
    r->animBg.SetPriority(50);
    r->animBg.play("reveal_" + type, true);
    r->animBg.setAnimShader(GradientShader::getShader("gradient_" + type + "_sky"));

    AvatarPopup::Options card;
    card.bigReveal = true;
    card.parent = root;
    card.newAvatar = newHero;
    card.extra_text = options.extra_text;
    // Armed only across the wait for the card, the one point in New where the coroutine can be
    // dropped half way.
    HalfBuilt guard{r};
    auto popup = co_await AvatarPopup::New(kLayer, 40, hero.id, card);
    guard.armed = false;
    // The reveal may have been taken down or replaced during the wait. The record then comes back
    // without a popup, so callers must check for one.
    if (!root.alive() || st().record != r) co_return r;
    r->popup = popup;
    // A new hero's reveal is registered without a callback; the other kind passes one that hides
    // it.
    if (newHero) {
        g_RegisterPopup(root);
    } else {
        g_RegisterPopup(root, []() -> Task<> {
            hide();
            co_return;
        });
    }
    co_return r;
}

void hide() {
    State& s = st();
    if (!s.root.alive() || s.closing) return;
    // Set before the fade starts, so another tap during it does not start a second transition.
    s.closing = true;
    game::setMusicVolume(1, 1);
    auto t = Transition::New("xml_bin/anim_transitions.bin", "fade_to_black", "fade_from_black",
                             "Tutorial");
    t->onTransIn = []() -> Task<> {
        takeDown();
        // Taken out and cleared before it is called, so a callback that opens another reveal can
        // set a new onClose without losing it. takeDown has run by then, so that reveal starts
        // from an empty state.
        eng::Callback<> cb = std::exchange(onClose, nullptr);
        co_await eng::call(cb);
    };
}

std::shared_ptr<Record> current() {
    // Still returns the record during the closing fade, until takeDown resets it; null after that.
    return st().record;
}

}  // namespace AvatarDetails
