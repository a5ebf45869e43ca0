/*
 * Draws one tower floor as a grid of tiles seen through a torch's light and keeps it in step with
 * records read from the native layer. show builds the objects behind a black box, refreshes the
 * tiles and places the player; afterwards words reach handleMessage, which runs update for a step
 * or moveFloorTrans for a floor change. What these share lies in one MapState, reached through
 * st(). Long tasks note the number of the map they began on and check it after a wait, since show
 * or hide may have run meanwhile. completionCheck decides when to ask about climbing or completing
 * the mission, and must run after the map is on and the player stands.
 */
#include "tower/FloorMap.h"

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "native/Game.h"
#include "native/GameBoot.h"
#include "native/GameCombat.h"
#include "native/GameUi.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/GenericPopup.h"
#include "ui/ResourceHelper.h"
#include "ui/ToolTip.h"
#include "ui/Utils.h"

namespace FloorMap {

namespace {

using eng::GameObject;
using eng::Task;

constexpr const char* kSmoke = "xml_bin/anim_floor_smoke.bin";
constexpr const char* kFootprints = "xml_bin/anim_footprints.bin";
constexpr const char* kMapItems = "xml_bin/anim_map_items.bin";
constexpr const char* kPvpResults = "xml_bin/anim_pvp_results.bin";
constexpr const char* kMainMenuSheet = "xml_resources/sprite_main_menu@2x.xml";
// The torch's clip is set on "Minigame" alone, so texts, buttons and marks that must be seen
// outside the light go on this layer.
constexpr const char* kBorder = "MinigameBorder";
constexpr const char* kClickSound = "audio/sfx/menu_click_01.wav";

/// What a refresh draws for a front icon, and the reveal it may play.
enum class Reveal { None, Item, Key, Gold, Shards };
struct Look {
    // The sheet starts as the map items, so lookFor names one only where it differs. An empty anim
    // makes redraw pass an empty sheet too.
    std::string anim, sheet = kMapItems, sound;
    Reveal reveal = Reveal::None;
};

/// One PVP battle mark.
struct Mark {
    eng::Sprite sprite;
    // The result last drawn, which lets refreshMarks leave a sprite alone until its battle's state
    // changes.
    int state = -1;
};

// Everything the map remembers between calls. forgetMap resets the part that must not pass from
// one map to the next; show then fills the handles and sizes again.
struct MapState {
    GameObject root, staticObj, backdrop, blackBox;
    GameObject playerMarker, torch, banner;
    eng::AEAnim torchAnim, footprints;
    eng::ClipObject clip;
    eng::ScrollObject camera;
    // The screen position of root and staticObj. Children are placed relative to it, which is why
    // fixed screen heights appear as a value minus centreY.
    double centreX = 0, centreY = 0;
    int width = 0, height = 0;
    double tileW = 0, tileH = 0;
    std::string tileSet;
    /// By column, then row.
    std::vector<std::vector<std::shared_ptr<FloorMapTile>>> grid;
    // The player's tile at the end of the last update. Empty means that there is nothing to walk
    // from: the next update places the player at once and picks the footprints from the nearest
    // border.
    std::optional<game::MapPosition> lastPos;
    // On from the start of moveFloorTrans to its end. Meanwhile a second climb is dropped, no
    // climb question is asked and a finished reveal does not switch the map on.
    bool climbLock = false;
    double targetScale = kFullTorchScale;
    // The size the torch has or is moving to. A placement without a walk sets the torch to it
    // directly, and a difference from targetScale makes movePlayer start the change.
    double currentScale = 0;
    int numWarnings = 0, maxWarnings = 0;
    // Set only for a looping sound, the one kind that has to be stopped by hand.
    std::optional<int> warningSfx;
    /// Counts the maps shown, so a late task knows whether its map is gone.
    int showing = 0;
    /// Counts the floors drawn on this map, for the delayed coin drawings.
    int floorDrawn = 0;
    /// `disable` holds the map off until `enable`.
    bool disabled = false;

    bool popupShowing = false;
    // The mission question has been asked on this map; it is not asked again until show runs anew.
    bool popupShown = false;
    /// A "climb" or "descend" that came while a question was up: played
    /// when it closes, since the native layer already holds the next floor.
    bool climbPending = false;
    // Floor numbers whose climb question was already asked, so a no is not followed by the same
    // question at the next step.
    std::set<int> floorsAsked;

    std::shared_ptr<Button> sleepButton, tavernButton;
    GameObject marksObj;
    std::vector<Mark> marks;
    eng::TextRaster scoreText;
    GameObject killStreakObj;  // the badge's text object
    eng::AEAnim killStreakAnim;
    GameObject killStreakAnimObj;
};

// Declared early because the reveals and the end of a walk call it, while its body needs the
// questions defined after them.
void completionCheck();

MapState& st() {
    return eng::worldState<MapState>();
}

/// The timed waits of the map run on an object of their own that no map
/// operation destroys: a wait on a map object that a later show, hide or
/// floor change takes down would never end, and would hold its caller (the
/// controller's command task) for good. Each wait is followed by a check
/// that the map it began on is still the one shown.
struct Clock {
    GameObject object;
};
// Waits on the clock object, which is made at the first use and again whenever it is no longer
// alive. The caller must check same() afterwards, because this wait also ends when the map has
// gone.
Task<> pause(double seconds) {
    auto& c = eng::worldState<Clock>();
    if (!c.object.alive()) {
        c.object = eng::GetGameWorld().createGameObject();
        c.object.setTag("FloorMapClock");
    }
    co_await ActionHelper::wait(c.object, seconds);
}

eng::World world() {
    return eng::GetGameWorld();
}

bool mapShown() {
    return st().root.alive();
}

/// Whether the map a task started on is still the one shown.
bool same(int showing) {
    // show raises the number each time, so a task left from an earlier map gets false even when
    // another map is up by then.
    return mapShown() && st().showing == showing;
}

// ---------------------------------------------------------------- the tiles

Look lookFor(const game::MapTileRecord& rec) {
    // Chooses picture, sound and reveal from the front icon alone, apart from the shrine and the
    // altar, which also ask the record. An icon without a case leaves all fields at their
    // defaults, so no front picture is drawn.
    Look l;
    switch (FrontTileIcon(rec.getFrontIcon())) {
        case FrontTileIcon::DARK:
            l.anim = "floor_smoke";
            l.sheet = kSmoke;
            break;
        case FrontTileIcon::TREASURE:
            l.anim = "chest_appear_closed";
            l.sound = "audio/sfx/chest_appear.wav";
            break;
        case FrontTileIcon::TREASURETAKEN:
            l.anim = "chest_open";
            l.reveal = Reveal::Item;
            break;
        case FrontTileIcon::TREASURETAKEN_KEY:
            l.anim = "chest_open";
            l.reveal = Reveal::Key;
            break;
        case FrontTileIcon::GOLD:
        case FrontTileIcon::GOLD_PASSIVE_REVEAL:
            l.anim = "coins_appear";
            l.sound = "audio/sfx/gold_drop.wav";
            l.reveal = Reveal::Gold;
            break;
        case FrontTileIcon::SHARDS:
            l.anim = "shards_appear";
            l.sound = "audio/sfx/gold_drop.wav";
            l.reveal = Reveal::Shards;
            break;
        case FrontTileIcon::MONSTER:
            l.anim = "enemy";
            l.sheet = kFootprints;
            break;
        case FrontTileIcon::HEAL_SHRINE:
            l.anim = rec.hasHealingShrine() ? "shrine_appear" : "shrine_used";
            break;
        case FrontTileIcon::ALTAR:
            // The altar changes its picture once its monster is gone, and only then can it give a
            // key.
            l.anim = rec.hasMonster() ? "alter_appear" : "alter_used";
            if (!rec.hasMonster()) l.reveal = Reveal::Key;
            break;
        case FrontTileIcon::AVATAR:
            // No picture is named here: the avatar's tile has only the key reveal to play.
            l.reveal = Reveal::Key;
            break;
        default:
            break;
    }
    return l;
}

void redraw(FloorMapTile& tile, const game::MapTileRecord& rec, const Look& l) {
    tile.updateGfx(l.anim, l.anim.empty() ? std::string() : l.sheet, rec.getSprite(),
                   rec.rotation(), rec.beneathFogOverlay(), rec.unreachable(), l.sound);
}

Task<> showKeyAnim(std::shared_ptr<FloorMapTile> tile);
Task<> showItemAnim(std::shared_ptr<FloorMapTile> tile);

/// The coins or shards of a step appear a moment after it. Bound to the map
/// root: it ends with the map, and does nothing once the floor has changed.
Task<> delayAnim(std::shared_ptr<FloorMapTile> tile, Look look) {
    // Noted before the wait. moveFloorTrans raises floorDrawn before it redraws the tiles, so a
    // pile of the old floor is not drawn onto the new one.
    const int floor = st().floorDrawn;
    // Waits on the root and not through pause, because this task is nobody's to wait for and may
    // simply end with the map.
    co_await ActionHelper::wait(st().root, 1.3);
    if (st().floorDrawn != floor) co_return;
    // A record gone meanwhile leaves the tile drawn as it was.
    if (tile->ref) redraw(*tile, tile->ref, look);
    game::sendMenuCommand("PLAYER", "UPDATE_PLAYER");
}

/// Redraws one tile from its native record, playing its reveal when due.
Task<> updateTile(std::shared_ptr<FloorMapTile> tile) {
    const game::MapTileRecord rec = game::getTile(tile->x, tile->y);
    if (!rec) {
        eng::debugLog("FloorMap: no tile record at " + std::to_string(tile->x) + "," +
                      std::to_string(tile->y));
        co_return;
    }
    // The memory of taken piles belongs to the record it was drawn from.
    if (!(tile->ref == rec)) {
        tile->goldShown = tile->shardsShown = false;
        tile->lastFrontIcon = -1;
    }
    tile->ref = rec;
    const int icon = rec.getFrontIcon();
    Look look = lookFor(rec);
    // A reveal is due only when the icon has one and the record still has its flag up; the flag is
    // lowered further down, just before the reveal starts.
    const bool pending = look.reveal != Reveal::None && rec.showAnim();
    const auto was = FrontTileIcon(tile->lastFrontIcon);
    const auto now = FrontTileIcon(icon);
    // A pile counts as taken once the icon of the same record moves off it. For example, GOLD at
    // one refresh and MONSTER at the next sets goldShown; if the icon then returns to GOLD with no
    // reveal due, the coins are left out and make no sound.
    if (was == FrontTileIcon::GOLD && now != FrontTileIcon::GOLD) tile->goldShown = true;
    if (was == FrontTileIcon::SHARDS && now != FrontTileIcon::SHARDS) tile->shardsShown = true;
    tile->lastFrontIcon = icon;
    const bool gold = now == FrontTileIcon::GOLD || now == FrontTileIcon::GOLD_PASSIVE_REVEAL;
    if (!pending &&
        ((gold && tile->goldShown) || (now == FrontTileIcon::SHARDS && tile->shardsShown))) {
        look.anim.clear();
        look.sound.clear();
    }
    // A debug build draws what the record holds, whatever the icon says. The first match wins, so
    // an altar with a monster shows as an altar and a chest under a monster shows as the monster.
    // The reveal and the sound chosen above stay.
    if (game::isDebugBuild()) {
        if (rec.hasAltar() && rec.hasMonster()) {
            look.anim = "alter_appear";
            look.sheet = kMapItems;
        } else if (rec.hasMonster()) {
            look.anim = "enemy";
            look.sheet = kFootprints;
        } else if (rec.hasAvatar() && !rec.foundAvatar()) {
            look.anim = "incomplete_common";
            look.sheet = "xml_bin/anim_chests_small.bin";
        } else if (rec.hasLootRaw()) {
            look.anim = "chest_appear_closed";
            look.sheet = kMapItems;
        } else if (rec.hasHealingShrine()) {
            look.anim = "shrine_appear";
            look.sheet = kMapItems;
        }
    }
    const bool pile = look.reveal == Reveal::Gold || look.reveal == Reveal::Shards;
    // A pile whose reveal is due is left to delayAnim, which draws it 1.3 seconds later; drawn
    // here as well, it would appear before the step is over.
    if (!(pending && pile)) redraw(*tile, rec, look);
    if (!pending || rec.getItem() == 0) co_return;
    // Lowered before the reveal is awaited, so that a refresh reaching this tile meanwhile does
    // not start the same reveal again.
    rec.showAnim(false);
    switch (look.reveal) {
        case Reveal::Item:
            co_await showItemAnim(tile);
            break;
        case Reveal::Key:
            co_await showKeyAnim(tile);
            break;
        case Reveal::Gold:
        case Reveal::Shards:
            // Started and not awaited: the refresh goes on at once, whereas an item or key reveal
            // holds it until the thing has flown away.
            st().root.addCoroutine(delayAnim(tile, look));
            break;
        case Reveal::None:
            break;
    }
}

// Returns the tile of a cell and creates it when the cell is empty. Column and row must lie inside
// the grid, which update checks before it calls.
std::shared_ptr<FloorMapTile> makeTile(int column, int row) {
    auto& m = st();
    auto& cell = m.grid[std::size_t(column)][std::size_t(row)];
    if (!cell) {
        cell = FloorMapTile::New(column, row, m.root, column * m.tileW, row * m.tileH,
                                 game::getFloorMapTileSet("%03d"));
        // A tile made while the map is held off must start switched off like its neighbours, for
        // disable has already gone through the grid.
        if (m.disabled) cell->disable();
    }
    return cell;
}

// ---------------------------------------------------------------- reveals

/// The map comes back on after a reveal unless something else holds it off:
/// a question, a floor change, the map switched off by the controller, or
/// whoever had it off before the reveal began.
void switchBackOn(bool wasOn) {
    const auto& m = st();
    if (wasOn && !m.popupShowing && !m.climbLock && !m.disabled) game::enableFloorMap(true);
}

/// The found thing flies up from the map centre and out of sight.
Task<> flyUp(GameObject obj) {
    // Growth takes the first half second, the thing then rests for another half, and the rise
    // takes 0.7, so a reveal holds its caller for about 1.7 seconds.
    obj.moveScale(1.0, 0.5).start();
    co_await pause(0.5);
    co_await pause(0.5);
    obj.movePosition(0, -0.75 * sys::screenHeight(), 0.7, sys::Quadratic_EASEIN).start();
    obj.moveScale(0.6, 0.7, sys::Quadratic_EASEIN).start();
    co_await pause(0.7);
}

// Hangs on staticObj, which the camera does not move, so the thing appears at the map centre
// wherever the map is scrolled. It starts at a fifth of its size for flyUp to grow.
GameObject revealObject(const std::string& tag) {
    GameObject o = world().createGameObject();
    o.setTag(tag);
    o.setParent(st().staticObj);
    o.setScale(0.2);
    return o;
}

Task<> showKeyAnim(std::shared_ptr<FloorMapTile> tile) {
    const int showing = st().showing;
    // Must be read before the map is switched off below, or switchBackOn would always be told that
    // it was off.
    const bool wasOn = game::floorMapEnabled();
    game::playSfx("audio/sfx/chest_open.wav");
    game::enableFloorMap(false);
    GameObject obj = revealObject("keyAnim");
    eng::Sprite key = obj.addSpriteFrame("xml_resources/sprite_keys.xml",
                                         "key_" + game::getTileKey(tile->x, tile->y));
    key.setScale(game::menuScale());
    key.SetLayerByName("TopHud");
    key.SetPriority(0);
    co_await flyUp(obj);
    // Destroyed before the check, so the object does not outlast the reveal when the map has
    // changed meanwhile.
    world().destroyGameObject(obj);
    if (!same(showing)) co_return;
    game::sendMenuCommand("PLAYER", "UPDATE_PLAYER");
    game::playSfx("audio/sfx/backpack.wav", 0.35);
    // Has to come before completionCheck, which does nothing while the map is off; in the other
    // order a key that finishes the floor would bring up no question here.
    switchBackOn(wasOn);
    game::tutorialSignal("CHEST_KEY_COLLECT");
    completionCheck();
}

Task<> showItemAnim(std::shared_ptr<FloorMapTile> tile) {
    const int showing = st().showing;
    const bool wasOn = game::floorMapEnabled();
    // Read once, before any wait, so the found and the collected signal carry the same name
    // whatever becomes of the tile during the flight.
    const std::string name = game::getTileItemDisplayName(tile->x, tile->y);
    game::playSfx("audio/sfx/chest_open.wav");
    game::tutorialSignal("CHEST_ITEM_FOUND_" + name);
    game::enableFloorMap(false);
    GameObject obj = revealObject("itemAnim");
    eng::Sprite item = obj.addSprite(game::getTileItemSprite(tile->x, tile->y, true));
    item.setScale(0.75);
    item.SetLayerByName("TopHud");
    item.SetPriority(0);
    co_await flyUp(obj);
    world().destroyGameObject(obj);
    if (!same(showing)) co_return;
    game::playSfx("audio/sfx/item_collect.wav", 0.35);
    switchBackOn(wasOn);
    game::tutorialSignal("CHEST_ITEM_COLLECT_" + name);
    completionCheck();
}

// ---------------------------------------------------------------- torch

void updateTorchScale() {
    auto& m = st();
    if (m.numWarnings >= m.maxWarnings) return;
    // Each warning takes 0.95 off the full size, down to 0.5 at the least: after two warnings the
    // torch is 1.9 smaller than full, unless that falls below 0.5. With all warnings given the
    // line above returns and the size stays as it was.
    m.targetScale = std::max(0.5, kFullTorchScale - 0.95 * m.numWarnings);
    eng::Action a = m.torch.moveScale(m.targetScale, 0.7);
    a.start();
    // Set at once, though the torch takes 0.7 seconds to get there, so that the next movePlayer
    // does not start the same change again.
    m.currentScale = m.targetScale;
}

/// The walk has ended on screen: the player stands, and only then may the
/// climb and complete questions be asked.
Task<> walkEnded(int showing) {
    if (!same(showing)) co_return;
    // The flag must fall first, because completionCheck returns as long as the player is moving.
    game::setPlayerMoving(false);
    completionCheck();
}

// ---------------------------------------------------------------- questions

/// A map question has closed: a floor change the native layer sent
/// meanwhile now goes through the controller's queue as it would have.
void questionClosed() {
    auto& m = st();
    // Cleared before the held floor change is queued, since handleMessage would put a climb off
    // again while a question counts as showing.
    m.popupShowing = false;
    if (!m.climbPending || !mapShown()) return;
    // Cleared before queueing, so one held floor change is played once, however many questions
    // close after it.
    m.climbPending = false;
    game::queueMenuCommand("FLOORMAP", "climb");
}

// The parts that the yes/no questions here have in common. sleep switches quickDismiss back on for
// its own.
GenericPopup::Params question(std::string id) {
    GenericPopup::Params p;
    p.id = std::move(id);
    p.confirm = LOC("YES");
    p.cancel = LOC("NO");
    p.quickDismiss = false;
    return p;
}

/// A yes/no question over the map, which stays switched off while it is up:
/// yes sends `onYes`, no (or a question that could not open) gives the map
/// back, with its automatic unlocking when `reUnlock`. Each question has its
/// own id: under the default one a sleep or tavern question on screen would
/// swallow it and leave the map switched off for good.
Task<> askOnMap(int showing, std::string text, std::string id, bool reUnlock, void (*onYes)()) {
    auto popup = co_await GenericPopup::New(text, "Popups", 20, {}, question(std::move(id)));
    auto declined = [showing, reUnlock]() -> Task<> {
        // An answer may come after the map was hidden or replaced; it must then neither clear the
        // flags of the newer map nor switch that one on.
        if (!same(showing)) co_return;
        questionClosed();
        game::enableFloorMap(true);
        if (reUnlock) game::setFloorMapAutoUnlock(true);
    };
    // A popup that did not open will never call back, so it counts as a no right here; otherwise
    // popupShowing would stay on and the map off.
    if (!popup->live()) {
        co_await declined();
        co_return;
    }
    popup->onConfirm = [showing, onYes]() -> Task<> {
        if (!same(showing)) co_return;
        // Unlike a no, a yes leaves the map switched off here. When a climb command arrives,
        // moveFloorTrans switches the map on at its own end.
        questionClosed();
        onYes();
    };
    popup->onCancel = declined;
}

// Asks for automatic unlocking to be given back on a no, because completionCheck switches it off
// before this question; for the climb it does not.
Task<> askComplete(int showing) {
    co_await askOnMap(showing, LOC("CONFIRM_COMPLETE_MISSION"), "MISSION_COMPLETE", true,
                      [] { game::completeMission(); });
}

Task<> askClimb(int showing) {
    co_await askOnMap(showing, LOC("CONFIRM_CLIMB_FLOOR"), "CLIMB_FLOOR", false,
                      [] { game::climbFloor(); });
}

// ---------------------------------------------------------------- buttons

bool buttonsLocked() {
    // Asked when a button is released, not when it is pressed, so a walk or question that began
    // under the finger still blocks it.
    return !game::floorMapEnabled() || game::playerMoving();
}

// The map is not switched off for this question, so a no has nothing to restore and needs no
// callback.
Task<> askLeave() {
    auto popup =
        co_await GenericPopup::New(LOC("CONFIRM_LEAVE_TOWER"), "Popups", 20, {}, question("1"));
    popup->onConfirm = []() -> Task<> {
        game::logFlurryEvent("RETURN_TO_TAVERN");
        game::verifyMissionData("from_tower_to_menu");
        co_return;
    };
}

Task<> tavernReleased(bool) {
    if (buttonsLocked()) co_return;
    // With everything done there is nothing to lose by leaving, so the mission is completed
    // without a question.
    if (game::isMissionFullyComplete()) {
        game::completeMission();
        co_return;
    }
    co_await askLeave();
}

// The rest button's action in PVP. A yes fills the player's health and resets the cooldowns at the
// price of the kill streak, whose badge goes with it.
Task<> heal() {
    auto popup =
        co_await GenericPopup::New(LOC("CONFIRM_PVP_HEAL"), "Popups", 10, {}, question("1"));
    // A plain pointer, because a shared one kept in the popup's own callback would make the popup
    // hold itself and never be freed.
    GenericPopup* raw = popup.get();
    popup->onConfirm = [raw]() -> Task<> {
        co_await raw->hide();
        game::resetMissionKillStreak();
        game::resetPlayerCooldowns(false);
        game::healPlayerToFull();
        game::sendMenuCommand("AVATAR_SKILL_BUTTON", "UPDATE");
        hideKillStreak();
    };
}

constexpr const char* kSleepPlacement = "try_to_sleep";

/// Yes to the rest: the screen goes dark, the advert plays, and the rest is
/// tried with whether it was watched.
Task<> sleepConfirmed(GenericPopup* popup) {
    co_await popup->hide();
    const std::string param = game::adParam(kSleepPlacement);
    GameObject cover = world().createGameObject();
    cover.setTag("dream");
    cover.setPos(sys::screenWidth() / 2, sys::screenHeight() / 2);
    eng::Sprite black = cover.addSprite("gfx/black");
    black.SetLayerByName("Foreground");
    black.SetPriority(1);
    black.setScale(std::max(sys::screenWidth(), sys::screenHeight()) / 16);
    cover.setAlpha(0);
    eng::Action in = cover.moveAlpha(1, 2, sys::Quadratic_EASEOUT);
    in.start();
    // The advert must not start before the screen is dark, so the fade is awaited here.
    co_await ActionHelper::waitForAction(in);
    game::showAd(kSleepPlacement, param);
    // Stays false for any advert name other than the one tested below: for those there is no wait,
    // and the rest is tried as not watched.
    bool watched = false;
    if (game::adName(kSleepPlacement) == "adcolony") {
        eng::Predicate colony = [](const eng::Message& m) {
            return m.integer("type", -1) == game::ADCOLONY;
        };
        // Either message ends the wait. Only a dismissal whose param is "true" counts as watched;
        // a result that arrives first counts as not watched.
        eng::WaitRequest r{{game::engineReceiver(), eng::MsgType::AdDidDismiss, colony},
                           {game::engineReceiver(), eng::MsgType::AdResult, colony}};
        eng::Message m = co_await eng::waitFor(r);
        watched = m.type == eng::MsgType::AdDidDismiss && m.text("param") == "true";
    }
    // Tried while the cover is still dark; only afterwards does the screen fade back in.
    game::attemptSleep(watched);
    eng::Action out = cover.moveAlpha(0, 2, sys::Quadratic_EASEOUT);
    out.start();
    co_await ActionHelper::waitForAction(out);
    world().destroyGameObject(cover);
}

// Offers the advert only when one is enabled and loaded. In the other cases the rest is tried at
// once, without a question and as not watched.
Task<> sleep() {
    const std::string param = game::adParam(kSleepPlacement);
    if (!game::adEnabled(kSleepPlacement)) {
        game::attemptSleep(false);
        co_return;
    }
    if (!game::isAdLoaded(kSleepPlacement, param)) {
        // Starts loading for a later try; this one does not wait for it.
        game::loadAd(kSleepPlacement);
        game::attemptSleep(false);
        co_return;
    }
    GenericPopup::Params p = question("1");
    p.quickDismiss = true;
    auto popup = co_await GenericPopup::New(LOC("DREAM_SLEEP"), "Popups", 10, {}, p);
    GenericPopup* raw = popup.get();
    // A no refuses only the advert: the rest is still tried, as not watched.
    popup->onCancel = []() -> Task<> {
        game::attemptSleep(false);
        co_return;
    };
    popup->onConfirm = [raw]() -> Task<> { co_await sleepConfirmed(raw); };
}

Task<> sleepReleased(bool) {
    if (buttonsLocked()) co_return;
    if (game::inPVP()) {
        co_await heal();
    } else {
        co_await sleep();
    }
}

Task<> click() {
    game::playSfx(kClickSound);
    co_return;
}

void makeButtons() {
    auto& m = st();
    // Measured from staticObj, so the buttons sit 45 above the lower screen edge. On a screen 1000
    // high centreY is 600 and this gives 355, which is 955 on the screen.
    const double bottom = sys::screenHeight() - 45 - m.centreY;
    const bool pvp = game::inPVP();
    const std::string sleepFrame = pvp ? "btn_sleep_pvp" : "btn_sleep";
    m.sleepButton = Button::New(kMainMenuSheet, sleepFrame, sleepFrame + "_over", kBorder, 25,
                                m.staticObj, 275, bottom);
    m.sleepButton->setTag("GO_TO_SLEEP");
    m.sleepButton->onTouchDown = click;
    m.sleepButton->onTouchUp = sleepReleased;

    m.tavernButton = Button::New(kMainMenuSheet, "btn_corner", "btn_corner_over", kBorder, 25,
                                 m.staticObj, -245, bottom);
    m.tavernButton->setTag("TAVERN_BUTTON");
    m.tavernButton->addOverlaySprite(kMainMenuSheet, "btn_corner_frame", {}, 1, -5, -5);
    m.tavernButton->setText(LOC("MENU_TAVERN"), game::getTextFont(), 0.9, 2, 32);
    m.tavernButton->onTouchDown = click;
    m.tavernButton->onTouchUp = tavernReleased;
}

// ---------------------------------------------------------------- PVP

void makeMarks() {
    // Outside training a score text is made; the row of battle marks is added in PVP only, so
    // marks and marksObj may stay empty.
    auto& m = st();
    if (!game::inTraining()) {
        GameObject score = world().createGameObject();
        score.setParent(m.staticObj);
        score.setPos(300, 205 - m.centreY);
        m.scoreText = score.addTextRaster(game::getBattleFont(), "", 0.5, eng::TextFormat::Right);
        m.scoreText.setAnchor(1, 0);
        m.scoreText.SetLayerByName(kBorder);
        m.scoreText.SetPriority(24);
    }
    if (!game::inPVP()) return;
    m.marksObj = world().createGameObject();
    m.marksObj.setTag("pvp_scores");
    m.marksObj.setParent(m.staticObj);
    m.marksObj.setPos(46, 0.37 * sys::screenHeight());
    const auto battles = game::getMissionBattleStates();
    // Centres the row on marksObj: three battles give -33, 0 and 33, two give -16.5 and 16.5.
    // Without battles the loop does not run and the value goes unused.
    const double first = -33.0 * double(battles.size() - 1) / 2;
    for (std::size_t i = 0; i < battles.size(); ++i) {
        Mark mark;
        mark.sprite = m.marksObj.addSpriteFrame(kMainMenuSheet, "pvp_dot");
        mark.sprite.setScale(0.75);
        mark.sprite.setPos(first + 33.0 * double(i), 0);
        mark.sprite.SetLayerByName(kBorder);
        mark.sprite.SetPriority(26);
        // Matches the dot just drawn, so the first refreshMarks changes only the battles already
        // decided.
        mark.state = game::PVP_INCOMPLETE;
        m.marks.push_back(mark);
    }
}

void refreshMarks() {
    auto& m = st();
    const auto battles = game::getMissionBattleStates();
    // Runs to the end of the shorter list, since the marks were counted when the map was built and
    // the battles are read afresh.
    for (std::size_t i = 0; i < battles.size() && i < m.marks.size(); ++i) {
        // Any state other than incomplete or won is shown as a loss.
        const int s = battles[i].state == game::PVP_INCOMPLETE ? game::PVP_INCOMPLETE
                      : battles[i].state == game::PVP_WIN      ? game::PVP_WIN
                                                               : game::PVP_LOSS;
        Mark& mark = m.marks[i];
        if (mark.state == s) continue;
        mark.state = s;
        mark.sprite.setSpriteName(s == game::PVP_INCOMPLETE ? "pvp_dot"
                                  : s == game::PVP_WIN      ? "pvp_check"
                                                            : "pvp_x");
        mark.sprite.setAnchor(0.5, 0.5);
    }
    if (m.scoreText && !game::inTraining()) {
        m.scoreText.changeText(LOC("SCORE") + ": " + Utils::FormatNumber(game::getMissionScore()));
    }
}

void setKillStreakText(int streak) {
    auto& m = st();
    // The number is replaced, not changed: what is drawn on the object goes and a new text is
    // added. The object itself must exist, which showKillStreak sees to.
    for (auto d : m.killStreakObj.drawables()) d.destroy();
    eng::TextRaster t =
        m.killStreakObj.addTextRaster(game::getBattleFont(), "x" + std::to_string(streak));
    t.SetLayerByName(kBorder);
    t.SetPriority(24);
}

// ---------------------------------------------------------------- building

void forgetMap() {
    // Drops handles and flags but destroys no object, so show destroys the old map first. The
    // showing number is deliberately left alone: reset, it could make a task of an old map take a
    // new one for its own.
    auto& m = st();
    m.sleepButton.reset();
    m.tavernButton.reset();
    m.marks.clear();
    m.marksObj = {};
    m.scoreText = {};
    m.killStreakObj = {};
    m.killStreakAnim = {};
    m.killStreakAnimObj = {};
    m.popupShown = false;
    m.popupShowing = false;
    m.climbPending = false;
    m.floorsAsked.clear();
    m.grid.clear();
    m.lastPos.reset();
    m.climbLock = false;
    m.disabled = false;
}

void stopWarningSound() {
    auto& m = st();
    if (m.warningSfx) game::stopSfxRef(*m.warningSfx);
    m.warningSfx.reset();
}

/// Every object that fades with the map as a whole.
std::vector<GameObject> mapObjects() {
    const auto& m = st();
    return {m.root, m.staticObj, m.backdrop, m.marksObj, m.playerMarker, m.torch, m.camera};
}

Task<> fadeBlackBox(GameObject box) {
    eng::Action a = box.moveAlpha(0, 1, sys::Quadratic_EASEOUT);
    a.start();
    co_await ActionHelper::waitForAction(a);
    world().destroyGameObject(box);
}

Task<> bannerEnd(GameObject banner, double stay, double fadeOut) {
    // Waits on the banner itself and not through pause. When another banner takes its place this
    // task goes with the old one, and the old one sends no finish signal.
    co_await ActionHelper::wait(banner, stay);
    eng::Action a = banner.moveAlpha(0, fadeOut, sys::Quadratic_EASEOUT);
    a.start();
    co_await ActionHelper::waitForAction(a);
    game::tutorialSignal("FLOOR_TEXT_FINISH");
}

GameObject newBanner(const std::string& tag, double y) {
    auto& m = st();
    // There is one banner at a time: a wizard warning takes down the floor title and the other way
    // round.
    world().destroyGameObject(m.banner);
    m.banner = world().createGameObject();
    m.banner.setTag(tag);
    m.banner.setParent(m.staticObj);
    // The parent lies at 0.6 of the screen height, so y ends up a tenth of the height lower than
    // given: for y 275 on a screen 1000 high the offset is -225 and the place on screen 375.
    m.banner.setPos(0, y - sys::screenHeight() / 2);
    m.banner.setScale(0.1);
    return m.banner;
}

}  // namespace

// ---------------------------------------------------------------- screen

Task<> show() {
    auto& m = st();
    // A map left from before goes first: one map at a time.
    world().destroyGameObject(m.root);
    world().destroyGameObject(m.staticObj);
    world().destroyGameObject(m.camera);
    world().destroyGameObject(m.banner);
    forgetMap();
    // Raised before anything is built, so tasks still waiting on the former map stop at their next
    // check.
    const int showing = ++m.showing;
    const double W = sys::screenWidth(), H = sys::screenHeight();
    m.centreX = W / 2;
    m.centreY = 0.6 * H;

    m.root = world().createGameObject();
    m.root.setTag("FloorMap");
    m.root.setPos(m.centreX, m.centreY);
    m.blackBox = world().createGameObject();
    m.blackBox.setTag("blackBoxObj");
    m.blackBox.setPos(W / 2, H / 2);
    eng::Sprite black = m.blackBox.addSprite("gfx/black");
    black.setScale(std::max(W, H) / 16);
    black.SetLayerByName(kBorder);
    black.SetPriority(1);
    m.staticObj = world().createGameObject();
    m.staticObj.setTag("StaticMinigame");
    m.staticObj.setPos(m.centreX, m.centreY);

    m.playerMarker = world().createGameObject();
    m.playerMarker.setTag("playerIndicator");
    m.playerMarker.setParent(m.root);
    m.playerMarker.tickAnimsOffScreen(true);
    m.footprints = m.playerMarker.addAEAnim(kFootprints, "player");
    m.footprints.SetLayerByName("Minigame");
    m.footprints.SetPriority(31);
    // Put on its last frame, as after a finished walk, until the first step plays it.
    m.footprints.jumpTo(m.footprints.duration());
    m.torch = world().createGameObject();
    m.torch.setTag("torchObj");
    m.torch.setParent(m.root);
    m.torch.setScale(0);
    m.torchAnim = m.torch.addAEAnim(kSmoke);
    m.torchAnim.play("lighting_001", true);
    m.torchAnim.SetLayerByName("Minigame");
    m.torchAnim.SetPriority(30);
    // Differs from the target on purpose: the first movePlayer sees the difference and lets the
    // torch grow from nothing.
    m.currentScale = 0;
    m.targetScale = kFullTorchScale;

    m.width = game::getFloorMapWidth();
    m.height = game::getFloorMapHeight();
    m.numWarnings = game::getNumWarnings();
    m.maxWarnings = game::getMaxWarnings();
    if (m.numWarnings >= m.maxWarnings) {
        // The warnings are all given: the torch burns as low as they left it,
        // rather than not at all.
        m.targetScale = std::max(0.5, kFullTorchScale - 0.95 * m.numWarnings);
        // Set by hand, because updateTorchScale does nothing once the warnings are all given.
        m.currentScale = m.targetScale;
        m.torch.setScale(m.currentScale);
    }
    game::checkFloorMapTileset();
    m.tileSet = game::getFloorMapTileSet("%03d");
    {
        // A tile made only to measure its back picture. The sizes must be known before the grid,
        // the camera bounds and the player marker are set from them.
        auto probe = FloorMapTile::New(0, 0, {}, 0, 0, m.tileSet);
        m.tileW = probe->backIcon->getWidth();
        m.tileH = probe->backIcon->getHeight();
        probe->destroy();
    }
    // Kept one row above the grid until the first placement.
    m.playerMarker.setPos(0, -m.tileH);
    m.playerMarker.setScale(1);

    // The camera: its drag area lies in front of the tiles and passes every
    // touch on to them; only the camera carries the tag the tiles look for.
    m.camera = world().createGameObject("ScrollObject").CastToScrollObject();
    m.camera.setTag("MinigamePan");
    const double lightH = m.torchAnim.height();
    eng::TouchArea drag = m.camera.addTouch(W, H, 0);
    drag.setLayer("Minigame");
    drag.setAnchor(0, 0);
    drag.setOffset(0, m.centreY - (lightH - 10) / 2);
    if (!game::tutorialHasReachedStep("TUT_END_01")) m.camera.disableDragging();
    // From here the tiles, the marker and the torch scroll with the camera, while the children of
    // staticObj stay where they are on the screen.
    m.root.setParent(m.camera);

    m.clip = world().createGameObject("ClipObject").CastToClipObject();
    m.clip.setTag("FMClipObject");
    // With the torch as parent, the window through which the "Minigame" layer is seen goes where
    // the light goes.
    m.clip.setParent(m.torch);
    m.clip.setClipping("Minigame", m.torchAnim.width() - 10, lightH - 10);

    // The camera never centres a tile of the outer ring; a floor too narrow
    // or too low for that is centred instead of letting the range turn over.
    auto range = [](int tiles, double size) {
        if (tiles < 3) {
            // Both ends of the range are equal, so the camera cannot move that way. Two tiles of
            // size 100 lie at 0 and 100 and give 50.
            const double mid = (tiles - 1) * size / 2;
            return std::pair{mid, mid};
        }
        // Ten tiles of size 100 lie at 0 to 900 and give 100 to 800, the second and the last but
        // one. Three tiles give 100 for both ends.
        return std::pair{size, (tiles - 2) * size};
    };
    const auto xs = range(m.width, m.tileW);
    const auto ys = range(m.height, m.tileH);
    m.camera.setBounds(xs.first, ys.first, xs.second, ys.second);

    // A negative size becomes zero before the conversion, where it would turn into a huge unsigned
    // number. The cells must exist before makeTile looks into them.
    m.grid.assign(std::size_t(std::max(0, m.width)),
                  std::vector<std::shared_ptr<FloorMapTile>>(std::size_t(std::max(0, m.height))));
    for (int i = 0; i < m.width; ++i) {
        for (int j = 0; j < m.height; ++j) makeTile(i, j);
    }

    m.backdrop = world().createGameObject();
    m.backdrop.setTag("BgBlack");
    m.backdrop.setParent(m.staticObj);
    eng::Sprite bg = m.backdrop.addSprite("gfx/black");
    bg.setScale(10 * 256 / 16.0);
    bg.SetLayerByName("MinigameBackground");
    bg.SetPriority(100);
    makeButtons();
    makeMarks();
    if (game::inPVP()) co_await showKillStreak(true);
    if (!same(showing)) co_return;

    std::vector<eng::Drawable> light;
    light.push_back(m.torchAnim);
    co_await g_WaitForResources(light);
    if (!same(showing)) co_return;
    for (auto& column : m.grid) {
        for (auto& tile : column) {
            // Awaited one by one, and a reveal that is due plays here, so the loop can take a
            // while and checks for its map after each tile.
            co_await updateTile(tile);
            if (!same(showing)) co_return;
        }
    }
    co_await update(false);
    if (!same(showing)) co_return;
    // Only now is the map complete, so the black box has hidden the building until here. The fade
    // runs on the box and destroys it at the end.
    m.blackBox.addCoroutine(fadeBlackBox(m.blackBox));
    game::tutorialSignal("FLOOR_MAP");
}

Task<> hide() {
    auto& m = st();
    stopWarningSound();
    world().destroyGameObject(m.root);
    world().destroyGameObject(m.staticObj);
    world().destroyGameObject(m.camera);
    world().destroyGameObject(m.banner);
    // The box has no parent among the map's objects, so it needs its own destruction when the map
    // closes before the fade is over.
    world().destroyGameObject(m.blackBox);
    // With root empty mapShown is false, and that is what stops waiting tasks after a hide; the
    // showing number does not change here.
    m.root = m.staticObj = m.banner = m.playerMarker = m.torch = m.backdrop = {};
    m.camera = {};
    m.grid.clear();
    m.lastPos.reset();
    m.currentScale = 0;
    m.climbLock = false;
    // The mission's end leaves its question flag set on the map; with the map
    // gone it would keep the back key of a later friend fight from asking.
    m.popupShowing = false;
    m.climbPending = false;
    co_return;
}

namespace {

// Switches the map's controls on or off; with `look` its tiles and objects
// also show or hide. False when no map is shown.
bool switchMap(bool on, bool look) {
    auto& m = st();
    game::setFloorMapAutoUnlock(on);
    // The native switches are set even when no map is shown; only the work on tiles, buttons and
    // camera needs one.
    game::enableFloorMap(on);
    if (!mapShown()) return false;
    // Remembered for what comes later: makeTile starts new tiles switched off by it, and
    // switchBackOn leaves the map off after a reveal.
    m.disabled = !on;
    for (auto& column : m.grid) {
        for (auto& tile : column) {
            if (!tile) continue;
            if (look) {
                on ? tile->show() : tile->hide();
            } else {
                on ? tile->enable() : tile->disable();
            }
        }
    }
    if (look) {
        for (GameObject o : mapObjects()) o.setAlpha(on ? 1 : 0);
    }
    for (auto* button : {&m.sleepButton, &m.tavernButton}) {
        if (*button) on ? (*button)->enable() : (*button)->disable();
    }
    on ? m.camera.enableDragging() : m.camera.disableDragging();
    return true;
}

}  // namespace

void disable(bool hideMap) {
    if (switchMap(false, hideMap)) stopWarningSound();
}

Task<> enable(bool showMap) {
    // Only a map that was off is placed again: the way back from a fight
    // enables twice, and the native layer hears one movement's end.
    const bool wasOff = st().disabled;
    // Clears the disabled flag, so wasOff has to be read before this call.
    if (!switchMap(true, showMap)) co_return;
    if (wasOff) co_await update(false);
    if (!showMap) game::tutorialSignal("FLOOR_MAP_ENABLE");
}

// ---------------------------------------------------------------- placing

Task<> movePlayer(bool animate, bool adjustFeet) {
    // Puts torch, footprints and camera on the player's tile, walking there or at once. It reads
    // lastPos but does not set it; update does that after this has returned.
    auto& m = st();
    if (!mapShown()) co_return;
    const int showing = m.showing;
    const game::MapPosition pos = game::getPlayerPosition();
    int mx = pos.x, my = pos.y;
    // The step taken since the last placement, of which only the sign is used. From (3,4) to (4,4)
    // it is (1,0).
    if (m.lastPos) {
        mx -= m.lastPos->x;
        my -= m.lastPos->y;
    }
    const double tx = pos.x * m.tileW, ty = pos.y * m.tileH;
    if (animate) {
        // Stays on until walkEnded; buttons and questions are held back for that time.
        game::setPlayerMoving(true);
        eng::Action walk = m.torch.movePositionTo(tx, ty, kWalkTime);
        walk.start();
        eng::Callback<> ended = [showing]() -> Task<> { co_await walkEnded(showing); };
        ActionHelper::onObjActionComplete(m.torch, walk, ended);
    } else {
        // Stops a walk or growth still under way, which would otherwise carry the torch on from
        // its new place; its size is then set to where it was heading.
        m.torch.stopActions();
        m.torch.setScale(m.currentScale);
        m.torch.setPos(tx, ty);
        if (adjustFeet) {
            // A player on the border ring seems to have walked in from that edge.
            if (pos.x >= m.width - 2) {
                // On a floor 10 wide this takes columns 8 and 9: the player seems to come from the
                // right, walking left. Columns are tested before rows, so a corner counts as a
                // side.
                mx = -1, my = 0;
            } else if (pos.x <= 1) {
                mx = 1, my = 0;
            } else if (pos.y >= m.height - 2) {
                mx = 0, my = -1;
            } else if (pos.y <= 1) {
                mx = 0, my = 1;
            }
        }
    }
    // The footprints lie on the tile left behind and point the way walked.
    if (mx < 0) {
        m.playerMarker.setRotation(90);
        m.playerMarker.setPos(tx + m.tileW, ty);
    } else if (mx > 0) {
        m.playerMarker.setRotation(-90);
        // A step to the right leaves the tile on the left, so the prints go one tile width back
        // from the player's new place.
        m.playerMarker.setPos(tx - m.tileW, ty);
    } else if (my < 0) {
        m.playerMarker.setRotation(0);
        m.playerMarker.setPos(tx, ty + m.tileH);
    } else if (my > 0) {
        m.playerMarker.setRotation(180);
        m.playerMarker.setPos(tx, ty - m.tileH);
    }
    if (animate) {
        m.footprints.play("player");
        m.camera.scrollTo(tx, ty, kWalkTime);
    } else {
        m.camera.scrollTo(tx, ty, 0);
    }
    if (m.currentScale != m.targetScale) updateTorchScale();
    // Waits for the time of a walk even when the player was placed at once, so update goes on
    // equally late in both cases.
    co_await pause(kWalkTime);
}

// Refreshes the player's tile and its neighbours from the native records, moves the player, then
// reports the movement's end. Tiles further off keep their last picture; a whole floor is redrawn
// by show and moveFloorTrans.
Task<> update(bool animateMovement) {
    auto& m = st();
    if (!mapShown()) co_return;
    const int showing = m.showing;
    const game::MapPosition pos = game::getPlayerPosition();
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            const int x = pos.x + dx, y = pos.y + dy;
            // At the edge of the floor some neighbours do not exist, and makeTile must not be
            // called for them.
            if (x < 0 || y < 0 || x >= m.width || y >= m.height) continue;
            co_await updateTile(makeTile(x, y));
            if (!same(showing)) co_return;
        }
    }
    if (!m.lastPos) {
        co_await movePlayer(false, true);
    } else if (!animateMovement) {
        co_await movePlayer(false, false);
    } else if (!(pos == *m.lastPos)) {
        // An unchanged position plays no walk, yet the steps below still run and the native layer
        // still hears that the movement is over.
        co_await movePlayer(true, false);
    }
    if (!same(showing)) co_return;
    // Set only after the move, because movePlayer works out the direction from the old value.
    m.lastPos = pos;
    if (game::inPVP()) refreshMarks();
    completionCheck();
    game::playerMovementOver();
}

Task<> moveFloorTrans() {
    auto& m = st();
    if (!mapShown()) co_return;
    game::enableFloorMap(false);
    // A change already under way switches the map on at its own end.
    if (m.climbLock) co_return;
    const int showing = m.showing;
    m.climbLock = true;
    game::playSfx("audio/sfx/climb_floor.wav");
    GameObject cover = world().createGameObject();
    cover.setParent(m.staticObj);
    eng::Sprite black =
        cover.addSpriteFrame("xml_resources/sprite_floor_items.xml", "black_square");
    black.setScale(44);
    black.SetLayerByName("Minigame");
    cover.setAlpha(0);
    // Remembered now, as the torch shrinks to 0.05 and has to grow back to this size on the new
    // floor.
    const double scale = m.currentScale;
    m.torch.moveScale(0.05, 1).start();
    m.playerMarker.moveAlpha(0, 1, sys::Quadratic_EASEOUT).start();
    cover.moveAlpha(1, 1, sys::Quadratic_EASEOUT).start();
    // The tiles must not change before the cover is fully dark.
    co_await pause(1);
    if (!same(showing)) co_return;

    // Tells the delayed coins and shards of the old floor that their tiles now show another one.
    ++m.floorDrawn;
    for (auto& column : m.grid) {
        for (auto& tile : column) {
            co_await updateTile(tile);
            if (!same(showing)) co_return;
        }
    }
    co_await update(false);
    if (!same(showing)) co_return;

    // The placement inside update has set the torch to its full current size, so it is made small
    // again before it grows.
    m.torch.setScale(0.05);
    m.torch.moveScale(scale, 1).start();
    m.playerMarker.moveAlpha(1, 1, sys::Quadratic_EASEIN).start();
    cover.moveAlpha(0, 1, sys::Quadratic_EASEOUT).start();
    co_await pause(1);
    if (!same(showing)) co_return;
    m.playerMarker.setAlpha(1);
    world().destroyGameObject(cover);
    showFloorNumber();
    // Released just before the map is switched on; up to here further climbs are ignored.
    m.climbLock = false;
    game::enableFloorMap(true);
}

bool canClimb() {
    return !st().climbLock;
}

// Only looks and never creates, unlike makeTile. Outside the grid, and without a map, where the
// grid is empty, it gives null.
std::shared_ptr<FloorMapTile> getTile(int column, int row) {
    auto& g = st().grid;
    if (column < 0 || std::size_t(column) >= g.size()) return nullptr;
    if (row < 0 || std::size_t(row) >= g[std::size_t(column)].size()) return nullptr;
    return g[std::size_t(column)][std::size_t(row)];
}

void showFloorNumber() {
    auto& m = st();
    if (!mapShown()) return;
    const bool pvp = game::inPVP();
    const std::string title =
        pvp ? game::getCurrentFloorPlayerName() : game::getCurrentMissionName();
    if (title.empty()) {
        world().destroyGameObject(m.banner);
        // Without a title no banner is shown, but the finish signal is still sent for whoever
        // waits on it.
        game::tutorialSignal("FLOOR_TEXT_FINISH");
        return;
    }
    GameObject banner = newBanner("MinigameText", 275);
    banner.setAlpha(0);
    const std::string font = game::getDialogFont();
    if (pvp) {
        eng::TextRaster t =
            banner.addTextRaster(font, Utils::FillText(LOC("WAIT_IN_SHADOWS"), {title}));
        t.SetLayerByName(kBorder);
        t.SetPriority(0);
    } else {
        eng::TextRaster t = banner.addTextRaster(font, title);
        t.SetLayerByName(kBorder);
        t.SetPriority(0);
        t.setWrapWidth(sys::screenWidth() - 50);
        t.setShrinkToFit(sys::screenWidth() - 50);
        eng::TextRaster info = banner.addTextRaster(font, game::getCurrentMissionLevelInfo());
        info.SetLayerByName(kBorder);
        info.SetPriority(0);
        info.setAnchor(0.5, 0);
        // Puts the level line under the title: half the title's drawn height less 10, so a title
        // drawn 60 high puts it at 20.
        info.setPos(0, t.height() * t.drawnScale() / 2 - 10);
    }
    // Halves all times until the tutorial has reached that step: the banner then stays 1.75
    // seconds instead of 3.5 and fades in 0.5 instead of 1.
    const double k = game::tutorialHasReachedStep("TUT_END_01") ? 1 : 0.5;
    banner.moveScale(1.0, 0.5 * k, sys::Quadratic_EASEIN).start();
    banner.moveAlpha(1, 0.5 * k, sys::Quadratic_EASEIN).start();
    game::playSfx("audio/sfx/floor_text.wav");
    banner.addCoroutine(bannerEnd(banner, 0.5 * k + 3 * k, 1 * k));
}

// ---------------------------------------------------------------- commands

Task<> handleMessage(std::string word) {
    auto& m = st();
    if (!mapShown()) co_return;
    if (word == "update") {
        co_await update(true);
    } else if (word == "climb" || word == "descend") {
        if (m.popupShowing) {
            // A flag and not a count: several floor changes arriving under one question are played
            // as one, since the newest floor is drawn anyway.
            m.climbPending = true;
            co_return;
        }
        if (!canClimb()) co_return;
        // Forgets the tile of the old floor, so that update places the player on the new one
        // instead of walking there from unrelated coordinates.
        m.lastPos.reset();
        co_await moveFloorTrans();
    } else if (word == "wizard_warning") {
        showWizardWarning();
    } else if (word == "hide_wizard") {
        hideWizard();
    }
}

Task<> updateDelay(double seconds) {
    if (!mapShown()) co_return;
    const int showing = st().showing;
    co_await pause(seconds);
    if (!same(showing)) co_return;
    game::sendMenuCommand("PLAYER", "UPDATE_PLAYER");
}

Task<> collectLoot() {
    const game::MapPosition pos = game::getPlayerPosition();
    game::collectLoot(pos.x, pos.y);
    co_return;
}

namespace {
void completionCheck() {
    auto& m = st();
    if (!mapShown()) return;
    // Called after moves, reveals and walks alike, so it must find the map on, the player
    // standing, no monster found and no question up. In PVP it asks nothing.
    if (!game::floorMapEnabled() || game::playerMoving() || game::monsterFound() ||
        m.popupShowing || game::inPVP()) {
        return;
    }
    const int showing = m.showing;
    // The mission question goes before the climb. Once it has been asked on this map, later checks
    // pass on to the climb question.
    if (game::isMissionFullyComplete() && !m.popupShown) {
        game::enableFloorMap(false);
        game::setFloorMapAutoUnlock(false);
        // Set before the question is started, so a check that comes before the popup is open does
        // not ask a second time.
        m.popupShowing = m.popupShown = true;
        // Runs on its own, so the caller is not held up while the popup opens.
        eng::RunIndyCoroutine(askComplete(showing));
        return;
    }
    const int floor = game::getCurrentFloorNumber();
    if (game::canClimbFloor() && game::isFloorComplete() && canClimb() &&
        !m.floorsAsked.count(floor)) {
        m.floorsAsked.insert(floor);
        game::enableFloorMap(false);
        m.popupShowing = true;
        eng::RunIndyCoroutine(askClimb(showing));
    }
}
}  // namespace

Task<> checkComplete() {
    completionCheck();
    co_return;
}

// ---------------------------------------------------------------- warnings

namespace {
// One step of the warnings: the key of its text, its sound, and whether that sound goes on until
// it is stopped.
struct Warning {
    const char* text;
    const char* sound;
    bool loop;
};
constexpr Warning kWarnings[] = {
    {"WIZARD_WARNING_0_0", "audio/sfx/peak-a-boo.wav", false},
    {"WIZARD_WARNING_0_1", "audio/sfx/leave.wav", false},
    {"WIZARD_WARNING_0_2", "audio/sfx/chant.wav", true},
};
constexpr int kWarningRows = int(std::size(kWarnings));

/// A warning sound replaced by a later one, or ended, stops: a looping
/// chant must not go on under the next.
void startWarningSound(const Warning& w) {
    auto& m = st();
    stopWarningSound();
    if (w.loop) {
        // Only the looping sound's reference is kept; a sound played once ends by itself.
        m.warningSfx = game::playSfxRef(w.sound, 1, true);
    } else {
        game::playSfx(w.sound);
    }
}
}  // namespace

void showWizardWarning() {
    auto& m = st();
    if (!mapShown()) return;
    GameObject banner = newBanner("WizardWarn", 250);
    if (m.numWarnings < m.maxWarnings) {
        // The warnings given so far choose the row, and later ones repeat the last: 0 takes the
        // first row, 2 the third, and so does 4.
        const Warning& w = kWarnings[std::clamp(m.numWarnings, 0, kWarningRows - 1)];
        eng::TextRaster t = banner.addTextRaster(game::getDialogFont(), LOC(w.text), 2);
        t.SetLayerByName(kBorder);
        t.SetPriority(0);
        banner.moveScale(1.1, 4, sys::Quadratic_EASEOUT).start();
        banner.moveAlpha(0, 4, sys::Quadratic_EASEOUT).start();
        startWarningSound(w);
        // Counted before the torch is set, so the light shrinks by this warning too. With three
        // allowed, the first two shrink it; the third reaches the limit, and updateTorchScale
        // leaves the size alone.
        ++m.numWarnings;
        updateTorchScale();
        m.clip.setClipping("Minigame", m.clip.clipWidth(), m.clip.clipHeight());
    } else if (m.maxWarnings > 0) {
        // With all warnings given there is no new text or count, only the sound of the last one
        // allowed.
        startWarningSound(kWarnings[std::clamp(m.maxWarnings - 1, 0, kWarningRows - 1)]);
    }
    game::playMusic("audio/music/wizard_ambient", 1);
}

void hideWizard() {
    auto& m = st();
    if (!mapShown()) return;
    stopWarningSound();
    // Starts the count afresh, so the light returns to full size and the next warning is the first
    // again.
    m.numWarnings = 0;
    m.targetScale = kFullTorchScale;
    eng::Action a = m.torch.moveScale(m.targetScale, 0.7);
    a.start();
    m.currentScale = m.targetScale;
    game::playMusic("audio/music/tower_ambient", 1);
}

// ---------------------------------------------------------------- PVP display

Task<> showKillStreak(bool noSound) {
    auto& m = st();
    const int streak = game::getMissionKillStreak();
    if (streak <= 0 || !mapShown()) co_return;
    const double x = 240, y = 280 - m.centreY;
    // The badge is built on the first call for a map or after hideKillStreak; later calls only
    // swap the number on it.
    if (!m.killStreakObj) {
        world().destroyGameObject(m.killStreakAnimObj);
        m.killStreakAnimObj = world().createGameObject();
        m.killStreakAnimObj.setParent(m.staticObj);
        m.killStreakAnimObj.setPos(x, y);
        m.killStreakAnim = m.killStreakAnimObj.addAEAnim(kPvpResults, "killstreak");
        m.killStreakAnim.SetLayerByName(kBorder);
        m.killStreakAnim.SetPriority(25);
        m.killStreakObj = world().createGameObject();
        m.killStreakObj.setTag("killstreakTextObj");
        m.killStreakObj.setParent(m.staticObj);
        m.killStreakObj.setPos(x, y);
        setKillStreakText(streak);
        ToolTip::Options o;
        o.bgWidth = 420;
        auto tip = ToolTip::New(LOC("KILLSTREAK"), 23, m.killStreakObj, -5, -10, 150, 70, kBorder,
                                kBorder, o);
        (void)tip;
        m.killStreakObj.setScale(4);
        m.killStreakObj.setAlpha(0);
        m.killStreakObj.moveAlpha(1, 0.3, sys::Quadratic_EASEIN).start();
        m.killStreakObj.moveScale(1, 0.3, sys::Quadratic_EASEIN).start();
        if (!noSound) game::playSfx("audio/sfx/attack_soul_link.wav");
        co_return;
    }
    GameObject text = m.killStreakObj;
    text.moveAlpha(0, 0.2, sys::Quadratic_EASEOUT).start();
    text.moveScale(text.scaleX() + 3, 0.2, sys::Quadratic_EASEOUT).start();
    co_await pause(0.2);
    // The map may have been taken down during the wait, and the badge with it.
    if (!text.alive()) co_return;
    // Read again after the wait, so the badge shows the streak as it is now.
    setKillStreakText(game::getMissionKillStreak());
    text.moveAlpha(1, 0.4, sys::Quadratic_EASEIN).start();
    text.moveScale(1, 0.4, sys::Quadratic_EASEIN).start();
    if (!noSound) game::playSfx("audio/sfx/attack_sunder.wav");
}

void hideKillStreak() {
    auto& m = st();
    if (!m.killStreakObj) return;
    GameObject text = m.killStreakObj;
    GameObject animObj = m.killStreakAnimObj;
    // Forgotten before the fade is over, so a new streak meanwhile builds its own badge while the
    // old one goes out.
    m.killStreakObj = {};
    m.killStreakAnimObj = {};
    m.killStreakAnim.play("killstreak_out");
    m.killStreakAnim = {};
    eng::Action out = text.moveAlpha(0, 0.5, sys::Quadratic_EASEOUT);
    text.moveScale(std::max(0.0, text.scaleX() - 1), 0.5, sys::Quadratic_EASEOUT).start();
    out.start();
    game::playSfx("audio/sfx/enemy_sunder.wav");
    // Holds its own handles, as the ones in the map state are already empty or belong to a newer
    // badge.
    eng::Callback<> done = [text, animObj]() -> Task<> {
        world().destroyGameObject(text);
        world().destroyGameObject(animObj);
        co_return;
    };
    ActionHelper::onObjActionComplete(text, out, done);
}

Task<> showPVPAnim(game::BattleStateRecord battleState) {
    auto& m = st();
    if (battleState.state == game::PVP_INCOMPLETE || !mapShown()) co_return;
    const int showing = m.showing;
    // Off for as long as the result plays; the end of the method completes the mission or switches
    // the map on again.
    game::enableFloorMap(false);
    const bool won = battleState.state == game::PVP_WIN;
    GameObject obj = world().createGameObject();
    obj.setTag("pvpAnim");
    obj.setParent(m.staticObj);
    obj.setPos(0, -100);
    eng::AEAnim anim = obj.addAEAnim(kPvpResults);
    anim.SetLayerByName(kBorder);
    anim.SetPriority(25);
    anim.play(won ? "victory" : "fail");
    game::playSfx(std::string("audio/sfx/") + (won ? "pvp_win_battle" : "pvp_lose_battle") +
                  ".wav");
    // Its length on the map's clock: a result taken down with the map must
    // not hold the controller that waits for it.
    co_await pause(anim.duration());
    if (!same(showing)) co_return;
    if (won) {
        co_await showKillStreak(false);
    } else {
        const game::SkillRecord hero = game::getEquippedSkill(game::Formulas_CombatMove_Avatar);
        // After a loss the hero starts the next battle healed and with cooldowns reset; the
        // equipped skill's reverse_cooldown is passed on negated.
        game::resetPlayerCooldowns(!hero.reverse_cooldown);
        game::healPlayerToFull();
        game::sendMenuCommand("AVATAR_SKILL_BUTTON", "UPDATE");
        hideKillStreak();
    }
    world().destroyGameObject(obj);
    // A failed mission ends here even when floors remain, and a win on the last floor ends it as
    // well.
    if (game::didFailMission() || game::onLastFloor()) {
        game::completeMission();
    } else {
        game::enableFloorMap(true);
    }
}

// ---------------------------------------------------------------- questions

bool popupShowing() {
    return st().popupShowing;
}

void setPopupShowing(bool on) {
    if (on) {
        st().popupShowing = true;
    } else {
        // Switching off goes through questionClosed, so a floor change held back by the caller's
        // popup is played now; clearing the flag alone would leave it waiting.
        questionClosed();
    }
}

}  // namespace FloorMap
