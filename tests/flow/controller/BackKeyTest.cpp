// The back key in its order, the transition names, the tutorial checks and
// the sleep on the map.

#include "flow/ControllerFixture.h"
#include "flow/controller/BackKey.h"
#include "flow/overlays/NetworkPopups.h"
#include "tower/FloorMap.h"
#include "ui/GenericPopup.h"
#include "ui/PopupHelper.h"

namespace {

using TransitionManager::currentMenu;

// Sends the controller transition commands, above all the back key's previous_menu, and checks the
// menu reached, the calls made to the native layer, the trace and which popups are still alive.
// This coroutine opens a popup whose cancel callback just raises the caller's flag, which shows
// whether the back key reached it; the flag must outlive the popup. Tests with a table run SetUp
// and TearDown by hand around each row, so that rows start afresh. The tutorial step matters
// throughout: it decides whether entering the tower asks a question and whether the back key opens
// the exit dialog.
eng::Task<> openConfirm(std::string id, bool* cancelled) {
    GenericPopup::Params p;
    p.id = std::move(id);
    p.cancel = "NO";
    auto popup = co_await GenericPopup::New("Sure?", "Popups", 20, {}, p);
    popup->onCancel = [cancelled]() -> eng::Task<> {
        *cancelled = true;
        co_return;
    };
}

TEST_F(ControllerTest, BackKeyStepOfEachScreen) {
    struct Case {
        const char* menu;
        const char* goesTo;  // none: stays
        bool exitDialog;
    };
    // Three outcomes are covered: Arsenal steps back to Armory, Menu stays and asks for the exit
    // dialog, and TowerSelect stays with no dialog at all.
    const Case cases[] = {
        {"Menu", nullptr, true},
        {"Armory", nullptr, true},
        {"Market", nullptr, true},
        {"FloorSelect", nullptr, true},
        {"Arsenal", "Armory", false},
        {"Fuse", "Armory", false},
        {"Character", "Armory", false},
        {"Options", "Menu", false},
        {"Mail", "Menu", false},
        {"News", "Menu", false},
        {"Friends", "Menu", false},
        {"BlackMarket", "Market", false},
        {"CharacterPVP", "FloorSelect", false},
        {"TowerSelect", nullptr, false},
        {"Empty", nullptr, false},
        {"Terms", nullptr, false},
    };
    for (const auto& c : cases) {
        // GoogleTest has already run SetUp once and runs TearDown once more after the loop, so
        // both must bear being called twice in a row.
        SetUp();
        // at() clears the recorded calls, so a showExitDialog found below comes from the back key
        // and not from opening the menu.
        at(c.menu);
        back();
        EXPECT_EQ(currentMenu(), c.goesTo ? c.goesTo : c.menu) << c.menu;
        EXPECT_EQ(called("showExitDialog"), c.exitDialog) << c.menu;
        TearDown();
    }
}

TEST_F(ControllerTest, BackKeyDoesNothingWhileSwitchedOff) {
    at("News");
    // From News the back key would otherwise lead to Menu, so staying on News shows that the
    // switch took effect.
    state().set("back-button", "off");
    back();
    EXPECT_EQ(currentMenu(), "News");
}

TEST_F(ControllerTest, BackKeyOpensTheExitDialogDuringEarlyTutorialSteps) {
    for (const char* step : {"TUT_START", "TUT_START_LEVEL_TEN", "TUT_BUY_BM_PACKAGE"}) {
        SetUp();
        at("News");
        bool cancelled = false;
        eng::RunIndyCoroutine(openConfirm("Q", &cancelled));
        settle();
        // The step is set after the menu and the popup are up, so both open under the TUT_END of
        // SetUp. The open popup then shows that the exit dialog goes ahead of closing popups.
        state().set("tutorial", step);
        back();
        EXPECT_TRUE(called("showExitDialog")) << step;
        EXPECT_FALSE(cancelled) << step;
        EXPECT_EQ(currentMenu(), "News") << step;
        TearDown();
    }
}

TEST_F(ControllerTest, BackKeyClosesTheTopmostPopupAndNothingMore) {
    at("News");
    bool first = false, second = false;
    // Both popups get the same layer and the same number, 20, so B is topmost by being opened
    // later. Three presses then close B, close A and leave News, in that order.
    eng::RunIndyCoroutine(openConfirm("A", &first));
    eng::RunIndyCoroutine(openConfirm("B", &second));
    settle();
    back();
    settle();
    EXPECT_TRUE(second);
    EXPECT_FALSE(first);
    EXPECT_EQ(currentMenu(), "News");
    back();
    settle();
    EXPECT_TRUE(first);
    back();
    EXPECT_EQ(currentMenu(), "Menu");
}

TEST_F(ControllerTest, BackKeyIsBlockedByAnEntryWithoutCloseCallback) {
    at("News");
    eng::GameObject cover = world().createGameObject();
    // Registered with no close callback, the object stops the back key: the press neither closes
    // it nor passes on to the menu below.
    g_RegisterPopup(cover);
    back();
    EXPECT_EQ(currentMenu(), "News");
    // Destroying the object is enough to free the back key; no call to unregister it is needed.
    world().destroyGameObject(cover);
    back();
    EXPECT_EQ(currentMenu(), "Menu");
}

TEST_F(ControllerTest, BackKeyLeavesStopPlayNoticesAlone) {
    at("Menu");
    // The reason holds format marks on purpose: finding them unchanged on screen shows that the
    // text is displayed as it is and not used as a format string.
    post(eng::Message(eng::MsgType::RequestError)
             .set("type", game::MsgRequestError_BANNED)
             .set("reason", "Banned: %s%n"));
    settle();
    ASSERT_TRUE(exists("GenericPopup_REQ_ERR_1"));
    EXPECT_TRUE(showsText("Banned: %s%n"));
    back();
    settle();
    EXPECT_TRUE(exists("GenericPopup_REQ_ERR_1"));
    EXPECT_FALSE(called("showExitDialog"));
    // This is the call the notice's own button makes, so the back key must not count as a confirm
    // either.
    EXPECT_FALSE(called("retryConnection"));
}

TEST_F(ControllerTest, NoticesThatStopPlayOutlastTheBackKey) {
    struct Case {
        const char* word;
        const char* param;
        const char* tag;
    };
    const Case cases[] = {
        {"POPUP", "corrupt_data", "GenericPopupCORRUPT_DATA"},
        {"POPUP", "client_version_error", "GenericPopupCLIENT_VERSION_ERROR"},
        {"POPUP", "update_db_data", "GenericPopupDB_DATA_UPDATE"},
        {"POPUP", "dlc_warning", "GenericPopupDLC_WARNING_POPUP"},
        {"DLC_DISKSPACE_ERROR", "No room", "GenericPopupDLC_ERROR_POPUP"},
    };
    for (const auto& c : cases) {
        SetUp();
        state().flow.highestMissionId = 6;
        at("Menu");
        go(c.word, c.param);
        ASSERT_TRUE(exists(c.tag)) << c.tag;
        back();
        settle();
        EXPECT_TRUE(exists(c.tag)) << c.tag;
        EXPECT_EQ(currentMenu(), "Menu") << c.tag;
        TearDown();
    }
}

TEST_F(ControllerTest, NewDayAndRetryNoticesOutlastTheBackKey) {
    struct Case {
        bool newDay;  // else the network time-out
        const char* tag;
        const char* confirmCall;
    };
    const Case cases[] = {
        {true, "GenericPopupNEW_DAY_POPUP", "requestInit"},
        {false, "GenericPopupNETWORK_RETRY", "retryConnection"},
    };
    for (const auto& c : cases) {
        SetUp();
        at("Menu");
        if (c.newDay) {
            post(eng::Message(eng::MsgType::RequestError)
                     .set("type", game::MsgRequestError_NEW_DAY));
        } else {
            // The time-out is run directly as a coroutine, while the new day arrives as a message
            // from the native layer.
            eng::RunIndyCoroutine(NetworkTimeout::run());
        }
        settle();
        ASSERT_TRUE(exists(c.tag)) << c.tag;
        back();
        settle();
        EXPECT_TRUE(exists(c.tag)) << c.tag;
        // A notice that is still open is not proof enough: its confirm action could have run
        // without closing it.
        EXPECT_FALSE(called(c.confirmCall)) << c.tag;
        TearDown();
    }
}

TEST_F(ControllerTest, BackKeyInTheTowerAsksToLeaveUnlessAMapQuestionIsOpen) {
    state().set("tutorial", "TUT_END_02");
    go("TRANSITION", "from_start_to_tower");
    // At TUT_END_02 entering the tower asks a question first, and the tower is not reached until
    // it is confirmed.
    ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
    settle();
    ASSERT_EQ(currentMenu(), "Tower");
    back();
    ASSERT_TRUE(exists("GenericPopup1"));
    ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
    settle();
    EXPECT_TRUE(called("logFlurryEvent RETURN_TO_TAVERN"));
    EXPECT_TRUE(called("verifyMissionData from_tower_to_menu"));
    EXPECT_EQ(currentMenu(), "Menu");
}

TEST_F(ControllerTest, BackKeyInAFightAsksToLeaveThoughTheStashWasOpenWhenItStarted) {
    state().set("tutorial", "TUT_END_02");
    state().set("in-tower", "on");
    state().set("in-mission", "on");
    go("TRANSITION", "from_start_to_tower");
    ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
    settle();
    ASSERT_TRUE(tap("INVENTORY_BUTTON"));
    settle();
    ASSERT_TRUE(exists("InventoryMenu"));
    go("TRANSITION", "from_tower_to_combat");
    ASSERT_EQ(currentMenu(), "Combat");
    EXPECT_FALSE(exists("InventoryMenu"));
    // Drops the calls made while the stash and the fight opened, so an enableFloorMap true found
    // later could come from the back key alone.
    takeCalls();
    back();
    EXPECT_TRUE(exists("GenericPopup1")) << "the question to leave";
    EXPECT_FALSE(called("enableFloorMap true")) << "no stash left to close";
}

TEST_F(ControllerTest, BackKeyInALaterFightAsksToLeaveAfterAFinishedMission) {
    state().set("tutorial", "TUT_START");  // no continue question
    go("TRANSITION", "from_start_to_tower");
    go("POPUP", "mission_complete");
    // Makes sure the map really counts a popup as showing before the mission is handed in.
    // Otherwise the test would not prove that this popup cannot hold up the back key in the later
    // fight.
    ASSERT_TRUE(FloorMap::popupShowing());
    go("TRANSITION", "from_tower_to_floorSelect");  // handed in
    ASSERT_EQ(currentMenu(), "FloorSelect");
    // The step has to change before the back key is pressed: on News, TUT_START makes it open the
    // exit dialog, and this test looks for the question to leave.
    state().set("tutorial", "TUT_END_02");
    go("TRANSITION", "from_start_to_combat");
    ASSERT_EQ(currentMenu(), "Combat");
    back();
    EXPECT_TRUE(exists("GenericPopup1")) << "the question to leave";
}

TEST_F(ControllerTest, CombatRestartBuildsTheNextFightAfresh) {
    state().set("tutorial", "TUT_START");  // no continue question
    go("TRANSITION", "from_start_to_tower");
    go("TRANSITION", "from_tower_to_combat");
    ASSERT_EQ(currentMenu(), "Combat");
    // Both fights carry the tag CombatMenu, so the old one is kept by handle; alive() on it later
    // tells whether it was replaced or merely reused.
    const eng::GameObject first = world().getObjectByTag("CombatMenu");
    ASSERT_TRUE(first.alive());
    trace();
    go("TRANSITION", "from_combat_to_combat");
    const auto t = trace();
    // Guards the two indexed reads below, which would run past the end of a shorter trace.
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t[0], "Hud.hidePlayerInfo");
    EXPECT_EQ(t[1], "CombatMenu.hide");
    // The cleared name has no leave actions: the fight is hidden once.
    EXPECT_EQ(count(t, "CombatMenu.hide"), 1);
    // The space at the end belongs to the entry, because has() compares whole strings.
    EXPECT_TRUE(has(t, "Hud.clearTickerMessages "));
    EXPECT_EQ(currentMenu(), "Combat");
    EXPECT_FALSE(first.alive());
    EXPECT_TRUE(exists("CombatMenu"));
}

TEST_F(ControllerTest, TransitionNames) {
    // The count is fixed here, so adding or removing a transition name means changing this number
    // too.
    EXPECT_EQ(BackKey::transitionNames().size(), 35u);
    at("Menu");
    // An unknown name is ignored: nothing is traced and the menu stays.
    go("TRANSITION", "from_nowhere_to_menu");
    EXPECT_TRUE(trace().empty());
    EXPECT_EQ(currentMenu(), "Menu");
    at("Intro");
    // Intro is already open, so the transition changes no menu and the background reset is the one
    // step traced.
    go("TRANSITION", "from_start_to_intro");
    EXPECT_EQ(trace(), (std::vector<std::string>{"MenuBackground.reset"}));
    EXPECT_EQ(currentMenu(), "Intro");
}

TEST_F(ControllerTest, CheckTutorials) {
    struct Case {
        const char* step;
        int highest, diamonds, level;
        bool pvp;
        const char* target;
        const char* want;  // the call made, or none
    };
    // The rows sit on both sides of each limit: 5 diamonds on Menu send the signal, while 4
    // diamonds, or 5 on News, do not. Level 10 without the PVP dungeon runs the level ten
    // tutorial, and level 9 with it runs the PVP one. TUT_END starts nothing, however high the
    // values.
    const Case cases[] = {
        {"TUT_END_01", 5, 5, 1, false, "Menu", "tutorialSignal EARNED_ENOUGH_DIAMONDS"},
        {"TUT_END_01", 5, 4, 1, false, "Menu", nullptr},
        {"TUT_END_01", 5, 5, 1, false, "News", nullptr},
        {"TUT_END_02", 1, 0, 10, false, "Armory", "tutorialRunThis xml_bin/level_ten_tut.bin"},
        {"TUT_END_02", 1, 0, 9, true, "Armory", "tutorialRunThis xml_bin/pvp_tut.bin"},
        {"TUT_END", 9, 9, 20, true, "Menu", nullptr},
    };
    for (const auto& c : cases) {
        SetUp();
        state().set("tutorial", c.step);
        state().flow.highestMissionId = c.highest;
        state().diamonds = c.diamonds;
        state().level = c.level;
        state().flow.pvpDungeonUnlocked = c.pvp;
        TransitionManager::checkTutorials(c.target);
        const auto calls = takeCalls();
        if (c.want) {
            // The whole list is compared, so a second call beside the wanted one fails the row as
            // well.
            EXPECT_EQ(calls, (std::vector<std::string>{c.want})) << c.step << " " << c.target;
        } else {
            EXPECT_TRUE(calls.empty()) << c.step << " " << c.target;
        }
        TearDown();
    }
}

TEST_F(ControllerTest, SleepFadesToBlackRestoresHealthAndClears) {
    state().set("tutorial", "TUT_START");
    go("TRANSITION", "from_start_to_tower");
    takeCalls();
    // Sent with menu() and not go(), which would settle and run the whole fade before anything
    // could be checked.
    menu("TRANSITION", "sleep_success");
    eng::GameObject cover = world().getObjectByTag("disableZone");
    ASSERT_TRUE(cover.alive());
    advance(1.0);
    EXPECT_FALSE(called("resetPlayerHealth"));
    // Health comes back between 1.0 and 2.1 seconds in, behind the black. The cover is still there
    // at 3.1 seconds and gone by 4.2, so the controller is free again while the screen is still
    // clearing.
    advance(1.1);
    EXPECT_TRUE(called("resetPlayerHealth"));
    EXPECT_TRUE(called("enableFloorMap true"));
    EXPECT_FALSE(TransitionManager::processing());
    advance(1.0);
    EXPECT_TRUE(cover.alive());
    advance(1.1);
    EXPECT_FALSE(cover.alive());
}

TEST_F(ControllerTest, SleepAmbushStartsTheFightBehindTheBlack) {
    state().set("tutorial", "TUT_START");
    go("TRANSITION", "from_start_to_tower");
    // go() runs the ambush to its end, so the cover must be gone by now. Unlike a sleep that
    // succeeds, it restores no health.
    go("TRANSITION", "sleep_ambush");
    EXPECT_EQ(currentMenu(), "Combat");
    EXPECT_FALSE(exists("disableZone"));
    EXPECT_FALSE(called("resetPlayerHealth"));
}

}  // namespace
