#include <algorithm>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "market/BlackMarketReveal.h"
#include "native/GameTavern.h"
#include "tavern/TreasureReport.h"

namespace {

class TreasureReportTest : public StandinTest {
  protected:
    void SetUp() override {
        StandinTest::SetUp();
        // The first number is the size of a step, not a running total: the steps end at 100, 200
        // and 600, so a weekly 150 is half of the second one.
        state().tavern.treasureLadder = {{100, 1, "wood"}, {100, 2, "silver"}, {400, 3, "gold"}};
    }
    void open() {
        eng::RunIndyCoroutine(TreasureReport::show());
        settle();
        advance(0.2);  // past the Continue button's spam guard
    }
    /// Whether a text showing `text` is drawn (it may stand hidden).
    bool visibleText(const std::string& text) {
        // The first text that matches decides, so a hidden one gives false just as a missing one
        // does.
        for (auto& [id, d] : engine().drawables) {
            if (d->kind == eng::DrawableKind::Text && standin::stripMarkup(d->text) == text)
                return eng::Drawable(id).visible();
        }
        return false;
    }
    bool up() { return world().getObjectByTag("TreasureReport").alive(); }
    int count(const std::string& line) {
        int n = 0;
        for (const auto& c : state().calls) n += c.str() == line;
        return n;
    }
    std::vector<std::string> chestAnims() {
        std::vector<std::string> out;
        for (auto& [id, d] : engine().drawables) {
            if (d->kind == eng::DrawableKind::Anim &&
                eng::AEAnim(id).file() == "xml_bin/anim_chests_small.bin") {
                // A chest scaled down to nothing still exists as a drawable, so it is left out by
                // its owner's scale.
                if (eng::Drawable(id).owner().scaleX() > 0)
                    out.push_back(eng::AEAnim(id).currentName());
            }
        }
        return out;
    }
};

TEST_F(TreasureReportTest, ADayWithoutContributionsFillsNothingAndContinueCloses) {
    state().tavern.treasureReport = {0, 0, "", false, 0};
    state().tavern.weeklyTP = 150;  // halfway through the second step
    open();
    EXPECT_FALSE(called("playSfx audio/sfx/level_up.wav"));
    EXPECT_FALSE(called("playSfxRef audio/sfx/progress_bar.wav 1 true"));
    EXPECT_FALSE(visibleText("YOU_WON_A_PRIZE"));
    ASSERT_TRUE(tap("TREASURE_REPORT_CONTINUE"));
    settle();
    EXPECT_FALSE(up());
    EXPECT_EQ(count("doneShowingTreasureReport"), 1);
    EXPECT_EQ(count("sendMenuCommand TRANSITION to_updates"), 1);
}

TEST_F(TreasureReportTest, AContributionOverTwoStepsMovesTheChestsTwice) {
    // The day brought 230 TP from 10: the first two steps of 100 complete.
    state().tavern.treasureReport = {130, 100, "", false, 0};
    // 240 less the day's 130 + 100 gives the start of 10. The bar passes 100 and 200, one sound
    // each, and stops 40 into the 400 of the third step.
    state().tavern.weeklyTP = 240;
    open();
    EXPECT_EQ(count("playSfx audio/sfx/level_up.wav"), 2);
    // The left chest is the silver one reached, the right one the gold ahead.
    const auto anims = chestAnims();
    EXPECT_NE(std::find(anims.begin(), anims.end(), "complete_silver_idle"), anims.end());
    EXPECT_NE(std::find(anims.begin(), anims.end(), "incomplete_gold"), anims.end());
    EXPECT_TRUE(up());
}

TEST_F(TreasureReportTest, AClosingWeekRevealsItsPrizeThenShowsTheNewWeek) {
    state().tavern.treasureReport = {50, 50, "123", true, 250};
    ASSERT_TRUE(state().set("item", "123"));
    open();
    EXPECT_TRUE(visibleText("YOU_WON_A_PRIZE"));
    EXPECT_FALSE(visibleText("NEW_WEEK"));
    ASSERT_TRUE(tap("TREASURE_REPORT_CONTINUE"));
    settle();
    // The report waits under the reveal; its Continue is away meanwhile.
    EXPECT_TRUE(up());
    EXPECT_FALSE(world().getObjectByTag("TREASURE_REPORT_CONTINUE").worldVisible());
    state().backButtonEnabled = false;  // as the reveal leaves it
    eng::RunIndyCoroutine(BlackMarketReveal::hide());
    settle();
    advance(0.2);
    EXPECT_TRUE(visibleText("NEW_WEEK"));
    EXPECT_FALSE(visibleText("YOU_WON_A_PRIZE"));
    // The test switched the back button off by hand, so true here comes from the report taking
    // over again after the reveal.
    EXPECT_TRUE(state().backButtonEnabled);
    EXPECT_FALSE(called("doneShowingTreasureReport"));
    ASSERT_TRUE(tap("TREASURE_REPORT_CONTINUE"));
    settle();
    EXPECT_FALSE(up());
    EXPECT_EQ(count("doneShowingTreasureReport"), 1);
}

TEST_F(TreasureReportTest, AClosingWeekWithoutPrizeGoesStraightToTheNewWeek) {
    state().tavern.treasureReport = {50, 50, "", true, 250};
    open();
    ASSERT_TRUE(tap("TREASURE_REPORT_CONTINUE"));
    // Only two frames, because settle() would let the animation finish and Continue come back.
    frames(2);
    // Continue is away while the new week is animated: a tap now cannot
    // close the report under the animation's task.
    EXPECT_TRUE(visibleText("NEW_WEEK"));
    tap("TREASURE_REPORT_CONTINUE");
    settle();
    advance(0.2);
    EXPECT_TRUE(up());
    EXPECT_FALSE(called("doneShowingTreasureReport"));
    ASSERT_TRUE(tap("TREASURE_REPORT_CONTINUE"));
    settle();
    EXPECT_FALSE(up());
    EXPECT_EQ(count("doneShowingTreasureReport"), 1);
}

TEST_F(TreasureReportTest, AStepOfNoSizeNeitherDividesNorHangs) {
    state().tavern.treasureLadder = {{0, 1, "wood"}, {0, 2, "silver"}};
    state().tavern.treasureReport = {10, 10, "", false, 0};
    // With steps of size 0 a share of a step would divide by zero, and a loop taking steps off the
    // total would never get any further. Reaching the end of this test is therefore part of the
    // check.
    state().tavern.weeklyTP = 5;
    open();
    EXPECT_TRUE(up());
    ASSERT_TRUE(tap("TREASURE_REPORT_CONTINUE"));
    settle();
    EXPECT_FALSE(up());
}

}  // namespace
