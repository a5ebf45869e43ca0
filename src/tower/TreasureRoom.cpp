/*
 * Runs the vault from one shared State: show rebuilds it, counts the keys of each kind and fills
 * the slots with chests. A tap goes from a chest's touch zone to chestTapped, which spends a key
 * and calls open; the chest's input task hears the opening end and calls chestRevealed, which
 * frees the room for the next tap and ends in finalKeyCheck. That leaves the choice to the player,
 * has autoStep tap another chest, or asks for the closing popup. The room can be destroyed or
 * rebuilt during a wait, which is why chests are held weakly and locked again, and the root is
 * tested, after suspensions.
 */
#include "tower/TreasureRoom.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <utility>

#include "armory/ItemDetails.h"
#include "native/GameMissions.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/GenericPopup.h"
#include "ui/Globals.h"
#include "ui/ResourceHelper.h"
#include "ui/Utils.h"

using eng::GameObject;
using eng::Task;

namespace {
constexpr const char* kVault = "xml_bin/anim_vault_background.bin";
constexpr const char* kVaultHud = "xml_resources/sprite_vault_hud.xml";
constexpr const char* kHudLayer = "TopHudStats";
constexpr const char* kRoomLayer = "GameHud";
constexpr int kParallaxLayers = 6;

struct RowSpec {
    int first, last;  // slots, from 1
    double firstX, stepX, y, scale, priority;
    int layer;  // parallax layer
};
constexpr RowSpec kRows[] = {
    {1, 1, 0, 0, 225, 1, 7, 1},           {2, 9, 435, 335, 225, 1, 9, 1},
    {10, 17, 295, 285, 125, 0.8, 11, 2},  {18, 25, 208, 255, 25, 0.74, 13, 3},
    {26, 33, 169, 210, -75, 0.65, 15, 4},
};
// The outermost chests of the front row, slots 8 and 9, stand 435 + 3 * 335 = 1440 to either side
// of the centre, and scrolling reaches exactly that far.
constexpr double kMaxScrollPos = 435 + 3 * 335;

/// The x of a slot from the vault's centre: by distance from the centre,
/// the right one before the left one.
double slotX(const RowSpec& r, int slot) {
    if (r.first == r.last) return 0;
    const int k = slot - r.first;
    // k / 2 drops the remainder, so slots come in pairs: in the row that starts at slot 10, slot
    // 12 has k = 2 and x = 295 + 285 = 580, and slot 13 has k = 3 and x = -580.
    const double x = r.firstX + (k / 2) * r.stepX;
    return k % 2 == 0 ? x : -x;
}

// count is the number of keys not yet spent. Keys are taken from the back of items, so with three
// items the first chest opened yields items[2]; the icons in anim are used up from the front,
// independently of that.
struct Kind {
    std::vector<int> items;
    int count = 0;
    std::vector<eng::AEAnim> anim;
};

struct State {
    GameObject root, hud, keysObj, autoObj, pane, bg, flicker, fade;
    eng::SwipeObject swiper;
    std::array<GameObject, kParallaxLayers> layers;
    std::map<std::string, Kind> kinds;
    std::vector<std::shared_ptr<TreasureChest>> chests;
    std::shared_ptr<Button> autoButton;
    // Set when a key is spent and cleared once the reveal is over; chestTapped turns taps away in
    // between.
    bool openingChest = false;
    bool autoPick = false;
    bool showingPopup = false;
    bool hadKeys = false;
    // show assigns a fresh State, so the generator restarts from the same constant on each visit
    // and fillSlots receives the same seed: equal key counts give an equal layout.
    std::mt19937 random{20140601};
};
State& state() {
    return eng::worldState<State>();
}

// Gives 1 to 7 by position in kKeyTypes, so "common" gives 6 and kindName looks up KEY_06. A kind
// that is not in the list gives 0.
int kindNumber(const std::string& kind) {
    for (std::size_t i = 0; i < TreasureRoom::kKeyTypes.size(); ++i) {
        if (kind == TreasureRoom::kKeyTypes[i]) return int(i) + 1;
    }
    return 0;
}

std::string kindName(const std::string& kind) {
    char key[16];
    std::snprintf(key, sizeof key, "KEY_%02d", kindNumber(kind));
    return LOC(key);
}

eng::AEAnim vaultAnim(GameObject on, const char* name, double priority) {
    eng::AEAnim a = on.addAEAnim(kVault, name);
    a.SetLayerByName(kRoomLayer);
    a.SetPriority(priority);
    a.play(name, true);
    return a;
}

/// The full-screen reveal of a new item; `onClose` runs once it has closed.
void revealItem(int itemId, eng::Callback<> onClose) {
    ItemDetails::New(game::Item(itemId), true);
    ItemDetails::onClose = std::move(onClose);
}

// Declared early because the calls form a circle: a reveal leads to the key check, that to the
// automatic step, and that to the next tap.
Task<> finalKeyCheck();
Task<> autoStep();
Task<> chestTapped(std::weak_ptr<TreasureChest> weak);

Task<> chestRevealed(std::weak_ptr<TreasureChest> weak) {
    auto chest = weak.lock();
    if (!chest) co_return;
    auto& s = state();
    // The last closed chest of its kind closes again while the kind has keys
    // left, as the one ultimate chest serves each ultimate key in turn: a
    // full vault may hold fewer chests of a kind than its keys.
    bool lastOfKind = true;
    for (auto& c : s.chests) {
        if (c != chest && c->type == chest->type && !c->isOpen) lastOfKind = false;
    }
    // chestTapped has already taken off the key for this opening, so count is what remains. With
    // three ultimate keys the single ultimate chest closes again after the first reveal (2 left)
    // and the second (1 left), and stays open after the third.
    const bool again = lastOfKind && s.kinds[chest->type].count > 0;
    if (chest->isNewItem) {
        // For a new item openingChest stays set until the item's screen is closed, and the key
        // check, and with it the next automatic pick, waits for that too.
        revealItem(chest->item, [weak, again]() -> Task<> {
            if (auto c = weak.lock()) {
                c->anim.play("open");
                if (again) c->close();
            }
            state().openingChest = false;
            co_await finalKeyCheck();
        });
        co_return;
    }
    if (again) chest->close();
    s.openingChest = false;
    co_await finalKeyCheck();
}

// Serves the player's taps and the automatic pick alike. With a key of the chest's kind it spends
// the key and opens the chest; with only other keys left it names the missing one; with none left
// it merely scrolls to the chest.
Task<> chestTapped(std::weak_ptr<TreasureChest> weak) {
    auto& s = state();
    auto chest = weak.lock();
    if (!chest || s.openingChest) co_return;
    // Offset -1440 shows the vault's centre, so a chest at x = 435 is reached at -1440 - 435 =
    // -1875.
    s.swiper.glideTo(-kMaxScrollPos - chest->gameobject.x(), 0.5);
    Kind& kind = s.kinds[chest->type];
    if (kind.count > 0) {
        // The flag and the key are settled before the half-second wait below; a second tap
        // arriving during it could otherwise spend another key.
        s.openingChest = true;
        --kind.count;
        // The icons stand for items the player has found, while count comes from the mission's
        // list for the kind, so the two are not assumed to match.
        if (!kind.anim.empty()) {
            kind.anim.front().play("used_" + chest->type);
            kind.anim.erase(kind.anim.begin());
        }
        game::playSfx("audio/sfx/chest_appear.wav");
        if (kind.count == 0) {
            for (auto& c : s.chests) {
                if (c->type == chest->type) c->canGlow = false;
            }
        }
        // The strong reference is let go for the wait, which lasts as long as the glide above, and
        // the chest is looked up again afterwards.
        GameObject o = chest->gameobject;
        chest.reset();
        co_await ActionHelper::wait(o, 0.5);
        chest = weak.lock();
        if (!chest) co_return;
        game::logFlurryEvent("TREASURE_ROOM_OPEN_CHEST");
        chest->isAuto = s.autoPick;
        // count is already lowered and so is the index of the key just spent: of two keys, count
        // is now 1 and items[1] is opened. open also sets isNewItem, which the next line reads.
        chest->open(kind.items[std::size_t(kind.count)]);
        if (chest->isNewItem) ItemDetails::preload(game::Item(chest->item));
        co_return;
    }
    if (s.showingPopup || TreasureRoom::keysLeft() == 0) co_return;
    // Set before the popup is built, since building it suspends and another tap could get here
    // meanwhile. onClose clears it, or the check below if the popup is no longer live when it is
    // handed over.
    s.showingPopup = true;
    GenericPopup::Params p;
    p.confirm = "OK";
    std::string need = Utils::FillText(LOC("TREASURE_NEED_KEY"), {kindName(chest->type)});
    chest.reset();
    auto notice = co_await GenericPopup::New(std::move(need), "MidPopUps", 50, {}, p);
    if (!notice->live()) {
        state().showingPopup = false;
        co_return;
    }
    notice->onClose = []() -> Task<> {
        state().showingPopup = false;
        co_return;
    };
}

// Decides what follows a reveal; show also calls it once. With keys left it acts only in automatic
// mode. With none, automatic mode asks for the closing popup at once, while a player first closes
// a notice whose onClose sends the same command.
Task<> finalKeyCheck() {
    auto& s = state();
    if (TreasureRoom::keysLeft() > 0) {
        if (s.autoPick) co_await autoStep();
        co_return;
    }
    if (s.autoPick) {
        game::sendMenuCommand("POPUP", "mission_verified");
        co_return;
    }
    // Its own id: a missing-key notice still up must not keep it from opening.
    GenericPopup::Params p;
    p.id = "TREASURE_NO_KEY";
    p.confirm = "OK";
    p.quickDismiss = false;
    auto notice = co_await GenericPopup::New(LOC("TREASURE_NO_KEY"), "MidPopUps", 50, {}, p);
    if (!notice->live()) co_return;
    notice->onClose = []() -> Task<> {
        game::sendMenuCommand("POPUP", "mission_verified");
        co_return;
    };
}

Task<> autoStep() {
    auto& s = state();
    std::vector<std::shared_ptr<TreasureChest>> closed;
    // Stops at the first kind that has both keys and a closed chest, so the draw below is among
    // chests of one kind: with one legendary and five common keys, a legendary chest comes first.
    for (const char* k : TreasureRoom::kKeyTypes) {
        if (s.kinds[k].count <= 0) continue;
        for (auto& c : s.chests) {
            if (c->type == k && !c->isOpen) closed.push_back(c);
        }
        if (!closed.empty()) break;
    }
    if (closed.empty()) co_return;
    std::uniform_int_distribution<std::size_t> pick(0, closed.size() - 1);
    std::weak_ptr<TreasureChest> chest = closed[pick(s.random)];
    closed.clear();
    if (auto c = chest.lock()) co_await eng::call(c->focus);
    GameObject root = s.root;
    // A task of its own, so that the caller, which can be a chest's input task awaiting its
    // reveal, gets back to listening during the delay. Chest and root are passed as parameters
    // because the coroutine keeps those, while captures would die with the temporary lambda.
    eng::RunIndyCoroutine([](std::weak_ptr<TreasureChest> c, GameObject room) -> Task<> {
        co_await ActionHelper::wait(room, 0.5);
        if (room.alive()) co_await chestTapped(c);
    }(chest, root));
}

// Turns automatic mode on for the rest of the visit. If a chest is still opening when the first
// automatic tap arrives, chestTapped ignores that tap, and the opening chest's own reveal carries
// the chain on through finalKeyCheck.
Task<> startAuto() {
    auto& s = state();
    if (s.autoPick) co_return;
    s.swiper.setMode(eng::SwipeMode::Disabled);
    game::logFlurryEvent("TREASURE_ROOM_AUTO_COMPLETE");
    s.autoObj.movePosition(0, 100, 0.5, sys::Quadratic_EASEOUT).start();
    for (auto& c : s.chests) c->touch->disable();
    s.autoPick = true;
    co_await autoStep();
}

}  // namespace

// ------------------------------------------------------------------- chest

Task<std::shared_ptr<TreasureChest>> TreasureChest::New(std::string type, std::string layer,
                                                        double priority, GameObject parent,
                                                        double x, double y, double scale,
                                                        double padding) {
    auto c = std::make_shared<TreasureChest>();
    c->type = type;
    c->layer = layer;
    c->priority = priority;
    c->gameobject = eng::GetGameWorld().createGameObject();
    c->gameobject.setTag("TreasureChest");
    c->gameobject.setParent(parent);
    c->gameobject.setPos(x, y);
    c->gameobject.tickAnimsOffScreen(true);
    c->anim = c->gameobject.addAEAnim("xml_bin/anim_chest_" + type + ".bin", "closed");
    c->anim.setScale(scale);
    c->anim.play("closed");
    g_KeepWithObject(c->gameobject, c);
    std::vector<eng::Drawable> images{c->anim};
    GameObject o = c->gameobject;
    co_await g_WaitForResources(std::move(images));
    // If the object went while the images loaded, the chest comes back without touch zone or input
    // task, so a caller must check that its room still lives before using it.
    if (!o.alive()) co_return c;
    c->anim.SetLayerByName(layer);
    c->anim.SetPriority(priority);
    // With the padding of 70 that show passes, the zone is 258 by 165 before scaling; in the row
    // of scale 0.8 it becomes 206.4 by 132.
    c->width = 328 - padding;
    c->height = 235 - padding;
    c->touch = Button::zone(layer, priority, c->gameobject, 0, 25 * scale, c->width * scale,
                            c->height * scale);
    const bool tutorial = game::tutorialCurrentID() == "TUT_CHOOSE_CHEST";
    c->touch->setTag(tutorial && type == "common" ? "TUTORIAL_CHEST_1" : "TREASURE_CHEST_" + type);
    c->touch->setSpamDelay(1);
    // The chest owns the zone, so a shared pointer in the zone's handler would make the two keep
    // each other alive. The handler reads onTouchUp only when touched, which lets show set it
    // after New has returned.
    std::weak_ptr<TreasureChest> weak = c;
    c->touch->onTouchUp = [weak](bool) -> Task<> {
        auto self = weak.lock();
        if (!self || self->isOpen) co_return;
        eng::Callback<> tapped = self->onTouchUp;
        self.reset();
        co_await eng::call(tapped);
    };
    c->wait();
    co_return c;
}

// waiting is not cleared again, so close can call this without a second input task answering the
// same messages.
void TreasureChest::wait() {
    if (waiting) return;
    waiting = true;
    gameobject.addCoroutine(input(weak_from_this()));
}

// A draw of 7 waits 0.7 seconds. This only starts the timer; input notices its end and plays the
// glow.
void TreasureChest::queueRandomGlow() {
    std::uniform_int_distribution<int> tenths(1, 15);
    glow_ = gameobject.wait(tenths(state().random) / 10.0);
    glow_.start();
}

// The chest's event loop. The end of the glow timer queues "with_key", whose end queues "closed"
// and starts the next timer, so the glow repeats until canGlow is cleared or the chest opens. The
// end of an opening animation calls onReveal.
Task<> TreasureChest::input(std::weak_ptr<TreasureChest> weak) {
    while (true) {
        // Built anew each round because glow_ may have been replaced since the last. The strong
        // reference stays inside the block below; held across the wait, it would keep the chest
        // alive for as long as the loop sleeps.
        eng::WaitRequest req;
        {
            auto self = weak.lock();
            if (!self) co_return;
            const eng::MessageReceiver r = self->anim.GetReceiver();
            req.add(r, eng::MsgType::AnimationFinishedLooping);
            req.add(r, eng::MsgType::AnimationFinished);
            if (self->glow_) req.add(self->glow_.receiver(), eng::MsgType::ActionCompleted);
        }
        const eng::Message m = co_await eng::waitFor(std::move(req));
        auto self = weak.lock();
        if (!self) co_return;
        if (m.type == eng::MsgType::AnimationFinishedLooping) {
            // The long opening plays three rounds before the reveal.
            if (m.text("name") == "opening_large" && ++self->loops_ >= 3) {
                self->anim.play("open");
                // The callback is copied out so that it can be awaited without holding the chest;
                // the next round locks it again.
                eng::Callback<> reveal = self->onReveal;
                self.reset();
                co_await eng::call(reveal);
            }
        } else if (m.type == eng::MsgType::AnimationFinished) {
            const std::string name = m.text("name");
            if (name == "opening_small") {
                self->anim.queue("open");
                eng::Callback<> reveal = self->onReveal;
                self.reset();
                co_await eng::call(reveal);
            } else if (name == "with_key" && self->canGlow && !self->isOpen) {
                self->anim.queue("closed");
                self->queueRandomGlow();
            }
        } else if (self->canGlow && !self->isOpen) {
            // What remains is the end of the glow timer. Clearing it keeps the finished action out
            // of the next request.
            self->glow_ = {};
            self->anim.queue("with_key");
        }
    }
}

void TreasureChest::open(int itemId) {
    if (isOpen) return;
    touch->disable();
    item = itemId;
    isOpen = true;
    canGlow = false;
    const std::string picture = game::Item(itemId).getFullSpriteName(true);
    anim.remap("item", picture);
    anim.remap("item_02", picture);
    // Must be asked before the next line marks the kind as viewed, or every item would count as
    // known and the long opening would not play.
    isNewItem = !game::itemKindViewed(itemId);
    game::setItemKindViewed(itemId);
    loops_ = 0;
    if (isNewItem) {
        anim.play("opening_large", true);
        game::playSfx("audio/sfx/chest_open_rumble.wav");
    } else {
        // The automatic pick opens known items faster; the stand-in's
        // animations have no speed of their own, so the short opening plays.
        anim.play("opening_small");
        game::playSfx("audio/sfx/chest_open.wav");
    }
    game::updateKey(itemId);
}

// Makes the chest eligible again: the touch handler and autoStep both pass over chests whose
// isOpen is set.
void TreasureChest::close() {
    wait();
    isOpen = false;
    touch->enable();
    anim.queue("closed");
    queueRandomGlow();
}

// -------------------------------------------------------------------- room

namespace TreasureRoom {

int keysLeft() {
    int n = 0;
    for (auto& [k, kind] : state().kinds) n += kind.count;
    return n;
}

const std::vector<std::shared_ptr<TreasureChest>>& chests() {
    return state().chests;
}

std::array<std::string, kSlots> fillSlots(const std::array<int, 7>& keysPerKind, unsigned seed) {
    std::array<std::string, kSlots> slots;
    // keysPerKind[0] is not read: however many ultimate keys there are, this one chest serves
    // them.
    slots[0] = "ultimate";
    std::vector<int> free;
    for (int i = 1; i < kSlots; ++i) free.push_back(i);
    std::mt19937 random(seed);
    auto place = [&](const char* kind) {
        if (free.empty()) return;
        std::uniform_int_distribution<std::size_t> pick(0, free.size() - 1);
        const std::size_t at = pick(random);
        slots[std::size_t(free[at])] = kind;
        free.erase(free.begin() + std::ptrdiff_t(at));
    };
    // Drawn among the free slots, so the fill ends whatever the count. Each
    // kind with keys (and the hero) gets its first chest before any kind its
    // second, so that every key has a chest to open when the vault is full;
    // chests beyond the 32 free slots are left out (the kind's last closed
    // chest then closes again for its remaining keys, see chestRevealed).
    std::array<int, 7> want{};
    // With counts {2, 1, 0, 0, 3, 0, 0} this pass places legendary, rare and the obligatory hero,
    // and the next adds two more rare: six slots are filled with the ultimate one, and 27 stay
    // empty.
    for (std::size_t k = 1; k < kKeyTypes.size(); ++k) {
        want[k] = keysPerKind[k];
        if (std::string(kKeyTypes[k]) == "hero") want[k] = std::max(want[k], 1);
        if (want[k] > 0) place(kKeyTypes[k]);
    }
    for (std::size_t k = 1; k < kKeyTypes.size(); ++k) {
        for (int i = 1; i < want[k]; ++i) place(kKeyTypes[k]);
    }
    return slots;
}

Task<> show() {
    auto& s = state();
    eng::World world = eng::GetGameWorld();
    world.destroyGameObject(s.root);
    // The fade has no parent, so destroying the root does not take it along.
    world.destroyGameObject(s.fade);
    s = State{};
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    s.root = world.createGameObject();
    s.root.setTag("TreasureRoom");
    s.root.setPos(sw / 2, 0);
    GameObject root = s.root;
    s.hud = world.createGameObject();
    s.hud.setTag("TRhudTop");
    s.hud.setParent(root);
    s.keysObj = world.createGameObject();
    s.keysObj.setTag("TRkeysObj");
    s.keysObj.setParent(s.hud);
    s.keysObj.setPos(0, 140);
    s.autoObj = world.createGameObject();
    s.autoObj.setTag("TRautoObj");
    s.autoObj.setParent(s.hud);
    s.autoObj.setPos(0, sh - 45);

    for (const char* k : kKeyTypes) {
        Kind kind;
        kind.items = game::getMissionKeys(k);
        kind.count = int(kind.items.size());
        s.kinds[k] = kind;
    }
    // The key row: the collected keys in the mission's order.
    const std::vector<int> all = game::getMissionKeys("all");
    std::vector<int> found;
    for (int id : all) {
        if (game::playerFoundItem(id)) found.push_back(id);
    }
    for (std::size_t i = 0; i < found.size(); ++i) {
        const std::string kind = game::getKeyForItem(found[i]);
        eng::AEAnim a = s.keysObj.addAEAnim("xml_bin/anim_keys.bin", "idle_" + kind);
        a.SetLayerByName(kHudLayer);
        a.SetPriority(47);
        a.setScale(0.7);
        // Centres the row on its parent: three keys stand at -80.5, 0 and 80.5, four at -120.75,
        // -40.25, 40.25 and 120.75.
        a.setPos((double(i) - (double(found.size()) - 1) / 2) * 80.5, 0);
        a.play("idle_" + kind, true);
        if (s.kinds.count(kind)) s.kinds[kind].anim.push_back(a);
    }
    s.hadKeys = !all.empty();

    s.swiper = world.createGameObject("SwipeObject").CastToSwipeObject();
    s.swiper.setTag("TreasureRoomSwiper");
    s.swiper.setParent(root);
    s.swiper.setDirection(eng::SwipeDirection::Horizontal);
    s.swiper.setMode(eng::SwipeMode::Free);
    s.swiper.setSteps(15);
    s.pane = world.createGameObject();
    s.pane.setTag("paneObj");
    s.pane.setParent(s.swiper);
    // The starting scroll offset of -1440, set further down, cancels this shift and puts the
    // vault's centre mid-screen. Without keys nothing scrolls, so there is no shift.
    s.pane.setPos(s.hadKeys ? kMaxScrollPos : 0, sh / 2);
    s.bg = world.createGameObject();
    s.bg.setTag("bgObj");
    s.bg.setParent(s.pane);
    // The first four layers carry the chest rows, the fifth the back wall and the sixth the coins
    // behind.
    for (int i = 0; i < kParallaxLayers; ++i) {
        s.layers[std::size_t(i)] = world.createGameObject();
        s.layers[std::size_t(i)].setTag(i < 4 ? "rowObj" : (i == 4 ? "TRrowObj1" : "TRrowObj2"));
        s.layers[std::size_t(i)].setParent(s.bg);
    }
    s.flicker = world.createGameObject();
    s.flicker.setTag("flickerObj");
    s.flicker.setParent(root);
    s.flicker.setPos(0, sh / 2);
    s.fade = world.createGameObject();
    s.fade.setTag("fadeObj");
    s.fade.setPos(sw / 2, sh / 2);

    std::vector<eng::Drawable> loading;
    if (s.hadKeys) {
        eng::TextRaster desc = s.hud.addTextRaster(game::getTextFont(), LOC("TREASURE_DESC"), 0.92,
                                                   eng::TextFormat::Center);
        desc.SetLayerByName(kHudLayer);
        desc.SetPriority(48);
        desc.setPos(0, 25);
        auto feed = Button::zone(kHudLayer, 5, s.fade, 0, 0, sw, sh);
        s.swiper.listenTo(feed->gameobject);

        const bool tutorial = game::tutorialCurrentID() == "TUT_CHOOSE_CHEST";
        s.autoButton =
            Button::New(kVaultHud, "btn_purple", "btn_purple_over", kHudLayer, 48, s.autoObj, 0, 0);
        s.autoButton->setText(LOC("CHOOSE_RANDOM"), game::getTextFont(), 0.9, 0, -20);
        s.autoButton->setTag(tutorial ? "TUTORIAL_CHEST_2" : "CHOOSE_RANDOM");
        s.autoButton->onTouchDown = []() -> Task<> {
            game::playSfx("audio/sfx/menu_click_01.wav");
            co_return;
        };
        s.autoButton->onTouchUp = [](bool) -> Task<> { co_await startAuto(); };
        eng::Sprite hudFrame = s.autoObj.addSpriteFrame(kVaultHud, "hud_frame");
        hudFrame.SetLayerByName(kHudLayer);
        hudFrame.SetPriority(46);

        std::array<int, 7> counts{};
        for (std::size_t k = 0; k < kKeyTypes.size(); ++k) counts[k] = s.kinds[kKeyTypes[k]].count;
        std::uniform_int_distribution<unsigned> seed;
        const auto slots = fillSlots(counts, seed(s.random));
        static constexpr const char* kFillers[] = {"legendary", "mythical", "fabled", "rare",
                                                   "common"};
        for (const RowSpec& r : kRows) {
            for (int slot = r.first; slot <= r.last; ++slot) {
                std::string kind = slots[std::size_t(slot - 1)];
                // Empty slots get a random filler, never an ultimate or hero chest. In the
                // tutorial a "common" filler is drawn again, so common chests, which carry the
                // tutorial's tag, stand only where a key put them.
                while (kind.empty() ||
                       (tutorial && kind == "common" && slots[std::size_t(slot - 1)].empty())) {
                    std::uniform_int_distribution<int> f(0, 4);
                    kind = kFillers[f(s.random)];
                }
                auto chest = co_await TreasureChest::New(kind, kRoomLayer, r.priority,
                                                         s.layers[std::size_t(r.layer - 1)],
                                                         slotX(r, slot), r.y, r.scale, 70);
                // Each chest suspends while it loads. If the room was rebuilt meanwhile, s already
                // describes the new one, and going on would add this room's chests to it.
                if (!root.alive()) co_return;
                std::weak_ptr<TreasureChest> weak = chest;
                chest->onTouchUp = [weak]() -> Task<> { co_await chestTapped(weak); };
                chest->onReveal = [weak]() -> Task<> { co_await chestRevealed(weak); };
                chest->focus = [weak]() -> Task<> {
                    if (auto c = weak.lock())
                        state().swiper.glideTo(-kMaxScrollPos - c->gameobject.x(), 0.5);
                    co_return;
                };
                // Keys belong to a kind and not to a chest, so fillers of a kind with keys glow
                // and open as well.
                if (s.kinds[kind].count > 0) {
                    chest->canGlow = true;
                    chest->queueRandomGlow();
                }
                s.chests.push_back(chest);
            }
        }
        // The overlays get priorities 10, 12 and 14, which fall between those of the chest rows:
        // 9, 11, 13 and 15.
        for (int row : {3, 4, 5}) {
            vaultAnim(s.flicker, "overlay_middle", kRows[row - 1].priority - 1);
        }
    }
    vaultAnim(s.bg, "background", 50);
    // Of the scenery, only this wall is waited for before the fade-in.
    loading.push_back(vaultAnim(s.layers[4], "wall_back", 49));
    if (s.hadKeys) {
        vaultAnim(s.layers[5], "coins_back", 48);
        vaultAnim(s.bg, "coins_front", 5);
        for (int side : {-1, 1}) {
            // The farthest x that comes into view at full scroll. The black block begins there and
            // runs outwards, and the gradient strip lies just inside it.
            const double edge = side * (kMaxScrollPos + sw / 2);
            eng::NineSlice block = s.bg.addNineSlice("gfx/black", sw, sh);
            block.SetLayerByName(kRoomLayer);
            block.SetPriority(4);
            block.setPos(edge + side * sw / 2, 0);
            eng::Sprite strip = s.bg.addSprite("gfx/gradient_h");
            strip.SetLayerByName(kRoomLayer);
            strip.SetPriority(3);
            strip.setFlipX(side < 0);
            strip.setPos(edge - side * strip.width() / 2, 0);
        }
        // Less the window, this leaves 2 * 1440 = 2880 to scroll, from 0 to -2880; the start at
        // -1440 is the middle.
        s.swiper.setScrollSize(sw + 2 * kMaxScrollPos);
        s.swiper.setWindowSize(sw);
        s.swiper.setScrollOffset(-kMaxScrollPos);
        s.pane.addCoroutine([](eng::SwipeObject swiper) -> Task<> {
            while (true) {
                co_await eng::waitFor(swiper.receiver(), eng::MsgType::GameObjectEvent,
                                      eng::whereText("event_", "Scroll"));
                auto& st = state();
                // Distance from the centred position. At 300 the first layer shifts by -10 and the
                // sixth by -60, so deeper layers trail further behind the scroll.
                const double offset = swiper.scrollOffset() + kMaxScrollPos;
                for (int i = 0; i < kParallaxLayers; ++i) {
                    st.layers[std::size_t(i)].setPos(
                        -offset * (double(i + 1) / kParallaxLayers) * 0.2, 0);
                }
            }
        }(s.swiper));
    }
    vaultAnim(s.flicker, "overlay_foreground", 6);
    eng::NineSlice cover = s.fade.addNineSlice("gfx/black", sw, sh);
    cover.SetLayerByName(kHudLayer);
    cover.SetPriority(50);

    co_await g_WaitForResources(std::move(loading));
    if (!root.alive()) co_return;
    s.fade.moveAlpha(0, 2 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
    game::playSfx("audio/sfx/menu_slide_in.wav");
    if (s.hadKeys) {
        // Normally returns at once, as keys are left and automatic mode is off; the player's first
        // tap then drives the room.
        co_await finalKeyCheck();
    } else {
        game::sendMenuCommand("POPUP", "mission_verified");
    }
    game::tutorialSignal("TREASURE_ROOM_START");
}

Task<> hide() {
    auto& s = state();
    GameObject root = s.root;
    if (!root.alive()) co_return;
    const double t = 1 * gTransitionSpeed;
    s.hud.moveAlpha(0, t, sys::Quadratic_EASEOUT).start();
    // Held locally, like root, because show may replace the state during the wait, and the objects
    // destroyed below must be the ones this call began with.
    const GameObject fade = s.fade;
    eng::Action cover = fade.moveAlpha(1, t, sys::Quadratic_EASEOUT);
    cover.start();
    game::playSfx("audio/sfx/menu_slide_out.wav");
    // A cover whose object goes meanwhile (a new room built over this one)
    // never reports its end: the controller's change must not wait on it.
    while (fade.alive() && !cover.done()) {
        co_await eng::waitFor(game::engineReceiver(), eng::MsgType::Update);
    }
    auto& after = state();
    eng::World world = eng::GetGameWorld();
    world.destroyGameObject(root);
    world.destroyGameObject(fade);
    if (after.root == root) {  // not a room built since
        after.chests.clear();
        after.kinds.clear();
        after.root = after.fade = {};
    }
    game::tutorialSignal("TREASURE_ROOM_END");
}

}  // namespace TreasureRoom
