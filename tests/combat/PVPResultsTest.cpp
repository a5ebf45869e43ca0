// The PVP results after a verified run and the tier progress: the reveal
// of each opponent and the points rows, training without points, the
// opponent sheet from a portrait, the tier meter filling step by step with
// the rewards of every tier reached, and the standings that give no count.

#include "TestSupport.h"
#include "combat/PVPTierProgressPopup.h"
#include "combat/PVPVerifiedPopup.h"
#include "native/GameFlow.h"
#include "native/GameTower.h"
#include "native/Sys.h"
#include "native/standin/scene/Dump.h"
#include "ui/Button.h"
#include "ui/ProgressBar.h"

namespace {

class PVPResultsTest : public StandinTest {
  protected:
    /// A PVP run of one floor per battle: "win:12", "loss", "open"; the
    /// opponents are "p1", "p2", ... with heroes 1, 2, ...
    void run(const std::vector<std::string>& battles) {
        // Floors and opponents are numbered from 1, so `battles[0]` becomes floor 1 against "p1"
        // with hero 1.
        for (std::size_t i = 0; i < battles.size(); ++i) {
            const std::string n = std::to_string(i + 1);
            state().set("floor." + n, "<.>");
            state().set("floor-opponent." + n, "p" + n);
            state().set("pvp-player", "p" + n + ":" + n + ":1:Foe " + n + ":2");
            const std::string& b = battles[i];
            state().set("floor-battle." + n, b.starts_with("win") ? "win"
                                             : b == "loss"        ? "loss"
                                                                  : "incomplete");
            // `substr(4)` cuts off "win:", so "win:12" stores 12 points. A plain "win" stores
            // none.
            if (b.starts_with("win:")) state().set("floor-points." + n, b.substr(4));
        }
    }
    /// Opens the popup in a task of its own; `out` is set once `New` returns.
    template <class P>
    void open(std::shared_ptr<P>& out, bool& returned) {
        // The lambda writes through references, so `out` and `returned` must outlive the task. The
        // callers keep both as locals and settle before they return.
        eng::RunIndyCoroutine([&out, &returned]() -> eng::Task<> {
            out = co_await P::New("MidPopUps", 30, {});
            returned = true;
        });
    }
    // The button may exist while still hidden, so being alive is not enough.
    bool continueShown() const {
        auto b = eng::GetGameWorld().getObjectByTag("PVP_MISSION_VERIFIED_CONTINUE");
        return b.alive() && b.visible();
    }
    /// The texts of the popup's rows, in order, after the title.
    std::vector<std::string> texts(eng::GameObject root) const {
        std::vector<std::string> out;
        // Rows are the children tagged `popupObj`. Anything else on the popup, such as portraits,
        // is passed over, and markup is stripped so that plain words can be compared.
        for (auto c : root.children()) {
            if (c.tag() != "popupObj") continue;
            for (auto d : c.drawables()) {
                if (d.kind() == eng::DrawableKind::Text)
                    out.push_back(standin::stripMarkup(eng::TextRaster(d.id()).text()));
            }
        }
        return out;
    }
};

TEST_F(PVPResultsTest, VerifiedResultsRevealEachOpponentAndCountThePoints) {
    // POINTS_PVP_WIN 10, COMPLETED 25, NO_LOSSES 15 (the stand-in's data).
    struct Case {
        std::vector<std::string> battles;
        std::vector<std::string> rows;  // label, value ... after the points row
        std::string winPoints;
    } cases[] = {
        {{"win:10", "win:12", "win:15"},
         {"PVP_COMPLETE_BONUS", "25", "PVP_NO_LOSS_BONUS", "15", "KILLSTREAK_BONUS", "7",
          "TOTAL_POINTS", "77"},
         "30"},
        {{"win:10", "loss", "win:14"},
         {"PVP_COMPLETE_BONUS", "25", "KILLSTREAK_BONUS", "4", "TOTAL_POINTS", "49"},
         "20"},
        // Stops at the first unfought battle: no completion, no loss yet.
        {{"win:10", "open", "win:14"},
         {"PVP_NO_LOSS_BONUS", "15", "KILLSTREAK_BONUS", "0", "TOTAL_POINTS", "25"},
         "10"},
    };
    // In the first case three wins at 10 give 30, and the streak bonus is what the floors hold
    // beyond that: 10 + 12 + 15 - 30 = 7. With 25 for completion and 15 for no losses the total is
    // 77. A loss drops only the no-loss bonus: 20 + 25 + 4 = 49. In the open case the win on floor
    // 3 is not counted, so 10 + 15 + 0 = 25.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.battles.size() > 1 ? c.battles[1] : "");
        // The reset clears the floors of the previous case. It also clears the settings, so
        // "in-pvp" has to be set again after it.
        standin::Engine::reset();
        state().set("in-pvp", "on");
        run(c.battles);
        bool returned = false;
        std::shared_ptr<PVPVerifiedPopup> p;
        open(p, returned);
        settle();
        ASSERT_TRUE(returned);
        ASSERT_TRUE(p);
        EXPECT_TRUE(continueShown());
        auto all = texts(p->gameobject);
        // The next three checks index `all`, and the row comparison starts at its fourth entry, so
        // a shorter list must stop here.
        ASSERT_GE(all.size(), 3u);
        EXPECT_EQ(all[0], "ARENA_CLEARED");
        EXPECT_EQ(all[1], "PVP_POINTS");
        EXPECT_EQ(all[2], c.winPoints);
        EXPECT_EQ(std::vector<std::string>(all.begin() + 3, all.end()), c.rows);
        for (std::size_t i = 0; i < p->cells.size(); ++i) {
            // An opponent not yet reached keeps portrait 0, even on a floor marked as won behind
            // the open one. A lost battle still reveals its opponent.
            const bool open = c.battles[i] == "open" ||
                              (i > 0 && c.battles[1] == "open");  // after the first open one
            EXPECT_EQ(p->cells[i].portrait.name(), game::getAvatarImageName(open ? 0 : int(i) + 1))
                << i;
        }
    }
}

TEST_F(PVPResultsTest, TrainingShowsNoPointsAndGrowsByRowsOfFive) {
    // One row of five portraits fits in 600, and each further row adds 130: 6 to 10 battles need
    // two rows (730), and 11 need three (860).
    for (auto [battles, height] : {std::pair{5, 600.0}, {6, 730.0}, {10, 730.0}, {11, 860.0}}) {
        SCOPED_TRACE(battles);
        standin::Engine::reset();
        state().set("training", "on");
        run(std::vector<std::string>(std::size_t(battles), "win:10"));
        bool returned = false;
        std::shared_ptr<PVPVerifiedPopup> p;
        open(p, returned);
        settle();
        ASSERT_TRUE(returned);
        EXPECT_EQ(p->bgSprite.height(), height);
        EXPECT_FALSE(showsText("PVP_POINTS"));
        EXPECT_FALSE(showsText("TOTAL_POINTS"));
        EXPECT_TRUE(continueShown());
    }
}

TEST_F(PVPResultsTest, APortraitOpensTheSheetOfADecidedOpponentOnly) {
    run({"win:10", "open"});
    // Floor 3 is set by hand because `run` would also register its player. Its opponent id has no
    // player entry, which leaves the cell without a player and without a portrait overlay to tap.
    state().set("floor.3", "<.>");
    state().set("floor-opponent.3", "nobody-knows");
    state().set("floor-battle.3", "win");
    bool returned = false;
    std::shared_ptr<PVPVerifiedPopup> p;
    open(p, returned);
    settle();
    ASSERT_TRUE(returned);
    ASSERT_EQ(p->cells.size(), 3u);
    EXPECT_FALSE(p->cells[2].player) << "an opponent the native layer does not know";
    EXPECT_EQ(p->cells[2].portrait.name(), game::getAvatarImageName(0));
    EXPECT_FALSE(world().getObjectByTag("PVP_AVATAR_OVERLAY_3").alive());
    takeCalls();
    // The overlay of an undecided opponent exists and takes the tap but sends nothing. Overlay
    // tags count from 1 while `cells` counts from 0.
    ASSERT_TRUE(tap("PVP_AVATAR_OVERLAY_2"));
    settle();
    EXPECT_FALSE(called("sendMenuCommand POPUP CHARACTER_PVP_SHEET|p2"));
    ASSERT_TRUE(tap("PVP_AVATAR_OVERLAY_1"));
    settle();
    EXPECT_TRUE(called("sendMenuCommand POPUP CHARACTER_PVP_SHEET|p1"));

    bool confirmed = false;
    // Set after `New` has returned, so the popup must look the handler up when Continue is tapped.
    // `confirmed` is captured by reference and has to stay alive until then.
    p->onConfirm = [&]() -> eng::Task<> {
        confirmed = true;
        co_return;
    };
    ASSERT_TRUE(tap("PVP_MISSION_VERIFIED_CONTINUE"));
    settle();
    EXPECT_TRUE(confirmed);
    EXPECT_FALSE(world().getObjectByTag("PVPVerifiedPopup").alive());
}

class TierProgressTest : public PVPResultsTest {
  protected:
    void SetUp() override {
        PVPResultsTest::SetUp();
        state().set("pvp-event", "4:77");
        // Each entry is the score at which a tier starts, so the meter spans are 100, 150 and 250
        // points, and from 500 on there is no next tier to fill.
        state().set("pvp-tiers", "0,100,250,500");
    }
    /// Plays the count from `last` to `now`, closing every reveal it opens;
    /// gives the reveals' tags with their item texts, in order.
    std::vector<std::string> count(double last, double now,
                                   std::shared_ptr<PVPTierProgressPopup>* out = nullptr) {
        // Both scores must be in place before the popup opens, since the count starts within
        // `New`.
        state().pvp.tournament.pointsLast = last;
        state().pvp.tournament.points = now;
        bool returned = false;
        std::shared_ptr<PVPTierProgressPopup> p;
        open(p, returned);
        std::vector<std::string> reveals;
        // `New` cannot return while a reveal is open, so the loop settles, closes the one in front
        // and goes round again. The limit of 20 turns a reveal that never closes into a failure
        // instead of a hang.
        for (int guard = 0; guard < 20 && !returned; ++guard) {
            settle();
            // A chest stays behind the reveal of the item it held: the one in
            // front counts.
            for (const char* tag : {"ItemDetails", "BlackMarketReveal"}) {
                // `ItemDetails` is tried first because a chest's `BlackMarketReveal` stays alive
                // behind it.
                if (!world().getObjectByTag(tag).alive()) continue;
                EXPECT_FALSE(continueShown()) << "the count waits for the reveal";
                // A reveal still open on the next round is not listed twice. Neighbouring reveals
                // with the same tag therefore merge, and several items in a row give one
                // `ItemDetails`.
                if (reveals.empty() || reveals.back() != tag) reveals.push_back(tag);
                advance(0.2);
                tapAt(sys::screenWidth() / 2, sys::screenHeight() / 2);
                break;
            }
        }
        EXPECT_TRUE(returned) << standin::dumpScene();
        if (out) *out = p;
        return reveals;
    }
    std::string meter(const PVPTierProgressPopup& p) const { return p.barText.text(); }
};

TEST_F(TierProgressTest, TheMeterFillsTierByTierAndRevealsEachTiersRewards) {
    state().set("pvp-reward", "100:CHEST,1,42|ITEM,1,7|ITEM,1,9");
    for (const char* item : {"42", "7", "9"}) ASSERT_TRUE(state().set("item", item));
    state().set("pvp-reward", "250:GOLD,500|");
    struct Case {
        double last, now;
        std::string text, numeral;
        double percent;
        std::vector<std::string> reveals;
        int bursts;
    } cases[] = {
        {20, 60, "60 / 100", "I", 0.6, {}, 0},                                   // one tier
        {50, 100, "0 / 150", "II", 0, {"BlackMarketReveal", "ItemDetails"}, 1},  // its end
        {50, 300, "50 / 250", "III", 0.2, {"BlackMarketReveal", "ItemDetails"}, 2},
        {400, 600, "MAX", "IV", 1, {}, 1},  // the top tier reached
        {500, 600, "MAX", "IV", 1, {}, 0},  // in it already
    };
    // Text and percent are measured from the start of the tier reached: 300 points lie 50 into the
    // tier from 250 to 500, so "50 / 250" and 0.2. Exactly 100 already belongs to tier II, at 0 of
    // 150. Going from 50 to 300 passes two tiers and bursts twice, but the gold at 250 opens no
    // reveal, so the list matches the case that stops at 100.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        std::shared_ptr<PVPTierProgressPopup> p;
        // Drops earlier calls so that the sounds counted below belong to this case alone. The
        // engine is not reset between cases, which is why each popup is closed at the end.
        takeCalls();
        const auto reveals = count(c.last, c.now, &p);
        ASSERT_TRUE(p);
        EXPECT_EQ(reveals, c.reveals);
        EXPECT_EQ(meter(*p), c.text);
        EXPECT_EQ(p->numeral.text(), c.numeral);
        EXPECT_NEAR(p->bar->percent, c.percent, 1e-9);
        int bursts = 0;
        for (const auto& call : takeCalls()) bursts += call == "playSfx audio/sfx/level_up.wav";
        EXPECT_EQ(bursts, c.bursts);
        EXPECT_TRUE(continueShown());
        ASSERT_TRUE(tap("PVP_MISSION_VERIFIED_CONTINUE"));
        settle();
        EXPECT_FALSE(world().getObjectByTag("PVPTierProgressPopup").alive());
    }
}

TEST_F(TierProgressTest, WithoutARunningEventTheCountIsSkipped) {
    // Overrides the event from `SetUp`. The meter text stays empty, yet Continue must still appear
    // or the player could not leave.
    state().set("pvp-event", "none");
    std::shared_ptr<PVPTierProgressPopup> p;
    EXPECT_TRUE(count(20, 60, &p).empty());
    ASSERT_TRUE(p);
    EXPECT_EQ(meter(*p), "");
    EXPECT_TRUE(continueShown());
}

TEST_F(TierProgressTest, ATierWithoutRewardsGoesOnAtOnce) {
    std::shared_ptr<PVPTierProgressPopup> p;
    // 90 to 110 passes the tier at 100, for which no reward is set. The count leaves a debug line
    // and carries on to 10 of 150 without waiting for a tap.
    EXPECT_TRUE(count(90, 110, &p).empty());
    EXPECT_EQ(meter(*p), "10 / 150");
    const auto& log = engine().debugLines;
    EXPECT_NE(std::find(log.begin(), log.end(), "No prizes?"), log.end());
}

TEST_F(PVPResultsTest, TheStandInEndsTrainingWithTheRunsHandIn) {
    game::setInTraining(true);
    EXPECT_TRUE(game::inTraining());
    // Handing in the run is what clears the training flag, so a later run counts as a tournament
    // one unless training is set again.
    game::verifyMissionData("from_tower_to_floorSelect");
    EXPECT_FALSE(game::inTraining()) << "the next run is a tournament one";
}

}  // namespace
