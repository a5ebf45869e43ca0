/*
 * Checks how a login bonus's award texts are parsed and how the popup built from them lays out its
 * prizes, picks its streak line and closes. `open` stores a record and starts the popup in a
 * coroutine of its own, since showing it lasts until the player continues; the tests then read
 * positions, texts and calls from the engine. A record begins with two award texts, the plain one
 * and the streak's, and its last two numbers are the streak and its full length.
 */
#include <map>
#include <vector>

#include "TestSupport.h"
#include "native/GameTavern.h"
#include "tavern/LoginBonus.h"
#include "ui/PopupHelper.h"

namespace {

TEST(LoginBonusAward, ReadsTheFirstEntryOfEachKindAnywhereInTheText) {
    struct Case {
        const char* text;
        long long gold, diamonds;
    } cases[] = {
        {"g:250", 250, 0},   {"D:5", 0, 5},
        {"d:7,G:30", 30, 7}, {"x g:1 then g:2 and d:3", 1, 3},
        {"gold:5 g:", 0, 5},  // "d:5" stands inside "gold:5"; "g:" has no digits
        {"", 0, 0},          {"g:0", 0, 0},
        {"gg:12", 12, 0},    {"g:99999999999999999999999999", 9223372036854775807LL, 0},
    };
    // The letter may be in either case and the first match of each kind wins. A number too large
    // for the type is held at its maximum instead of wrapping.
    for (const Case& c : cases) {
        const LoginBonus::Award a = LoginBonus::parseAward(c.text);
        EXPECT_EQ(a.gold, c.gold) << c.text;
        EXPECT_EQ(a.diamonds, c.diamonds) << c.text;
    }
}

class LoginBonusTest : public StandinTest {
  protected:
    void open(game::LoginBonusRecord r) {
        state().tavern.loginBonus = r;
        eng::RunIndyCoroutine(LoginBonus::show());
        settle();
        advance(0.2);  // past the Continue button's spam guard
    }
    std::vector<double> prizeXs() {
        std::map<std::uint64_t, double> byAge;  // ids grow with each object made
        for (auto& [id, node] : engine().nodes) {
            if (node->tag == "LoginBonusGold" || node->tag == "LoginBonusDiamonds")
                byAge[id] = eng::GameObject(id).x();
        }
        std::vector<double> xs;
        for (auto& [id, x] : byAge) xs.push_back(x);
        return xs;
    }
    // Gives 0 when the popup has no nine-slice, which none of the expected heights matches.
    double frameHeight() {
        for (eng::Drawable d : world().getObjectByTag("LoginBonusPopupObj").drawables()) {
            if (d.kind() == eng::DrawableKind::NineSlice) return d.height();
        }
        return 0;
    }
};

TEST_F(LoginBonusTest, FourPrizesStandInOneRowInTheirOrder) {
    open({"g:100 d:2", "G:50 D:1", 9, 3, 7});
    // Four prizes 100 apart, centred on 0: the first stands at -1.5 * 100 = -150.
    EXPECT_EQ(prizeXs(), (std::vector<double>{-150, -50, 50, 150}));
    EXPECT_EQ(frameHeight(), 675);
    EXPECT_TRUE(showsText("100"));
    EXPECT_TRUE(showsText("LOGIN_BONUS_CONSECUTIVE"));
    EXPECT_TRUE(called("playSfx audio/sfx/diamond_reward.wav"));
}

TEST_F(LoginBonusTest, NoStreakShowsNoStreakLineNorItsPrizes) {
    // Two prizes 100 apart would stand at -50 and 50; only the first is drawn.
    open({"g:100", "d:5", 9, 0, 7});
    // The streak's diamonds still count in the row's width.
    EXPECT_EQ(prizeXs(), (std::vector<double>{-50}));
    EXPECT_FALSE(showsText("LOGIN_BONUS_CONSECUTIVE"));
    EXPECT_FALSE(showsText("LOGIN_BONUS_MAX_CONSECUTIVE"));
}

TEST_F(LoginBonusTest, NothingToAwardGivesTheShortFrame) {
    open({"", "nothing", 1, 0, 7});
    EXPECT_TRUE(prizeXs().empty());
    EXPECT_EQ(frameHeight(), 550);
}

TEST_F(LoginBonusTest, AFullStreakTakesTheMaximumText) {
    state().texts["LOGIN_BONUS_MAX_CONSECUTIVE"] = "#DAYS# days in a row!";
    open({"g:1", "g:2", 20, 7, 7});
    EXPECT_TRUE(showsText("7 days in a row!"));
}

TEST_F(LoginBonusTest, BackKeyAndStrayTapsDoNothingAndContinueHandsOnOnce) {
    open({"g:1", "", 1, 0, 7});
    takeCalls();
    // Starts as true so that the false checked below must have come from the coroutine.
    bool closed = true;
    eng::RunIndyCoroutine([&closed]() -> eng::Task<> { closed = co_await g_CloseTopmostPopup(); });
    tapAt(20, 20);
    settle();
    EXPECT_TRUE(world().getObjectByTag("LoginBonus").alive());
    EXPECT_FALSE(closed);

    ASSERT_TRUE(tap("LOGIN_BONUS_CONTINUE"));
    ASSERT_TRUE(tap("LOGIN_BONUS_CONTINUE"));  // a second tap during the slide-out
    settle();
    EXPECT_FALSE(world().getObjectByTag("LoginBonus").alive());
    std::vector<std::string> tail;
    // Other calls are dropped. The whole list is compared, so a second hand-on from the double tap
    // would fail the test.
    for (const auto& c : takeCalls()) {
        if (c == "doneShowingLoginBonus" || c.starts_with("sendMenuCommand")) tail.push_back(c);
    }
    EXPECT_EQ(tail, (std::vector<std::string>{"doneShowingLoginBonus",
                                              "sendMenuCommand TRANSITION to_updates"}));
}

}  // namespace
