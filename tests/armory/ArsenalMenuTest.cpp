// The arsenal: its stat bar and previews, recycling, reinforcing, and what a
// visit leaves for the next.

#include "../flow/ControllerFixture.h"
#include "armory/ArsenalMenu.h"
#include "armory/ItemInfoPopup.h"
#include "armory/ItemRecyclePopup.h"
#include "armory/ItemReinforcePopup.h"
#include "armory/ItemSelect.h"
#include "flow/hud/Hud.h"
#include "ui/Color.h"
#include "ui/PlayerStat.h"
#include "ui/PopupHelper.h"

namespace {

// Drives the arsenal screen against a scripted native state: one worn item, three loose ones, 100
// dust and a limit of 6 points, small numbers whose previews can be added up by hand. The helpers
// echo native selections and marks or tap buttons, then settle, so a check that follows sees the
// finished change. Tests that need a change half done use tap with advance or frames instead. The
// stat bar belongs to the open screen, so its readers may run only after the arsenal has been
// opened.
class ArsenalMenuTest : public ControllerTest {
  protected:
    void SetUp() override {
        ControllerTest::SetUp();
        // Worn: 1 (head, 3 points). Loose: 2 (head), 3 (chest), 4 (legs).
        for (const char* item :
             {"1 slot=0 str=4 con=2 dex=1 points=3 equipped=on",
              "2 slot=0 str=9 con=1 dex=1 points=5 rarity=1 level=2",
              "3 slot=1 str=0 con=3 dex=0 points=2", "4 slot=2 str=2 con=2 dex=2 points=1 level=3"})
            ASSERT_TRUE(state().set("item", item));
        ASSERT_TRUE(state().set("dust", "100"));
        ASSERT_TRUE(state().set("stats", "10:8:6"));
        // Worn item 1 already takes 3 of these 6 points, which is the 3/6 the loot stat starts
        // from.
        state().loadouts.maxPoints = 6;
    }
    ArsenalMenu::StatBar& bar() { return *ArsenalMenu::ref(); }
    std::string shown(const char* key) { return bar().shown(key); }
    // Searches the drawn text for the colour code itself. shown() gives the bare number, so a
    // value and its colour need separate checks.
    bool red(const char* key) {
        return bar().stat(key)->drawing->text.text().find(Color::STAT_DECREASE) !=
               std::string::npos;
    }
    /// The native layer's echo of a tile's tap.
    void select(int id) {
        game::itemSelected(id);
        settle();
    }
    // Sets the native dismantle flag directly instead of tapping a tile. The settle lets the dust
    // preview and the confirm button catch up before they are read.
    void mark(int id, bool on) {
        game::dismantleItem(id, on);
        settle();
    }
    // Runs the tap's whole consequence to its end. A test that wants to interrupt a mode change or
    // a level-up must call tap itself, because the settle here would let it finish.
    void press(const std::string& tag) {
        advance(0.2);
        ASSERT_TRUE(tap(tag)) << tag;
        settle();
    }
    // A missing button, one without a touch area and a disabled one all count as unusable, so a
    // false result does not tell which of them applies. The order of the tests matters: front() on
    // an empty list would be undefined.
    bool confirmUsable() {
        auto b = world().getObjectByTag("ARSENAL_MENU_CONFIRM");
        return b.alive() && !b.touches().empty() && b.touches().front().enabled();
    }
    double alpha(const char* key) { return bar().stat(key)->holder.alpha(); }
};

TEST_F(ArsenalMenuTest, TheStatBarShowsThePlayerAndPreviewsATappedItem) {
    at("Arsenal");
    EXPECT_TRUE(exists("ArsenalMenu"));
    EXPECT_TRUE(exists("ArmoryHudBottom"));
    EXPECT_EQ(shown("str"), "10");
    EXPECT_EQ(shown("con"), "8");
    EXPECT_EQ(shown("dex"), "6");
    EXPECT_EQ(shown("loot"), "3/6");
    EXPECT_EQ(shown("dust"), "100");

    // Item 2 in place of the worn 1: +5 str, -1 con, dex unchanged, 2 more
    // points (5 of 6); item 3 beside it: +3 con, 2 more points, 5 of 6.
    const struct {
        int id;
        const char *str, *con, *dex, *loot;
        bool lootRed;
    } cases[] = {{2, "15", "7", "6", "5/6", false},
                 {3, "10", "11", "6", "5/6", false},
                 {4, "12", "10", "8", "4/6", false}};
    // A worn item's values come off before the new ones go on: item 2 gives 10 - 4 + 9 = 15 str
    // and 3 - 3 + 5 = 5 points. Item 4 goes into an empty slot, so its values are simply added: 10
    // + 2 = 12 str, 8 + 2 = 10 con, 6 + 2 = 8 dex and 3 + 1 = 4 points.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        select(c.id);
        ASSERT_TRUE(ArsenalMenu::itemPopupOpen());
        EXPECT_TRUE(exists("ItemInfoPopup"));
        EXPECT_EQ(shown("str"), c.str);
        EXPECT_EQ(shown("con"), c.con);
        EXPECT_EQ(shown("dex"), c.dex);
        EXPECT_EQ(shown("loot"), c.loot);
        EXPECT_EQ(red("loot"), c.lootRed);
        select(1);  // a tap meanwhile opens nothing
        EXPECT_EQ(shown("str"), c.str);
        // Hiding the popup has to bring the worn values back, since the sums of the next case
        // start from them again.
        eng::RunIndyCoroutine(ItemInfoPopup::hide());
        settle();
        EXPECT_FALSE(ArsenalMenu::itemPopupOpen());
        EXPECT_EQ(shown("str"), "10");
        EXPECT_EQ(shown("loot"), "3/6");
    }
    // Lowered only after the loop, whose cases expect a limit of 6. Item 2 still previews 5
    // points, which now lies above the limit and turns the stat red.
    state().loadouts.maxPoints = 4;
    select(2);
    EXPECT_TRUE(red("loot")) << "5 points of 4";
    // Closed in another mode: forgotten all the same.
    eng::RunIndyCoroutine(ArsenalMenu::changeMode("REINFORCE"));
    eng::RunIndyCoroutine(ItemInfoPopup::hide());
    settle();
    EXPECT_FALSE(ArsenalMenu::itemPopupOpen());
}

// Follows one batch from entering the mode through marking and unmarking to the payout, so each
// step relies on the marks left by the one before.
TEST_F(ArsenalMenuTest, ABatchRecycleFromMarksToTheDust) {
    at("Arsenal");
    press("BUTTON_RECYCLE");
    EXPECT_EQ(ArsenalMenu::mode(), "RECYCLE");
    EXPECT_TRUE(called("sendMenuCommand BOTTOM_HUD hide"));
    EXPECT_TRUE(called("tutorialSignal ARSENAL_RECYCLE_ON"));
    EXPECT_FALSE(confirmUsable()) << "nothing marked";
    // The stats that recycling cannot change are dimmed to 0.3, while the dust, which the marks do
    // change, keeps its full opacity.
    EXPECT_NEAR(alpha("str"), 0.3, 1e-9);
    EXPECT_NEAR(alpha("dust"), 1, 1e-9);
    select(3);
    EXPECT_FALSE(ArsenalMenu::itemPopupOpen()) << "a tap marks, it opens nothing";

    mark(2, true);  // 20 dust
    EXPECT_TRUE(confirmUsable());
    EXPECT_EQ(shown("dust"), "120");
    EXPECT_NE(bar().stat("dust")->drawing->text.text().find(Color::STAT_INCREASE),
              std::string::npos);
    // Taking back the only mark must disable the confirm button again: it follows the marks as
    // they stand, not whether something was marked earlier.
    mark(2, false);
    EXPECT_FALSE(confirmUsable());
    mark(2, true);
    mark(4, true);  // 15 more
    // The preview adds up the marked items on top of the balance: 100 + 20 + 15 = 135.
    EXPECT_EQ(shown("dust"), "135");

    // Drops the calls recorded while entering the mode and marking, so the ones expected below can
    // only come from confirming the batch.
    takeCalls();
    press("ARSENAL_MENU_CONFIRM");
    ASSERT_TRUE(ItemRecyclePopup::isOpen());
    press("RECYCLE_CONFIRM");
    EXPECT_TRUE(called("startDismantle"));
    EXPECT_TRUE(called("dismantleItems"));
    EXPECT_TRUE(called("finishDismantle"));
    EXPECT_TRUE(called("sendMenuCommand BOTTOM_HUD show"));
    EXPECT_EQ(ArsenalMenu::mode(), "IDLE");
    EXPECT_FALSE(ArsenalMenu::dismantling());
    // Until the confirm, 135 was a preview over a balance of 100. Here the native balance itself
    // must have reached it, and the bar must show the same number without a preview.
    EXPECT_EQ(game::getDust(), 135);
    EXPECT_EQ(shown("dust"), "135");
    EXPECT_TRUE(game::Item(2).isNull() && game::Item(4).isNull());
    EXPECT_NEAR(alpha("str"), 1, 1e-9);
    select(3);
    EXPECT_TRUE(ArsenalMenu::itemPopupOpen()) << "idle again";
}

TEST_F(ArsenalMenuTest, TheBackKeyInRecycleCancelsAndAFailedBatchLeavesToo) {
    at("Arsenal");
    // Cancelled while the stats still dim: they come back whole, however
    // the fades overlap.
    advance(0.2);
    ASSERT_TRUE(tap("BUTTON_RECYCLE"));
    advance(0.9);
    back();
    EXPECT_NEAR(alpha("str"), 1, 1e-9);
    press("BUTTON_RECYCLE");
    EXPECT_NEAR(alpha("str"), 0.3, 1e-9);
    back();
    EXPECT_NEAR(alpha("str"), 1, 1e-9);

    press("BUTTON_RECYCLE");
    mark(2, true);
    takeCalls();
    back();
    EXPECT_TRUE(called("abortDismantle"));
    EXPECT_TRUE(called("sendMenuCommand BOTTOM_HUD show"));
    EXPECT_TRUE(called("tutorialSignal ARSENAL_RECYCLE_OFF"));
    EXPECT_EQ(ArsenalMenu::mode(), "IDLE");
    EXPECT_EQ(TransitionManager::currentMenu(), "Arsenal");
    // Cancelling must clear the native mark as well as the mode. A mark left behind would put item
    // 2 into the next batch without the player choosing it.
    EXPECT_FALSE(game::Item(2).dismantle());

    // The native side now refuses the batch. The screen must still find its way back to idle, with
    // the item kept and the balance at 100.
    state().armory.dismantleSucceeds = false;
    press("BUTTON_RECYCLE");
    mark(2, true);
    press("ARSENAL_MENU_CONFIRM");
    press("RECYCLE_CONFIRM");
    EXPECT_EQ(ArsenalMenu::mode(), "IDLE");
    EXPECT_FALSE(game::Item(2).isNull());
    EXPECT_EQ(game::getDust(), 100);
}

TEST_F(ArsenalMenuTest, TheRecycleButtonIsQuietWhileSomethingElseRuns) {
    const char* whiles[] = {"a category change rebuilds the list", "the screen hides"};
    // Each sentence serves as trace label and as selector. The loop variable is a std::string, so
    // the comparison with the first entry is one of text, not of pointers.
    for (const std::string w : whiles) {
        SCOPED_TRACE(w);
        at("Arsenal");
        if (w == whiles[0]) {
            post(game::MsgCategorySelected("HELMET", 0));
            frames(2);
            // Proves that the list really is in the middle of its rebuild. Without this the checks
            // for silence below could pass on a screen that was not busy at all.
            ASSERT_TRUE(ItemSelect::hiding());
        } else {
            menu("GOTOMENU", "Armory");
            frames(2);
            ASSERT_TRUE(ArsenalMenu::hiding());
        }
        advance(0.2);
        // The result is deliberately not asserted: whether or not the tap lands on something, what
        // counts is that no recycle command or signal goes out.
        tap("BUTTON_RECYCLE");
        settle();
        EXPECT_FALSE(called("sendMenuCommand BOTTOM_HUD hide"));
        EXPECT_FALSE(called("tutorialSignal ARSENAL_RECYCLE_ON"));
        // Leaves the armory altogether, so the next round opens the arsenal anew instead of
        // finding it busy or half hidden.
        go("GOTOMENU", "Menu");
    }
}

TEST_F(ArsenalMenuTest, AVisitLeftMidChangeLeavesTheNextOneIdle) {
    at("Arsenal");
    advance(0.2);
    ASSERT_TRUE(tap("BUTTON_RECYCLE"));
    frames(3);  // within the half second before the confirm bar comes up
    // Leaves by a transition rather than the back key, which in recycle mode would cancel the mode
    // and stay on the screen.
    go("TRANSITION", "previous_menu");
    settle();
    ASSERT_EQ(TransitionManager::currentMenu(), "Armory");
    EXPECT_TRUE(Hud::menuBotShown()) << "the hub with its bottom bar";
    // The chooser's mode can be read with the arsenal gone, so a value left by the interrupted
    // change would reach whichever screen opens the chooser next.
    EXPECT_EQ(ItemSelect::mode(), "IDLE") << "no recycle mode for the next chooser";
    takeCalls();
    at("Arsenal");
    EXPECT_TRUE(Hud::menuBotShown());
    EXPECT_EQ(ArsenalMenu::mode(), "IDLE");
    EXPECT_EQ(ItemSelect::mode(), "IDLE") << "idle tiles";
    EXPECT_FALSE(ArsenalMenu::hiding());
    EXPECT_NEAR(alpha("str"), 1, 1e-9);
    // A second press has to work. If the interrupted change had left its lock set, this one would
    // be ignored and the mode would stay idle.
    press("BUTTON_RECYCLE");
    EXPECT_EQ(ArsenalMenu::mode(), "RECYCLE") << "the lock did not stay set";
}

TEST_F(ArsenalMenuTest, ReinforcingShowsTheDustLeftAndRefreshesTheList) {
    at("Arsenal");
    select(4);  // level 3 of 10, rarity 0: level 4 costs 40, 5 costs 90, 6 costs 150
    press("BUTTON_REINFORCE");
    ASSERT_EQ(ArsenalMenu::mode(), "REINFORCE");
    ASSERT_TRUE(exists("ItemReinforcePopup"));
    // The preselection lies two levels up, from 3 to 5, and the bar shows what would remain after
    // paying: 100 - 90 = 10.
    EXPECT_EQ(shown("dust"), "10") << "level 5 preselected";
    press("btn_reinforce_upbutton");
    // Level 6 costs 150 against a balance of 100. The shortfall is shown as a plain 50 without a
    // sign, so the colour alone tells it from 50 left over.
    EXPECT_EQ(shown("dust"), "50");
    EXPECT_TRUE(red("dust")) << "50 short";
    press("btn_reinforce_downbutton");
    press("btn_reinforce_downbutton");
    // Two steps down lead from level 6 to level 4, hence 100 - 40 = 60.
    EXPECT_EQ(shown("dust"), "60");
    takeCalls();
    press("REINFORCE_CONFIRM");
    EXPECT_TRUE(called("reinforceItem 4 4"));
    EXPECT_EQ(game::Item(4).getLevel(), 4);
    press("REINFORCE_CANCEL");
    EXPECT_EQ(ArsenalMenu::mode(), "IDLE");
    EXPECT_FALSE(exists("ItemReinforcePopup"));
    // The same 60 as in the preview, but now the real balance: the 40 has been paid, and closing
    // the popup must not bring the old 100 back.
    EXPECT_EQ(shown("dust"), "60");
    EXPECT_FALSE(red("dust"));
    EXPECT_TRUE(called("tutorialSignal ITEM_REINFORCE_CLOSE"));
    EXPECT_TRUE(called("tutorialSignal ITEM_SELECT_REFRESH")) << "levels changed";
    select(3);
    EXPECT_TRUE(ArsenalMenu::itemPopupOpen());
}

TEST_F(ArsenalMenuTest, AReinforcePopupOpenedWhileRecyclingReturnsToRecycling) {
    at("Arsenal");
    press("BUTTON_RECYCLE");
    mark(2, true);
    // Asks for the popup by message, because a tile tapped while recycling opens no item popup
    // from which it could be reached.
    post(eng::Message(eng::MsgType::OpenReinforcePopup).set("id", 4));
    settle();
    ASSERT_EQ(ArsenalMenu::mode(), "REINFORCE");
    press("REINFORCE_CANCEL");
    EXPECT_FALSE(exists("ItemReinforcePopup"));
    // Closing returns to the mode the popup was opened from, not simply to idle. The screen and
    // the chooser keep a mode each, so both are checked.
    EXPECT_EQ(ArsenalMenu::mode(), "RECYCLE");
    EXPECT_EQ(ItemSelect::mode(), "RECYCLE");
    EXPECT_TRUE(confirmUsable()) << "item 2 is still marked";
    // The back key cancels the recycling, then leaves.
    back();
    EXPECT_EQ(ArsenalMenu::mode(), "IDLE");
    EXPECT_EQ(TransitionManager::currentMenu(), "Arsenal");
    back();
    EXPECT_EQ(TransitionManager::currentMenu(), "Armory");
}

TEST_F(ArsenalMenuTest, TheRedEquipButtonShowsTheEquipPointsNoticeOverThePopup) {
    // Added before the screen opens, so its list includes the item. With 9 points it exceeds the
    // limit of 6 by itself, and with equipping refused its popup offers the red button.
    ASSERT_TRUE(state().set("item", "5 slot=3 points=9 can-equip=off"));
    at("Arsenal");
    select(5);
    ASSERT_TRUE(ArsenalMenu::itemPopupOpen());
    EXPECT_FALSE(showsText("MAX_LOOT_POINTS"));
    press("ITEM_INFO_EQUIP_RED");
    EXPECT_TRUE(showsText("MAX_LOOT_POINTS")) << "the player reads why";
    EXPECT_FALSE(called("equipItem 5"));
    EXPECT_TRUE(ArsenalMenu::itemPopupOpen()) << "the item's popup stays behind it";
}

TEST_F(ArsenalMenuTest, LeavingClosesThePopupsAndBuildsNoListAfterwards) {
    // The item info popup closes first.
    at("Arsenal");
    select(2);
    back();
    EXPECT_FALSE(exists("ItemInfoPopup"));
    EXPECT_EQ(TransitionManager::currentMenu(), "Arsenal");
    go("GOTOMENU", "Armory");
    EXPECT_FALSE(exists("ArsenalMenu"));

    // A reinforce popup that levelled an item up closes with the screen;
    // its close handling finds the screen leaving and builds no list.
    at("Arsenal");
    select(4);
    press("BUTTON_REINFORCE");
    press("REINFORCE_CONFIRM");
    // Makes sure that the level-up has played to its end, which sets this case apart from the next
    // one, where the screen is left in the middle of it.
    ASSERT_TRUE(called("tutorialSignal ITEM_REINFORCE_ANIM_DONE"));
    // Without this, signals sent before leaving could be mistaken for ones sent by the closing
    // popup, and the two checks for their absence would mean nothing.
    takeCalls();
    go("GOTOMENU", "Armory");
    EXPECT_FALSE(exists("ItemReinforcePopup"));
    EXPECT_FALSE(exists("ItemSelect"));
    EXPECT_FALSE(called("tutorialSignal ITEM_SELECT_REFRESH"));
    EXPECT_FALSE(called("tutorialSignal ITEM_REINFORCE_CLOSE"));

    // A reinforce popup mid level-up goes with the screen.
    at("Arsenal");
    select(4);
    press("BUTTON_REINFORCE");
    advance(0.2);
    // Uses tap and a few frames because the settle inside press would play the level-up to its end
    // before the screen is left.
    ASSERT_TRUE(tap("REINFORCE_CONFIRM"));
    frames(5);
    takeCalls();
    go("GOTOMENU", "Armory");
    settle();
    EXPECT_FALSE(exists("ArsenalMenu"));
    EXPECT_FALSE(exists("ItemReinforcePopup"));
    EXPECT_FALSE(exists("ItemSelect"));
    EXPECT_FALSE(called("tutorialSignal ITEM_SELECT_REFRESH"));
    // Entries may remain in the popup list, but none may still refer to a living object once the
    // screen has gone.
    for (const PopupEntry& e : gPopups) EXPECT_FALSE(e.gameobject.alive());
    at("Arsenal");
    select(3);
    EXPECT_TRUE(ArsenalMenu::itemPopupOpen()) << "the next visit starts clean";
}

}  // namespace
