/*
 * Carries out the leave and enter halves of screen changes among the tower map, combat, the
 * treasure room and floor select. leave picks its steps by the current menu, enter by the target,
 * and several enter steps still read state().currentMenu as the screen being left, so it must not
 * be updated before enter has run. Combat, the treasure room and the way back from combat to the
 * map use a cover: the transition starts, the calling step returns, and the real swap runs in a
 * callback once the screen is covered.
 */
#include "flow/MissionRoad.h"

#include <charconv>
#include <cstdio>

#include "combat/CombatMenu.h"
#include "flow/Contexts.h"
#include "flow/Hud.h"
#include "flow/MenuBackground.h"
#include "flow/ScreenChange.h"
#include "flow/TransitionManager.h"
#include "native/GameFlow.h"
#include "tower/FloorMap.h"
#include "tower/FloorSelect.h"
#include "tower/TreasureRoom.h"
#include "ui/Transition.h"

namespace MissionRoad {

using namespace ScreenChange;
using TransitionManager::detail::note;
using TransitionManager::detail::state;

namespace {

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
    const std::string tiles = game::getMissionTileSet();
    // A failed parse leaves set at 0, so text without a leading number gives "bg_00". "7" gives
    // "bg_07" and "112" gives "bg_12".
    std::from_chars(tiles.data(), tiles.data() + tiles.size(), set);
    char name[32];
    std::snprintf(name, sizeof name, "bg_%02d", set % 100);
    note(std::string("MenuBackground.showCustomBG ") + name);
    MenuBackground::Options o;
    o.bg_anim = game::getBGAnim();
    o.fg_anim = game::getFGAnim();
    MenuBackground::showCustomBG(name, o);
}

namespace {

// ------------------------------------------------------------- the covers

eng::Task<> backToMapCovered() {
    note("CombatMenu.hide");
    co_await CombatMenu::hide();
    background("black", false);
    // A fight entered from the tower only disabled the map, so it is normally still alive here and
    // need not be built again.
    if (eng::GetGameWorld().getObjectByTag("FloorMap").alive()) {
        note("FloorMap.enable");
        // Two calls answer the two disable calls on the way in: disable(false) in leaveTower and
        // disable(true) in combatCovered.
        FloorMap::enable(true);
        FloorMap::enable(false);
    } else {
        note("FloorMap.show");
        co_await FloorMap::show();
    }
    towerMusic();
    if (!game::inPVP()) Hud::showInventory();
    co_await FloorMap::collectLoot();
    Hud::enableSkillButton();
    note("Hud.closePlayerDeath");
    // The death popup goes last, after the map is back and the loot has been collected.
    co_await Hud::closePlayerDeath();
}

// Runs under the cover. from is the menu that was left, handed in by value because the shared
// state may have moved on by now.
eng::Task<> combatCovered(std::string from) {
    if (from == "Tower") FloorMap::disable(true);
    note("CombatMenu.show");
    co_await CombatMenu::show();
    std::string music = "battle_theme";
    if (game::inPVP()) music = "pvp_battle_theme";
    note("game.playMusic " + music);
    game::playMusic("audio/music/" + music, 1);
    if (!game::challengingFriend()) Hud::enableSkillButton();
}

eng::Task<> treasureCovered(std::string from) {
    // leaveTower leaves the map standing for this target, so that it vanishes only here, behind
    // the cover.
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

/// Starts a cover whose in-part end runs `covered` in the cover's task.
void cover(const std::string& in, const std::string& out, const std::string& layer, double priority,
           eng::Callback<> covered) {
    note("Transition.new " + in);
    auto t = Transition::New(kTransitions, in, out, layer, priority);
    t->onTransIn = std::move(covered);
}

// ----------------------------------------------------------------- leave

eng::Task<> leaveTower(const std::string& target) {
    if (target == "Combat") {
        FloorMap::disable(false);
    } else if (target != "Treasure") {
        note("FloorMap.hide");
        co_await FloorMap::hide();
    }
    if (target != "Combat") Hud::disableSkillButton(true);
    if (target != "Combat" && target != "Treasure") {
        co_await panelOut();
        reequipTowerLoadout();
    } else {
        Hud::hideInventory();
    }
}

// Gives false when the change is already complete and no enter step may follow, true when the
// caller should go on to enter.
eng::Task<bool> leaveCombat(const std::string& target) {
    auto& st = state();
    if (target == "Tower") {
        game::enableFloorMap(true);
        cover("fade_to_black", "fade_from_black", "TopHud", 0, backToMapCovered);
        // The change ends here; the map comes back under the cover.
        st.currentMenu = "Tower";
        st.transitionLock = false;
        co_return false;
    }
    // Only these targets leave the tower for good, so the map kept alive during the fight and the
    // tower loadout are dealt with here too.
    const bool leavesRoad = target == "Menu" || target == "Friends";
    if (leavesRoad) {
        note("Hud.hidePlayerInfo");
        // Not awaited, so the player info goes out while the combat menu is hiding.
        eng::RunIndyCoroutine(Hud::hidePlayerInfo());
    }
    note("CombatMenu.hide");
    co_await CombatMenu::hide();
    if (leavesRoad) {
        note("FloorMap.hide");
        co_await FloorMap::hide();
        reequipTowerLoadout();
    }
    Hud::disableSkillButton(true);
    co_return true;
}

// ----------------------------------------------------------------- enter

eng::Task<> enterTower() {
    background("black", false);
    co_await barOut(true);
    co_await context(Contexts::WORLD);
    co_await panelIn();
    Hud::enableSkillButton();
    note("FloorMap.show");
    co_await FloorMap::show();
    FloorMap::showFloorNumber();
    towerMusic();
}

eng::Task<> enterCombat() {
    // Copied before the first wait, as currentMenu is shared and may change while this task
    // sleeps.
    const std::string from = state().currentMenu;
    combatBackground();
    // Coming from the tower needs no switch, because enterTower has already set the WORLD context.
    if (from == "Start" || (from == "CharacterTower" && game::challengingFriend())) {
        if (game::challengingFriend()) towerMusic();
        co_await context(Contexts::WORLD);
    }
    co_await panelIn();
    // Off until the combat screen has come in; it switches the key on.
    game::enableBackButton(false);
    const bool pvp = game::inPVP();
    game::playSfx(pvp ? "audio/sfx/pvp_intro.wav" : "audio/sfx/arena_transition_in.wav");
    // The name is captured by value: the callback runs after this task, and its local variables,
    // are gone.
    auto covered = [from]() -> eng::Task<> { co_await combatCovered(from); };
    cover(pvp ? "pvp_transition_fade_out" : "battle_transition_fade_out",
          pvp ? "pvp_transition_fade_in" : "battle_transition_fade_in", "TopHud", 2, covered);
}

// Only starts the cover, so enter returns before the treasure room is shown.
void enterTreasure() {
    const std::string from = state().currentMenu;
    background("black", false);
    ensureHudObjects();
    game::playSfx("audio/sfx/door_steps.wav");
    auto covered = [from]() -> eng::Task<> { co_await treasureCovered(from); };
    cover("fade_to_black", "fade_from_black", "Foreground", 0, covered);
}

eng::Task<> enterFloorSelect(const std::string& target) {
    const std::string from = state().currentMenu;
    co_await panelIn();
    // enterTower sent the bar out, so it has to come back in on the way from the tower or the
    // treasure room.
    if (from == "Tower" || from == "Treasure") co_await barIn();
    int type = listType(target, game::getLastMissionListType());
    // Kept to see below whether the rules replaced the requested type.
    const int asked = type;
    const std::string step = game::tutorialCurrentID();
    // The first match wins: the two tutorial steps, then a newly opened heroic dungeon, then the
    // bonus dungeon. These override even an explicit request such as "FloorSelect_3".
    if (step == "TUT_START") {
        type = game::Mission_TUTORIAL;
    } else if (step == "TUT_PVP") {
        type = game::Mission_PVP;
    } else if (!game::hideHeroicBadge() && game::heroicDungeonUnlocked()) {
        type = game::Mission_HEROIC;
        game::sendMenuCommand("UPDATE", "BADGES");
    } else if (!game::hideBonusBadge() && game::bonusDungeonUnlocked()) {
        type = game::Mission_BONUS;
        game::sendMenuCommand("UPDATE", "BADGES");
    } else if (type == game::Mission_TUTORIAL) {
        // Outside the TUT_START step the tutorial list is not offered; the tower list takes its
        // place.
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
        default:
            background("bg_stone", false);
            break;
    }
    // From the treasure room this was already done in treasureCovered.
    if (from == "Tower") co_await context(Contexts::MAIN);
    // The label is corrected only if another list than the requested one opens.
    if (type != asked) Hud::overwriteTowerLabelMenu(type);
    note("FloorSelect.show " + std::to_string(type));
    co_await FloorSelect::show(type);
    Hud::showTowerSelect();
    mainTheme();
}

}  // namespace

// The prefix test also accepts targets with a list type, such as "FloorSelect_3". enter sends any
// name it does not know to floor select, so this check belongs before it.
bool owns(std::string_view menu) {
    return menu == "Tower" || menu == "Combat" || menu == "Treasure" ||
           menu.starts_with("FloorSelect");
}

// Cuts out each "FloorSelect_", wherever it stands, and reads what is left as the list type.
// "FloorSelect_3" leaves "3" and gives 3; plain "FloorSelect" gives the fallback, as do
// "FloorSelect_" (nothing left) and "FloorSelect_3x".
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

// target is held by reference across the waits, so the caller's string must outlive the task. A
// current menu that is none of these four does nothing and gives true.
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
        // Moving from one floor list to another keeps the tower select up.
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
        // Drops the list type: "FloorSelect_3" is returned as "FloorSelect", the exact name leave
        // compares with.
        target = "FloorSelect";
    }
    co_return target;
}

}  // namespace MissionRoad
