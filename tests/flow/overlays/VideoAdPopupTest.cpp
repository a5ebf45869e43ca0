#include "TestSupport.h"
#include "flow/overlays/VideoAdPopup.h"
#include "native/GameBoot.h"
#include "ui/Button.h"

namespace {

class VideoAdPopupTest : public StandinTest {
  protected:
    void SetUp() override {
        StandinTest::SetUp();
        // Must run before the popup does, or a message could be missed. It loops forever, which is
        // why one task is still left at the end of a test.
        eng::RunIndyCoroutine(listen());
        state().musicVolume = 0.8;
    }
    // The waiting screens: everything that reaches them, in order.
    eng::Task<> listen() {
        while (true) {
            eng::Message m =
                co_await eng::waitFor(game::engineReceiver(), eng::MsgType::AdDidDismiss);
            // Joins both fields into one string, such as "0 true", so that type and result are
            // compared together.
            heard.push_back(std::to_string(int(m.number("type"))) + " " + m.text("param"));
        }
    }
    // Returns an empty string once the overlay is gone or when it has no text.
    std::string countShown() {
        for (auto d : world().getObjectByTag("VideoAd").drawables()) {
            if (d.kind() == eng::DrawableKind::Text) return eng::TextRaster(d.id()).text();
        }
        return "";
    }
    std::vector<std::string> heard;
};

TEST_F(VideoAdPopupTest, TheFullCountEndsWithOneWatchedMessage) {
    eng::RunIndyCoroutine(VideoAdPopup::run());
    // Sampled at 0, 1, 2, 3 and 4 s, giving 5 down to 1. The 1.05 s further on then passes the end
    // of the fifth second.
    std::vector<std::string> counts{countShown()};
    for (int i = 0; i < 4; ++i) {
        advance(1);
        counts.push_back(countShown());
    }
    EXPECT_EQ(counts, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
    EXPECT_TRUE(heard.empty());
    advance(1.05);
    EXPECT_FALSE(world().getObjectByTag("VideoAd"));
    EXPECT_EQ(heard, std::vector<std::string>{"0 true"});
    EXPECT_TRUE(called("setMusicVolume 0.8 1"));
    advance(5);
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(engine().taskCount(), 1u) << "only the test's listener is left";
}

TEST_F(VideoAdPopupTest, DismissSendsOneUnwatchedMessageAndRestoresTheMusic) {
    eng::RunIndyCoroutine(VideoAdPopup::run());
    advance(2.5);
    ASSERT_TRUE(tap("btn_confirmation_redbutton"));
    EXPECT_FALSE(world().getObjectByTag("VideoAd"));
    // Checked without advancing time: the message is sent and the overlay removed within the tap
    // itself.
    EXPECT_EQ(heard, std::vector<std::string>{"0 false"});
    EXPECT_TRUE(called("setMusicVolume 0.8 1"));
    advance(5);
    EXPECT_EQ(heard.size(), 1u) << "the count ended with the overlay";
}

TEST_F(VideoAdPopupTest, TouchesBesideTheButtonReachNothing) {
    int taps = 0;
    // A zone over the whole 1024 by 768 area on the Popups layer, made before the overlay. It
    // would count any tap the overlay let through.
    auto behind = Button::zone("Popups", 1, {}, 512, 384, 1024, 768);
    behind->onTouchUp = [&taps](bool) -> eng::Task<> {
        ++taps;
        co_return;
    };
    eng::RunIndyCoroutine(VideoAdPopup::run());
    advance(0.5);
    tapAt(100, 100);
    tapAt(512, 384);  // the frame with the count
    EXPECT_EQ(taps, 0);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(world().getObjectByTag("VideoAd"));
}

}  // namespace
