// The buff icon: its frame, its counter, absorbed damage and its tooltip.

#include "TestSupport.h"
#include "combat/BuffButton.h"

namespace {

// Builds the record a button is made from or updated with. In the tests below, turns of -1 go with
// a buff that has no turns to show.
game::BuffRecord buff(std::string name, double turns, double stack, int id = 1) {
    game::BuffRecord b;
    b.name_ = std::move(name);
    b.id_ = id;
    b.turns = turns;
    b.stack = stack;
    return b;
}

TEST(BuffButtonAbsorb, EntriesAreMatchedWholeAndAmountsRead) {
    struct Case {
        const char* data;
        const char* name;
        std::optional<double> amount;
    };
    // A name counts when it fills the entry up to its colon, so ABSORB_BURNING_PLUS is passed over
    // and the 4 behind it is read. A name found without a readable number gives 0, while a name
    // not found gives no value at all; a caller can tell the two apart.
    const Case cases[] = {
        {"ABSORB_BURNING:15,", "ABSORB_BURNING", 15},
        {"ABSORB_LIGHT:3,ABSORB_BURNING:15,", "ABSORB_BURNING", 15},
        {"ABSORB_BURNING_PLUS:9,ABSORB_BURNING:4,", "ABSORB_BURNING", 4},
        {"ABSORB_BURNING_PLUS:9,", "ABSORB_BURNING", std::nullopt},
        {"ABSORB_BURNING:abc,", "ABSORB_BURNING", 0},
        {"ABSORB_BURNING:", "ABSORB_BURNING", 0},
        {"no_data", "ABSORB_BURNING", std::nullopt},
        {"", "ABSORB_BURNING", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuffButton::absorbedAmount(c.data, c.name), c.amount) << c.data;
}

TEST(BuffButtonIcons, KnownNamesTheirFrameOthersRun) {
    EXPECT_EQ(BuffButton::iconFrame("CONSTRICT"), "procs_constrict");
    EXPECT_EQ(BuffButton::iconFrame("REDUCE_DAMAGE_RADIANT"), "procs_defense_up");
    EXPECT_EQ(BuffButton::iconFrame("NOT_A_BUFF"), "run");
}

class BuffButtonTest : public StandinTest {
  protected:
    eng::GameObject parent() {
        if (!parent_.alive()) parent_ = world().createGameObject();
        return parent_;
    }
    eng::GameObject parent_;
};

TEST_F(BuffButtonTest, TheCounterShowsTurnsOrAStackAboveOne) {
    // Turns are shown when there are some. At -1 the stack takes their place if it is above one,
    // and a stack of one makes no text object at all.
    auto turns = BuffButton::New(buff("FEAR", 3, 1), "TopHud", 25, parent(), 0, 0, 1, true);
    EXPECT_EQ(turns->text.plainText(), "3");
    auto single = BuffButton::New(buff("RESOLVE", -1, 1), "TopHud", 25, parent(), 0, 0, 1, true);
    EXPECT_FALSE(single->text.alive());
    auto stacked = BuffButton::New(buff("RESOLVE", -1, 5), "TopHud", 25, parent(), 0, 0, 1, true);
    EXPECT_EQ(stacked->text.text(), "<c=#a1ff2fFF>5</c>");
}

TEST_F(BuffButtonTest, AnAbsorbingBuffCountsDownByTheHitAndFloatsTheAmount) {
    auto b =
        BuffButton::New(buff("ABSORB_BURNING", -1, 40), "SubPopups", 25, parent(), 0, 0, 1, true);
    // The hit's eighth field is 15 and the ninth names the buff that absorbed it. The record
    // passed to update still says 40, so the 25 is worked out by the button: 40 - 15.
    Utils::AttackInfo hit = Utils::ToAttackInfo("2|0|0|0|1|no_sfx|0|15|ABSORB_BURNING:15,|0|0|");
    b->update(buff("ABSORB_BURNING", -1, 40), &hit);
    EXPECT_EQ(b->stack, 25);
    EXPECT_EQ(b->text.plainText(), "25");
    EXPECT_TRUE(world().getObjectByTag("INVENTORY_ITEM_BUTTON_ABSORB_BURNING_tempObj").alive());
    EXPECT_TRUE(showsText("-15"));
    settle();
    EXPECT_FALSE(world().getObjectByTag("INVENTORY_ITEM_BUTTON_ABSORB_BURNING_tempObj").alive());

    // The stack goes back to the record's 40 and does not go on from 25: an update starts from the
    // record it is given.
    Utils::AttackInfo other = Utils::ToAttackInfo("2|0|0|0|1|no_sfx|0|9|ABSORB_LIGHT:9,|0|0|");
    b->update(buff("ABSORB_BURNING", -1, 40), &other);
    EXPECT_EQ(b->stack, 40) << "data that names another buff leaves the native stack";
    // Absorbing all 40 leaves 0, which marks the button for removal.
    Utils::AttackInfo all = Utils::ToAttackInfo("2|0|0|0|1|no_sfx|0|40|ABSORB_BURNING:40,|0|0|");
    b->update(buff("ABSORB_BURNING", -1, 40), &all);
    EXPECT_TRUE(b->destroy);
}

TEST_F(BuffButtonTest, ABuffLeavingWithMoreThanOneTurnOrStackBreaks) {
    // Either number above one is enough for the break; otherwise the break animation keeps an
    // empty name and the icon plays proc_out alone.
    struct Case {
        double turns, stack;
        bool breaks;
    } cases[] = {{3, 1, true}, {-1, 5, true}, {1, 1, false}, {-1, 1, false}, {0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.turns << " turns, stack " << c.stack);
        auto b = BuffButton::New(buff("FEAR", c.turns, c.stack), "TopHud", 25, parent(), 0, 0, 1);
        b->hide();
        EXPECT_EQ(b->btn.currentName(), "proc_out");
        EXPECT_EQ(b->breakAnim.currentName(), c.breaks ? "break" : "");
    }
}

// The id is padded to three digits, 7 becoming PASSIVE_007. The plain key is tested first because
// the _BUFF text wins once it is set.
TEST_F(BuffButtonTest, TheTooltipFallsBackToTheKeyWithoutBuff) {
    state().hud.specialTexts["PASSIVE_007"] = "Burns a little.";
    EXPECT_EQ(BuffButton::tooltipText(7), "Burns a little.");
    state().hud.specialTexts["PASSIVE_007_BUFF"] = "Burning.";
    EXPECT_EQ(BuffButton::tooltipText(7), "Burning.");
}

}  // namespace
