// Screen changes: the order of their steps, refusal and lock, the diverts,
// the daily chain, the tutorial override, the friend recommendation, the
// continue-mission questions and the enter and leave actions.

#include "flow/ControllerFixture.h"
#include "ui/PopupHelper.h"

namespace {

using TransitionManager::currentMenu;

// Counts the events with the given name until its coroutine is destroyed; it has no end of its
// own. Start it before the command under test, since earlier events are not counted, and keep n
// alive as long as it runs.
eng::Task<> countEvents(std::string name, int* n) {
    while (true) {
        co_await eng::waitFor(game::receiver(), eng::MsgType::GameObjectEvent,
                              eng::whereText("eventMessage", name));
        ++*n;
    }
}

// The old screen is hidden first, then background and HUD are set, then the new screen is shown,
// and the ticker is swapped last.
TEST_F(ControllerTest, AChangeRunsItsStepsInOrder) {
    at("Armory");
    int starts = 0;
    eng::RunIndyCoroutine(countEvents("MenuTransitionStart", &starts));
    menu("GOTOMENU", "Menu");
    // The handler was idle, so the change has begun inside the call above: the lock is set and the
    // start event is out before a single frame has run.
    EXPECT_TRUE(TransitionManager::transitionLock());
    EXPECT_EQ(starts, 1);
    settle();
    EXPECT_FALSE(TransitionManager::transitionLock());
    EXPECT_EQ(trace(), (std::vector<std::string>{
                           "ArmoryMenu.hide", "MenuBackground.showCustomBG bg_stone",
                           "Hud.showPlayerInfo", "Hud.showMenuBot", "MainMenu.show",
                           "Hud.clearTickerMessages Armory", "Hud.loadTickerMessages Menu"}));
    // From the armory: no context switch, no music.
    EXPECT_TRUE(callsNamed("playMusic").empty());
    EXPECT_TRUE(callsNamed("loadContext").empty());
}

// A refused change stops before its start event and before any step. The tutorial still gets a
// signal, so it is not left waiting for a change that does not come.
TEST_F(ControllerTest, AChangeToTheShownMenuIsRefusedExceptTheTerms) {
    at("Armory");
    int starts = 0;
    eng::RunIndyCoroutine(countEvents("MenuTransitionStart", &starts));
    go("GOTOMENU", "Armory");
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(trace().empty());
    EXPECT_EQ(callsNamed("tutorialSignal"),
              (std::vector<std::string>{"tutorialSignal ALREADY_IN_MENU"}));
    at("Terms");
    go("GOTOMENU", "Terms");
    // One start comes from the move to the terms and one from opening them again. A refusal of the
    // second would leave the count at 1.
    EXPECT_EQ(starts, 2);
    EXPECT_TRUE(has(trace(), "tos.show"));
}

// A command sent through the queue would simply wait for its turn, so the lock matters for changes
// started directly, as here. The refused change is not made up for later: the player ends on
// "Menu", not on "News".
TEST_F(ControllerTest, ChangesDuringTheLockAreRefused) {
    at("Armory");
    menu("GOTOMENU", "Menu");
    ASSERT_TRUE(TransitionManager::transitionLock());
    // A change started outside the queue, as the ambush after a sleep does.
    eng::RunIndyCoroutine(TransitionManager::dynamicGoTo("News"));
    EXPECT_TRUE(called("tutorialSignal ALREADY_IN_MENU"));
    settle();
    EXPECT_EQ(currentMenu(), "Menu");
}

// A divert replaces the asked-for screen by "Empty" with a popup over it. A case without a popup
// expects the change to reach "News" as asked. New content needs a highest mission of at least 6,
// and leaving the forge holds back the new day but not the new content.
TEST_F(ControllerTest, Diverts) {
    struct Case {
        const char* name;
        const char* from;
        std::vector<std::pair<std::string, std::string>> set;
        const char* op;  // the divert's popup, or none
    };
    const Case cases[] = {
        {"new day", "Menu", {{"new-day", "on"}}, "Hud.showNewDayPopup"},
        {"new day leaving the forge", "Fuse", {{"new-day", "on"}}, nullptr},
        {"new day in a mission", "Menu", {{"new-day", "on"}, {"in-tower", "on"}}, nullptr},
        {"new day before the tutorial's end",
         "Menu",
         {{"new-day", "on"}, {"tutorial", "TUT_START"}},
         nullptr},
        {"new content at 6",
         "Menu",
         {{"dlc-due", "on"}, {"highest-mission", "6"}},
         "GenericPopup.new DLC_POPUP"},
        {"no new content at 5", "Menu", {{"dlc-due", "on"}, {"highest-mission", "5"}}, nullptr},
        {"new content leaving the forge",
         "Fuse",
         {{"dlc-due", "on"}, {"highest-mission", "9"}},
         "GenericPopup.new DLC_POPUP"},
        {"data update", "Menu", {{"data-update", "on"}}, "Hud.showUpdateDBDataPopup"},
        {"data update in a mission", "Menu", {{"data-update", "on"}, {"in-tower", "on"}}, nullptr},
    };
    for (const auto& c : cases) {
        // Every case runs in its own setup, so a flag set for one cannot divert the next.
        SetUp();
        at(c.from);
        // The flags are set after the starting screen is reached; set earlier, they could divert
        // the move to that screen instead of the change under test.
        for (const auto& [k, v] : c.set) ASSERT_TRUE(state().set(k, v)) << k;
        go("GOTOMENU", "News");
        const auto t = trace();
        if (c.op) {
            EXPECT_TRUE(has(t, c.op)) << c.name;
            EXPECT_EQ(currentMenu(), "Empty") << c.name;
        } else {
            EXPECT_EQ(currentMenu(), "News") << c.name;
        }
        TearDown();
    }
}

// The reset is tied to the confirm button. The back key neither closes the notice nor triggers the
// reset, so the player cannot get past it to the old content.
TEST_F(ControllerTest, NewContentNoticeHasItsOwnIdAndResetsTheGame) {
    at("Menu");
    state().set("dlc-due", "on");
    state().set("highest-mission", "6");
    go("GOTOMENU", "News");
    ASSERT_TRUE(exists("GenericPopupDLC_POPUP"));
    back();  // the back key cannot dismiss it
    EXPECT_TRUE(exists("GenericPopupDLC_POPUP"));
    EXPECT_FALSE(called("resetGame"));
    ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
    settle();
    EXPECT_TRUE(called("resetGame"));
}

// The links have a fixed order: login bonus, treasure report, news, mail. The first three cases
// also switch on the following link, which shows that the earlier one wins. With nothing due, or
// before the tutorial's end, the player lands on "Menu".
TEST_F(ControllerTest, DailyChain) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> set;
        const char* menu;
        const char* popup;
    };
    const Case cases[] = {
        {"login bonus",
         {{"login-bonus", "on"}, {"treasure-report", "on"}},
         "Empty",
         "LoginBonus.show"},
        {"treasure report",
         {{"treasure-report", "on"}, {"news-updated", "on"}},
         "Empty",
         "TreasureReport.show"},
        {"news", {{"news-updated", "on"}, {"new-mail", "2"}}, "News", nullptr},
        {"mail", {{"new-mail", "2"}}, "Mail", nullptr},
        {"nothing", {}, "Menu", nullptr},
        {"before the tutorial's end",
         {{"login-bonus", "on"}, {"tutorial", "TUT_START"}},
         "Menu",
         nullptr},
    };
    for (const auto& c : cases) {
        SetUp();
        for (const auto& [k, v] : c.set) ASSERT_TRUE(state().set(k, v)) << k;
        menu("TRANSITION", "to_updates");
        // Runs frames just until the first screen is reached, with a limit of 600 so that a change
        // that does not come fails the check below and does not hang the test.
        for (int i = 0; i < 600 && currentMenu() == "Start"; ++i) frames();
        EXPECT_EQ(currentMenu(), c.menu) << c.name;
        if (c.popup) {
            EXPECT_TRUE(has(trace(), c.popup)) << c.name;
        }
        TearDown();
    }
}

// Unlike the table above, this follows the chain to its end. Each Continue marks its own popup as
// shown and leads to the next link that is due.
TEST_F(ControllerTest, DailyChainWalksEveryLinkOverTheEmptyScreen) {
    state().set("login-bonus", "on");
    state().set("treasure-report", "on");
    state().set("news-updated", "on");
    go("TRANSITION", "to_updates");
    // Login bonus, then the report over "Empty" (that change is refused),
    // then the news; each popup stays until its Continue.
    EXPECT_EQ(currentMenu(), "Empty");
    advance(0.2);  // past the new button's spam guard
    ASSERT_TRUE(tap("LOGIN_BONUS_CONTINUE"));
    settle();
    advance(0.2);
    ASSERT_TRUE(tap("TREASURE_REPORT_CONTINUE"));
    settle();
    const auto t = trace();
    EXPECT_LT(pos(t, "LoginBonus.show"), pos(t, "TreasureReport.show"));
    EXPECT_TRUE(called("doneShowingLoginBonus"));
    EXPECT_TRUE(called("doneShowingTreasureReport"));
    EXPECT_TRUE(called("tutorialSignal ALREADY_IN_MENU"));
    EXPECT_EQ(currentMenu(), "News");
}

// The setting reads "asked=replacement". On the first change after the start it is ignored, so the
// player reaches "Menu" and not "Armory".
TEST_F(ControllerTest, TutorialMayReplaceTheTargetButNotOnTheFirstChange) {
    state().set("tutorial-menu", "Menu=Armory");
    go("GOTOMENU", "Menu");
    EXPECT_EQ(currentMenu(), "Menu");
    // The refusal of the shown screen looks at the name asked for, "News", and not at the
    // replacement. The change to "Menu" therefore runs in full, although a direct GOTOMENU to it
    // would be refused here.
    state().set("tutorial-menu", "News=Menu");
    trace();
    go("GOTOMENU", "News");
    // Replaced by the screen already shown: it is still left and entered.
    EXPECT_EQ(currentMenu(), "Menu");
    const auto t = trace();
    EXPECT_TRUE(has(t, "MainMenu.hide"));
    EXPECT_TRUE(has(t, "MainMenu.show"));
}

// A replacement name that matches no screen is passed over in favour of the asked-for one. The
// lock must be released on this path too, or later changes would be refused; the change at the end
// proves that it is.
TEST_F(ControllerTest, ATutorialReplacementNoScreenHasLeavesTheAskedForScreen) {
    go("GOTOMENU", "Menu");
    state().set("tutorial-menu", "Armory=Bogus");
    go("GOTOMENU", "Armory");
    EXPECT_EQ(currentMenu(), "Armory");
    EXPECT_TRUE(has(trace(), "ArmoryMenu.show"));
    EXPECT_FALSE(TransitionManager::transitionLock());
    go("GOTOMENU", "Menu");
    EXPECT_EQ(currentMenu(), "Menu") << "the next change goes through";
}

// The offer depends on a random draw, so the test fixes the seed and looks at the outcome over
// several seeds.
TEST_F(ControllerTest, FriendRecommendationIsASeededCoinFromTheTowerToTheMissionList) {
    auto offered = [this](std::uint32_t seed, const char* target) {
        SetUp();
        state().set("recommend", "Ann");
        go("TRANSITION", "from_start_to_tower");
        // Entering the tower from the start first brings the question whether to continue the
        // mission; it has to be confirmed to get there.
        EXPECT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
        settle();
        EXPECT_EQ(currentMenu(), "Tower");
        // Seeded right before the change under test, so draws made on the way to the tower do not
        // shift the result.
        TransitionManager::seedRandom(seed);
        trace();
        go("GOTOMENU", target);
        const bool shown = has(trace(), "RecommendFriendPopup.new");
        TearDown();
        return shown;
    };
    int yes = 0;
    std::uint32_t offeringSeed = 0;
    // Ten seeds have to give both outcomes. A count of 0 or 10 would mean that the draw has no
    // effect. The last seed that brought an offer is kept for the checks below.
    for (std::uint32_t seed = 0; seed < 10; ++seed) {
        const bool shown = offered(seed, "FloorSelect");
        if (shown) offeringSeed = seed;
        yes += shown;
    }
    EXPECT_GT(yes, 0);
    EXPECT_LT(yes, 10);
    // The same seed draws the same: offered again, but never on the way to a
    // numbered list.
    EXPECT_TRUE(offered(offeringSeed, "FloorSelect"));
    // The seed is one that does bring the offer on the plain list, so its absence here comes from
    // the numbered target and not from the draw.
    EXPECT_FALSE(offered(offeringSeed, "FloorSelect_6"));
}

// The question is asked on a screen of its own, "ReEnterMission", which already needs the HUD.
// Confirming must reuse that HUD: a second build would show as two objects with the same tag.
TEST_F(ControllerTest, ContinuePromptBuildsTheHudOnceAndIsOfferedOnce) {
    go("TRANSITION", "from_start_to_tower");
    EXPECT_EQ(currentMenu(), "ReEnterMission");
    EXPECT_TRUE(exists("GenericPopupCONFIRM_REENTER_MISSION"));
    EXPECT_EQ(objectsTagged("HUD_HudBottom"), 1);
    ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
    settle();
    EXPECT_EQ(currentMenu(), "Tower");
    EXPECT_EQ(objectsTagged("HUD_HudBottom"), 1);
    EXPECT_EQ(objectsTagged("HUD_HudTop"), 1);
    // A second resumption in the same run goes straight in.
    go("TRANSITION", "from_tower_to_menu");
    // The question has been answered once in this run, so the same transition now reaches the
    // tower without it.
    go("TRANSITION", "from_start_to_tower");
    EXPECT_EQ(currentMenu(), "Tower");
}

// The back key acts as "no" in both questions. In the first it leads to the question about
// leaving, in the second it returns to the first, so the player can go back and forth until one of
// them is confirmed.
TEST_F(ControllerTest, ContinuePromptTavernAsksToLeaveAndNoGoesBack) {
    go("TRANSITION", "from_start_to_combat");
    ASSERT_EQ(currentMenu(), "ReEnterMission");
    back();  // cancels, like the tavern button
    settle();
    ASSERT_TRUE(exists("GenericPopupCONFIRM_LEAVE_TOWER"));
    back();
    settle();
    EXPECT_TRUE(exists("GenericPopupCONFIRM_REENTER_MISSION"));
    // Cancels the first question once more, so the confirm button tapped next belongs to the
    // question about leaving. That choice checks the mission data and ends on "Menu".
    back();
    settle();
    ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
    settle();
    EXPECT_TRUE(called("verifyMissionData from_start_to_menu"));
    EXPECT_EQ(currentMenu(), "Menu");
}

// Two separate reasons to skip the question: a tutorial still under way, and a mission resumed by
// way of the death popup.
TEST_F(ControllerTest, NoPromptBeforeTheTutorialsEndOrAfterAResumedDeath) {
    state().set("tutorial", "TUT_START");
    go("TRANSITION", "from_start_to_tower");
    EXPECT_EQ(currentMenu(), "Tower");
    // Starts a second run for the second reason, in which the death popup comes before the
    // transition to combat.
    SetUp();
    go("POPUP", "start_to_player_death");
    EXPECT_TRUE(called("loadContext 1"));
    go("TRANSITION", "from_start_to_combat");
    EXPECT_EQ(currentMenu(), "Combat");
}

// Coming from the news, the menu starts its theme and shows the bottom bar twice, without a
// context load. From the armory, in the step order test above, the bar is shown once and no music
// is started.
TEST_F(ControllerTest, MenuEnterActionsByWhereTheyComeFrom) {
    at("News");
    go("GOTOMENU", "Menu");
    auto t = trace();
    EXPECT_EQ(count(t, "Hud.showMenuBot"), 2);
    EXPECT_TRUE(called("playMusic audio/music/theme_main"));
    EXPECT_TRUE(callsNamed("loadContext").empty());

    SetUp();
    go("TRANSITION", "from_start_to_tower");
    ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
    settle();
    // Set once the tower has been reached, so that the popup belongs to the way back to the menu.
    state().set("arsenal-over", "on");
    trace();
    takeCalls();
    go("TRANSITION", "from_tower_to_menu");
    t = trace();
    // The main context has to be loaded before the popup opens, and the popup opens before the
    // menu is shown.
    EXPECT_LT(pos(t, "LoadManager.loadContext MAIN"), pos(t, "Hud.showArsenalLimitPopup"));
    EXPECT_LT(pos(t, "Hud.showArsenalLimitPopup"), pos(t, "MainMenu.show"));
}

/// The steps of a change between the leave of `from` (its first entry) and
/// the ticker swap.
std::vector<std::string> stepsBetween(std::vector<std::string> t) {
    // The ticker swap ends the change; what follows it (a screen's own
    // commands once it stands, such as a badge update) is not its own.
    const auto swap = std::find_if(t.begin(), t.end(), [](const std::string& s) {
        // Matches both halves of the swap, clearTickerMessages and loadTickerMessages.
        // Hud.addTickerMessage, without the final "s", does not match, so a single added message
        // is not taken for the end of the change.
        return s.starts_with("Hud.") && s.find("TickerMessages") != std::string::npos;
    });
    // If no swap is found, the iterator is the end and nothing is cut off. The trace is taken by
    // value, so the caller's list stays as it was.
    t.erase(swap, t.end());
    return t;
}

// The lists are compared as a whole, so an extra step, a missing one or a changed order fails the
// case. The order differs between screens on purpose of the table: the forge hides the player info
// after its show, the arsenal before.
TEST_F(ControllerTest, EnterActionsOfTheMenuScreens) {
    struct Case {
        const char* target;
        std::vector<std::pair<std::string, std::string>> set;
        std::vector<std::string>
            steps;  // after the leave of the armory (of the options for "Armory")
    };
    const Case cases[] = {
        {"Empty",
         {},
         {"MenuBackground.showCustomBG bg_stone", "Hud.showPlayerInfo", "Hud.showMenuBot"}},
        {"Terms", {}, {"tos.show"}},
        {"Intro",
         {},
         {"MenuBackground.hideLogo", "MenuBackground.showLogo", "game.playMusic theme_main"}},
        {"News",
         {},
         {"MenuBackground.showCustomBG bg_stone", "Hud.showPlayerInfo", "News.show",
          "Hud.showMenuBot", "game.playMusic theme_main"}},
        {"Mail",
         {},
         {"MenuBackground.showCustomBG bg_stone", "Hud.showPlayerInfo", "MailMenu.show",
          "Hud.showMenuBot", "game.playMusic theme_main"}},
        {"Friends",
         {},
         {"Hud.showPlayerInfo", "Hud.showMenuBot", "MenuBackground.showCustomBG bg_stone",
          "FriendsMenu.show", "game.playMusic theme_main 1"}},
        {"Options", {}, {"MenuBackground.showCustomBG bg_stone", "OptionsMenu.show"}},
        {"TowerSelect",
         {},
         {"Hud.showPlayerInfo", "MenuBackground.showCustomBG bg_stone", "TowerMenu.show"}},
        {"Armory",
         {},
         {"Hud.showPlayerInfo", "MenuBackground.showCustomBG bg_armory", "ArmoryMenu.show"}},
        {"Arsenal",
         {},
         {"MenuBackground.showCustomBG bg_armory", "Hud.hidePlayerInfo", "ArsenalMenu.show"}},
        {"Character",
         {},
         {"MenuBackground.showCustomBG bg_armory", "CharacterMenu.show",
          "Hud.hidePlayerInfo false"}},
        {"CharacterTower",
         {},
         {"Hud.hideMenuBot", "MenuBackground.showCustomBG bg_stone",
          "CharacterMenu.show true false", "Hud.hidePlayerInfo false"}},
        {"CharacterTower",
         {{"pvp-loadout", "on"}},
         {"Hud.hidePlayerInfo", "Hud.hideMenuBot", "MenuBackground.showCustomBG bg_13 darken",
          "CharacterMenu.show true true"}},
        {"CharacterPVP",
         {},
         {"Hud.hidePlayerInfo", "MenuBackground.showCustomBG bg_13 darken",
          "CharacterMenu.show false true"}},
        {"Fuse",
         {},
         {"MenuBackground.showCustomBG bg_forge", "FuseMenu.show", "Hud.hidePlayerInfo"}},
        {"Market",
         {},
         {"MenuBackground.showCustomBG black", "Hud.hidePlayerInfo", "MarketMenu.showbg",
          "MarketMenu.show"}},
        {"BlackMarket", {}, {"Hud.hidePlayerInfo", "MarketMenu.showbg", "BlackMarketMenu.show"}},
    };
    for (const auto& c : cases) {
        SetUp();
        // A change to the shown screen is refused, so "Armory" needs a different starting point.
        // Both starting screens leave a single entry in the trace, which is removed below.
        const std::string from = std::string(c.target) == "Armory" ? "Options" : "Armory";
        at(from);
        // Set after the starting screen is up. "CharacterTower" appears twice in the table, and
        // this setting is what makes the second one use the darkened background and the other show
        // arguments.
        for (const auto& [k, v] : c.set) ASSERT_TRUE(state().set(k, v)) << k;
        go("GOTOMENU", c.target);
        auto t = stepsBetween(trace());
        // Erasing the first element of an empty vector is undefined, so a change that left no
        // steps has to stop here.
        ASSERT_FALSE(t.empty()) << c.target;
        t.erase(t.begin());  // the leave of `from`
        EXPECT_EQ(t, c.steps) << c.target;
        EXPECT_EQ(currentMenu(), c.target) << c.target;
        TearDown();
    }
}

// The set of menus is fixed: a name outside it must not take the player
// off the screen they are on (to an empty one with a dead back key).
TEST_F(ControllerTest, AChangeToAnUnknownMenuChangesNothingAndIsLogged) {
    // The names are compared exactly, so "menu" is not "Menu". "Start" is what currentMenu()
    // reports at first, yet it is no valid target.
    for (const char* name : {"", "Nowhere", "menu", "Start"}) {
        SetUp();
        at("Options");
        // Gives the params something to lose: an unknown target empties them just as a valid one
        // does.
        go("PARAM", "FUSE_ID=5");
        // Empties the log, so the single line expected below is the one about the unknown menu.
        engine().debugLines.clear();
        go("GOTOMENU", name);
        EXPECT_TRUE(trace().empty()) << "nothing left or entered: \"" << name << "\"";
        EXPECT_EQ(currentMenu(), "Options") << name;
        EXPECT_TRUE(exists("OptionsMenu")) << name;
        EXPECT_TRUE(TransitionManager::params().empty()) << "the params go all the same";
        EXPECT_FALSE(TransitionManager::transitionLock());
        ASSERT_EQ(engine().debugLines.size(), 1u) << name;
        EXPECT_NE(engine().debugLines[0].find("unknown menu"), std::string::npos);
        back();
        EXPECT_EQ(currentMenu(), "Menu") << "the back key still works";
        TearDown();
    }
}

// Every case leaves for the options, whose enter steps are the same each time and can be cut from
// the end. What remains are the leave steps of the starting screen, possibly none, as for "Empty".
TEST_F(ControllerTest, LeaveActionsOfTheMenuScreens) {
    struct Case {
        const char* from;
        std::vector<std::string> steps;  // before the enter of the options
        std::vector<std::string> calls;  // of the loadouts, in order
    };
    const Case cases[] = {
        {"Terms", {"event close_tos"}, {}},
        {"Intro", {"MenuBackground.hideLogo"}, {}},
        {"Menu", {"MainMenu.hide"}, {}},
        {"News", {"News.hide"}, {}},
        {"Mail", {"MailMenu.hide"}, {}},
        {"Friends", {"FriendsMenu.hide"}, {}},
        {"TowerSelect", {"TowerMenu.hide"}, {}},
        {"Armory", {"ArmoryMenu.hide"}, {}},
        {"Arsenal", {"ArsenalMenu.hide"}, {}},
        {"Fuse", {"FuseMenu.hide"}, {}},
        {"Character",
         {"CharacterMenu.equipLoadout", "CharacterMenu.applyAvatar true",
          "Hud.showPlayerInfo false", "CharacterMenu.hide"},
         // The page shown counts as not yet equipped.
         {"equipLoadout 1", "setPlayerAvatar 1 false"}},
        {"CharacterTower",
         {"Hud.showPlayerInfo false", "CharacterMenu.hide", "Hud.showMenuBot"},
         {"clearChallengeFriend", "clearSelectedMission", "equipLoadout 1",
          "setPlayerAvatar 1 false"}},
        {"CharacterPVP", {"CharacterMenu.hide"}, {"equipLoadout 1", "setPlayerAvatar 1 false"}},
        {"Market", {"MarketMenu.hide", "MarketMenu.hidebg"}, {}},
        {"BlackMarket", {"BlackMarketMenu.hide", "MarketMenu.hidebg"}, {}},
        {"Empty", {}, {}},
        {"IntroStory", {}, {}},
    };
    const std::vector<std::string> enterOptions{"MenuBackground.showCustomBG bg_stone",
                                                "OptionsMenu.show"};
    for (const auto& c : cases) {
        SetUp();
        at(c.from);
        go("GOTOMENU", "Options");
        auto t = stepsBetween(trace());
        // Guards the iterator arithmetic below, which needs at least two entries.
        ASSERT_GE(t.size(), enterOptions.size()) << c.from;
        EXPECT_EQ(std::vector<std::string>(t.end() - 2, t.end()), enterOptions) << c.from;
        // Removes the two enter steps just checked, so t holds the leave steps alone.
        t.resize(t.size() - 2);
        EXPECT_EQ(t, c.steps) << c.from;
        std::vector<std::string> loadoutCalls;
        for (const auto& call : takeCalls()) {
            // Keeps the calls that change loadout, avatar, challenge or mission choice and skips
            // the rest, with their order preserved. For "CharacterTower" the two clear calls must
            // come before the loadout is equipped.
            if (call.starts_with("clear") || call.starts_with("equipLoadout") ||
                call.starts_with("setPlayerAvatar")) {
                loadoutCalls.push_back(call);
            }
        }
        EXPECT_EQ(loadoutCalls, c.calls) << c.from;
        TearDown();
    }
}

// The two markets share one background. Moving between them in either direction leaves it up, and
// it is hidden once the player goes anywhere else, after the screen itself.
TEST_F(ControllerTest, MarketBackgroundStaysBetweenMarketAndBlackMarket) {
    at("Market");
    go("GOTOMENU", "BlackMarket");
    go("GOTOMENU", "Market");
    auto t = trace();
    EXPECT_FALSE(has(t, "MarketMenu.hidebg"));
    go("GOTOMENU", "BlackMarket");
    trace();
    go("GOTOMENU", "Menu");
    t = trace();
    EXPECT_LT(pos(t, "BlackMarketMenu.hide"), pos(t, "MarketMenu.hidebg"));
}

// Leaving the loadout choice by the back key drops the chosen mission and friend and equips
// loadout 1 with its avatar again. The bottom bar, hidden on entering, comes back as well.
TEST_F(ControllerTest, LoadoutChoiceLeftByTheBackKeyPutsTheTowerLoadoutBack) {
    at("FloorSelect");
    go("GOTOMENU", "CharacterTower");
    takeCalls();
    trace();
    back();
    EXPECT_EQ(currentMenu(), "FloorSelect");
    EXPECT_TRUE(called("clearChallengeFriend"));
    EXPECT_TRUE(called("clearSelectedMission"));
    EXPECT_TRUE(called("equipLoadout 1"));
    EXPECT_TRUE(called("setPlayerAvatar 1 false"));
    EXPECT_TRUE(has(trace(), "Hud.showMenuBot"));

    // In a friend fight the back key returns to the friends screen.
    at("CharacterTower");
    // With this setting the same key leads to the friends and not to the mission list, and editing
    // of the PVP loadouts is switched off.
    state().set("friend-fight", "on");
    takeCalls();
    back();
    EXPECT_EQ(currentMenu(), "Friends");
    EXPECT_TRUE(called("editPVPLoadouts false"));
}

// Entering the tower loads context 1 and going on to the mission list loads context 2.
TEST_F(ControllerTest, MissionRoadContextsAndTheWayBackFromCombat) {
    state().set("tutorial", "TUT_START");  // no continue question
    go("TRANSITION", "from_start_to_tower");
    EXPECT_TRUE(called("loadContext 1"));
    go("TRANSITION", "from_tower_to_combat");
    EXPECT_EQ(currentMenu(), "Combat");
    EXPECT_TRUE(exists("CombatMenu"));
    EXPECT_TRUE(game::isBackButtonEnabled());
    trace();
    // Sent without settling, so the next checks see the state right after the command: "Tower" is
    // already recorded and the lock is free, while the combat screen is checked to be gone after
    // settling.
    menu("TRANSITION", "from_combat_to_tower");
    // Recorded at once; the map comes back under the cover.
    EXPECT_EQ(currentMenu(), "Tower");
    EXPECT_FALSE(TransitionManager::transitionLock());
    settle();
    EXPECT_FALSE(exists("CombatMenu"));
    const auto t = trace();
    EXPECT_TRUE(has(t, "FloorMap.enable"));
    takeCalls();
    go("TRANSITION", "from_tower_to_floorSelect");
    EXPECT_EQ(currentMenu(), "FloorSelect");
    EXPECT_TRUE(called("loadContext 2"));
}

}  // namespace
