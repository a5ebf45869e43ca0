// The screen change: diverts, the daily chain, the refusal and the lock,
// the leave and enter actions of the menu screens, the ticker swap.

#include "flow/controller/ScreenChange.h"

#include <random>

#include "armory/ArmoryMenu.h"
#include "armory/ArsenalMenu.h"
#include "armory/CharacterMenu.h"
#include "armory/FuseMenu.h"
#include "flow/controller/Contexts.h"
#include "flow/controller/ControllerPopups.h"
#include "flow/controller/MissionRoad.h"
#include "flow/controller/TransitionManager.h"
#include "flow/hud/Hud.h"
#include "flow/screens/MainMenu.h"
#include "flow/screens/MenuBackground.h"
#include "flow/screens/tos.h"
#include "market/BlackMarketMenu.h"
#include "market/MarketMenu.h"
#include "native/GameFlow.h"
#include "tavern/FriendsMenu.h"
#include "tavern/LoginBonus.h"
#include "tavern/MailMenu.h"
#include "tavern/News.h"
#include "tavern/OptionsMenu.h"
#include "tavern/RecommendFriendPopup.h"
#include "tavern/TreasureReport.h"
#include "tower/TowerMenu.h"

namespace ScreenChange {

using TransitionManager::detail::note;
using TransitionManager::detail::oneOf;
using TransitionManager::detail::state;

// ------------------------------------------------------------ shared steps

void background(const std::string& name, bool darken) {
    // The noted text carries " darken" only when the flag is set: `background("bg_13", true)`
    // notes "MenuBackground.showCustomBG bg_13 darken", and with false the text ends at the name.
    note("MenuBackground.showCustomBG " + name + (darken ? " darken" : ""));
    MenuBackground::Options o;
    o.darken = darken;
    MenuBackground::showCustomBG(name, o);
}

eng::Task<> panelIn() {
    note("Hud.showPlayerInfo");
    co_await Hud::showPlayerInfo();
}
// Used on the ways out of "Character" and of "CharacterTower" outside PVP, before the character
// screen is hidden.
eng::Task<> panelAtOnce() {
    note("Hud.showPlayerInfo false");
    co_await Hud::showPlayerInfo(false);
}
eng::Task<> panelOut() {
    note("Hud.hidePlayerInfo");
    co_await Hud::hidePlayerInfo();
}
// The counterpart for entering a character screen: called once `CharacterMenu::show` has finished,
// so the panel stays up until then.
eng::Task<> panelOffAtOnce() {
    note("Hud.hidePlayerInfo false");
    co_await Hud::hidePlayerInfo(false);
}
eng::Task<> barIn() {
    note("Hud.showMenuBot");
    co_await Hud::showMenuBot();
}
eng::Task<> barOut(bool killTicker) {
    note(killTicker ? "Hud.hideMenuBot true" : "Hud.hideMenuBot");
    co_await Hud::hideMenuBot(killTicker);
}
void mainTheme() {
    note("game.playMusic theme_main");
    game::playMusic("audio/music/theme_main");
}
// The note knows two contexts: a value other than `WORLD` is noted as MAIN, while the load itself
// gets the value as passed.
eng::Task<> context(int which) {
    note(which == Contexts::WORLD ? "LoadManager.loadContext WORLD"
                                  : "LoadManager.loadContext MAIN");
    co_await LoadManager::loadContext(which);
}
// Puts the active tower loadout back after a character screen is left without its choice being
// used. Loadout and avatar come from one record read once, so they match.
void reequipTowerLoadout() {
    const game::LoadoutRecord l = game::activeTowerLoadout();
    game::equipLoadout(l);
    game::setPlayerAvatar(l.getAvatarId(), false);
}

// The live object tagged "HUD_HudBottom" is the only mark that the work is done; no flag is kept,
// so the next call after that object is gone builds again.
void ensureHudObjects() {
    // Leaving "Start" happens again after the continue question's Continue;
    // the HUD's roots are made once.
    if (eng::GetGameWorld().getObjectByTag("HUD_HudBottom").alive()) return;
    note("Hud.initObjects");
    Hud::initObjects();
}

namespace {

// Takes `op` and `f` by value, so the coroutine's frame owns both for as long as it runs. `f` is
// called without arguments; calls that need some write their note by hand.
template <class F>
eng::Task<> noted(std::string op, F f) {
    note(op);
    co_await f();
}

// ---------------------------------------------------------------- diverts

eng::Task<> divert(std::string& target) {
    // Changes `target` in place, at most once per change, and returns after the popup's task has
    // ended. The new-day question is left out from "Fuse" and "Tower", but the checks in the
    // second branch still run there: from "Fuse" with a new day due, new content can still divert.
    const std::string& from = state().currentMenu;
    if (!game::inTower() && !oneOf(from, {"Start", "Fuse", "Tower"}) &&
        game::tutorialHasReachedStep("TUT_END_01") &&
        game::tutorialCurrentID() != "TUT_BUY_BM_PACKAGE" && game::shouldProcessNewDay()) {
        note("Hud.showNewDayPopup");
        co_await Hud::showNewDayPopup();
        target = "Empty";
    } else if (!game::inTower() && from != "Start") {
        // New content goes before the data update, and one hides the other for this change.
        // Mission 5 is not enough, 6 is; `shouldCheckDLC` is not even asked below that.
        if (game::getHighestMissionId() > 5 && game::shouldCheckDLC()) {
            co_await ControllerPopups::newContent();
            target = "Empty";
        } else if (game::tutorialHasReachedStep("TUT_END_01") && game::reallyNeedToUpdateData()) {
            note("Hud.showUpdateDBDataPopup");
            co_await Hud::showUpdateDBDataPopup();
            target = "Empty";
        }
    }
}

// Resolves an "Updates" target to the first thing due: login bonus, treasure report, news, mail,
// then the plain menu. One call picks one step, so with both news and mail waiting it gives "News"
// and the mail needs another "Updates" change.
std::string dailyChain() {
    if (!game::tutorialHasReachedStep("TUT_END_01")) return "Menu";
    if (game::shouldShowLoginBonus()) {
        note("LoginBonus.show");
        // Started as a task of its own and not awaited, so the change goes on to "Empty" while the
        // bonus is up. Awaiting it would hold the change until the bonus had ended.
        eng::RunIndyCoroutine(LoginBonus::show());
        return "Empty";
    }
    if (game::shouldShowTreasureReport()) {
        note("TreasureReport.show");
        eng::RunIndyCoroutine(TreasureReport::show());
        return "Empty";
    }
    if (game::newsUpdated()) return "News";
    if (game::getNumNewMail() > 0) return "Mail";
    return "Menu";
}

// Must run before the change records its new name, since it compares the menu being left. It sees
// the target as it stands before the tutorial's preferred menu may replace it.
void offerFriend(const std::string& target) {
    auto& st = state();
    if (!oneOf(st.currentMenu, {"Tower", "Treasure"}) || target != "FloorSelect" ||
        !game::tutorialHasReachedStep("TUT_END_02")) {
        return;
    }
    // One time in two.
    std::uniform_int_distribution<int> draw(1, 100);
    // Draws 1 to 50 end here and 51 to 100 go on. The draw comes before the lookup, so a
    // recommendation is fetched only when it can be offered.
    if (draw(st.random) <= 50) return;
    const std::optional<game::FriendRecord> friendRecord = game::getFriendRecommendation();
    if (!friendRecord) return;
    note("RecommendFriendPopup.new");
    RecommendFriendPopup::New(*friendRecord, "Popups", 10, {}, {LOC("YES"), LOC("NO")});
}

// ---------------------------------------------------------- leave actions

eng::Task<> leaveCharacterTower(const std::string& target) {
    // Three ways out: on to the tower, on to a fight against a challenged friend, or back.
    // "Combat" without a challenged friend counts as back.
    const bool toTower = target == "Tower";
    const bool toFight = target == "Combat" && game::challengingFriend();
    // `toFight` has to be worked out before this, because it reads the challenge that is cleared
    // here.
    if (!toFight) game::clearChallengeFriend();
    if (toTower || toFight) {
        note("CharacterMenu.equipLoadout");
        CharacterMenu::equipLoadout();
    } else if (!CharacterMenu::ref().isPVP) {
        co_await panelAtOnce();
    }
    co_await noted("CharacterMenu.hide", CharacterMenu::hide);
    if (toTower || toFight) {
        note("CharacterMenu.applyAvatar true");
        CharacterMenu::applyAvatar(true);
        co_await panelOut();
    } else {
        // The way back undoes the mission choice: no mission stays selected, the tower loadout is
        // worn again, and the bar that `enterCharacterTower` took out returns. Going on to the
        // tower or a fight leaves the bar out.
        game::clearSelectedMission();
        reequipTowerLoadout();
        co_await barIn();
    }
}

// A screen whose exit is one coroutine without arguments needs only a row in the table below; one
// whose exit depends on the target needs its own branch in `leave`.
struct PlainLeave {
    std::string_view menu;
    std::string_view op;
    eng::Task<> (*hide)();
};

// The screens whose leave action is their own exit alone.
constexpr PlainLeave kPlainLeaves[] = {
    {"Menu", "MainMenu.hide", MainMenu::hide},
    {"News", "News.hide", News::hide},
    {"Mail", "MailMenu.hide", MailMenu::hide},
    {"Friends", "FriendsMenu.hide", FriendsMenu::hide},
    {"Options", "OptionsMenu.hide", OptionsMenu::hide},
    {"TowerSelect", "TowerMenu.hide", TowerMenu::hide},
    {"Armory", "ArmoryMenu.hide", ArmoryMenu::hide},
    {"Arsenal", "ArsenalMenu.hide", ArsenalMenu::hide},
    {"Fuse", "FuseMenu.hide", FuseMenu::hide},
};

// The result points into a constant table, so it stays valid across a `co_await`. Null sends
// `leave` on to its remaining branches.
const PlainLeave* plainLeave(std::string_view menu) {
    for (const auto& l : kPlainLeaves) {
        if (l.menu == menu) return &l;
    }
    return nullptr;
}

/// False when the change ended inside them (the way back to the map).
eng::Task<bool> leave(std::string& target) {
    // `target` is a reference, so a branch can redirect the enter actions that follow, as "Start"
    // does below.
    const std::string from = state().currentMenu;
    if (from == "Start") {
        ensureHudObjects();
        auto& st = state();
        // Asked once, as `enter` sets the flag. Going from "Start" to "Combat" becomes
        // "ReEnterMission", and the question still receives "Combat" through `initialTarget`.
        if (!st.reEnterMissionPromptShown && game::tutorialHasReachedStep("TUT_END_01") &&
            oneOf(target, {"Treasure", "Combat", "Tower"})) {
            target = "ReEnterMission";
        }
    } else if (from == "Terms") {
        note("event close_tos");
        TransitionManager::detail::sendGameEvent("close_tos");
    } else if (from == "Intro") {
        note("MenuBackground.hideLogo");
        MenuBackground::hideLogo();
    } else if (const PlainLeave* plain = plainLeave(from)) {
        co_await noted(std::string(plain->op), plain->hide);
    } else if (from == "Character") {
        // Unlike "CharacterTower", the choice is equipped and the avatar applied whatever the
        // target is, and both happen before the screen is hidden.
        note("CharacterMenu.equipLoadout");
        CharacterMenu::equipLoadout();
        note("CharacterMenu.applyAvatar true");
        CharacterMenu::applyAvatar(true);
        co_await panelAtOnce();
        co_await noted("CharacterMenu.hide", CharacterMenu::hide);
    } else if (from == "CharacterTower") {
        co_await leaveCharacterTower(target);
    } else if (from == "CharacterPVP") {
        co_await noted("CharacterMenu.hide", CharacterMenu::hide);
        reequipTowerLoadout();
    } else if (from == "Market") {
        co_await noted("MarketMenu.hide", MarketMenu::hide);
        // "Market" and "BlackMarket" share this backdrop, so it goes only when the pair is left.
        // Both enter actions call `showbg`, which therefore also runs while the backdrop is still
        // up.
        if (target != "BlackMarket") co_await noted("MarketMenu.hidebg", MarketMenu::hidebg);
    } else if (from == "BlackMarket") {
        co_await noted("BlackMarketMenu.hide", BlackMarketMenu::hide);
        if (target != "Market") co_await noted("MarketMenu.hidebg", MarketMenu::hidebg);
    } else if (MissionRoad::owns(from)) {
        co_return co_await MissionRoad::leave(target);
    }
    // Also reached by menus with nothing to take down, such as "Empty" or "ReEnterMission".
    co_return true;
}

// ---------------------------------------------------------- enter actions

eng::Task<> enterMenuOrEmpty(const std::string& target) {
    const std::string from = state().currentMenu;
    background("bg_stone", false);
    co_await panelIn();
    co_await barIn();
    if (oneOf(from, {"Intro", "News", "Tower", "Treasure", "Combat", "Start"})) {
        // Only these three need the main context loaded again; from "Intro", "News" and "Treasure"
        // the bar and the music are enough.
        if (oneOf(from, {"Tower", "Combat", "Start"})) co_await context(Contexts::MAIN);
        co_await barIn();
        mainTheme();
        if (target == "Menu" && from == "Tower" && game::exceedsArsenalLimit() &&
            !game::tutorialIsActive()) {
            note("Hud.showArsenalLimitPopup");
            Hud::showArsenalLimitPopup();
        }
    }
    // "Empty" is the same hall without the main menu's page, which is what the diverts and the
    // daily chain show their popups over.
    if (target == "Menu") co_await noted("MainMenu.show", MainMenu::show);
}

/// The news and the mail: the stone hall and the panel, the page, the bar.
eng::Task<> enterPage(std::string op, eng::Task<> (*show)()) {
    background("bg_stone", false);
    co_await panelIn();
    co_await noted(std::move(op), show);
    co_await barIn();
    mainTheme();
}

eng::Task<> enterCharacterTower() {
    // Read once before the first wait, so background, screen and panel all follow the same answer.
    const bool pvp = game::getCurrentLoadout().pvp;
    if (pvp) {
        note("Hud.hidePlayerInfo");
        // For PVP the panel leaves in a task of its own, alongside the bar. Otherwise it stays
        // until the character screen is shown.
        eng::RunIndyCoroutine(Hud::hidePlayerInfo());
    }
    co_await barOut(false);
    background(pvp ? "bg_13" : "bg_stone", pvp);
    note(pvp ? "CharacterMenu.show true true" : "CharacterMenu.show true false");
    co_await CharacterMenu::show(true, pvp);
    if (!pvp) co_await panelOffAtOnce();
}

/// The name the change records (a "FloorSelect_" target becomes "FloorSelect").
eng::Task<std::string> enter(std::string target, std::string initialTarget) {
    // `currentMenu` still names the menu being left throughout the enter actions; `dynamicGoTo`
    // records the new one afterwards.
    const std::string from = state().currentMenu;
    if (target == "Menu" || target == "Empty") {
        co_await enterMenuOrEmpty(target);
    } else if (target == "Terms") {
        co_await noted("tos.show", tos::show);
    } else if (target == "Intro") {
        note("MenuBackground.hideLogo");
        MenuBackground::hideLogo();
        note("MenuBackground.showLogo");
        MenuBackground::showLogo();
        mainTheme();
    } else if (target == "IntroStory") {
        note("MenuBackground.showIntroStory true");
        co_await MenuBackground::showIntroStory(true);
    } else if (target == "News") {
        co_await enterPage("News.show", News::show);
    } else if (target == "Mail") {
        co_await enterPage("MailMenu.show", MailMenu::show);
    } else if (target == "Friends") {
        co_await panelIn();
        co_await barIn();
        if (from == "Combat") co_await context(Contexts::MAIN);
        background("bg_stone", false);
        co_await noted("FriendsMenu.show", FriendsMenu::show);
        note("game.playMusic theme_main 1");
        game::playMusic("audio/music/theme_main", 1);
    } else if (target == "Options") {
        background("bg_stone", false);
        co_await noted("OptionsMenu.show", OptionsMenu::show);
    } else if (target == "TowerSelect") {
        co_await panelIn();
        background("bg_stone", false);
        co_await noted("TowerMenu.show", TowerMenu::show);
    } else if (target == "Armory") {
        co_await panelIn();
        background("bg_armory", false);
        co_await noted("ArmoryMenu.show", ArmoryMenu::show);
    } else if (target == "Arsenal") {
        background("bg_armory", false);
        if (from == "Intro") co_await barIn();
        co_await panelOut();
        co_await noted("ArsenalMenu.show", ArsenalMenu::show);
    } else if (target == "Character") {
        background("bg_armory", false);
        note("CharacterMenu.show");
        co_await CharacterMenu::show();
        co_await panelOffAtOnce();
    } else if (target == "CharacterTower") {
        co_await enterCharacterTower();
    } else if (target == "CharacterPVP") {
        co_await panelOut();
        background("bg_13", true);
        note("CharacterMenu.show false true");
        co_await CharacterMenu::show(false, true);
    } else if (target == "Fuse") {
        background("bg_forge", false);
        std::optional<std::string> item;
        // Without a "FUSE_ID" entry the screen opens with no item. The entry is read, not removed,
        // here.
        if (auto it = state().params.find("FUSE_ID"); it != state().params.end()) item = it->second;
        note(item ? "FuseMenu.show " + *item : "FuseMenu.show");
        co_await FuseMenu::show(item);
        co_await panelOut();
    } else if (target == "Market") {
        background("black", false);
        co_await panelOut();
        co_await noted("MarketMenu.showbg", MarketMenu::showbg);
        co_await noted("MarketMenu.show", MarketMenu::show);
    } else if (target == "BlackMarket") {
        co_await panelOut();
        co_await noted("MarketMenu.showbg", MarketMenu::showbg);
        co_await noted("BlackMarketMenu.show", BlackMarketMenu::show);
    } else if (target == "ReEnterMission") {
        // Set before the question is awaited, so leaving "Start" again while it is still up does
        // not ask a second time.
        state().reEnterMissionPromptShown = true;
        co_await ControllerPopups::reEnterMission(initialTarget);
    } else if (MissionRoad::owns(target)) {
        co_return co_await MissionRoad::enter(target);
    }
    co_return target;
}

}  // namespace

}  // namespace ScreenChange

namespace TransitionManager {

using detail::note;
using detail::state;

// Keep this list in step with the branches of `enter`: a screen missing here is refused when the
// tutorial prefers it.
bool isMenu(std::string_view name) {
    static constexpr std::string_view kMenus[] = {
        "Menu",           "Empty",        "Terms",       "Intro",          "IntroStory",
        "News",           "Mail",         "Friends",     "Options",        "TowerSelect",
        "Armory",         "Arsenal",      "Character",   "Fuse",           "Market",
        "CharacterTower", "CharacterPVP", "BlackMarket", "ReEnterMission", "Updates",
    };
    for (std::string_view m : kMenus) {
        if (m == name) return true;
    }
    return MissionRoad::owns(name);
}

// Runs a whole change: divert, daily chain, refusal, lock, leave, enter, ticker swap, record. The
// order matters, since the leave and enter actions both read the old `currentMenu`.
eng::Task<> dynamicGoTo(std::string target) {
    auto& st = state();
    const std::string initialTarget = target;
    co_await ScreenChange::divert(target);
    // Comes after the diverts, so a popup that turned the target into "Empty" skips the daily
    // chain for this change.
    if (target == "Updates") target = ScreenChange::dailyChain();

    // Compares the resolved target with the recorded name. "FloorSelect" asked for on the mission
    // lists is refused, while a "FloorSelect_" target passes because the record holds the short
    // name. "Terms" goes through even under the lock.
    if (target != "Terms" && (target == st.currentMenu || st.transitionLock)) {
        game::tutorialSignal("ALREADY_IN_MENU");
        co_return;
    }
    // No `co_await` stands between the test and this line, so a second change cannot slip in and
    // pass the test too.
    st.transitionLock = true;
    detail::sendGameEvent("MenuTransitionStart", st.root);
    ScreenChange::offerFriend(target);
    checkTutorials(target);
    if (st.currentMenu != "Start") {
        std::string preferred = game::tutorialPreferedMenu(target);
        // A name no screen has would leave the player on an empty screen
        // with a dead back key: the asked-for screen stands.
        if (isMenu(preferred)) {
            target = std::move(preferred);
        } else {
            // Only the first 64 characters are logged, which keeps an overlong name out of the
            // log.
            eng::debugLog("tutorial menu \"" + preferred.substr(0, 64) + "\" unknown; going to " +
                          target);
        }
    }

    // On false the enter actions, the ticker swap, the record and the unlocking below are all
    // skipped, so whatever of these the way back to the map needs has to happen inside
    // `MissionRoad::leave`.
    if (!co_await ScreenChange::leave(target)) co_return;
    const std::string from = st.currentMenu;
    // The returned name replaces the asked-for one, so the ticker and the record use "FloorSelect"
    // for a "FloorSelect_" target.
    target = co_await ScreenChange::enter(target, initialTarget);

    note("Hud.clearTickerMessages " + from);
    Hud::clearTickerMessages(from);
    note("Hud.loadTickerMessages " + target);
    Hud::loadTickerMessages(target);
    // Recorded before the lock opens, so the next change compares against the new menu.
    st.currentMenu = target;
    st.transitionLock = false;
}

}  // namespace TransitionManager
