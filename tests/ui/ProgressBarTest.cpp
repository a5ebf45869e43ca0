// ProgressBar: drawing at once, animated fills and drains step by step, the
// loop sound and its pitch, and a bar destroyed in the middle of a fill.

#include <algorithm>
#include <cmath>

#include "TestSupport.h"
#include "ui/ProgressBar.h"

namespace {

// Drives ProgressBar through setPercent and checks the drawn width, the reported fractions and the
// sound calls. Without a speed the width changes at once; with one, a first step runs inside the
// call and the rest follow frame by frame until the animating flag drops. Most bars use a 400 px
// fill, which makes a 4 px step one hundredth of the bar. A looping sound accompanies an animation
// unless the bar is silenced, and it has to stop however the animation ends: at the target, by a
// direct draw or by destruction.
constexpr const char* kSheet = "xml_resources/sprite_main_menu@2x.xml";

class ProgressBarTest : public StandinTest {
  protected:
    void SetUp() override {
        StandinTest::SetUp();
        standin::setImageSize("hp_fill", 400, 20);
        standin::setImageSize("hp_back", 410, 24);
        standin::setImageSize("gfx/bar_nine", 30, 16);
    }
    std::shared_ptr<ProgressBar> spriteBar() {
        return ProgressBar::New(kSheet, "hp_back", "hp_fill", "HUD", 50);
    }
    // Taking the calls empties the record, so a second use in one test sees just the sounds made
    // since the first. Calls that do not concern sound are dropped along with them.
    std::vector<std::string> sounds() {
        std::vector<std::string> out;
        for (const auto& c : takeCalls()) {
            if (c.find("Sfx") != std::string::npos) out.push_back(c);
        }
        return out;
    }
    /// Runs frames until the bar stops animating; gives the frames taken.
    int runOut(const ProgressBar& bar, int limit = 2000) {
        // The limit keeps a bar that fails to finish from hanging the test; the later checks on
        // width or on the animating flag then report it.
        int n = 0;
        while (bar.animating && n < limit) {
            frames();
            ++n;
        }
        frames(3);  // the step that reports the final fraction
        return n;
    }
};

TEST_F(ProgressBarTest, BuildsItsPartsAndShowsWholeUntilTheFirstRequest) {
    auto bar = spriteBar();
    EXPECT_EQ(bar->gameobject.tag(), "ProgressBar");
    EXPECT_EQ(bar->bar_width, 400);
    EXPECT_EQ(bar->bar_height, 20);
    EXPECT_EQ(bar->width(), 410) << "the base's size when there is a base";
    // The parts are hundredths apart (base 49.99, fill 49.98, label 49.96), so a whole bar fits
    // between two whole-number priorities, with the label in front.
    EXPECT_DOUBLE_EQ(bar->base.priority(), 49.99);
    EXPECT_DOUBLE_EQ(bar->fill.priority(), 49.98);
    EXPECT_EQ(bar->fill.layer(), "HUD");
    EXPECT_EQ(bar->shownWidth(), 400);
    auto label = bar->setText("font_text_white", "10/20", 0.5);
    EXPECT_DOUBLE_EQ(label.priority(), 49.96);

    auto bare = ProgressBar::New(kSheet, "", "hp_fill");
    // An empty base name builds no base, and the width then falls back to the fill's 400.
    EXPECT_FALSE(bare->base.alive());
    EXPECT_EQ(bare->width(), 400);
}

TEST_F(ProgressBarTest, DrawsAtOnceWithoutASpeed) {
    auto bar = spriteBar();
    bar->setPercent(0.5);
    EXPECT_EQ(bar->percent, 0.5);
    EXPECT_EQ(bar->shownWidth(), 200);
    EXPECT_FALSE(bar->animating);
    // Out-of-range requests are clamped for drawing alone: -2 draws nothing and 7 draws the full
    // 400.
    bar->setPercent(-2);
    EXPECT_EQ(bar->shownWidth(), 0);
    bar->setPercent(7);
    EXPECT_EQ(bar->percent, 7) << "kept unclamped";
    EXPECT_EQ(bar->shownWidth(), 400);
    EXPECT_TRUE(sounds().empty());
}

TEST_F(ProgressBarTest, FillsInFourPixelStepsWithARisingLoopSound) {
    auto bar = spriteBar();
    std::vector<double> updates;
    bar->setPercent(
        1, 0.01, [&](double s) { updates.push_back(s); }, 0.0);
    EXPECT_TRUE(bar->animating);
    EXPECT_EQ(bar->shownWidth(), 0) << "the first step runs at once";
    const double started = game::getCurrentTime();
    runOut(*bar);
    // Steps draw 0, 4, ..., 400 (101 widths); the step that passes the
    // target draws it again and ends the fill; one more reports the final
    // fraction.
    ASSERT_EQ(updates.size(), 103u);
    EXPECT_EQ(updates.front(), 0);
    // Report 50 comes after fifty 4 px steps: 50 * 4 / 400 = 0.5.
    EXPECT_DOUBLE_EQ(updates[50], 0.5);
    EXPECT_EQ(updates.back(), 1);
    EXPECT_TRUE(std::is_sorted(updates.begin(), updates.end()));
    EXPECT_EQ(bar->shownWidth(), 400);
    EXPECT_EQ(bar->num, 400);
    // The 0.01 s between steps is shorter than a 60 fps frame, so the frame rate sets the pace:
    // 103 steps / 60 is about 1.7 s.
    EXPECT_NEAR(game::getCurrentTime() - started, 1.7, 0.1) << "one step per frame at 60 fps";

    const auto s = sounds();
    // One start and one stop: the loop is started once for the fill and not again at each step.
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0], "playSfxRef audio/sfx/progress_bar.wav 0.25 true 1");
    EXPECT_EQ(s[1], "stopSfxRef 1");
    EXPECT_NEAR(state().sfxPitch.at(1), 1.0, 0.02) << "rises to 0.5 + 0.5 x pct";
}

TEST_F(ProgressBarTest, StepCountsFollowTheDistance) {
    struct Case {
        double start, pct;
        bool drain;
        std::size_t updates;
        double last;
    };
    // A fill that starts at or below its target makes distance / 4 + 3 reports: the starting
    // width, the step past the target and the final fraction add three. From 80 to 400 that is 320
    // / 4 + 3 = 83, with 1.3 clamped to full. Starting above the target leaves just the ending
    // step and the final report.
    const std::vector<Case> cases = {
        {0.2, 1.3, false, 83, 1},    // 80 -> 400: fills to full, last report 1
        {0.0, 0.5, false, 53, 0.5},  // 0 -> 200
        {0.5, 0.5, false, 3, 0.5},   // already there: one drawn step past it
        {0.8, 0.5, false, 2, 0.5},   // above the target: ends at once
        {0.0, 0.0, false, 3, 0},     // a zero target: no division by it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " -> " << c.pct);
        auto bar = spriteBar();
        std::vector<double> updates;
        bar->setPercent(
            c.pct, 0.01, [&](double s) { updates.push_back(s); }, c.start);
        runOut(*bar);
        EXPECT_EQ(updates.size(), c.updates);
        ASSERT_FALSE(updates.empty());
        EXPECT_DOUBLE_EQ(updates.back(), c.last);
        EXPECT_FALSE(bar->animating);
        // Holds for the start above the target too: the bar begins at 320 and still ends at 200,
        // the requested width.
        EXPECT_DOUBLE_EQ(bar->shownWidth(), 400 * std::min(c.pct, 1.0));
        bar->hide();
    }
}

TEST_F(ProgressBarTest, DrainsFromThePreviousRequestToZero) {
    auto bar = spriteBar();
    bar->setPercent(0.5);
    // The drain begins at the 0.5 requested before, 200 px, and not at the 0.9 passed here, which
    // would be 360 px.
    bar->setPercent(0, 0.01, {}, 0.9, true);  // a drain ignores the start given
    EXPECT_EQ(bar->shownWidth(), 200);
    runOut(*bar);
    EXPECT_FALSE(bar->animating);
    EXPECT_EQ(bar->shownWidth(), 0);
    EXPECT_EQ(bar->num, 0);
    // The pitch depends on progress towards the target, and a target of zero would make that 0 /
    // 0. The guard leaves the pitch at its base of 0.5.
    for (const auto& [ref, pitch] : state().sfxPitch) EXPECT_EQ(pitch, 0.5) << "guarded, not NaN";
}

TEST_F(ProgressBarTest, AFillWithoutAStartBeginsAtWhatIsDrawn) {
    auto bar = spriteBar();
    bar->setPercent(0.25);
    std::vector<double> updates;
    bar->setPercent(0.5, 0.01, [&](double s) { updates.push_back(s); });
    // With no start given the fill takes over from the drawn 0.25 * 400 = 100 px, so the bar does
    // not jump.
    EXPECT_EQ(bar->shownWidth(), 100);
    ASSERT_FALSE(updates.empty());
    EXPECT_DOUBLE_EQ(updates.front(), 0.25);
    runOut(*bar);
    // 100 px to go in steps of 4 is 25, plus the same three extra reports as in the table of
    // cases.
    EXPECT_EQ(updates.size(), 28u);

    // Before any request the bar shows whole; a first drain starts there.
    auto fresh = spriteBar();
    // The start has to be passed as nullopt here to reach the drain flag behind it.
    fresh->setPercent(0.5, 0.01, {}, std::nullopt, true);
    EXPECT_EQ(fresh->shownWidth(), 400);
}

TEST_F(ProgressBarTest, ARequestDuringAFillRetargetsIt) {
    auto bar = spriteBar();
    bar->setPercent(1, 0.01, {}, 0.0);
    frames(10);
    const double reached = bar->shownWidth();
    bar->setPercent(0.5, 0.01, {}, 0.0);  // the start is ignored while it runs
    // A new target alone does not draw a step; the running animation picks it up on its next one.
    EXPECT_EQ(bar->shownWidth(), reached);
    runOut(*bar);
    EXPECT_EQ(bar->shownWidth(), 200);
    EXPECT_EQ(sounds().size(), 2u) << "one loop sound for the whole fill";

    bar->setPercent(1, 0.01, {}, 0.0);
    frames(5);
    // A request without a speed has to cancel the running fill, or its next step would draw over
    // the 40 px. The five frames below would show that.
    bar->setPercent(0.1);  // drawn at once: the fill ends now
    EXPECT_FALSE(bar->animating);
    EXPECT_EQ(bar->shownWidth(), 40);
    frames(5);
    EXPECT_EQ(bar->shownWidth(), 40);
    const auto s = sounds();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[1], "stopSfxRef 2");
}

TEST_F(ProgressBarTest, DestroyingTheBarMidFillStopsItsSound) {
    // By `hide`.
    auto bar = spriteBar();
    bar->setPercent(1, 0.01, {}, 0.0);
    frames(5);
    bar->hide();
    // Exactly one stop is expected, although hiding the bar both ends the fill and destroys its
    // object.
    EXPECT_EQ(sounds(), (std::vector<std::string>{
                            "playSfxRef audio/sfx/progress_bar.wav 0.25 true 1", "stopSfxRef 1"}));
    EXPECT_FALSE(bar->gameobject.alive());
    EXPECT_FALSE(bar->animating);

    // With its parent, the caller having let go of the record.
    eng::GameObject parent = world().createGameObject();
    {
        auto other = ProgressBar::New(kSheet, "", "hp_fill", "HUD", 50, parent);
        // The scope drops the caller's pointer while the fill is still running, so the animation
        // itself has to keep what it needs until the parent goes.
        other->setPercent(1, 0.01, {}, 0.0);
    }
    frames(5);
    world().destroyGameObject(parent);
    EXPECT_EQ(sounds(), (std::vector<std::string>{
                            "playSfxRef audio/sfx/progress_bar.wav 0.25 true 2", "stopSfxRef 2"}));
    frames(3);
    // No task may outlive its bar, or it would go on stepping a destroyed object.
    EXPECT_EQ(engine().taskCount(), 0u);

    // From its own step callback.
    auto self = spriteBar();
    // A raw pointer keeps the callback from owning the bar that runs it. It stays valid because
    // self lives to the end of the test.
    ProgressBar* raw = self.get();
    int calls = 0;
    self->setPercent(
        1, 0.01,
        [&](double) {
            // The first call comes from inside setPercent and the third from a later frame. After
            // hiding, the step must notice that the bar is gone and report nothing more, so the
            // count stays at 3.
            if (++calls == 3) raw->hide();
        },
        0.0);
    frames(10);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(sounds().back(), "stopSfxRef 3");
}

TEST_F(ProgressBarTest, SilentBarsAndNineSliceSlivers) {
    auto bar = spriteBar();
    bar->playSounds = false;
    bar->setPercent(1, 0.01, {}, 0.0);
    runOut(*bar);
    EXPECT_TRUE(sounds().empty());

    // The explicit width of 300 replaces the image's 30, while the height still comes from the
    // image.
    auto nine = ProgressBar::New("", "", "gfx/bar_nine", "HUD", 50, {}, 0, 0, 300);
    EXPECT_EQ(nine->bar_width, 300);
    EXPECT_EQ(nine->bar_height, 16);
    nine->setPercent(0.001);
    // 0.001 * 300 is 0.3 px, which is raised to 1 so that a nearly empty bar still shows a sliver.
    EXPECT_EQ(nine->fill_width, 1);
    EXPECT_EQ(nine->shownWidth(), 1);
    nine->setPercent(0);
    EXPECT_DOUBLE_EQ(nine->shownWidth(), 0.02) << "never narrower than a hair";
    nine->setPercent(0.5, 0.02, {}, 0.0);
    EXPECT_DOUBLE_EQ(nine->shownWidth(), 0.02);
    runOut(*nine);
    EXPECT_EQ(nine->shownWidth(), 150);
}

TEST_F(ProgressBarTest, AZeroWidthBarNeverDividesByZero) {
    standin::setImageSize("empty_fill", 0, 0);
    auto bar = ProgressBar::New("", "", "empty_fill");
    std::vector<double> updates;
    bar->setPercent(
        0.5, 0.01, [&](double s) { updates.push_back(s); }, 0.0);
    runOut(*bar);
    // With no width there is no fraction to work out from pixels, so a report may be zero or the
    // requested 0.5 and nothing between.
    for (double u : updates) EXPECT_TRUE(u == 0 || u == 0.5) << u;
    for (const auto& [ref, pitch] : state().sfxPitch) EXPECT_TRUE(std::isfinite(pitch));
}

}  // namespace
