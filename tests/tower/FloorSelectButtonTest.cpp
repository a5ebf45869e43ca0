// Mission rows: where the name and the caption end, the caption's cycle of
// cost, extra texts and countdown, an event starting and ending under a
// shown row, and the fixed caption.

#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "native/GameMissions.h"
#include "native/standin/scene/Engine.h"
#include "tower/FloorSelectButton.h"
#include "ui/Button.h"

namespace {

class FloorSelectButtonTest : public StandinTest {
  protected:
    std::shared_ptr<FloorSelectButton> row(int missionId) {
        std::shared_ptr<FloorSelectButton> out;
        eng::RunIndyCoroutine([](int id, std::shared_ptr<FloorSelectButton>* into) -> eng::Task<> {
            const FloorSelectButton::Params plain;
            *into = co_await FloorSelectButton::New(game::Mission(id), "TopHudStats", 45, {}, 512,
                                                    300, 1, plain);
        }(missionId, &out));
        frames(3);
        EXPECT_TRUE(out);
        return out;
    }
    /// What the caption shows over `seconds`, one entry per change, with
    /// every countdown text read as "countdown".
    std::vector<std::string> captions(const FloorSelectButton& r, double seconds) {
        std::vector<std::string> seen;
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            std::string s = r.caption->text.plainText();
            if (s.ends_with(" REMAINING")) s = "countdown";
            if (seen.empty() || seen.back() != s) seen.push_back(s);
            frames(1);
        }
        return seen;
    }
};

TEST_F(FloorSelectButtonTest, TheNameAndTheCaptionEndInsideThePicturesRightEdge) {
    auto r = row(100);
    // Where a text's drawn box ends on the right, from the row's centre.
    auto rightEdge = [](eng::TextRaster t) {
        const standin::DrawableRec* d = standin::Engine::get().drawable(t.id());
        return t.x() + t.width() * t.drawnScale() * (1 - d->ax);
    };
    const double pictureRight = r->button->getWidth() / 2;
    EXPECT_EQ(rightEdge(r->floorNameTxt), pictureRight - 27);
    EXPECT_EQ(rightEdge(r->caption->text), pictureRight - 33);
}

TEST_F(FloorSelectButtonTest, ACaptionCyclesCostExtraTextsAndTheCountdown) {
    // Mission 100: 4 action points, one extra text, an hour left.
    auto r = row(100);
    EXPECT_EQ(captions(*r, 20),
              (std::vector<std::string>{"4 AP TO_ENTER", "countdown", "Double gold",
                                        "4 AP TO_ENTER", "countdown"}));
}

TEST_F(FloorSelectButtonTest, TheCountdownIsRewrittenOncePerSecond) {
    ASSERT_TRUE(state().set("mission.101", "bonus-ms=90000"));
    auto r = row(101);
    captions(*r, 1.6);  // past the first fade-out: the countdown shows
    std::vector<std::string> seen;
    for (int f = 0; f < 180; ++f) {
        const std::string s = r->caption->text.plainText();
        if (seen.empty() || seen.back() != s) seen.push_back(s);
        frames(1);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"00:01:28 REMAINING", "00:01:27 REMAINING",
                                              "00:01:26 REMAINING", "00:01:25 REMAINING"}));
}

TEST_F(FloorSelectButtonTest, TimersThatNeverEndOrHaveEndedShowNoCountdown) {
    // 101: no end (-1); 102: run out (0).
    auto endless = row(101);
    EXPECT_EQ(captions(*endless, 12), (std::vector<std::string>{"4 AP TO_ENTER"}));
    auto over = row(102);
    auto seen = captions(*over, 12);
    EXPECT_EQ(seen, (std::vector<std::string>{"4 AP TO_ENTER", "EVENT_EXPIRED", "4 AP TO_ENTER",
                                              "EVENT_EXPIRED"}));
}

TEST_F(FloorSelectButtonTest, AnEventUnderAShownRowRestartsItsCaptionWithANewMarkOnlyWhileItRuns) {
    auto r = row(1);  // an adventure mission: one text, no timer
    EXPECT_FALSE(r->bonusGfx.alive());
    ASSERT_TRUE(state().set("mission.1", "event=Harvest;event-ms=60000"));
    frames(60);  // it is looked for once a second
    EXPECT_TRUE(r->bonusGfx.alive());
    EXPECT_TRUE(showsText("Harvest"));
    auto seen = captions(*r, 6);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], "2 AP TO_ENTER");
    EXPECT_EQ(seen[1], "NEW");
    for (int f = 0; f < 600 && r->caption->text.plainText() != "NEW"; ++f) frames(1);
    EXPECT_NE(r->caption->text.text().find("f9c513FF"), std::string::npos);  // radiant
    ASSERT_TRUE(state().set("mission.1", "event="));
    frames(60);
    EXPECT_FALSE(r->bonusGfx.alive());
    for (const auto& s : captions(*r, 15)) EXPECT_NE(s, "NEW");
}

TEST_F(FloorSelectButtonTest, AShownRowReadsItsEventOnceASecondNotEveryFrame) {
    auto r = row(100);
    auto& reads = standin::gameState().missions.eventInfoReads;
    reads = 0;
    frames(300);  // five seconds
    EXPECT_GE(reads, 4u);
    EXPECT_LE(reads, 6u);
}

TEST_F(FloorSelectButtonTest, TheCountdownsWaitIsBuiltOncePerFadeNotEveryFrame) {
    auto r = row(100);
    const std::size_t before = r->timerWaitsBuilt();
    std::set<std::uint64_t> fades = {r->caption->fade.id()};
    for (int i = 0; i < 1200; ++i) {  // twenty seconds, a fade every 1.5 or 3
        frames(1);
        fades.insert(r->caption->fade.id());
    }
    ASSERT_GE(fades.size(), 6u);
    EXPECT_EQ(r->timerWaitsBuilt() - before, fades.size() - 1);
}

TEST_F(FloorSelectButtonTest, AFixedCaptionLeavesTheTimerTaskIdle) {
    auto r = row(100);
    r->forceCaption("Coming soon");
    frames(600);  // ten seconds of frames and fades
    EXPECT_TRUE(showsText("Coming soon"));
    EXPECT_FALSE(r->caption->gameobject.alive());
    ASSERT_TRUE(state().set("mission.100", "event=Fair;event-ms=1000"));
    frames(120);
    EXPECT_TRUE(showsText("Coming soon"));
}

}  // namespace
