/*
 * Runs the backpack drawer: the doll, the base stats, the belt grid, the recycle button and the
 * item chooser opened from them. `show` removes any earlier stash, then ties the first refresh and
 * the message loop to the new root object. Messages and the recycle button lead to
 * `openSelectMenu`, `closeSelectMenu` and `changeMode`, which share the mode, the chooser and the
 * `opening` flag through `State`. `hide` must release the chooser before it destroys the root,
 * because the chooser hangs under it.
 */
#include "armory/InventoryMenu.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

#include "armory/Character.h"
#include "armory/InventoryItem.h"
#include "armory/ItemInfoPopup.h"
#include "armory/ItemRecyclePopup.h"
#include "armory/ItemSelect.h"
#include "native/Game.h"
#include "native/GameLoadouts.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Globals.h"
#include "ui/PlayerStat.h"
#include "ui/PopupHelper.h"
#include "ui/Utils.h"

using eng::GameObject;
using eng::Task;

namespace InventoryMenu {

namespace {

constexpr const char* kSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr const char* kLayer = "Inventory";
constexpr double P = 50;
// The backpack's grid, from the centre object.
constexpr double kGridX = -230, kGridY = -82, kGridStep = 110;
constexpr int kColumns = 2;
// The base stats, from the root (the drawer's middle): a row of four, the
// dust under the first.
constexpr double kStatsX = -240, kStatsY = 45, kStatGap = 160, kDustGap = 60;
// The centre object, from the root, on a screen of the layout's height; it
// is raised by half of any extra height.
constexpr double kCenterY = -230, kLayoutHeight = 960;

struct State {
    // Stays set after `hide` although its objects are destroyed, so code here tests it with `live`
    // before use.
    std::shared_ptr<Stash> stash;
    std::string mode = "IDLE";
    // Set once the chooser's `show` has returned its record; until then `opening` alone marks it.
    // While either is set, no second chooser opens.
    std::shared_ptr<ItemSelect::Record> select;
    bool opening = false;  // a chooser is dropping its tiles in
    /// The item popup the stash opened; it lives as long as its popup.
    std::weak_ptr<ItemInfoPopup::Record> popup;
};

State& state() {
    return eng::worldState<State>();
}

// The shared pointer can outlast the game object, so a non-null stash alone proves nothing.
bool live(const std::shared_ptr<Stash>& s) {
    return s && s->gameobject.alive();
}

std::string num(double v) {
    return Utils::TextValue(v).str();
}

// A negative constant counts as 0: `fillBelt` turns the result into an unsigned size, where -1
// would become a huge limit.
int beltSize() {
    return std::max(0, int(game::getConstant("BELT_SIZE")));
}

// Fills row by row. Place 3 lies in column 1 of row 1: x = -230 + 110 = -120, y = -82 + 110 = 28.
void placeAt(int i, double& x, double& y) {
    x = kGridX + kGridStep * (i % kColumns);
    y = kGridY + kGridStep * (i / kColumns);
}

/// The recycle button's look: held down in "RECYCLE".
void showRecycleLook(const Stash& s, bool held) {
    if (!s.recycleButton) return;
    s.recycleButton->upSprite.setSpriteName(held ? "btn_recycle_over" : "btn_recycle");
    s.recycleButton->downSprite.setSpriteName("btn_recycle_over");
}

Task<> recycleTapped() {
    // A tap while the chooser is still leaving is dropped, so the mode can't flip halfway through
    // its exit.
    if (ItemSelect::hiding()) co_return;
    co_await changeMode(state().mode == "RECYCLE" ? "IDLE" : "RECYCLE");
}

// Handles one message at a time: opening a slot's chooser or a full refresh is awaited before the
// loop waits again. The same request serves each round.
Task<> messages(GameObject root) {
    eng::WaitRequest req;
    req.add(game::receiver(), eng::MsgType::ItemSelected)
        .add(game::receiver(), eng::MsgType::SlotSelected)
        .add(game::receiver(), eng::MsgType::EquipmentUpdate);
    while (root.alive()) {
        const eng::Message m = co_await eng::waitFor(req);
        switch (m.type) {
            case eng::MsgType::SlotSelected:
                // The last argument marks the request as coming from a slot, which keeps
                // `openSelectMenu` from adding a remove entry.
                co_await openSelectMenu("SLOT_BELT", std::to_string(int(m.number("slot"))), "ALL",
                                        false, true);
                break;
            case eng::MsgType::ItemSelected: {
                const game::Item item(int(m.number("id", -1)));
                if (state().mode != "RECYCLE" && !item.isNull()) showItemPopup(item);
                break;
            }
            // Of the requested types only `EquipmentUpdate` comes here. With the refresh flag the
            // chooser closes and the stash refreshes; without it only an open chooser is
            // refreshed.
            default:
                if (m.flag("refresh")) {
                    closeSelectMenu();
                    co_await refresh();
                } else if (state().select) {
                    // Runs on its own, so the loop goes straight back to waiting for messages.
                    eng::RunIndyCoroutine(ItemSelect::refresh());
                }
                break;
        }
    }
}

// The bar has no parent: it doesn't go with the stash root, and `hide` destroys it by itself.
void buildRecycleBar(Stash& s) {
    eng::World w = eng::GetGameWorld();
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    s.bottom = w.createGameObject();
    s.bottom.setTag("InventoryHudBottom");
    eng::Sprite frame = s.bottom.addSpriteFrame(kSheet, "inventory_bottom_frame");
    frame.SetLayerByName("PlayerInfo");
    frame.SetPriority(40);
    frame.setAnchor(0.5, 1);
    // Measured once, this is both the resting offset and the distance `showBottom` and
    // `hideBottom` travel. With a screen 960 high and a frame of 120, the object rests at 1080 and
    // rises to 960.
    s.bottomHeight = frame.height();
    // Resting just below the screen's bottom edge until `showBottom`.
    s.bottom.setPos(sw / 2, sh + s.bottomHeight);
    s.recycleButton =
        Button::New(kSheet, "btn_recycle", "btn_recycle_over", "PlayerInfo", 49, s.bottom, 0, -65);
    s.recycleButton->addOverlaySprite(kSheet, "btn_recycle_icon", "btn_recycle_icon", 1, 0, 20);
    s.recycleButton->setTag("BUTTON_RECYCLE");
    s.recycleButton->onTouchDown = []() -> Task<> {
        game::playSfx("audio/sfx/menu_click_01.wav");
        co_return;
    };
    s.recycleButton->onTouchUp = [](bool) -> Task<> { co_await recycleTapped(); };
}

void buildBackpack(Stash& s) {
    eng::World w = eng::GetGameWorld();
    const int n = beltSize();
    s.title = s.center.addTextRaster(game::getTextFont(), LOC("BACKPACK"), 0.6);
    s.title.SetLayerByName(kLayer);
    s.title.SetPriority(46);
    s.title.setPos(kGridX + 55, kGridY - 78);
    s.backpackItems.clear();
    for (int i = 0; i < n; ++i) {
        BackpackFrame f;
        double x = 0, y = 0;
        placeAt(i, x, y);
        f.gameobject = w.createGameObject();
        f.gameobject.setParent(s.center);
        f.gameobject.setPos(x, y);
        f.base = f.gameobject.addSpriteFrame(kSheet, "inventory_item_base");
        f.base.SetLayerByName(kLayer);
        f.base.SetPriority(47);
        f.frame = f.gameobject.addAEAnim(InventoryItem::kFrameAnim, "backpack_idle");
        f.frame.SetLayerByName(kLayer);
        f.frame.SetPriority(42);
        s.backpackItems.push_back(f);
    }
}

// Empty places leave gaps, since a tile's position follows its belt index: with A, nothing, B the
// third goes to place 2, at (-230, 28). Items beyond the belt size get no tile.
void fillBelt(Stash& s) {
    s.beltTiles.clear();
    const game::NativeList belt = game::getItems("BELT", "ALL");
    const std::size_t n = std::min(belt.size(), std::size_t(beltSize()));
    InventoryItem::Params params;
    params.itemOnly = true;
    params.buttonMode = true;
    params.bgScale = 0.55;
    for (std::size_t i = 0; i < n; ++i) {
        if (belt[i].isNull()) continue;
        double x = 0, y = 0;
        placeAt(int(i), x, y);
        s.beltTiles.push_back(
            InventoryItem::New(belt[i], kLayer, 46, s.itemObj, x, y, 0.8, params));
    }
}

/// The doll's refresh, bound to the doll: a stash destroyed during its
/// pause ends it untouched.
void refreshDoll(const std::shared_ptr<Character>& doll, bool init) {
    // The doll is passed as a parameter, not captured: the coroutine keeps its own copies of
    // parameters, while captures would die with the temporary lambda at the end of this statement.
    doll->gameobject.addCoroutine(
        [](std::shared_ptr<Character> d, bool i) -> Task<> { co_await d->refresh(i); }(doll, init));
}

}  // namespace

// The move is relative to where the bar stands, so this and `hideBottom` must alternate; two rises
// in a row would lift it by twice its height.
Task<> Stash::showBottom() {
    if (!bottom.alive()) co_return;
    eng::Action up =
        bottom.movePosition(0, -bottomHeight, 0.5 * gTransitionSpeed, sys::Quadratic_EASEOUT);
    up.start();
    co_await ActionHelper::waitForAction(up);
}

// Only starts the slide and returns; nothing here waits for its end.
void Stash::hideBottom() {
    if (!bottom.alive()) return;
    bottom.movePosition(0, bottomHeight, 0.5 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
}

// With `init` the centre object, the doll and the frames are built anew. Otherwise they stay: the
// frames close, the belt tiles are replaced after 0.5 s, and the frames open again.
Task<> Stash::refresh(bool init) {
    GameObject root = gameobject;
    if (!root.alive()) co_return;
    // Not awaited, so an existing doll refreshes alongside the frames' closing and opening.
    if (character) refreshDoll(character, init);
    // Read once, before the pause, so the closing and opening sounds are either both played or
    // both left out.
    const bool dollSounds = character && character->hasOne;
    if (!init) {
        for (auto& f : backpackItems) f.frame.play("backpack_close");
        if (!dollSounds) game::playSfx("audio/sfx/item_close.wav");
        co_await ActionHelper::wait(root, 0.5);
        // The stash may have been hidden during the pause; the new objects would then have no root
        // to hang on.
        if (!root.alive()) co_return;
    }
    eng::World w = eng::GetGameWorld();
    // The belt tiles hang on this object, so replacing it removes them together and leaves the
    // frames under the centre untouched.
    if (itemObj.alive()) w.destroyGameObject(itemObj);
    if (!init) {
        for (auto& f : backpackItems) f.frame.play("backpack_open");
        if (!dollSounds) game::playSfx("audio/sfx/item_open.wav");
    } else {
        if (center.alive()) w.destroyGameObject(center);
        center = w.createGameObject();
        center.setTag("IMcenter");
        center.setParent(root);
        // A screen 1136 high has 176 to spare, so the centre sits at -230 - 88 = -318; at 960 or
        // less it stays at -230.
        center.setPos(0, kCenterY - std::max(0.0, sys::screenHeight() - kLayoutHeight) / 2);
        // The old frames went with the old centre. Emptying the list is also what makes the check
        // further down build new ones.
        backpackItems.clear();
    }
    itemObj = w.createGameObject();
    itemObj.setTag("IMitemObj");
    itemObj.setParent(center);
    if (init) {
        character = Character::New(game::getCurrentLoadout(), center, kLayer, 49, 235, 0);
        co_await character->refresh(true);
    }
    if (backpackItems.empty()) buildBackpack(*this);
    fillBelt(*this);

    const game::PlayerStatsRecord st = game::getPlayerStats();
    str->changeText(num(st.str));
    con->changeText(num(st.con));
    dex->changeText(num(st.dex));
    // Shown as a pair, such as "12/40".
    loot->changeText(num(game::getLootPoints()) + "/" + num(game::getMaxLootPoints()));
    dust->changeText(num(game::getDust()));
}

std::shared_ptr<Stash> show(GameObject parent) {
    hide();
    eng::World w = eng::GetGameWorld();
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    auto s = std::make_shared<Stash>();
    s->gameobject = w.createGameObject();
    s->gameobject.setTag("InventoryMenu");
    s->gameobject.setParent(parent);

    // The pointer to member lets one loop create and store the five entries. Offsets count from
    // the first: loot lands at x = -240 + 480 = 240, dust at y = 45 + 60 = 105.
    struct StatDef {
        const char* icon;
        const char* tooltip;
        double x, y;
        std::shared_ptr<PlayerStat> Stash::*field;
    };
    const StatDef stats[] = {
        {"icon_strength", "STAT_STRENGTH", 0, 0, &Stash::str},
        {"material_constitution", "STAT_CONSTITUTION", kStatGap, 0, &Stash::con},
        {"icon_dexterity", "STAT_DEXTERITY", 2 * kStatGap, 0, &Stash::dex},
        {"loot", "", 3 * kStatGap, 0, &Stash::loot},
        {"material_dust", "DUST", 0, kDustGap, &Stash::dust},
    };
    for (const StatDef& d : stats) {
        (*s).*d.field = PlayerStat::New(s->gameobject, kLayer, P, d.icon, "0", kStatsX + d.x,
                                        kStatsY + d.y, *d.tooltip ? LOC(d.tooltip) : "", {});
    }

    buildRecycleBar(*s);
    s->hudMid = w.createGameObject();
    s->hudMid.setTag("InventoryMenu_HudMid");
    s->hudMid.setPos(sw / 2, sh / 2);
    // Swallows the touches meant for the floor map behind the stash.
    s->blocker = Button::zone("InventoryBackground", P, s->hudMid, 0, 0, sw, sh);

    State& st = state();
    // Stored before the coroutines are added: the message handlers find the stash through
    // `state()`, and this pointer keeps the object behind `refresh`'s `this` alive.
    st.stash = s;
    s->gameobject.addCoroutine(s->refresh(true));
    s->gameobject.addCoroutine(messages(s->gameobject));
    return s;
}

// Only starts the fade of the root. The bar and the touch zone hang outside it, and the objects
// remain until `hide`.
void fade() {
    if (auto s = state().stash; live(s))
        s->gameobject.moveAlpha(0, 0.6 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
}

// Can be called repeatedly: without a stash it returns at once, and objects already gone are
// skipped.
void hide() {
    State& st = state();
    auto s = st.stash;
    if (!s) return;
    // A chooser the stash opened, or is opening in a task that goes with the
    // stash, leaves on its own from where it stands; the stash is idle again.
    if (st.opening) {
        st.opening = false;
        // The opening task hasn't stored its record yet, so it is fetched here for the steps below
        // to treat like an open chooser.
        st.select = ItemSelect::record();
    }
    // The recycle popup of the stash's chooser (nothing else opens one
    // during a mission) would start a dismantle nobody then runs.
    if (st.select && ItemRecyclePopup::isOpen()) ItemRecyclePopup::takeDown();
    if (auto rec = st.select; rec && rec->gameobject.alive()) {
        // The world position is read while the parent still counts; once detached, the same
        // numbers as a plain position keep the chooser where it was.
        const double x = rec->gameobject.wx(), y = rec->gameobject.wy();
        rec->gameobject.setParent({});
        rec->gameobject.setPos(x, y);
        // Its back step is the stash's: the screen that follows (a fight)
        // must find the popup stack as it was before the stash.
        g_UnregisterPopup(rec->gameobject);
    }
    // Comes after the detaching, so the chooser's slide-out can go on once the root is destroyed.
    closeSelectMenu();
    // The item popup (with a full view it opened) goes at once with the
    // stash: left up, its blocker and its buttons would act on the screen
    // that follows.
    if (st.popup.lock()) ItemInfoPopup::takeDown();
    st.popup.reset();
    eng::World w = eng::GetGameWorld();
    for (GameObject o : {s->center, s->gameobject, s->bottom, s->hudMid}) {
        if (o.alive()) w.destroyGameObject(o);
    }
    s->character.reset();
    s->beltTiles.clear();
}

// The local pointer keeps the stash object in memory while its refresh is suspended.
Task<> refresh() {
    if (auto s = state().stash; live(s)) co_await s->refresh();
}

// Null before the first `show`. After `hide` it still returns the old stash, so callers need to
// check that its game object is alive.
std::shared_ptr<Stash> ref() {
    return state().stash;
}

// Opens a chooser under the stash and returns once it has been shown. Does nothing without a live
// stash or while another chooser is open or opening.
Task<> openSelectMenu(std::string cat1, std::string cat2, std::string cat3, bool confirm,
                      bool wasSlot) {
    State& st = state();
    auto s = st.stash;
    if (!live(s) || st.select || st.opening) co_return;
    ItemSelect::back = []() -> Task<> {
        closeSelectMenu();
        co_return;
    };
    ItemSelect::Options o;
    o.cat1 = cat1;
    o.cat2 = cat2;
    o.cat3 = cat3;
    o.canChange = false;
    o.showMaterials = true;
    o.showEmpty = false;
    o.layer = "ItemSelect_FG";
    o.itemLayer = "Shelf_FG";
    o.fadeLayer = "PlayerInfo";
    o.backButton = true;
    o.confirmButton = confirm;
    int slot = -1;
    const bool slotList = cat1 == "SLOT" || cat1 == "SLOT_BELT";
    // The whole text must be a number: "3" gives slot 3, "ALL" fails at once, and "3a" stops early
    // and fails the end check.
    const auto [end, err] = std::from_chars(cat2.data(), cat2.data() + cat2.size(), slot);
    const bool isSlot = err == std::errc() && end == cat2.data() + cat2.size();
    // The remove entry is offered only for a numbered slot other than the weapon's, not for a slot
    // message, and in the tower only with room in the belt. Otherwise -1 leaves it out.
    if (slotList && isSlot && slot != game::ItemSlot_WEAPON && !wasSlot &&
        (!game::inTower() || game::hasRoomInBelt()))
        o.removeSlot = slot;
    // Set before the wait, because `select` stays null until the chooser returns and a second
    // request could otherwise slip in.
    st.opening = true;
    auto rec = co_await ItemSelect::show(s->gameobject, 40, true, o);
    State& now = state();
    now.opening = false;
    // Tests the stash that asked, through this call's own pointer, so a newer stash shown
    // meanwhile isn't mistaken for it.
    if (!live(s)) {
        // The stash went while the tiles dropped in.
        if (rec) eng::RunIndyCoroutine(ItemSelect::hide());
        co_return;
    }
    if (!rec) co_return;
    now.select = rec;
    // `changeMode` stores the mode before it opens the chooser, so a chooser opened for recycling
    // is disabled here, once its record exists.
    if (now.mode == "RECYCLE") rec->disableAll();
}

void closeSelectMenu() {
    State& st = state();
    // Clears the field before the exit starts, so a second call can't start another one. The exit
    // runs on its own and the caller need not wait.
    if (std::exchange(st.select, nullptr)) eng::RunIndyCoroutine(ItemSelect::hide());
    // As `changeMode("IDLE")`, which has no chooser left to switch on.
    st.mode = "IDLE";
    if (live(st.stash)) showRecycleLook(*st.stash, false);
    ItemSelect::changeMode("IDLE");
}

void showItemPopup(game::Item item) {
    ItemInfoPopup::Options o;
    // Changing the item opens a chooser, so it is offered only for an equipped item while no
    // chooser is open.
    o.changeItem = !state().select && item.getEquippedStatus();
    auto popup = ItemInfoPopup::New(item, "MidPopUps", 50, o);
    if (!popup) return;
    // A popup already open (ours or not) makes `New` hand back an empty
    // record, which must not stand for it.
    if (state().popup.expired()) state().popup = popup;
    const int slot = item.getSlot();
    // The slot is copied because the callback runs after this function, and its `item`, are gone.
    popup->onChange = [slot]() -> Task<> {
        co_await openSelectMenu("SLOT_BELT", std::to_string(slot));
    };
}

// Entering "RECYCLE" disables an open chooser, and `openSelectMenu` then does nothing; with none
// open, it brings up the character list. "IDLE" enables the chooser again but leaves it open.
Task<> changeMode(std::string m) {
    State& st = state();
    st.mode = m;
    const bool recycle = m == "RECYCLE";
    if (live(st.stash)) showRecycleLook(*st.stash, recycle);
    if (recycle) {
        if (st.select) st.select->disableAll();
        co_await openSelectMenu("CHARACTER", "ALL", "ALL", true);
    } else if (m == "IDLE") {
        if (st.select) st.select->enableAll();
    }
    // Reads the stored mode rather than `m`: if the chooser was closed during the wait above, the
    // mode is "IDLE" again and that is what must be passed on.
    ItemSelect::changeMode(state().mode);
}

const std::string& mode() {
    return state().mode;
}

// Still false while a chooser is dropping its tiles in; it turns true once the record is stored.
bool selectOpen() {
    return state().select != nullptr;
}

}  // namespace InventoryMenu
