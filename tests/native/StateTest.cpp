// The stand-in game state: scenario keys, where a malformed value is refused
// with its reason and leaves the state as it was, and actions read back.

#include "TestSupport.h"
#include "native/GameFlow.h"
#include "native/GameHud.h"
#include "native/GameTower.h"

namespace {

using StateTest = StandinTest;

// Calls the fixture's SetUp and TearDown by hand, inside the pair the test framework runs around
// the body, so both must bear being called repeatedly in one test.
TEST_F(StateTest, TheFogsStartTimesSpreadAlikeFromEachFreshState) {
    std::vector<double> starts[2];
    for (auto& run : starts) {
        SetUp();
        eng::GameObject o = world().createGameObject();
        for (int i = 0; i < 3; ++i) {
            eng::AEAnim fog = o.addAEAnim("xml_bin/anim_floor_smoke.bin");
            game::setRandomFogStartTime(fog, "floor_smoke");
            // Read before a frame passes, so the value is the start time itself and can be
            // compared exactly between the runs.
            run.push_back(fog.time());
        }
        TearDown();
    }
    EXPECT_EQ(starts[0], starts[1]) << "whatever played in the process before";
    EXPECT_NE(starts[0][0], starts[0][1]) << "still a spread";
}

TEST_F(StateTest, AMalformedValueIsRefusedAndChangesNothing) {
    auto& s = standin::gameState();
    // Values other than zero, so that a refused set which cleared its field would show in the
    // checks below. The friends and news fields are not set and rely on the fixture's fresh state.
    ASSERT_TRUE(s.set("gold", "50"));
    ASSERT_TRUE(s.set("xp", "7"));
    ASSERT_TRUE(s.set("keys", "3"));
    ASSERT_TRUE(s.set("stats", "1:2:3"));
    struct Case {
        const char* key;
        const char* value;
        const char* reason;
    };
    // Several values start well and go wrong later: reading just the front of 12abc would give 12,
    // and 1e999 has the form of a number but is too large for a double.
    const Case cases[] = {
        {"gold", "12abc", "not a number: 12abc"},
        {"xp", "1e999", "not a number: 1e999"},
        {"keys", "4x", "not a whole number: 4x"},
        {"new-friends", "-2", "not a count: -2"},
        {"news-updated", "on!", "not on or off: on!"},
        {"stats", "4:5:x", "stats takes STR:CON:DEX"},
        {"colour", "blue", "unknown state key: colour"},
    };
    for (const auto& c : cases) {
        // Declared anew for each case, so a refusal that gives no reason cannot pass on the text
        // of the one before.
        std::string error;
        EXPECT_FALSE(s.set(c.key, c.value, &error)) << c.key;
        EXPECT_EQ(error, c.reason) << c.key;
    }
    EXPECT_EQ(s.gold, 50);
    EXPECT_EQ(s.hud.xp, 7);
    EXPECT_EQ(s.hud.keys, 3);
    EXPECT_EQ(s.newFriends, 0);
    EXPECT_FALSE(s.newsUpdated);
    // The refused 4:5:x has two good parts in front of the bad one; finding 1 and 2 here shows
    // that they were not stored before the third was read.
    EXPECT_EQ(s.hud.stats.str, 1);
    EXPECT_EQ(s.hud.stats.con, 2);
    EXPECT_EQ(s.hud.stats.dex, 3);
}

TEST_F(StateTest, TheHeroSetIsTheHeroReadBack) {
    game::setPlayerAvatar(4, false);
    EXPECT_EQ(game::getPlayerAvatar().id, 4);
    // Exactly one entry: the set is logged with both arguments, and reading the avatar back adds
    // nothing to the log.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"setPlayerAvatar 4 false"}));
}

}  // namespace
