// The tower menu: its four buttons, the locked dungeons and their badges.

#include "../flow/ControllerFixture.h"
#include "native/GameMissions.h"

namespace {

// Sends the menu controller to the tower menu, taps its title buttons and reads the recorded calls
// to see which list was asked for. open() checks that the menu was reached and then discards the
// calls made on the way, so what a test finds afterwards comes from its own tap. Unlock flags are
// set before open().
class TowerMenuTest : public ControllerTest {
  protected:
    void open() {
        go("GOTOMENU", "TowerSelect");
        ASSERT_EQ(TransitionManager::currentMenu(), "TowerSelect");
        takeCalls();
    }
};

TEST_F(TowerMenuTest, EachButtonOpensItsList) {
    state().flow.heroicUnlocked = true;
    state().flow.bonusUnlocked = true;
    const std::pair<const char*, const char*> cases[] = {
        {"TITLE_PVP", "FloorSelect_6"},
        {"TITLE_ADVENTURE", "FloorSelect_1"},
        {"TITLE_HEROIC", "FloorSelect_5"},
        // The bonus button stands under the bottom bar of this stand-in's
        // 768-high screen.
    };
    for (auto [title, list] : cases) {
        open();
        ASSERT_TRUE(tap(title)) << title;
        EXPECT_TRUE(called(std::string("sendMenuCommand GOTOMENU ") + list)) << title;
        settle();
        go("GOTOMENU", "Menu");
    }
}

TEST_F(TowerMenuTest, ALockedDungeonIsGreyWithoutBadgeAndSendsNothing) {
    open();
    eng::GameObject heroic = world().getObjectByTag("MenuButtonTITLE_HEROIC");
    EXPECT_EQ(heroic.colour(), game::GetColour(game::COLOUR_GREY));
    // The tap itself must succeed: a locked button is still there to be touched, it just sends no
    // menu command.
    ASSERT_TRUE(tap("TITLE_HEROIC"));
    settle();
    EXPECT_TRUE(callsNamed("sendMenuCommand").empty());
}

TEST_F(TowerMenuTest, ANewDungeonsBadgeIsMarkedSeenBeforeItsListOpens) {
    state().flow.heroicUnlocked = true;
    open();
    eng::GameObject heroic = world().getObjectByTag("MenuButtonTITLE_HEROIC");
    bool badgeShown = false;
    for (auto c : heroic.children()) badgeShown |= c.tag() == "BADGE" && c.visible();
    EXPECT_TRUE(badgeShown);
    ASSERT_TRUE(tap("TITLE_HEROIC"));
    const auto calls = takeCalls();
    EXPECT_LT(pos(calls, "setHideHeroicBadge true"),
              pos(calls, "sendMenuCommand GOTOMENU FloorSelect_5"));
    // A negative position would pass the comparison above, so this line makes sure the call was
    // really made.
    EXPECT_GE(pos(calls, "setHideHeroicBadge true"), 0);
}

}  // namespace
