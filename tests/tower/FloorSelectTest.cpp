// The mission lists: rows from the native missions, the floor limits, the
// remembered mission, folders, and the checks before a mission starts.

#include <string>
#include <vector>

#include "../flow/ControllerFixture.h"
#include "native/GameMissions.h"
#include "native/standin/scene/Engine.h"
#include "tower/FloorSelect.h"
#include "tower/FloorSelectButton.h"
#include "ui/Button.h"

namespace {

// Drives the mission lists from the outside: a test writes native state as key and value strings,
// opens a list by menu command, then reads the shared rows in FloorSelect::floorButtons(), scene
// objects found by tag and the record of native calls. State that decides which rows exist has to
// be set before list(), because the rows are built when the list opens. MissionChecks extends the
// fixture with a list already open and an emptied call record, and follows one tap through the
// content, arsenal, expiry and action point checks.
class FloorSelectTest : public ControllerTest {
  protected:
    // A key or value that the state rejects fails here with its text, instead of leaving a default
    // in place. ASSERT_TRUE returns only from this helper, so the calling test still goes on.
    void set(const std::string& key, const std::string& value) {
        ASSERT_TRUE(state().set(key, value)) << key << " " << value;
    }
    /// Only the given tower missions (ids 1..n, "Mission N"), no limit.
    void towerMissions(int n) {
        set("missions", "none");
        for (int id = 1; id <= n; ++id)
            set("mission." + std::to_string(id), "type=1;name=Mission " + std::to_string(id));
        state().missions.maxFloor.clear();
    }
    /// The mission ids of the rows, top to bottom (folders as 0).
    std::vector<int> rowIds() {
        std::vector<int> ids;
        // A folder and its sub-rows sit in one flat list, and closed sub-rows are listed too. {4,
        // 0, 2, 3, 1} is therefore a folder holding missions 2 and 3, between missions 4 and 1.
        for (auto& r : FloorSelect::floorButtons()) ids.push_back(r->isFolder ? 0 : r->id);
        return ids;
    }
    // The type travels as a suffix of the menu name, so type 1 opens FloorSelect_1, while
    // currentMenu() reports the name without it.
    void list(int type = 1) {
        go("GOTOMENU", "FloorSelect_" + std::to_string(type));
        ASSERT_EQ(TransitionManager::currentMenu(), "FloorSelect");
        trace();
    }
};

TEST_F(FloorSelectTest, RowsRunFromTheHighestIndexDownAndSkipMissionsNotOffered) {
    towerMissions(4);
    set("mission.3", "listed=off");
    list();
    EXPECT_EQ(rowIds(), (std::vector<int>{4, 2, 1}));
    // Entries hang 165 apart with no gap where the left-out one was.
    auto& rows = FloorSelect::floorButtons();
    // The first row hangs at 355, then come 355 + 165 = 520 and 520 + 165 = 685.
    EXPECT_DOUBLE_EQ(rows[0]->gameobject.wy(), 355);
    EXPECT_DOUBLE_EQ(rows[1]->gameobject.wy(), 520);
    EXPECT_DOUBLE_EQ(rows[2]->gameobject.wy(), 685);
    // The scroll length is the last shown row's position plus 250, so it follows the rows on
    // screen and not the missions defined.
    EXPECT_DOUBLE_EQ(world().getObjectByTag("FSswiper").CastToSwipeObject().scrollSize(),
                     685 + 250);
    EXPECT_TRUE(called("tutorialSignal TOWER_START"));
}

TEST_F(FloorSelectTest, TheLimitIsTheSmallerOfTheLimitsThatAreSet) {
    struct Case {
        int own, global;
        std::vector<int> rows;
    };
    const Case cases[] = {
        {-1, -1, {5, 4, 3, 2, 1}},  // no limit at all
        {3, -1, {3, 2, 1}},         // a negative global limit is no limit
        {-1, 2, {2, 1}},            // nor a negative own one
        {4, 2, {2, 1}},
        {0, 3, {}},  // a limit of 0 lists none
    };
    for (const Case& c : cases) {
        // Every case needs a fresh world, so the fixture is set up and torn down by hand. The
        // framework also does both around the whole test, so SetUp and TearDown must each stand
        // being run twice in a row.
        SetUp();
        towerMissions(5);
        set("floor-limit", "1:" + std::to_string(c.own));
        set("global-floor-limit", "1:" + std::to_string(c.global));
        list();
        EXPECT_EQ(rowIds(), c.rows) << c.own << " " << c.global;
        if (c.rows.empty()) {
            // An empty list has no last row to measure from and gets a fixed scroll length of 440.
            EXPECT_DOUBLE_EQ(world().getObjectByTag("FSswiper").CastToSwipeObject().scrollSize(),
                             440);
            EXPECT_FALSE(called("tutorialSignal TOWER_START"));
        }
        TearDown();
    }
}

// With twenty rows the last one lies at 355 + 19 x 165 = 3490, so the offset stops at -(3490 -
// 710) = -2780. Mission 2, one row above it at 3325, then shows at 545.
TEST_F(FloorSelectTest, ARememberedMissionScrollsIntoViewButTheLastRowStaysLow) {
    towerMissions(20);
    set("last-floor-limit", "1:-1");
    set("last-mission", "2:1");  // near the bottom of the list
    list();
    auto swiper = world().getObjectByTag("FSswiper").CastToSwipeObject();
    // The list is 355 + 19 x 165 long; the offset stops with the last entry at 710.
    EXPECT_DOUBLE_EQ(swiper.scrollOffset(), -(355 + 19 * 165 - 710));
    EXPECT_DOUBLE_EQ(FloorSelect::floorButtons().back()->gameobject.wy(), 710);
}

TEST_F(FloorSelectTest, TheRememberedMissionInAFolderOpensItAndTheListGrows) {
    // The default adventure list: Barracks, the Crypt folder (2 and 3), Cellar.
    set("last-floor-limit", "1:4");
    set("last-mission", "3:1");
    list();
    auto& rows = FloorSelect::floorButtons();
    ASSERT_EQ(rowIds(), (std::vector<int>{4, 0, 2, 3, 1}));
    auto folder = rows[1];
    EXPECT_EQ(folder->floorNameTxt.text(), "Crypt");  // named after its first mission
    EXPECT_TRUE(folder->isOpen);
    EXPECT_FALSE(rows[2]->hidden);
    // The Cellar row moved down with the folder's foot by 25 + 2 x 165 x 0.85.
    EXPECT_NEAR(rows[4]->gameobject.y() + folder->foot.y(), 165 + 25 + 2 * 140.25, 1e-9);
    // Three top-level entries give 685 + 250 = 935, and the open folder adds 25 + 2 x 140.25 =
    // 305.5, which makes 1240.5.
    EXPECT_DOUBLE_EQ(world().getObjectByTag("FSswiper").CastToSwipeObject().scrollSize(),
                     685 + 250 + 25 + 2 * 140.25);
    // A tap closes it; taps during its move do nothing.
    ASSERT_TRUE(tap("FLOOR_SELECT_BUTTON_folder"));
    // The folder counts as closed from the tap itself, while its rows are still moving. tap()
    // returns true for a button that was hit even if the row ignores it, so the second tap is
    // judged by isOpen, which would flip back to true without the lock.
    EXPECT_FALSE(folder->isOpen);
    EXPECT_TRUE(folder->locked);
    ASSERT_TRUE(tap("FLOOR_SELECT_BUTTON_folder"));
    EXPECT_FALSE(folder->isOpen);
    settle();
    EXPECT_TRUE(rows[2]->hidden);
}

// The limit in force, -1, differs from the stored 3, and that opens the folder at the top although
// no mission in it was remembered. Showing the list must not store the new limit, or the change
// would be lost for a player who leaves without choosing.
TEST_F(FloorSelectTest, AChangedLimitOpensAFirstFolderAndStoresTheLimitOnlyOnAChoice) {
    set("mission.7", "type=1;name=Deep - 1;group=2");
    set("mission-group.2", "floor=3;missions=7");
    set("floor-limit", "1:-1");
    set("last-floor-limit", "1:3");
    list();
    auto& rows = FloorSelect::floorButtons();
    ASSERT_TRUE(rows.front()->isFolder);
    EXPECT_TRUE(rows.front()->isOpen);
    EXPECT_FALSE(called("setLastFloorLimit 1 -1"));
    // The tag is made from the mission name with each space and hyphen turned into an underscore,
    // so "Deep - 1" becomes Deep___1.
    ASSERT_TRUE(tap("FLOOR_SELECT_BUTTON_Deep___1"));
    settle();
    EXPECT_TRUE(called("setLastFloorLimit 1 -1"));
}

TEST_F(FloorSelectTest, LockedListsShowTheirMessageAndStillReportThemselvesReady) {
    int ready = 0;
    // The listener runs before the menu opens, or it would miss the event sent at the start, and
    // it loops because the event is expected twice.
    eng::RunIndyCoroutine([&ready]() -> eng::Task<> {
        while (true) {
            co_await eng::waitFor(game::receiver(), eng::MsgType::GameObjectEvent,
                                  eng::whereText("eventMessage", "FLOORSELECT_POPULATED"));
            ++ready;
        }
    });
    menu("GOTOMENU", "FloorSelect_6");
    settle();
    EXPECT_TRUE(showsText("PVP_MISSIONS_LOCKED_MESSAGE"));
    EXPECT_EQ(ready, 2);  // at the start and with the text
    EXPECT_FALSE(called("requestMissionInfo 6"));
}

// The populate command arrives with no list open, so it has nothing to fill and must not create
// rows.
TEST_F(FloorSelectTest, APopulateWithoutAListOrWhileClosingDoesNothing) {
    menu("POPULATE", "MISSIONS");
    settle();
    EXPECT_FALSE(exists("FloorSelectButton_Cellar"));
}

// Each test starts on the default list, where Barracks is mission 4, Cellar is mission 1 and the
// folder between them is closed.
class MissionChecks : public FloorSelectTest {
  protected:
    void SetUp() override {
        FloorSelectTest::SetUp();
        list();
        // Opening the list makes native calls of its own; dropping them leaves called() to answer
        // only for what the test does.
        takeCalls();
    }
    void tapRow(const std::string& nameId) {
        advance(1);  // past the buttons' spam guard
        ASSERT_TRUE(tap("FLOOR_SELECT_BUTTON_" + nameId));
        settle();
    }
};

// The selection call carries the list type first and the mission id second.
TEST_F(MissionChecks, AnAffordableMissionGoesToTheLoadoutScreen) {
    tapRow("Barracks");
    EXPECT_TRUE(called("selectMission 1 4"));
    EXPECT_TRUE(called("sendMenuCommand GOTOMENU CharacterTower"));
}

TEST_F(MissionChecks, ContentChecksComeFirstForMissionsFromFive) {
    set("mission.9", "type=1;name=Far");
    set("dlc-reset", "on");
    set("floor-limit", "1:-1");
    state().flow.checkDLC = true;
    // The list from SetUp was built before mission 9 existed, so it is left for another menu and
    // opened again to get its row.
    go("GOTOMENU", "Menu");
    list();
    takeCalls();
    tapRow("Far");
    // While the popup is unanswered, neither the selection nor the content request may go out.
    EXPECT_TRUE(exists("GenericPopupDLC_POPUP"));
    EXPECT_FALSE(called("selectMission 1 9"));
    EXPECT_FALSE(called("requestDLC"));
}

// Both obstacles are set at once, so the popup that appears shows which check runs first. With the
// arsenal obstacle lifted, the same tap gets as far as the expiry check.
TEST_F(MissionChecks, TheArsenalLimitAndTheExpiryStopTheChoiceInThatOrder) {
    set("arsenal-over", "on");
    set("mission.1", "active=off");
    tapRow("Cellar");
    EXPECT_TRUE(exists("ExceedInventoryPopup1"));
    EXPECT_FALSE(exists("GenericPopup1"));
    set("arsenal-over", "off");
    advance(0.2);
    tapAt(5, 5);  // beside the arsenal-limit popup's frame: it closes
    settle();
    EXPECT_FALSE(exists("ExceedInventoryPopup1"));
    tapRow("Cellar");
    EXPECT_TRUE(exists("GenericPopup1"));
    EXPECT_TRUE(showsText("EVENT_EXPIRED"));
    EXPECT_FALSE(called("selectMission 1 1"));
}

// The value "never" differs from "no": buying points would not help, so the tap ends in a notice
// and not in the purchase dialogue.
TEST_F(MissionChecks, ActionPointsThatNeverSufficeGiveANotice) {
    set("mission-afford", "never");
    tapRow("Cellar");
    EXPECT_TRUE(called("sendMenuCommand POPUP AP_NEVER_AFFORD"));
    EXPECT_FALSE(called("sendMenuCommand GOTOMENU CharacterTower"));
}

TEST_F(MissionChecks, BuyingActionPointsGoesOnOnlyWithADiamondLeft) {
    for (double diamonds : {0.0, 5.0}) {
        set("mission-afford", "no");
        state().diamonds = diamonds;
        tapRow("Cellar");
        ASSERT_TRUE(showsText("MENU_AP_CONFIRMATION"));
        ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
        settle();
        ASSERT_TRUE(exists("GenericPopupCONFIRM_MESSAGE"));
        ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
        settle();
        EXPECT_TRUE(called("storeBuyItem upgrade.action_points"));
        // The purchase is sent with 0 diamonds as well as with 5, but the way on to the loadout
        // screen opens only from a balance of 1.
        EXPECT_EQ(called("sendMenuCommand GOTOMENU CharacterTower"), diamonds >= 1) << diamonds;
        // Without this the second round could pass on the purchase call recorded in the first.
        takeCalls();
    }
}

TEST_F(MissionChecks, TwoRowsTappedBeforeTheScreenChangesChooseOneMission) {
    set("verify", "manual");
    // No settle() stands between the two taps, so the second arrives while the first choice is
    // still under way. The calls are counted because called() would not notice a duplicate.
    ASSERT_TRUE(tap("FLOOR_SELECT_BUTTON_Barracks"));
    ASSERT_TRUE(tap("FLOOR_SELECT_BUTTON_Cellar"));
    EXPECT_EQ(callsNamed("selectMission").size(), 1u);
    EXPECT_EQ(callsNamed("sendMenuCommand").size(), 1u);
}

TEST_F(MissionChecks, ASubRowOfAClosedFolderDoesNothing) {
    auto& rows = FloorSelect::floorButtons();
    ASSERT_TRUE(rows[2]->hidden);
    // Running the handler directly passes by the tap lookup, so this tests the row's own guard.
    // The same call after open() selects mission 2, which shows that the closed folder alone
    // stopped it.
    eng::RunIndyCoroutine(eng::call(rows[2]->button->onTouchUp, false));
    settle();
    EXPECT_FALSE(called("selectMission 1 2"));
    rows[1]->open();
    settle();
    eng::RunIndyCoroutine(eng::call(rows[2]->button->onTouchUp, false));
    settle();
    EXPECT_TRUE(called("selectMission 1 2"));
}

}  // namespace
