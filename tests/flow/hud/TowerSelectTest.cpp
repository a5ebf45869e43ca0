// The mission-type selector on the player panel: steps, the idle request,
// the busy wait for the list, the "new" marker and the kept overwrite.

#include <string>

#include "flow/ControllerFixture.h"
#include "flow/hud/Hud.h"
#include "flow/hud/PlayerInfo.h"
#include "flow/hud/TowerSelect.h"
#include "native/GameMissions.h"

namespace {

class TowerSelectTest : public ControllerTest {
  protected:
    void SetUp() override {
        ControllerTest::SetUp();
        go("GOTOMENU", "FloorSelect_1");
        ASSERT_TRUE(selector());
        takeCalls();
    }
    std::shared_ptr<TowerSelect> selector() {
        auto p = Hud::playerInfo();
        return p ? p->towerSelect : nullptr;
    }
    void arrow(const char* side) {
        ASSERT_TRUE(tap(std::string("TowerSelect") + side));
        frames(2);  // the first step's short wait
    }
    int requests() { return int(callsNamed("queueMenuCommand").size()); }
};

TEST_F(TowerSelectTest, QuickStepsSendOneRequestHalfASecondAfterTheLast) {
    arrow("Right");
    arrow("Right");
    arrow("Right");
    EXPECT_EQ(selector()->current, 3);
    EXPECT_EQ(selector()->label.colour(), game::GetColour(game::COLOUR_GREY));
    advance(0.4);
    EXPECT_EQ(requests(), 0);
    advance(0.2);
    EXPECT_TRUE(called("queueMenuCommand GOTOMENU FloorSelect_6"));
    EXPECT_EQ(requests(), 1);
    EXPECT_EQ(selector()->label.colour(), game::GetColour(game::COLOUR_WHITE));
}

TEST_F(TowerSelectTest, OnceSettledLaterFramesLeaveTheSelectorAlone) {
    arrow("Right");
    advance(1);
    settle();
    ASSERT_EQ(requests(), 1);
    auto s = selector();
    ASSERT_FALSE(s->busy);
    EXPECT_EQ(s->label.colour(), game::GetColour(game::COLOUR_WHITE));
    EXPECT_TRUE(s->firstStep);
    // Nothing it acts on changes from here: a tint and a flag set meanwhile
    // stay as they are, however long the selector idles.
    s->label.setColour(game::GetColour(game::COLOUR_GREY));
    s->firstStep = false;
    advance(2);
    EXPECT_EQ(s->label.colour(), game::GetColour(game::COLOUR_GREY));
    EXPECT_FALSE(s->firstStep);
    // A step wakes it: it settles once more half a second after.
    arrow("Left");
    advance(0.6);
    EXPECT_EQ(requests(), 2);
    EXPECT_EQ(s->label.colour(), game::GetColour(game::COLOUR_WHITE));
    EXPECT_TRUE(s->firstStep);
}

TEST_F(TowerSelectTest, SteppingAwayAndBackSendsNothing) {
    arrow("Left");  // wraps to the arena
    EXPECT_EQ(selector()->current, 3);
    arrow("Right");
    advance(1);
    EXPECT_EQ(requests(), 0);
}

TEST_F(TowerSelectTest, StepsWaitForTheListToReportItself) {
    state().set("mission-lists", "manual");
    state().flow.heroicUnlocked = true;
    state().flow.heroicBadgeHidden = true;
    arrow("Right");
    advance(1);
    ASSERT_EQ(requests(), 1);
    settle();
    EXPECT_TRUE(selector()->busy);
    arrow("Right");
    EXPECT_EQ(selector()->current, 1);  // ignored while busy
    menu("POPULATE", "MISSIONS");
    settle();
    EXPECT_FALSE(selector()->busy);
    arrow("Right");
    EXPECT_EQ(selector()->current, 2);
}

TEST_F(TowerSelectTest, TheNewMarkerShowsOnceForANewlyUnlockedDungeon) {
    state().flow.bonusUnlocked = true;
    arrow("Left");
    arrow("Left");  // bonus
    EXPECT_TRUE(selector()->marker.visible());
    EXPECT_TRUE(called("setHideBonusBadge true"));
    arrow("Right");
    arrow("Left");
    EXPECT_FALSE(selector()->marker.visible());
    EXPECT_TRUE(selector()->title.visible());
}

TEST_F(TowerSelectTest, AnOverwriteWithoutASelectorChangesNothingAndTheBuildReadsTheLastList) {
    go("GOTOMENU", "Menu");
    ASSERT_FALSE(selector());
    Hud::overwriteTowerLabelMenu(game::Mission_BONUS);
    state().flow.lastMissionListType = game::Mission_HEROIC;
    Hud::playerInfo()->showTowerSelect(true);
    ASSERT_TRUE(selector());
    EXPECT_EQ(TowerSelect::entries[selector()->current].missionType, game::Mission_HEROIC);
}

TEST_F(TowerSelectTest, TheHeroicListOpenedInsteadOfTheAskedOneRelabelsTheSelector) {
    // Shown while the heroic list is unlocked and its badge not dismissed: the
    // list opened is the heroic one, and the selector says so.
    state().flow.heroicUnlocked = true;
    go("GOTOMENU", "FloorSelect_1");
    ASSERT_TRUE(selector());
    EXPECT_EQ(TowerSelect::entries[selector()->current].missionType, game::Mission_HEROIC);
    EXPECT_TRUE(called("sendMenuCommand UPDATE BADGES"));
}

TEST_F(TowerSelectTest, TheTutorialsArenaStepStartsOnTheArena) {
    go("GOTOMENU", "Menu");
    state().tutorialStep = "TUT_PVP";
    go("GOTOMENU", "FloorSelect_1");
    ASSERT_TRUE(selector());
    EXPECT_EQ(selector()->current, 3);
}

}  // namespace
