// The transition names, the back key, the tutorial checks and the sleep on
// the map.

#include "flow/controller/BackKey.h"

#include "combat/CombatMenu.h"
#include "flow/controller/Contexts.h"
#include "flow/controller/ControllerPopups.h"
#include "flow/controller/MissionRoad.h"
#include "flow/controller/ScreenChange.h"
#include "flow/controller/TransitionManager.h"
#include "flow/hud/Hud.h"
#include "flow/screens/MenuBackground.h"
#include "native/GameFlow.h"
#include "native/Sys.h"
#include "tower/FloorMap.h"
#include "ui/ActionHelper.h"
#include "ui/PopupHelper.h"

namespace BackKey {

using TransitionManager::detail::note;
using TransitionManager::detail::oneOf;
using TransitionManager::detail::state;

namespace {

// Both loadout screens come here, so the friend challenge decides the way back, not the screen's
// name. On that path the mission choice and the PVP loadout editing are undone and the tower
// loadout is put back on before the Friends screen is entered.
eng::Task<> backFromLoadoutChoice() {
    if (game::challengingFriend()) {
        game::clearSelectedMission();
        game::editPVPLoadouts(false);
        ScreenChange::reequipTowerLoadout();
        co_await TransitionManager::dynamicGoTo("Friends");
    } else {
        co_await TransitionManager::dynamicGoTo("FloorSelect");
    }
}

// Works on its own copy of the menu name, since the changes awaited below can alter the shared
// state. A screen in none of the lists, such as "Empty" or "Updates", ignores the key.
eng::Task<> screenBackStep() {
    const std::string menu = state().currentMenu;
    if (oneOf(menu,
              {"FloorSelect", "Menu", "Armory", "Market", "Treasure", "Intro", "IntroStory"})) {
        game::showExitDialog();
    } else if (menu == "Tower" || menu == "Combat") {
        // While a floor map popup shows, the key is used up without opening the leave question.
        if (!FloorMap::popupShowing()) co_await ControllerPopups::leaveTower();
    } else if (oneOf(menu, {"Arsenal", "Fuse", "Character"})) {
        co_await TransitionManager::dynamicGoTo("Armory");
    } else if (oneOf(menu, {"Options", "Mail", "News", "Friends"})) {
        co_await TransitionManager::dynamicGoTo("Menu");
    } else if (menu == "BlackMarket") {
        co_await TransitionManager::dynamicGoTo("Market");
    } else if (menu == "CharacterTower" || menu == "CharacterPVP") {
        co_await backFromLoadoutChoice();
    }
}

struct Named {
    std::string_view name;
    std::string_view target;
};

// The transitions that are plain changes, by name.
constexpr Named kChanges[] = {
    {"INTRO_STORY", "IntroStory"},
    {"to_updates", "Updates"},
    {"to_empty", "Empty"},
    {"from_start_to_tower", "Tower"},
    {"from_floorSelect_to_tower", "Tower"},
    {"from_combat_to_tower", "Tower"},
    {"from_start_to_combat", "Combat"},
    {"from_tower_to_combat", "Combat"},
    {"from_intro_to_news", "News"},
    {"from_menu_to_news", "News"},
    {"from_news_to_menu", "Menu"},
    {"from_tower_to_menu", "Menu"},
    {"from_start_to_menu", "Menu"},
    {"from_armory_to_menu", "Menu"},
    {"from_treasure_to_menu", "Menu"},
    {"from_towerSelect_to_menu", "Menu"},
    {"from_fuse_to_menu", "Menu"},
    {"from_combat_to_menu", "Menu"},
    {"from_tower_to_floorSelect", "FloorSelect"},
    {"from_menu_to_floorSelect", "FloorSelect"},
    {"tower_to_arsenal", "Arsenal"},
    {"from_tower_to_treasure", "Treasure"},
    {"from_start_to_treasure", "Treasure"},
    {"from_menu_to_treasure", "Treasure"},
    {"from_menu_to_armory", "Armory"},
    {"from_menu_to_fuse", "Fuse"},
    {"from_menu_to_friends", "Friends"},
    {"from_combat_to_friends", "Friends"},
    {"from_menu_to_mail", "Mail"},
    {"from_menu_to_options", "Options"},
};

}  // namespace

// Walks from the newest entry back and skips dead ones without erasing them. With no live entry
// the result is an empty object, so callers test alive() before using it.
eng::GameObject topmostPopup() {
    for (auto it = gPopups.rbegin(); it != gPopups.rend(); ++it) {
        if (it->gameobject.alive()) return it->gameobject;
    }
    return {};
}

// The names added by hand are those processMessage handles in its own branches; a new branch there
// needs its name here too. The views point at string literals, so they stay valid after the
// return.
std::vector<std::string_view> transitionNames() {
    std::vector<std::string_view> out;
    for (const auto& c : kChanges) out.push_back(c.name);
    for (auto n : {"from_start_to_intro", "from_combat_to_combat", "sleep_success", "sleep_ambush",
                   "previous_menu"}) {
        out.emplace_back(n);
    }
    return out;
}

eng::Task<> backKey() {
    auto& st = state();
    if (!game::isBackButtonEnabled() || st.transitionLock) co_return;
    const std::string step = game::tutorialCurrentID();
    // The two named steps get the exit dialog even when the tutorial's end has been reached.
    if (!game::tutorialHasReachedStep("TUT_END_01") || step == "TUT_START_LEVEL_TEN" ||
        step == "TUT_BUY_BM_PACKAGE") {
        game::showExitDialog();
        co_return;
    }
    // Entries whose popup is gone no longer count: a stale one must not
    // swallow the back key for good.
    if (const eng::GameObject top = topmostPopup(); top.alive()) {
        // A notice that stops play waits for its own button.
        if (ControllerPopups::isStopPlayNotice(top)) co_return;
        // Closing the popup uses up the key press: the screen behind takes no back step, whatever
        // the call returns.
        note("g_CloseTopmostPopup");
        (void)co_await g_CloseTopmostPopup();
        co_return;
    }
    co_await screenBackStep();
}

}  // namespace BackKey

namespace TransitionManager {

using detail::note;
using detail::state;

// The table is searched first and only the target counts: "from_news_to_menu" leads to Menu from
// whichever screen is current. The name is taken by value so that it lives through the waits.
eng::Task<> processMessage(std::string transition) {
    for (const auto& c : BackKey::kChanges) {
        if (c.name == transition) {
            co_await dynamicGoTo(std::string(c.target));
            co_return;
        }
    }
    auto& st = state();
    if (transition == "from_start_to_intro") {
        // With Intro already current no change is made, only the background is reset. From
        // elsewhere the MAIN context is awaited before the screen is entered.
        if (st.currentMenu == "Intro") {
            note("MenuBackground.reset");
            MenuBackground::reset();
        } else {
            co_await ScreenChange::context(Contexts::MAIN);
            co_await dynamicGoTo("Intro");
        }
    } else if (transition == "from_combat_to_combat") {
        // The cleared name lets the change through with no leave actions,
        // so the next fight is built afresh.
        st.currentMenu.clear();
        co_await ScreenChange::panelOut();
        note("CombatMenu.hide");
        co_await CombatMenu::hide();
        co_await dynamicGoTo("Combat");
    } else if (transition == "sleep_success") {
        co_await sleep(true);
    } else if (transition == "sleep_ambush") {
        co_await sleep(false);
    } else if (transition == "previous_menu") {
        co_await BackKey::backKey();
    }
}

// Starts or signals at most one tutorial per call, and none on the way to the listed screens.
void checkTutorials(std::string_view target) {
    if (detail::oneOf(target,
                      {"Intro", "Empty", "News", "Combat", "Tower", "Treasure", "Fuse", "Start"}))
        return;
    if (game::inTower() || game::inCombat() || game::exceedsArsenalLimit()) return;
    const std::string running = game::tutorialCurrentID();
    // An empty id means no tutorial is running; the two end steps also let the check go on, any
    // other step stops it.
    if (!running.empty() && running != "TUT_END_01" && running != "TUT_END_02") return;
    const std::string stored = game::playerTutorialCurrentID();
    if (stored == "TUT_END_01") {
        // Both thresholds must be met: mission 5 with 4 diamonds sends no signal.
        if (game::getHighestMissionId() >= 5 && game::getDiamonds() >= 5) {
            game::tutorialSignal("EARNED_ENOUGH_DIAMONDS");
        }
    } else if (stored == "TUT_END_02") {
        constexpr const char* kLevelTen = "xml_bin/level_ten_tut.bin";
        constexpr const char* kPvp = "xml_bin/pvp_tut.bin";
        // Level ten goes first: a level 12 player with neither tutorial completed gets it even
        // when the PVP dungeon is unlocked, and the PVP one can only follow in a later call, once
        // level ten is completed.
        if (game::getPlayerLevel() >= 10 && !game::tutorialCompleted(kLevelTen)) {
            game::tutorialRunThis(kLevelTen);
        } else if (game::pvpDungeonUnlocked() && !game::tutorialCompleted(kPvp)) {
            game::tutorialRunThis(kPvp);
        }
    }
}

namespace {
// The alpha step is relative, so -1 takes the opaque cover from 1 to 0. The cover is destroyed
// only after the fade has ended.
eng::Task<> clearCover(eng::GameObject cover, double seconds) {
    eng::Action out = cover.moveAlpha(-1, seconds, sys::Quadratic_EASEIN);
    out.start();
    co_await ActionHelper::waitForAction(out);
    eng::GetGameWorld().destroyGameObject(cover);
}
}  // namespace

// Darkens the screen over two seconds and makes the change behind the opaque cover. Success
// restores health and clears slowly; an ambush enters combat first, then clears in a quarter of a
// second.
eng::Task<> sleep(bool success) {
    eng::World world = eng::GetGameWorld();
    eng::GameObject cover = world.createGameObject();
    cover.setTag("disableZone");
    cover.setAlpha(0);
    eng::NineSlice black = cover.addNineSlice("gfx/black", sys::screenWidth(), sys::screenHeight());
    black.SetLayerByName("Foreground");
    black.SetPriority(1);
    black.setAnchor(0, 0);
    eng::Action in = cover.moveAlpha(1, 2, sys::Quadratic_EASEOUT);
    in.start();
    co_await ActionHelper::waitForAction(in);
    double fadeOut = 2;
    if (success) {
        game::resetPlayerHealth();
    } else {
        fadeOut = 0.25;
        MissionRoad::combatBackground();
        co_await dynamicGoTo("Combat");
    }
    // The cover may have gone during the change to combat, hence the test. The fade runs as the
    // cover's own coroutine, so this task goes on at once and enables the floor map while the
    // cover is still clearing.
    if (cover.alive()) cover.addCoroutine(clearCover(cover, fadeOut));
    game::enableFloorMap(true);
}

}  // namespace TransitionManager
