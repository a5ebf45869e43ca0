// The floor map's event popups: one at a time under the map's flag, each
// giving the map back when it closes, and the lore page holding the map
// until the page itself has closed.

#include "flow/ControllerFixture.h"
#include "native/GameMissionRoad.h"
#include "tower/FloorMap.h"
#include "ui/PopupHelper.h"

namespace {

class MapEventsTest : public ControllerTest {
  protected:
    void SetUp() override {
        ControllerTest::SetUp();
        state().set("tutorial", "TUT_START");  // no continue question on the way in
        go("TRANSITION", "from_start_to_tower");
        ASSERT_EQ(TransitionManager::currentMenu(), "Tower");
        state().set("text.BOOK_PAGE_FOUND", "You found a page. Read it?");
        state().set("text.LORE_PAGE_2", "The tower was old before the kings.");
        state().set("text.LORE_TITLE_7", "The Old Kings");
        state().set("lore-book", "7:3:2");
        takeCalls();
        trace();
    }
    bool mapOpen() { return !FloorMap::popupShowing() && game::floorMapEnabled(); }
    void confirm() { ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM")); }
    void backKey() {
        eng::RunIndyCoroutine([]() -> eng::Task<> { (void)co_await g_CloseTopmostPopup(); }());
    }
};

TEST_F(MapEventsTest, LorePageHoldsTheMapUntilThePageHasClosed) {
    go("LORE_PIECE", "7");
    ASSERT_TRUE(exists("GenericPopupLORE_PAGE"));
    EXPECT_TRUE(called("enableFloorMap false"));
    EXPECT_TRUE(FloorMap::popupShowing());
    confirm();
    settle();
    ASSERT_TRUE(exists("LoreObj"));
    EXPECT_FALSE(exists("GenericPopupLORE_PAGE"));
    EXPECT_TRUE(showsText("The tower was old before the kings."));
    EXPECT_TRUE(showsText("The Old Kings : 2/3"));
    // The question has gone but the page is still read: no other event opens.
    EXPECT_FALSE(mapOpen());
    go("HEAL_SHRINE");
    EXPECT_FALSE(exists("GenericPopupHEAL_SHRINE"));
    trace();
    takeCalls();
    // A tap and the back key in the same moment close the page once.
    ASSERT_TRUE(tap("LoreZone"));
    backKey();
    ASSERT_TRUE(tap("LoreZone"));
    settle();
    EXPECT_FALSE(exists("LoreObj"));
    EXPECT_TRUE(mapOpen());
    EXPECT_EQ(callsNamed("enableFloorMap"), (std::vector<std::string>{"enableFloorMap true"}));
    EXPECT_EQ(count(trace(), "FloorMap.checkComplete"), 1);
    EXPECT_TRUE(gPopups.empty());
}

TEST_F(MapEventsTest, LoreQuestionDeclinedOrDismissedGivesTheMapBackWithoutAPage) {
    for (const bool byBackKey : {false, true}) {
        go("LORE_PIECE", "7");
        ASSERT_TRUE(exists("GenericPopupLORE_PAGE"));
        if (byBackKey) {
            backKey();
        } else {
            tapAt(20, 20);  // beside the question
        }
        settle();
        EXPECT_FALSE(exists("GenericPopupLORE_PAGE")) << byBackKey;
        EXPECT_FALSE(exists("LoreObj")) << byBackKey;
        EXPECT_TRUE(mapOpen()) << byBackKey;
        EXPECT_FALSE(has(trace(), "FloorMap.checkComplete")) << byBackKey;
    }
}

TEST_F(MapEventsTest, ShrineHealsOnYesAndRedrawsTheMapEitherWay) {
    // An event while a question is open is dropped, not kept for later.
    go("LORE_PIECE", "7");
    go("HEAL_SHRINE");
    EXPECT_FALSE(exists("GenericPopupHEAL_SHRINE"));
    backKey();
    settle();
    EXPECT_FALSE(exists("GenericPopupHEAL_SHRINE"));

    for (const bool yes : {true, false}) {
        state().hud.hp = 20;
        takeCalls();
        trace();
        go("HEAL_SHRINE", "ignored");
        ASSERT_TRUE(exists("GenericPopupHEAL_SHRINE"));
        EXPECT_FALSE(mapOpen());
        if (yes) {
            confirm();
        } else {
            backKey();
        }
        settle();
        EXPECT_EQ(called("useHealShrine"), yes);
        EXPECT_EQ(state().hud.hp, yes ? 70 : 20);
        EXPECT_TRUE(mapOpen());
        EXPECT_TRUE(has(trace(), "FloorMap.update true")) << yes;
    }
}

TEST_F(MapEventsTest, FoundHeroUsesTheParameterOnceAndCollectsTheTile) {
    go("PARAM", "avatar_id=5");
    go("UNLOCK_AVATAR", "found_new_avatar");
    ASSERT_TRUE(exists("AvatarPopup"));
    EXPECT_TRUE(has(trace(), "AvatarPopup.new 5 new"));
    EXPECT_FALSE(mapOpen());
    // "RESET_PARAMS" came after the popup was up.
    EXPECT_TRUE(TransitionManager::params().empty());
    // A new hero: the first Continue shows its skill, the second closes.
    ASSERT_TRUE(tap("CONTINUE_BUTTON"));
    settle();
    EXPECT_FALSE(mapOpen());
    advance(0.5);
    ASSERT_TRUE(tap("CONTINUE_BUTTON"));
    settle();
    EXPECT_TRUE(mapOpen());
    EXPECT_TRUE(has(trace(), "FloorMap.collectLoot"));

    // Without a hero id, with a malformed one, or with another word: no
    // popup, and the map is not left switched off.
    const char* params[] = {nullptr, "avatar_id=5x", "avatar_id=-2"};
    for (const char* p : params) {
        if (p) go("PARAM", p);
        go("UNLOCK_AVATAR", "found_avatar");
        EXPECT_FALSE(exists("AvatarPopup")) << (p ? p : "none");
        EXPECT_TRUE(mapOpen()) << (p ? p : "none");
    }
    go("PARAM", "avatar_id=3");
    go("UNLOCK_AVATAR", "found_something");
    EXPECT_FALSE(exists("AvatarPopup"));
    EXPECT_TRUE(mapOpen());
}

TEST_F(MapEventsTest, AltarQuestionAndNoticeHaveIdsOfTheirOwn) {
    state().set("text.PLACE_ALTAR_ITEM", "Place XXX on the altar? (XXX)");
    state().set("altar-item", "the Moon Shard");
    // A notice with the default id is already up: the altar's own still open.
    go("POPUP", "The gate is shut.");
    go("FOUND_ALTAR", "place_altar_item");
    ASSERT_TRUE(exists("GenericPopupPLACE_ALTAR_ITEM"));
    EXPECT_TRUE(showsText("Place the Moon Shard on the altar? (the Moon Shard)"));
    tapAt(20, 20);  // a tap beside it does nothing
    settle();
    ASSERT_TRUE(exists("GenericPopupPLACE_ALTAR_ITEM"));
    takeCalls();
    confirm();
    // The flag goes before the item is placed; the map comes on after the slide.
    EXPECT_FALSE(FloorMap::popupShowing());
    EXPECT_TRUE(called("placeItemOnAltar"));
    EXPECT_FALSE(called("enableFloorMap true"));
    settle();
    EXPECT_TRUE(mapOpen());

    state().set("altar-name", "An altar to %s and %d gods.");
    go("FOUND_ALTAR", "look");
    ASSERT_TRUE(exists("GenericPopupFOUND_ALTAR"));
    EXPECT_TRUE(showsText("An altar to %s and %d gods."));
    EXPECT_FALSE(mapOpen());
    confirm();
    settle();
    EXPECT_TRUE(mapOpen());
}

TEST_F(MapEventsTest, MissionEndWaitsForNoQuestionAndThenKeepsTheMapOff) {
    go("LORE_PIECE", "7");
    go("POPUP", "mission_complete");
    EXPECT_FALSE(has(trace(), "Hud.showMissionComplete"));
    backKey();
    settle();
    go("POPUP", "mission_complete");
    EXPECT_TRUE(has(trace(), "Hud.showMissionComplete"));
    EXPECT_TRUE(FloorMap::popupShowing());
    go("LORE_PIECE", "7");
    EXPECT_FALSE(exists("GenericPopupLORE_PAGE"));
}

}  // namespace
