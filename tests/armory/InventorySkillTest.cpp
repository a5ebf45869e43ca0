/*
 * Drives a skill tile with simulated touches and checks what it reports and shows. The fixture
 * builds the tile, steps the clock past its tap guard and sends Down and Up at one fixed point,
 * draining the engine after each so that the handlers have run before the expectations. Outcomes
 * are read from the recorded calls and the text on screen, so a call left from an earlier tap has
 * to be taken out before the same call is expected again.
 */
#include "TestSupport.h"
#include "armory/InventorySkill.h"
#include "ui/Button.h"
#include "ui/ToolTip.h"

namespace {

class InventorySkillTest : public StandinTest {
  protected:
    std::shared_ptr<InventorySkill> tile(std::optional<game::SkillRecord> s,
                                         InventorySkill::Params p = {}) {
        auto t = InventorySkill::New(std::move(s), "Shelf", 45, {}, 300, 300, {}, p);
        advance(0.2);  // past the spam guard
        return t;
    }
    game::SkillRecord skill(int id) { return game::getSkillById(id); }
    void down() {
        engine().applyTouch(eng::TouchEvent::Down, 300, 297);
        engine().drain();
    }
    void up(double y = 297) {
        engine().applyTouch(eng::TouchEvent::Up, 300, y);
        engine().drain();
    }
};

TEST_F(InventorySkillTest, ATapChoosesTheSkillAHoldShowsItsTooltipToo) {
    InventorySkill::Params p;
    p.tooltips = true;
    auto t = tile(skill(4), p);
    down();
    EXPECT_EQ(t->content().colour(), game::GetColour(game::COLOUR_GREY));
    // 0.3 s is too short for the tooltip and the 0.55 s hold below is long enough, so the
    // threshold lies between them.
    advance(0.3);
    up();
    EXPECT_TRUE(called("skillSelected 4"));
    EXPECT_FALSE(t->tooltip()) << "a short tap shows none";
    settle();

    advance(0.2);
    down();
    advance(0.55);
    ASSERT_TRUE(t->tooltip());
    EXPECT_TRUE(showsText("SKILL_4_DESC"));
    EXPECT_TRUE(showsText("SKILL_4"));
    // Drops the first tap's "skillSelected 4", which would otherwise satisfy the check after up().
    takeCalls();
    up();
    EXPECT_TRUE(called("skillSelected 4")) << "lifting the finger still chooses";
    settle();
    EXPECT_FALSE(showsText("SKILL_4_DESC"));
}

TEST_F(InventorySkillTest, ADragChoosesNothingAndTheTooltipClosesByItsTimer) {
    InventorySkill::Params p;
    p.tooltips = true;
    auto t = tile(skill(4), p);
    down();
    advance(0.55);
    ASSERT_TRUE(t->tooltip());
    engine().applyTouch(eng::TouchEvent::Move, 300, 500);
    engine().drain();
    up(500);
    EXPECT_FALSE(called("skillSelected 4"));
    EXPECT_EQ(t->content().colour(), game::GetColour(game::COLOUR_WHITE));
    // 0.55 + 1.5 = 2.05 s after the press, so still open; one more second passes 2.5 s.
    advance(1.5);
    EXPECT_TRUE(showsText("SKILL_4_DESC"));
    advance(1);
    settle();
    EXPECT_FALSE(showsText("SKILL_4_DESC")) << "closed 2.5 s after the press";
}

TEST_F(InventorySkillTest, AttackSlotsReportTheirSlotAndAnEmptyOneStartsClosed) {
    InventorySkill::Params p;
    p.attackSlot = 2;
    auto empty = tile(std::nullopt, p);
    EXPECT_FALSE(empty->isOpen);
    EXPECT_FALSE(empty->touch);
    EXPECT_FALSE(empty->open());
    empty->load(skill(9));
    EXPECT_TRUE(empty->open());
    EXPECT_EQ(empty->frame.currentName(), "attack_open");
    advance(0.2);
    down();
    up();
    EXPECT_TRUE(called("attackSlotSelected 2"));
    EXPECT_FALSE(called("skillSelected 9"));
}

TEST_F(InventorySkillTest, SortedTilesBlinkTheirSortValue) {
    ASSERT_TRUE(state().set("attack-skill", "4:0:2.5"));
    // The sort value shown follows the latest getSkills() call, so this must come before the tile
    // is built.
    game::getSkills("ALL", "", "COOLDOWN");
    InventorySkill::Params p;
    p.showSortStat = true;
    tile(skill(4), p);
    EXPECT_TRUE(showsText("2.5"));
    game::getSkills("ALL", "", "ALL");
    auto plain = tile(skill(4), p);
    eng::GameObject status = world().getObjectByTag("InventorySkillStatusObj");
    EXPECT_EQ(eng::TextRaster(status.drawables().front().id()).text(), "");
}

}  // namespace
