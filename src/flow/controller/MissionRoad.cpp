/*
 * Takes down and brings up the screens of a mission: the floor map, the fight, the treasure room
 * and the mission list. leave removes the current screen for a given target, and enter then builds
 * the target and returns the name it is to be known by. Both read the current menu as the screen
 * being left, so it must not be updated before enter has read it. Fights and the treasure room are
 * swapped under a Transition: enter only starts the cover, and callbacks do the work once it has
 * closed. Going from a fight back to the map is finished inside leave, which returns false.
 */
#include "flow/controller/MissionRoad.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "combat/CombatMenu.h"
#include "combat/PVPSkillPopup.h"
#include "flow/controller/Contexts.h"
#include "flow/controller/ScreenChange.h"
#include "flow/controller/TransitionManager.h"
#include "flow/hud/Hud.h"
#include "flow/screens/MenuBackground.h"
#include "native/GameFlow.h"
#include "native/GameHud.h"
#include "native/GameMissionRoad.h"
#include "tower/FloorMap.h"
#include "tower/FloorSelect.h"
#include "tower/TreasureRoom.h"
#include "ui/ActionHelper.h"
#include "ui/Transition.h"

namespace MissionRoad {

// Shrinks long texts and texts with many capitals. Each character beyond ten takes off 0.04, and
// capitals take off up to 0.45 in proportion to their share. Twenty characters with five capitals
// give 0.6 * 0.8875 = 0.5325, before the lower limit is applied. The length is in bytes, so a
// non-ASCII letter counts more than once.
double versusTextScale(std::string_view text) {
    const double length = double(text.size());
    // Without this an empty text would divide zero by zero below.
    if (length == 0) return 1;
    double capitals = 0;
    for (char c : text) capitals += c >= 'A' && c <= 'Z';
    const double scale =
        (1 - (std::max(length, 10.0) - 10) * 0.04) * (1 - capitals / length * 0.45);
    // At 35 characters the length factor reaches zero and beyond that it is negative, so long
    // names depend on this limit.
    return std::max(scale, kMinVersusTextScale);
}

using namespace ScreenChange;
using TransitionManager::detail::note;
using TransitionManager::detail::state;

namespace {

// Holds the covers as well as the star animations of the versus card.
constexpr const char* kTransitions = "xml_bin/anim_transitions.bin";

void towerMusic() {
    note("game.playMusic tower_ambient 1");
    game::playMusic("audio/music/tower_ambient", 1);
}

}  // namespace

void combatBackground() {
    // The tile set is the native layer's number; it only fills a fixed
    // two-digit slot of the name.
    int set = 0;
    // from_chars leaves set at 0 when the text does not start with a number or the number is too
    // large, so such a tile set gives "bg_00".
    const std::string tiles = game::getMissionTileSet();
    std::from_chars(tiles.data(), tiles.data() + tiles.size(), set);
    char name[32];
    // The remainder keeps the name at two digits: 7 gives "bg_07" and 112 gives "bg_12".
    std::snprintf(name, sizeof name, "bg_%02d", set % 100);
    note(std::string("MenuBackground.showCustomBG ") + name);
    MenuBackground::Options o;
    o.bg_anim = game::getBGAnim();
    o.fg_anim = game::getFGAnim();
    MenuBackground::showCustomBG(name, o);
}

namespace {

// ------------------------------------------------------------- the covers

bool holidayMission() {
    // Recognised by the wording of the mission's name alone, so changing either phrase there turns
    // the mission into an ordinary fight.
    const std::string name = game::getCurrentMissionName();
    return name.find("Happy Holidays!") != std::string::npos ||
           name.find("Season's Beatings") != std::string::npos;
}

/// Low on health after a fight, with nothing else on the map: the tutorial
/// offers the sleep.
void sleepTutorialCheck() {
    // An open popup or a finished mission has priority over the offer, and a PVP run does not make
    // it at all.
    if (game::inPVP() || FloorMap::popupShowing() || game::isMissionFullyComplete()) return;
    const double threshold = game::getConstant("SLEEP_TUTORIAL_HP_THRESHOLD");
    // The limit itself is not low enough: with 200 health in total and a threshold of 0.25, 50
    // returns here and 49 goes on.
    if (!(game::getCurrentPlayerHp() < game::getTotalPlayerHp() * threshold)) return;
    game::tutorialRunThis("xml_bin/sleep_tut.bin");
    game::tutorialSignal("BELOW_HEALTH_THRESHOLD");
}

// Runs when the cover has closed over the fight, so the player sees neither the fight go nor the
// map return. leaveCombat has already named "Tower" as the current menu by then.
eng::Task<> backToMapCovered() {
    note("CombatMenu.hide");
    co_await CombatMenu::hide();
    background("black", false);
    // A fight entered from the map has only disabled it, so the object is still there to be
    // enabled. Without one, as after a fight resumed from "Start", the map is built by show.
    if (eng::GetGameWorld().getObjectByTag("FloorMap").alive()) {
        note("FloorMap.enable");
        co_await FloorMap::enable(true);
        co_await FloorMap::enable(false);
    } else {
        note("FloorMap.show");
        co_await FloorMap::show();
    }
    towerMusic();
    if (!game::inPVP()) Hud::showInventory();
    note("FloorMap.collectLoot");
    co_await FloorMap::collectLoot();
    Hud::enableSkillButton();
    // Comes after the loot has been collected, because a popup opened by the loot must hold the
    // offer back.
    sleepTutorialCheck();
    note("Hud.closePlayerDeath");
    co_await Hud::closePlayerDeath();
}

// Held until the cover has opened again, since the animation would otherwise play unseen.
eng::Task<> backToMapUncovered() {
    if (!game::inPVP()) co_return;
    note("FloorMap.showPVPAnim");
    co_await FloorMap::showPVPAnim(game::getCurrentFloorBattleState());
}

eng::Task<> combatCovered(std::string from, bool holiday) {
    // The second step of putting the map away: leaveTower has called disable(false), and
    // disable(true) waits until the cover hides the screen.
    if (from == "Tower") {
        note("FloorMap.disable");
        FloorMap::disable(true);
    }
    note("CombatMenu.show");
    co_await CombatMenu::show();
    // Each later rule wins over the earlier ones.
    std::string music = "battle_theme";
    // A wizard met in PVP ends up with the PVP theme, and on a holiday mission with the holiday
    // one, because the tests overwrite each other in turn.
    if (game::monsterIsWizard() || game::monsterIsDragon()) music = "wizard_theme";
    if (game::inPVP()) music = "pvp_battle_theme";
    if (holiday) music = "xmas_battle_theme";
    note("game.playMusic " + music);
    game::playMusic("audio/music/" + music, 1);
    if (!game::challengingFriend()) Hud::enableSkillButton();
}

/// A friend fight without a hero skill for PVP asks for one once the fight shows.
eng::Task<> combatUncovered() {
    // A skill of -1 means that none has been chosen. Fights other than friend fights leave here
    // too.
    if (!game::challengingFriend() || game::getPVPAvatarSkill() != -1) co_return;
    // One choice at a time: a fight re-entered while it is open asks nothing more.
    if (eng::GetGameWorld().getObjectByTag("PVPSkillPopup").alive()) co_return;
    note("PVPSkillPopup.new");
    auto popup = co_await PVPSkillPopup::New("Popups", 50, PVPSkillPopup::Params{});
    if (!popup) co_return;
    // The skill button comes on when the popup closes, whether or not a skill was picked.
    popup->onClose = []() -> eng::Task<> {
        Hud::enableSkillButton();
        co_return;
    };
}

// Does what leaveTower left undone for this target: map and panel go only now, behind the cover.
// The context changes after they are gone and before the room is shown.
eng::Task<> treasureCovered(std::string from) {
    if (from == "Tower") {
        note("FloorMap.hide");
        co_await FloorMap::hide();
    }
    co_await panelOut();
    co_await context(Contexts::MAIN);
    note("TreasureRoom.show");
    co_await TreasureRoom::show();
    note("game.playMusic theme_main 1");
    game::playMusic("audio/music/theme_main", 1);
}

/// Starts a cover whose in-part end runs `covered` and whose out-part end
/// runs `uncovered`, both in the cover's task.
std::shared_ptr<Transition> cover(const std::string& in, const std::string& out,
                                  const std::string& layer, double priority,
                                  eng::Callback<> covered, eng::Callback<> uncovered = {}) {
    // The callbacks are attached directly after New with no wait in between, so they are in place
    // before the cover has played. The caller gets the cover while it is still running.
    note("Transition.new " + in);
    auto t = Transition::New(kTransitions, in, out, layer, priority);
    t->onTransIn = std::move(covered);
    t->onTransOut = std::move(uncovered);
    return t;
}

// --------------------------------------------------------- the versus card

/// An object of the cover that follows one of its animation's layers.
eng::GameObject follower(const Transition& t, const std::string& animLayer) {
    eng::GameObject o = eng::GetGameWorld().createGameObject("AEObject");
    o.setTag("transitionObj");
    o.setParent(t.gameobject);
    o.setPos(0, 0);
    t.anim.addFollower(animLayer, o);
    return o;
}

/// The stars of both sides, at the cover's markers; bound to the cover, so
/// a cover that ends first takes the wait with it.
eng::Task<> versusStars(std::shared_ptr<Transition> t, int playerStars, int enemyStars) {
    // The shared pointer is a parameter by value, so the cover's object stays valid across both
    // waits.
    eng::AEAnim anim = t->anim;
    co_await ActionHelper::waitForMarker(anim, "play_stars");
    // Keeps each side's animation from the first marker to the second, so the stars that came in
    // are the ones sent out.
    struct Side {
        const char* layer;
        int count;
        eng::AEAnim stars;
    } sides[] = {{"stars_player", playerStars, {}}, {"stars_enemy", enemyStars, {}}};
    for (Side& s : sides) {
        eng::GameObject o = follower(*t, s.layer);
        s.stars = o.addAEAnim(kTransitions);
        s.stars.setScale(1);
        s.stars.SetLayerByName("TopHud");
        s.stars.SetPriority(1);
        // The count fills the last digit of the name: 3 plays "star_03_in". The same count must be
        // used for the "_out" name below.
        s.stars.play("star_0" + std::to_string(s.count) + "_in");
    }
    co_await ActionHelper::waitForMarker(anim, "play_stars_out");
    for (Side& s : sides) s.stars.play("star_0" + std::to_string(s.count) + "_out");
}

// Fills a cover that has just been started with both players' pictures, texts and stars. It needs
// the PVP cover, whose animation has the layers named here.
void versusCard(const std::shared_ptr<Transition>& t) {
    const std::string player =
        "gfx/avatars/" + game::getAvatarImageName(game::getPlayerAvatar().id);
    const game::PVPPlayerRecord enemy = game::getCurrentPVPPlayer();
    const std::string opponent = "gfx/avatars/" + game::getAvatarImageName(enemy.avatar);
    // Each picture and text appears on two layers of the animation, and both must get the same
    // content.
    for (const char* layer : {"player", "player_02"}) t->anim.remap(layer, player);
    for (const char* layer : {"enemy", "enemy_02"}) t->anim.remap(layer, opponent);

    const std::string playerTitle = LOC("PVP_RANK_" + std::to_string(game::getPlayerTitle()));
    const std::string enemyTitle = LOC("PVP_RANK_" + std::to_string(enemy.pvp_title));
    // The layer names read crosswise: the "name_" layers carry the rank title and the "rank_"
    // layers the player's name.
    const std::pair<const char*, std::string> texts[] = {
        {"name_player", playerTitle},
        {"name_player_02", playerTitle},
        {"rank_player", game::getPlayerName()},
        {"rank_player_02", game::getPlayerName()},
        {"name_enemy", enemyTitle},
        {"name_enemy_02", enemyTitle},
        {"rank_enemy", enemy.display_name},
        {"rank_enemy_02", enemy.display_name},
    };
    for (const auto& [layer, text] : texts) {
        eng::TextRaster r = follower(*t, layer).addTextRaster(
            game::getTextFont(), text, versusTextScale(text), eng::TextFormat::Center);
        r.SetLayerByName("TopHud");
        r.SetPriority(1);
        // A second limit after versusTextScale, which only estimates the width from length and
        // capitals.
        r.setShrinkToFit(kVersusTextWidth);
    }
    // A rank below 1 is raised to 1, so the lowest animation asked for is "star_01_in". The
    // coroutine runs on the cover's own object and is not awaited.
    t->gameobject.addCoroutine(versusStars(t, std::max(1, game::getPlayerTitle()),
                                           std::max(1, game::getPVPMonsterRank())));
}

// ----------------------------------------------------------------- leave

eng::Task<> leaveTower(const std::string& target) {
    // How much of the map goes depends on the target. A fight only disables it, so it can be
    // brought back afterwards; the treasure room leaves it standing until treasureCovered hides
    // it; any other target hides it here.
    if (target == "Combat") {
        FloorMap::disable(false);
    } else if (target != "Treasure") {
        note("FloorMap.hide");
        co_await FloorMap::hide();
    }
    if (target != "Combat") Hud::disableSkillButton(true);
    // Any other target leaves the mission, so the panel goes and then the loadout is put back. For
    // a fight or the treasure room the panel stays and loses only its inventory.
    if (target != "Combat" && target != "Treasure") {
        co_await panelOut();
        reequipTowerLoadout();
    } else {
        Hud::hideInventory();
    }
}

// Returns false when the change is already complete and enter must not run, which is the case for
// the map. Every other target gets true after the fight has been taken down.
eng::Task<bool> leaveCombat(const std::string& target) {
    auto& st = state();
    if (target == "Tower") {
        game::enableFloorMap(true);
        cover("fade_to_black", "fade_from_black", "TopHud", 0, backToMapCovered,
              backToMapUncovered);
        // The change ends here; the map comes back under the cover.
        st.currentMenu = "Tower";
        // The menu name and the lock are settled by hand because this change stops here. This
        // happens while the cover is still closing, before backToMapCovered has run.
        st.transitionLock = false;
        co_return false;
    }
    // Narrower than leavesMission: a mission list as target leaves the mission but keeps the
    // player info on screen.
    const bool leavesRoad = target == "Menu" || target == "Friends";
    // Out of the mission (not a restarted fight): the map goes with the fight,
    // never left behind hidden under the next screen.
    const bool leavesMission = target != "Combat" && target != "Treasure";
    if (leavesRoad) {
        note("Hud.hidePlayerInfo");
        // Not awaited, so the player info goes away while the fight is being hidden.
        eng::RunIndyCoroutine(Hud::hidePlayerInfo());
    }
    note("CombatMenu.hide");
    co_await CombatMenu::hide();
    if (leavesMission) {
        note("FloorMap.hide");
        co_await FloorMap::hide();
        reequipTowerLoadout();
    }
    Hud::disableSkillButton(true);
    co_return true;
}

// ----------------------------------------------------------------- enter

eng::Task<> enterTower() {
    // Read before the first wait, while the current menu still names the screen being left.
    const std::string from = state().currentMenu;
    background("black", false);
    co_await barOut(true);
    co_await context(Contexts::WORLD);
    co_await panelIn();
    Hud::enableSkillButton();
    note("FloorMap.show");
    co_await FloorMap::show();
    if (game::inPVP()) {
        if (from == "Start") {
            // A PVP run resumed after a restart shows how its last battle ended.
            note("Hud.closePlayerDeath");
            co_await Hud::closePlayerDeath();
            // A short pause between closing the death popup and playing the battle result.
            co_await ActionHelper::wait(state().root, 0.5);
            note("FloorMap.showPVPAnim");
            co_await FloorMap::showPVPAnim(game::getCurrentFloorBattleState());
        } else {
            FloorMap::showFloorNumber();
        }
        // Asks for a hero skill when none is chosen (-1) and no such popup is already open, so
        // entering the map again does not stack a second one.
        if (game::getPVPAvatarSkill() == -1 &&
            !eng::GetGameWorld().getObjectByTag("PVPSkillPopup").alive()) {
            note("PVPSkillPopup.new");
            auto popup = co_await PVPSkillPopup::New("Popups", 50, PVPSkillPopup::Params{});
            if (popup) {
                // The floor number is shown again once the choice is made, since the popup has
                // been lying over the map.
                popup->onClose = []() -> eng::Task<> {
                    FloorMap::showFloorNumber();
                    co_return;
                };
            }
        }
    } else {
        FloorMap::showFloorNumber();
    }
    towerMusic();
}

eng::Task<> enterCombat() {
    const std::string from = state().currentMenu;
    combatBackground();
    // Coming from the map, the world context is already loaded by enterTower. A resumed fight and
    // a friend fight from the character screen skip the map and must load it here.
    if (from == "Start" || (from == "CharacterTower" && game::challengingFriend())) {
        if (game::challengingFriend()) towerMusic();
        co_await context(Contexts::WORLD);
    }
    co_await panelIn();
    // Off until the combat screen has come in; it switches the key on.
    game::enableBackButton(false);
    const bool pvp = game::inPVP();
    const bool holiday = holidayMission();
    // "fade_out" is the part that closes over the old screen and "fade_in" the part that opens on
    // the new one, so they are passed as in and out in this order.
    std::string in = "battle_transition_fade_out", out = "battle_transition_fade_in";
    std::string sound = "arena_transition_in.wav";
    if (holiday) {
        sound = "xmas_battle_transition.wav";
        const std::string monster = game::getMonsterSfxId();
        if (monster == "santa" || monster == "elf")
            game::playSfx("audio/sfx/enemy/" + monster + "_enter.wav");
    }
    if (pvp) {
        in = "pvp_transition_fade_out";
        // PVP is tested after the holiday and replaces its sound, the reverse of the music in
        // combatCovered, where the holiday wins.
        out = "pvp_transition_fade_in";
        sound = "pvp_intro.wav";
    }
    game::playSfx("audio/sfx/" + sound);
    // The captures are copies because enterCombat returns while the cover is still closing.
    auto covered = [from, holiday]() -> eng::Task<> { co_await combatCovered(from, holiday); };
    auto t = cover(in, out, "TopHud", 2, covered, combatUncovered);
    // The cover must exist first, as the card attaches its pictures and texts to the cover's
    // animation.
    if (pvp) versusCard(t);
}

void enterTreasure() {
    const std::string from = state().currentMenu;
    background("black", false);
    // Done before the cover starts, because the player can arrive here without passing through
    // another screen that set up the HUD.
    ensureHudObjects();
    game::playSfx("audio/sfx/door_steps.wav");
    auto covered = [from]() -> eng::Task<> { co_await treasureCovered(from); };
    cover("fade_to_black", "fade_from_black", "Foreground", 0, covered);
}

eng::Task<> enterFloorSelect(const std::string& target) {
    const std::string from = state().currentMenu;
    co_await panelIn();
    // The map sends the bar out on entry, so it has to be brought back when the list is reached
    // from there or from the treasure room.
    if (from == "Tower" || from == "Treasure") co_await barIn();
    int type = listType(target, game::getLastMissionListType());
    // Kept to tell below whether the rules replaced the list that was asked for.
    const int asked = type;
    const std::string step = game::tutorialCurrentID();
    // The first rule that applies wins: a tutorial step, then an unlocked heroic dungeon whose
    // badge is not hidden, then a bonus one in the same way. These override even an explicitly
    // requested list. Outside "TUT_START" a request for the tutorial list opens the tower list.
    if (step == "TUT_START") {
        type = game::Mission_TUTORIAL;
    } else if (step == "TUT_PVP") {
        type = game::Mission_PVP;
    } else if (!game::hideHeroicBadge() && game::heroicDungeonUnlocked()) {
        type = game::Mission_HEROIC;
        // Sent as a menu command, so the badges are refreshed when its turn comes in the queue and
        // not in the middle of this change.
        game::sendMenuCommand("UPDATE", "BADGES");
    } else if (!game::hideBonusBadge() && game::bonusDungeonUnlocked()) {
        type = game::Mission_BONUS;
        game::sendMenuCommand("UPDATE", "BADGES");
    } else if (type == game::Mission_TUTORIAL) {
        type = game::Mission_TOWER;
    }
    switch (type) {
        case game::Mission_TOWER:
        case game::Mission_TUTORIAL:
            background("bg_01", false);
            break;
        case game::Mission_BONUS:
            background("bg_06", false);
            break;
        case game::Mission_HEROIC:
            background("bg_04", false);
            break;
        case game::Mission_PVP:
            background("bg_13", true);
            break;
        // Also catches numbers that match no known list, since listType lets any whole number
        // through.
        default:
            background("bg_stone", false);
            break;
    }
    // Out of the world: from the map, and from a fight handed in to the list.
    if (from == "Tower" || from == "Combat") co_await context(Contexts::MAIN);
    // The label is corrected only when another list than the requested one is about to open.
    if (type != asked) Hud::overwriteTowerLabelMenu(type);
    note("FloorSelect.show " + std::to_string(type));
    co_await FloorSelect::show(type);
    Hud::showTowerSelect();
    mainTheme();
}

}  // namespace

// The prefix test lets in names with a list number such as "FloorSelect_3". enter relies on this
// set: whatever is not one of the first three it treats as a mission list.
bool owns(std::string_view menu) {
    return menu == "Tower" || menu == "Combat" || menu == "Treasure" ||
           menu.starts_with("FloorSelect");
}

// Removes every "FloorSelect_" and reads the rest as a number: "FloorSelect_3" gives 3. The bare
// "FloorSelect", an empty rest and a rest like "3x" give the fallback.
int listType(std::string_view target, int fallback) {
    std::string rest;
    std::size_t from = 0;
    constexpr std::string_view kPrefix = "FloorSelect_";
    while (true) {
        const std::size_t at = target.find(kPrefix, from);
        rest +=
            target.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
        if (at == std::string_view::npos) break;
        from = at + kPrefix.size();
    }
    if (rest == "FloorSelect") return fallback;
    int type = 0;
    auto r = std::from_chars(rest.data(), rest.data() + rest.size(), type);
    // Outside text: anything but a plain number is no list type.
    if (r.ec != std::errc() || r.ptr != rest.data() + rest.size()) return fallback;
    return type;
}

// Returns whether enter should follow. A current menu not named here needs nothing taken down and
// gives true. The target is a reference, so the caller's string must live until this has finished.
eng::Task<bool> leave(std::string& target) {
    const std::string from = state().currentMenu;
    if (from == "Tower") {
        co_await leaveTower(target);
    } else if (from == "Combat") {
        co_return co_await leaveCombat(target);
    } else if (from == "Treasure") {
        note("TreasureRoom.hide");
        co_await TreasureRoom::hide();
    } else if (from == "FloorSelect") {
        // Switching from one list to another keeps the tower selection on screen.
        if (target.find("FloorSelect") == std::string::npos) Hud::hideTowerSelect();
        note("FloorSelect.hide");
        co_await FloorSelect::hide(target == "CharacterTower");
    }
    co_return true;
}

eng::Task<std::string> enter(std::string target) {
    if (target == "Tower") {
        co_await enterTower();
    } else if (target == "Combat") {
        co_await enterCombat();
    } else if (target == "Treasure") {
        enterTreasure();
    } else {
        co_await enterFloorSelect(target);
        // The list number is dropped from the name because leave compares the current menu with
        // exactly "FloorSelect"; with "FloorSelect_3" stored, the list would not be hidden.
        target = "FloorSelect";
    }
    co_return target;
}

}  // namespace MissionRoad
