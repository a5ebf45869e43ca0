// The arena list's tournament entry (the meter's three cases, the closed
// entry with its collect button and the results it opens), training marked
// before the loadouts, the tournament results popup, and the opponent sheet
// with and without an id, its loadout row and its scrolling.

#include "TestSupport.h"
#include "armory/InventoryItem.h"
#include "armory/InventorySkill.h"
#include "combat/ArenaMenu.h"
#include "combat/PVPOpponentDetails.h"
#include "combat/PVPTournamentPopup.h"
#include "native/Sys.h"
#include "ui/Color.h"
#include "ui/PopupHelper.h"
#include "ui/ProgressBar.h"

namespace {

// Seeds the missions and point tiers the arena reads and wraps the menu's coroutines. show and
// hide start the task and then advance the clock, so a test looks at the arena after its tasks
// have had time to run.
class ArenaTest : public StandinTest {
  protected:
    void SetUp() override {
        StandinTest::SetUp();
        state().set("mission.77", "type=6;name=Arena Cup;floor=6;tiles=19");
        state().set("mission.900", "type=6;name=Training Grounds;floor=6;tiles=13");
        state().set("pvp-tiers", "0,1000,2500,5000");
    }
    std::shared_ptr<ArenaMenu> show() {
        std::shared_ptr<ArenaMenu> arena;
        // The task writes its result through a reference to the local above, so it has to finish
        // within the 3 that follow; until then the pointer stays null, which the tests check.
        eng::RunIndyCoroutine([&arena]() -> eng::Task<> { arena = co_await ArenaMenu::show(); });
        advance(3);
        return arena;
    }
    void hide(const std::shared_ptr<ArenaMenu>& a) {
        eng::RunIndyCoroutine([a]() -> eng::Task<> { co_await a->hide(); });
        advance(3);
    }
};

TEST_F(ArenaTest, TheMeterShowsNoPointsTheTopTierOrTheStandingGrouped) {
    state().set("pvp-event", "4:77");
    // The third case lies in the tier from 1000 to 2500: 2200 - 1000 gives 1,200 of 2500 - 1000 =
    // 1,500, and 1200 / 1500 is 0.8. At 6000 the last threshold, 5000, is passed, so the bar is
    // full. With -1 there is no standing, and the tooltip text takes the place of the numbers.
    struct Case {
        const char* points;
        std::string text;
        double percent;
    } cases[] = {
        {"-1", "Win fights", 0},
        {"6000", "MAX", 1},
        {"2200", "1,200 / 1,500", 0.8},
    };
    state().set("text.PVP_VP_TOOLTIP", "Win fights");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        state().set("pvp-points", c.points);
        auto a = show();
        ASSERT_TRUE(a && a->meter);
        EXPECT_EQ(a->meterText.text(), c.text);
        EXPECT_NEAR(a->meter->percent, c.percent, 1e-9);
        EXPECT_TRUE(world().getObjectByTag("FloorSelectButton_tournament").alive());
        EXPECT_TRUE(called("tutorialSignal PVP_TOWER_START"));
        hide(a);
        hide(a);  // a second hide does nothing
        EXPECT_FALSE(world().getObjectByTag("ArenaMenu").alive());
    }
}

TEST_F(ArenaTest, AClosedTournamentCollectsTheResultsIntoTheResultsPopup) {
    state().set("pvp-event", "4:12345");  // its mission is not found
    state().set("pvp-results-waiting", "on");
    // The number before the colon is the rank; the prizes follow, each ended by a bar. The chest's
    // last field is 42, the item set on the next line, and its reveal is what Continue leads to.
    state().set("pvp-results", "6:GOLD,500|DIAMONDS,20|CHEST,1,42|");
    state().set("item", "42");
    auto a = show();
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->meter);
    EXPECT_TRUE(showsText("PVP_DEFAULT_TITLE"));
    EXPECT_TRUE(showsText("PVP_EVENT_CLOSED"));
    ASSERT_TRUE(a->collectButton);
    // Empties the recorded calls, so that the check and the sound looked for below must come from
    // the tap.
    takeCalls();
    ASSERT_TRUE(tap("COLLECT_BUTTON"));
    advance(20);
    EXPECT_TRUE(called("checkTournamentResults"));
    EXPECT_FALSE(world().getObjectByTag("COLLECT_BUTTON").alive());
    ASSERT_TRUE(world().getObjectByTag("PVPTournamentPopup").alive());
    EXPECT_TRUE(called("playSfx audio/sfx/item_reveal_04.wav")) << "rank 6: illustrious";
    EXPECT_TRUE(showsText("500"));
    EXPECT_TRUE(showsText("20"));
    // The back key does nothing while it shows.
    bool closed = true;
    // closed starts true, so the false expected below proves that the coroutine ran to its end as
    // well as that no popup was closed.
    eng::RunIndyCoroutine([&closed]() -> eng::Task<> { closed = co_await g_CloseTopmostPopup(); });
    EXPECT_FALSE(closed);
    // Continue plays the chest of the item won, then the popup goes.
    ASSERT_TRUE(tap("PVP_MISSION_VERIFIED_CONTINUE"));
    advance(1);
    ASSERT_TRUE(world().getObjectByTag("BlackMarketReveal").alive());
    EXPECT_TRUE(world().getObjectByTag("PVPTournamentPopup").alive());
    tapAt(sys::screenWidth() / 2, sys::screenHeight() / 2);  // the chest opens
    advance(3);
    ASSERT_TRUE(dismissItemReveal());  // the item it held, then the reveal ends
    advance(1);
    EXPECT_FALSE(world().getObjectByTag("BlackMarketReveal").alive());
    EXPECT_FALSE(world().getObjectByTag("PVPTournamentPopup").alive());
    EXPECT_TRUE(state().backButtonEnabled) << "the back key comes back after the chest";
}

TEST_F(ArenaTest, TheTrainingRowShowsWhatItCosts) {
    state().set("pvp-training-cost", "5");
    state().set("text.AP", "AP");
    state().set("text.TO_ENTER", "to enter");
    auto a = show();
    ASSERT_TRUE(a);
    EXPECT_TRUE(showsText("5 AP to enter"));
    // showsText compares whole texts: the row's text contains this tail, yet the tail alone must
    // not be found. It would be if the cost were left blank.
    EXPECT_FALSE(showsText(" AP to enter"));
}

TEST_F(ArenaTest, ATournamentRankWithoutAnAnimationShowsTheNameAndRank) {
    state().set("name", "Aria");
    // The message is made by hand, so the popup opens without the arena. Its prizes are empty, so
    // Continue has no chest to play before the popup goes.
    eng::Message m(eng::MsgType::TournamentResults);
    m.set("rank", 3).set("prizes", "");
    eng::RunIndyCoroutine(
        [m]() -> eng::Task<> { co_await PVPTournamentPopup::New(m, "MidPopUps", 30); });
    advance(10);
    EXPECT_TRUE(world().getObjectByTag("PVPTournamentPopup_titleObj").alive());
    EXPECT_TRUE(showsText("Aria"));
    EXPECT_TRUE(showsText("PVP_RANK_3"));
    ASSERT_TRUE(tap("PVP_MISSION_VERIFIED_CONTINUE"));
    advance(1);
    EXPECT_FALSE(world().getObjectByTag("PVPTournamentPopup").alive());
}

TEST_F(ArenaTest, TrainingIsMarkedBeforeTheLoadouts) {
    auto a = show();
    takeCalls();
    ASSERT_TRUE(tap("FLOOR_SELECT_BUTTON_folder"));
    advance(1);
    const auto calls = takeCalls();
    auto at = [&](const std::string& l) { return std::find(calls.begin(), calls.end(), l); };
    ASSERT_NE(at("setInTraining true"), calls.end());
    EXPECT_LT(at("setInTraining true"), at("sendMenuCommand GOTOMENU CharacterTower"));
    EXPECT_TRUE(game::inTraining());
}

TEST_F(ArenaTest, TheOpponentSheetWithAndWithoutAnId) {
    // The first field is the id the other keys refer to, the fourth the name and the last the
    // rank: this one reads as Rook PVP_RANK_4. Setting the same key again adds the bishop and
    // keeps the rook, as the two rounds below show.
    state().set("pvp-player", "rook:3:1:Rook:4");
    state().set("pvp-player-hp", "rook:-5:120");
    state().set("pvp-player-cooldown", "rook:1:2");
    state().set("pvp-player", "bishop:2:1:Bishop:2");
    state().set("pvp-current", "bishop");
    // Without an id the sheet takes the opponent from pvp-current, the bishop; with one it takes
    // the rook although the bishop is still current.
    for (std::optional<std::string> id :
         {std::optional<std::string>{}, std::optional<std::string>{"rook"}}) {
        SCOPED_TRACE(id.value_or("current"));
        if (id) game::createMonster(*id);
        eng::RunIndyCoroutine(
            [id]() -> eng::Task<> { co_await PVPOpponentDetails::New("Popups", 10, {}, id); });
        advance(1);
        EXPECT_TRUE(showsText(id ? "Rook PVP_RANK_4" : "Bishop PVP_RANK_2"));
        if (id) {
            EXPECT_TRUE(showsText("0/120")) << "health below 0 shows 0";
            EXPECT_TRUE(showsText("2")) << "the cooldown of the second attack";
        }
        // A second sheet is refused while one is open.
        std::shared_ptr<PVPOpponentDetails> second;
        eng::RunIndyCoroutine([&second]() -> eng::Task<> {
            second = co_await PVPOpponentDetails::New("Popups", 10, {});
        });
        // The refused call still gives back an object; what tells it from an open sheet is its
        // dead gameobject, so a caller has to test that and not the pointer.
        ASSERT_TRUE(second);
        EXPECT_FALSE(second->gameobject.alive());
        // A tap on the dimmed screen leaves it open; OK closes it once.
        tapAt(5, 5);
        advance(1);
        EXPECT_TRUE(world().getObjectByTag("PVPOpponentDetails").alive());
        takeCalls();
        ASSERT_TRUE(tap("PVP_OPPONENT_DETAILS_MENU_CONFIRM"));
        // Runs while the tap's own close may still be under way. The two together must release the
        // monster once, which the count of deleteMonster below checks.
        eng::RunIndyCoroutine(PVPOpponentDetails::hide());
        advance(1);
        EXPECT_FALSE(world().getObjectByTag("PVPOpponentDetails").alive());
        int releases = 0;
        for (const auto& c : takeCalls()) releases += c == "deleteMonster";
        EXPECT_EQ(releases, 1);
    }
}

}  // namespace

namespace {

// Adds a current opponent and eight items for its loadout. open passes no id, so the sheet is the
// rook's, and close must come before the next open because a second sheet is refused.
class OpponentSheetTest : public ArenaTest {
  protected:
    void SetUp() override {
        ArenaTest::SetUp();
        state().set("pvp-player", "rook:3:1:Rook:4");
        state().set("pvp-current", "rook");
        for (int i = 1; i <= 8; ++i) {
            // Gives damage 1 to 5, then 0, 1, 2. Item 2 thus has damage 2, whose colour the tile
            // test below expects to be the burning one.
            const std::string damage = std::to_string(i % 6);
            ASSERT_TRUE(state().set("item", std::to_string(i) + " name=Blade" + std::to_string(i) +
                                                " slot=0 rarity=2 damage=" + damage));
        }
    }
    std::shared_ptr<PVPOpponentDetails> open() {
        std::shared_ptr<PVPOpponentDetails> sheet;
        eng::RunIndyCoroutine([&sheet]() -> eng::Task<> {
            sheet = co_await PVPOpponentDetails::New("Popups", 10, {});
        });
        advance(1);
        return sheet;
    }
    void close() {
        eng::RunIndyCoroutine(PVPOpponentDetails::hide());
        advance(1);
    }
};

TEST_F(OpponentSheetTest, TheLoadoutRowTakesEightTilesCloserAndWithoutItemsTheSkillsMoveUp) {
    // Seven tiles 72 apart span 6 * 72 = 432, from -216 to 216; eight at 65 span 455. Their y
    // follows the scale: 47 + 68 * 0.5 = 81, or 47 + 68 * 0.45 = 77.6. With no tiles the skills
    // start at 137 instead of 230. In the last row 3 and 99 are kept: a number takes a tile even
    // though the setup made items 1 to 8.
    struct Case {
        const char* loadout;
        std::size_t tiles;
        double gap, scale, skillsY;
    } cases[] = {
        {"1,2,3,4,5,6,7", 7, 72, 0.5, 140 + 90},
        {"1,2,3,4,5,6,7,8", 8, 65, 0.45, 140 + 90},
        {"", 0, 0, 0, 47 + 90},
        {"3,x,,99", 2, 72, 0.5, 140 + 90},  // what does not read is left out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loadout);
        state().set("pvp-player-loadout", std::string("rook:") + c.loadout);
        auto sheet = open();
        ASSERT_TRUE(sheet && sheet->gameobject.alive());
        ASSERT_EQ(sheet->items.size(), c.tiles);
        if (c.tiles > 0) {
            const auto& first = sheet->items.front()->gameobject;
            const auto& last = sheet->items.back()->gameobject;
            EXPECT_DOUBLE_EQ(last.x() - first.x(), c.gap * double(c.tiles - 1));
            EXPECT_DOUBLE_EQ(first.x() + last.x(), 0) << "centred on the card";
            EXPECT_DOUBLE_EQ(first.y(), 47 + 68 * c.scale);
            EXPECT_DOUBLE_EQ(sheet->items.front()->scale, c.scale);
        }
        EXPECT_DOUBLE_EQ(sheet->skills.front()->gameobject.y(), c.skillsY);
        close();
    }
}

TEST_F(OpponentSheetTest, AHeldTileNamesItsItemInItsColourAndALongListScrolls) {
    state().set("pvp-player-loadout", "rook:1,2");
    auto sheet = open();
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->bottomGradient.alive()) << "a short sheet does not scroll";
    const auto tile = sheet->items.back()->gameobject;
    // Touches take world coordinates, hence wx and wy. The finger stays down for 0.6, long enough
    // for the press to count as a hold and name the item.
    engine().applyTouch(eng::TouchEvent::Down, tile.wx(), tile.wy());
    engine().drain();
    advance(0.6);
    EXPECT_TRUE(showsText("Blade2"));
    bool coloured = false;
    for (auto& [id, d] : engine().drawables)
        coloured |= d->text == "<c=#" + std::string(Color::BURNING) + ">Blade2</c>";
    EXPECT_TRUE(coloured);
    engine().applyTouch(eng::TouchEvent::Up, tile.wx(), tile.wy());
    engine().drain();
    close();

    // Setting this key again adds a passive, so twelve different names make a list taller than
    // 595. The scroll size is then the content's height plus 60.
    for (int i = 0; i < 12; ++i)
        state().set("pvp-player-passive", "rook:T" + std::to_string(i) + ":N:1");
    sheet = open();
    ASSERT_TRUE(sheet);
    EXPECT_GT(sheet->contentHeight, 595);
    EXPECT_DOUBLE_EQ(sheet->swiper.scrollSize(), sheet->contentHeight + 60);
    EXPECT_TRUE(sheet->bottomGradient.alive());
    close();
}

}  // namespace
