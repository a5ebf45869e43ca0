/*
 * Exercises a popup that spends dust to raise an item's level: which target level it starts on,
 * how arrows, cost and attributes react, and when it may close. The shared open() stores the dust,
 * builds the popup and hooks its update and close callbacks into one log, so their order can be
 * compared. The tests then press buttons by tag and read the popup's public fields, the recorded
 * game calls and that log. They move the clock themselves, which lets them look at half-finished
 * states such as a pending answer or a running count.
 */
#include <optional>

#include "TestSupport.h"
#include "armory/ItemReinforcePopup.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/PlayerStat.h"
#include "ui/PopupHelper.h"

namespace {

// Item 1: level 1 of 5, rarity 0. Reaching level 2 costs 20 dust, 3 costs 50,
// 4 costs 90, 5 costs 140.
class ItemReinforcePopupTest : public StandinTest {
  protected:
    // The figures expected below build on this item: strength 10, constitution 4 and dexterity 0
    // at level 1. Changing them changes the counted sequences, such as 10 to 60.
    void SetUp() override {
        StandinTest::SetUp();
        ASSERT_TRUE(state().set("item", "1 slot=0 level=1 max-level=5 str=10 con=4 dex=0"));
    }
    // Gives back null, with no callbacks attached, when New refuses the item, so callers have to
    // check before using the result.
    std::shared_ptr<ItemReinforcePopup> open(int dust) {
        EXPECT_TRUE(state().set("dust", std::to_string(dust)));
        auto r = ItemReinforcePopup::New(game::Item(1), "MidPopUps", 50);
        if (!r) return r;
        // Hooked before refresh() so that the cost reported on opening is logged too. A call
        // without an amount is logged as "none".
        r->onUpdate = [this](std::optional<double> amount) -> eng::Task<> {
            log.push_back(amount ? std::to_string(int(*amount)) : "none");
            co_return;
        };
        r->refresh();
        r->onClose = [this]() -> eng::Task<> {
            log.push_back("closed");
            co_return;
        };
        settle();
        return r;
    }
    // The wait comes first because buttons ignore taps that follow too quickly on another. A
    // failed assertion leaves only this helper; the calling test carries on.
    void press(const std::string& tag) {
        advance(0.2);
        ASSERT_TRUE(tap(tag)) << tag;
    }
    void backKey() {
        eng::RunIndyCoroutine([]() -> eng::Task<> { (void)co_await g_CloseTopmostPopup(); });
    }
    /// Every close there is: back key, a tap beside the frame, close.
    void tryEveryClose() {
        backKey();
        tapAt(5, 5);
        advance(0.2);
        // The result is dropped on purpose: the button may be disabled or the popup on its way
        // out, and neither is an error here.
        tap("REINFORCE_CANCEL");
        frames(2);
    }
    // Markup is stripped so that only the figure is compared, whatever its colour. Index 0 is
    // strength, 1 constitution, 2 dexterity.
    static std::string shown(const ItemReinforcePopup& r, int k) {
        return standin::stripMarkup(r.attributes[k]->text.text());
    }
    /// Runs the clock through a level-up, collecting every value each
    /// attribute shows on the way.
    std::vector<std::vector<std::string>> countUp(ItemReinforcePopup& r) {
        std::vector<std::vector<std::string>> seen(3);
        // Before the answer arrives isAnimating is still false, so the second condition keeps the
        // loop going until requireRefresh reports the level-up done. The bound of 1200 frames ends
        // a run that never finishes. A requireRefresh left true by an earlier level-up would stop
        // the loop at once.
        for (int i = 0; i < 60 * 20 && (r.isAnimating || !r.requireRefresh); ++i) {
            frames();
            for (int k = 0; k < 3; ++k) {
                const std::string t = shown(r, k);
                // A value that stays up for several frames is kept once, so the result lists
                // changes, not frames.
                if (seen[k].empty() || seen[k].back() != t) seen[k].push_back(t);
            }
        }
        return seen;
    }
    std::vector<std::string> log;
};

// A level is preselected only if the dust exceeds its cost. With 51 dust, level 3 at 50 qualifies;
// with 90, level 4 at 90 does not, so the target stays 3. If no level qualifies, the target falls
// back to the next one, and the confirm button alone tells whether it can be paid.
TEST_F(ItemReinforcePopupTest, TheTargetStartsAtTheHighestLevelTheDustMoreThanPays) {
    const struct {
        int dust;
        const char* step;
        int target;
        bool affordable;
    } cases[] = {
        {10, "", 2, false},               // short of the next level: red, confirm off
        {20, "", 2, true},                // exactly the next level: not preselected, allowed
        {51, "", 3, true},                // more than level 3's cost
        {90, "", 3, true},                // level 4's cost exactly: not preselected
        {1000, "", 5, true},              // up to the maximum
        {1000, "TUT_REINFORCE", 2, true}  // the tutorial's step: the next level
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dust) + " " + c.step);
        // The reset drops the previous case's popup and state, so SetUp has to run again to put
        // item 1 back.
        standin::Engine::reset();
        SetUp();
        log.clear();
        if (*c.step) state().tutorialStep = c.step;
        auto r = open(c.dust);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->target(), c.target);
        EXPECT_TRUE(showsText("Level " + std::to_string(c.target) + " Cost"));
        EXPECT_EQ(r->confirmButton->enabled, c.affordable);
        // Searches the raw text, since the colour is part of the markup.
        const bool red = r->costText.text().find(Color::STAT_DECREASE) != std::string::npos;
        EXPECT_EQ(red, !c.affordable);
        EXPECT_EQ(r->dustData.amount, game::Item(1).getDustToLevelUp(c.target));
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), std::to_string(int(r->dustData.amount))) << "onUpdate has the cost";
    }
    // Item 99 was never stored, so there is nothing to open for.
    EXPECT_FALSE(ItemReinforcePopup::New(game::Item(99), "MidPopUps", 50));
    ASSERT_TRUE(state().set("item", "2 slot=8"));
    EXPECT_FALSE(ItemReinforcePopup::New(game::Item(2), "MidPopUps", 50)) << "a material";
}

TEST_F(ItemReinforcePopupTest, TheArrowsStepWithinTheRange) {
    auto r = open(60);  // target 3
    ASSERT_EQ(r->target(), 3);
    // Two presses go from 3 to 5; the other two must change nothing at the upper end.
    for (int i = 0; i < 4; ++i) press("btn_reinforce_upbutton");
    EXPECT_EQ(r->target(), 5);
    EXPECT_FALSE(r->upButton->enabled);
    EXPECT_TRUE(r->downButton->enabled);
    EXPECT_FALSE(r->confirmButton->enabled) << "140 is more than the 60 owned";
    EXPECT_TRUE(r->costText.text().find(Color::STAT_DECREASE) != std::string::npos);
    for (int i = 0; i < 5; ++i) press("btn_reinforce_downbutton");
    EXPECT_EQ(r->target(), 2);
    EXPECT_FALSE(r->downButton->enabled);
    EXPECT_TRUE(r->confirmButton->enabled);
    // The first 50 comes from opening. Going up adds 90 and 140, going down 90, 50 and 20. The
    // presses beyond either end add no entry, so onUpdate runs only when the target really
    // changes.
    EXPECT_EQ(log, (std::vector<std::string>{"50", "90", "140", "90", "50", "20"}));
}

TEST_F(ItemReinforcePopupTest, TheCostStartsFifteenPixelsLeftOfTheDustIconsCentre) {
    auto r = open(60);
    eng::GameObject pane = r->costText.owner();
    std::optional<double> iconX;
    // Looks among the drawables of the object that owns the cost text, so the two x values can be
    // compared directly.
    for (eng::Drawable d : pane.drawables()) {
        if (d.kind() == eng::DrawableKind::Frame && eng::Sprite(d.id()).name() == "material_dust")
            iconX = d.x();
    }
    ASSERT_TRUE(iconX);
    EXPECT_DOUBLE_EQ(r->costText.x(), *iconX - 15);
}

TEST_F(ItemReinforcePopupTest, TheAttributesShowTheItemsOwnValuesWithoutItsBonus) {
    // The stored values include the bonus, so the popup has to take it off: 10 - 2 = 8, 4 - 1 = 3
    // and 0 - 0 = 0. Only the bonus is given here; the item's other values stay as SetUp left
    // them.
    ASSERT_TRUE(state().set("item", "1 bonus=2:1:0"));
    auto r = open(60);
    std::vector<std::string> shown;
    for (const auto& a : r->attributes) shown.push_back(standin::stripMarkup(a->text.text()));
    EXPECT_EQ(shown, (std::vector<std::string>{"8", "3", "0"}));
}

TEST_F(ItemReinforcePopupTest, ALevelUpCountsTheAttributesUpAndStaysOpen) {
    // Gains per level for strength, constitution and dexterity. One level therefore takes strength
    // from 10 to 60 and constitution from 4 to 7.
    ASSERT_TRUE(state().set("reinforce-gain", "50:3:0"));
    auto r = open(1000);
    // With 1000 dust the target starts at 5, so three steps down are needed to reach 2.
    press("btn_reinforce_downbutton");
    press("btn_reinforce_downbutton");
    press("btn_reinforce_downbutton");  // level 2
    // Empties the recorded calls, so the checks below see only what confirming causes.
    takeCalls();
    press("REINFORCE_CONFIRM");
    EXPECT_TRUE(called("reinforceItem 1 2"));
    EXPECT_TRUE(called("tutorialSignal ITEM_REINFORCE_ANIM_START"));
    auto seen = countUp(*r);
    // 10 to 60 in steps of 2; 4 to 7 in steps of 1; dexterity unchanged.
    std::vector<std::string> str;
    for (int v = 10; v <= 60; v += 2) str.push_back(std::to_string(v));
    EXPECT_EQ(seen[0], str);
    EXPECT_EQ(seen[1], (std::vector<std::string>{"4", "5", "6", "7"}));
    EXPECT_EQ(seen[2], (std::vector<std::string>{"0"}));
    EXPECT_EQ(standin::stripMarkup(r->itemLevelText.text()), "2");
    EXPECT_TRUE(called("tutorialSignal ITEM_REINFORCE_ANIM_DONE"));
    EXPECT_TRUE(called("playSfx audio/sfx/reinforce.wav"));
    EXPECT_EQ(r->target(), 3) << "the range starts above the new level";
    EXPECT_TRUE(r->gameobject.alive());
    EXPECT_EQ(log.back(), "none");

    // A second one in the same opening counts on from there, up to the
    // maximum: the star, "MAX_LEVEL", nothing left to press.
    press("btn_reinforce_upbutton");
    press("btn_reinforce_upbutton");  // level 5
    press("REINFORCE_CONFIRM");
    // Still true from the first level-up, which would make countUp return before this one has
    // started.
    r->requireRefresh = false;  // to follow this one's count
    frames(2);
    // Three levels at 50 each give 150. 21 steps of 7 reach 207 and a last step of 3 lands on 210,
    // so the count never overshoots. With the starting 60 that makes 23 values.
    seen = countUp(*r);
    EXPECT_EQ(seen[0].front(), "60");
    EXPECT_EQ(seen[0].back(), "210");
    EXPECT_EQ(seen[0].size(), 23u) << "from 60, 21 steps of 7 and a last one of 3";
    EXPECT_EQ(seen[0][1], "67");
    EXPECT_TRUE(r->maxIcon.visible());
    EXPECT_FALSE(r->itemLevelText.visible());
    EXPECT_TRUE(showsText("MAX_LEVEL"));
    EXPECT_FALSE(r->upButton->enabled || r->downButton->enabled || r->confirmButton->enabled);
}

TEST_F(ItemReinforcePopupTest, NothingClosesItFromConfirmToTheEndOfTheLevelUp) {
    auto r = open(1000);
    press("REINFORCE_CONFIRM");
    // Waiting for the answer (it comes in the next frame): every close declines.
    backKey();
    // tryEveryClose() can't be used yet: it advances the clock, and the answer would arrive before
    // the closes were tried.
    tapAt(5, 5);
    EXPECT_FALSE(r->isAnimating) << "the answer is still out";
    EXPECT_FALSE(r->closing());
    EXPECT_FALSE(r->closeButton->enabled);
    // Animating: the same.
    for (int i = 0; i < 600 && !r->isAnimating; ++i) frames();
    ASSERT_TRUE(r->isAnimating);
    tryEveryClose();
    EXPECT_FALSE(r->closing());
    for (int i = 0; i < 60 * 20 && r->isAnimating; ++i) frames();
    ASSERT_FALSE(r->isAnimating);
    EXPECT_TRUE(r->closeButton->enabled);
    // Afterwards the back key closes it; the other closes meanwhile change
    // nothing, and the opener hears of it once.
    log.clear();
    backKey();
    frames(2);
    EXPECT_TRUE(r->closing());
    // These come while the popup is already leaving. A second pass through the close would log
    // "closed" twice.
    tryEveryClose();
    r->hide();
    settle();
    // Closing first reports an update without a cost, then runs onClose, in that order.
    EXPECT_EQ(log, (std::vector<std::string>{"none", "closed"}));
    EXPECT_FALSE(r->gameobject.alive());
    EXPECT_TRUE(gPopups.empty());
}

TEST_F(ItemReinforcePopupTest, ARefusedReinforceLeavesEverythingUsable) {
    // With the answer refused, no dust may be spent and no level gained, and the target of 5 has
    // to survive so that the player can try again.
    ASSERT_TRUE(state().set("reinforce-answer", "refuse"));
    auto r = open(1000);
    const int target = r->target();
    press("REINFORCE_CONFIRM");
    settle();
    EXPECT_TRUE(called("reinforceItem 1 5"));
    EXPECT_FALSE(r->requireRefresh);
    EXPECT_EQ(r->target(), target);
    EXPECT_TRUE(r->closeButton->enabled && r->confirmButton->enabled);
    EXPECT_EQ(game::Item(1).getLevel(), 1);
    EXPECT_EQ(game::getDust(), 1000);
    tapAt(5, 5);
    settle();
    EXPECT_FALSE(r->gameobject.alive()) << "a tap beside the frame closes it again";
}

TEST_F(ItemReinforcePopupTest, TheCounterSoundStopsWhenThePopupGoesWithItsScreen) {
    ASSERT_TRUE(state().set("reinforce-gain", "400:0:0"));
    eng::GameObject screen = world().createGameObject();
    ASSERT_TRUE(state().set("dust", "1000"));
    // Built directly instead of through open(), because the popup has to belong to a screen that
    // can be destroyed under it.
    auto r = ItemReinforcePopup::New(game::Item(1), "MidPopUps", 50, screen);
    r->refresh();
    settle();
    press("REINFORCE_CONFIRM");
    // Waits for the first changed figure, which shows that the count, and with it the sound, is
    // running.
    for (int i = 0; i < 600 && shown(*r, 0) == "10"; ++i) frames();
    ASSERT_NE(shown(*r, 0), "10") << "counting";
    std::string ref;
    for (const auto& c : state().calls) {
        if (c.name == "playSfxRef" && c.args[0] == "audio/sfx/dust_counter.wav") ref = c.args[3];
    }
    ASSERT_FALSE(ref.empty());
    EXPECT_FALSE(called("stopSfxRef " + ref));
    // Destroying the screen bypasses the popup's own close. The test still holds r, so the sound
    // has to stop because the object goes, not because the last pointer does.
    world().destroyGameObject(screen);
    frames(2);
    EXPECT_TRUE(called("stopSfxRef " + ref));
}

}  // namespace
