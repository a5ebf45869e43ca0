/*
 * A loading bar runs as a task of its own that listens for load messages: progress sets its
 * percentage and the visible part of its fill, and completion fades it out and removes it. The
 * tests start it directly through `run` or through `show`, send the messages by hand and advance
 * the clock through the fades.
 */
#include "TestSupport.h"
#include "flow/overlays/LoadingBar.h"
#include "native/GameBoot.h"

namespace {

class LoadingBarTest : public StandinTest {
  protected:
    void progress(double p) {
        game::receiver().Send(eng::Message(eng::MsgType::LoadProgress).set("progress", p));
    }
    // Finds the fill as the first drawable of kind Frame on the bar's object, so another frame
    // drawn ahead of it would be picked instead. Without one the result is an empty sprite.
    eng::Sprite fill() {
        for (auto d : world().getObjectByTag("LoadingBar").drawables()) {
            if (d.kind() == eng::DrawableKind::Frame) return eng::Sprite(d.id());
        }
        return {};
    }
};

TEST_F(LoadingBarTest, PercentAndFillFollowTheLoad) {
    eng::RunIndyCoroutine(LoadingBar::run({}));
    ASSERT_TRUE(world().getObjectByTag("LoadingBar"));
    EXPECT_TRUE(showsText("0%"));
    EXPECT_DOUBLE_EQ(fill().maskWidth(), 0);
    // The fill keeps its full width throughout; only its mask grows, so this is the measure for
    // each share below.
    const double full = fill().width();

    struct Case {
        double progress;
        const char* text;
        double share;
    };
    // The text is cut off, so 0.999 reads 99% while the mask shows 0.999 of the width. Values out
    // of range are clamped: -2 to 0 and 7 to 1. Going from 1 to -2 also shows that the bar can
    // move back.
    for (const Case& c : {Case{0.5, "50%", 0.5}, Case{0.999, "99%", 0.999}, Case{1, "100%", 1},
                          Case{-2, "0%", 0}, Case{7, "100%", 1}}) {
        progress(c.progress);
        EXPECT_TRUE(showsText(c.text)) << c.progress;
        EXPECT_DOUBLE_EQ(fill().maskWidth(), c.share * full) << c.progress;
        EXPECT_DOUBLE_EQ(fill().maskHeight(), fill().height());
    }
}

TEST_F(LoadingBarTest, FadesInAndLeavesOnCompletion) {
    LoadingBar::show();
    eng::GameObject bar = world().getObjectByTag("LoadingBar");
    EXPECT_EQ(bar.alpha(), 0);
    advance(0.3);
    EXPECT_DOUBLE_EQ(bar.alpha(), 1);

    // The fade-out is still under way 0.2 s after completion and has ended by 0.5 s.
    game::receiver().Send(eng::Message(eng::MsgType::LoadComplete));
    advance(0.2);
    EXPECT_TRUE(bar.alive()) << "fades out before it goes";
    EXPECT_LT(bar.alpha(), 1);
    advance(0.3);
    EXPECT_FALSE(bar.alive());
    EXPECT_EQ(engine().taskCount(), 0u);
}

TEST_F(LoadingBarTest, TwoRunsEachFollowTheirOwnLoad) {
    LoadingBar::show();
    eng::GameObject first = world().getObjectByTag("LoadingBar");
    LoadingBar::show();
    // With two bars up, the tag lookup yields the newer one, which is also the one `hide` ends.
    // The older stays until its load completes.
    eng::GameObject second = world().getObjectByTag("LoadingBar");
    ASSERT_NE(first, second);
    LoadingBar::hide();
    advance(0.5);
    EXPECT_TRUE(first.alive());
    EXPECT_FALSE(second.alive());
    game::receiver().Send(eng::Message(eng::MsgType::LoadComplete));
    advance(0.5);
    EXPECT_FALSE(first.alive());
}

}  // namespace
