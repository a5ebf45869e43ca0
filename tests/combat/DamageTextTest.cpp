// The floating number: its text, the count from damage + block to damage,
// and how long it holds its caller.

#include <algorithm>
#include <vector>

#include "TestSupport.h"
#include "combat/DamageText.h"
#include "native/standin/scene/Engine.h"

namespace {

using V = std::vector<double>;

TEST(DamageTextCount, CountsFromTheTotalToTheDamageRoundByRound) {
    struct Case {
        const char* what;
        double start, target;
        bool heal;
        V shown;
    };
    // `shown` lists each value displayed after the start, so the start is left out. Wherever there
    // is a count it ends on the target, and equal start and target give an empty list.
    const Case cases[] = {
        {"damage 40 block 10", 50, 40, false, {47, 45, 42, 40, 40}},
        {"damage 1 block 10: a candidate not below the last leaves the value",
         10,
         1,
         false,
         {9, 9, 8, 8, 7, 7, 6, 6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1}},
        {"extra damage counts up and may step back",
         40,
         50,
         false,
         {41, 42, 43, 42, 43, 44, 45, 44, 45, 46, 47, 46, 47, 48, 49, 48, 49, 50, 50}},
        {"nothing to count", 12, 12, false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DamageText::countSteps(c.start, c.target, c.heal), c.shown) << c.what;
}

TEST(DamageTextCount, AHealNeverCountsBelowZero) {
    const V shown = DamageText::countSteps(5, -3, true);
    // `min_element` and `back` need at least one element, so an empty count must stop the test
    // here.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(*std::min_element(shown.begin(), shown.end()), 0);
    EXPECT_EQ(shown.back(), 0);
}

TEST(DamageTextCount, ANegativeTargetEndsAtFullProgress) {
    // Counting down toward -20 the candidates never pass 0: the count still
    // ends, on the target, once the progress is full.
    const V shown = DamageText::countSteps(30, -20, false);
    ASSERT_FALSE(shown.empty());
    // The bound catches a count that goes on long after it should have stopped; the exact number
    // of steps is not fixed.
    EXPECT_LE(shown.size(), 25u);
    EXPECT_EQ(shown.back(), -20);
}

TEST(DamageTextFormat, HitsAreNegatedHealsSignedAndNothingIsZero) {
    const std::string c = "ffffffFF";
    EXPECT_EQ(DamageText::format(10, false, c), "<c=#ffffffFF>-10</c>");
    // A hit prints minus its magnitude whichever sign comes in, so 10 and -10 give the same text.
    EXPECT_EQ(DamageText::format(-10, false, c), "<c=#ffffffFF>-10</c>");
    EXPECT_EQ(DamageText::format(12, true, c), "<c=#ffffffFF>+12</c>");
    EXPECT_EQ(DamageText::format(0, false, c), "<c=#ffffffFF>0</c>");
}

class DamageTextTest : public StandinTest {};

TEST_F(DamageTextTest, AHitHoldsItsCallerUntilTheFadeThenGoes) {
    auto d = DamageText::New("Shelf_FG", 10, "e3000bFF", 40, 10, 100, 100);
    bool returned = false;
    // The lambda captures nothing and takes its values as parameters, because a coroutine copies
    // parameters into its frame, while captures would die with the temporary lambda.
    eng::RunIndyCoroutine([](std::shared_ptr<DamageText> t, bool* done) -> eng::Task<> {
        co_await t->play();
        *done = true;
    }(d, &returned));
    frames(1);
    // Damage 40 plus block 10 gives 50, shown negated as a hit.
    EXPECT_TRUE(showsText("-50")) << "the total shows first";
    advance(0.9);
    EXPECT_FALSE(returned) << "still popping";
    settle();
    EXPECT_TRUE(returned);
    EXPECT_TRUE(d->isDone);
    EXPECT_FALSE(world().getObjectByTag("DamageText").alive()) << "gone after its fade";
}

TEST_F(DamageTextTest, TheBlockAnimationFollowsTheCountAndTheShield) {
    struct Case {
        const char* what;
        double damage, block;
        bool heal;
        const char* shield;
        double absorbed;
        const char* anim;  // "" none
    } cases[] = {
        {"blocked, no shield", 40, 10, false, "", 0, "block"},
        {"blocked by the shield", 40, 10, false, "gfx/items/shield_07", 0, "block_player"},
        {"extra damage", 50, -10, false, "gfx/items/shield_07", 0, "block_extra_damage"},
        {"absorbed", 40, 10, false, "", 5, ""},
        {"a heal", 12, 4, true, "", 0, ""},
        {"nothing blocked", 40, 0, false, "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto d = DamageText::New("Shelf_FG", 10, "e3000bFF", c.damage, c.block, 0, 0, c.heal);
        eng::RunIndyCoroutine(
            [](std::shared_ptr<DamageText> t, std::string shield, double absorbed) -> eng::Task<> {
                co_await t->play(std::nullopt, shield, absorbed);
            }(d, c.shield, c.absorbed));
        // Late enough for the block animation to be up, yet before the text has gone; `settle` at
        // the end of the round plays out the rest.
        advance(1.1);
        std::string shown, remap;
        for (auto dr : d->gameobject.drawables()) {
            if (dr.kind() != eng::DrawableKind::Anim) continue;
            shown = eng::AEAnim(dr.id()).currentName();
            // Only `block_player` carries the shield picture. The extra damage case passes a
            // shield too and must still have no remap, and with no animation both strings stay
            // empty.
            remap = engine().drawables.at(dr.id())->remaps["shield"];
            EXPECT_EQ(dr.priority(), 10);
        }
        EXPECT_EQ(shown, c.anim);
        EXPECT_EQ(remap, shown == std::string("block_player") ? c.shield : "");
        settle();
    }
}

TEST_F(DamageTextTest, ZeroDamageIsAWhiteZeroAndAMessageShowsUnchanged) {
    auto zero = DamageText::New("Shelf_FG", 10, "e3000bFF", 0, 0, 0, 0);
    // The colour is settled in `New`, before any `play`: zero damage replaces the red passed in
    // with white.
    EXPECT_EQ(zero->colour, "ffffffFF");
    auto miss = DamageText::New("Shelf_FG", 10, "e3000bFF", 0, 0, 0, 0);
    eng::RunIndyCoroutine([](std::shared_ptr<DamageText> t) -> eng::Task<> {
        co_await t->play(std::string("Miss!"));
    }(miss));
    frames(1);
    EXPECT_TRUE(showsText("Miss!"));
    settle();
}

}  // namespace
