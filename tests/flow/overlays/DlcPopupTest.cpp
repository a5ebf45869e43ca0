/*
 * Download progress is sent as messages to the game's receiver, and the popup answers by moving
 * its text and bar and by closing itself at the end. Closing has two stages: `hidden` is set at
 * once, and the object goes after a short animation, so the tests advance the clock before they
 * expect it gone. The other ways out, a tap beside the panel and the back key, are tried with and
 * without `quickDismiss`.
 */
#include "TestSupport.h"
#include "flow/overlays/DlcPopup.h"
#include "native/GameBoot.h"
#include "ui/PopupHelper.h"
#include "ui/ProgressBar.h"

namespace {

class DlcPopupTest : public StandinTest {
  protected:
    void status(double progress) {
        game::receiver().Send(
            eng::Message(eng::MsgType::DlcUpdateStatus).set("progress", progress));
    }
    // Starts from true so that a close request which never finishes fails the caller's check for
    // false. The result is written through a reference to a local, so the coroutine must end
    // before this returns.
    bool backKeyClosesSomething() {
        bool closed = true;
        auto press = [&closed]() -> eng::Task<> { closed = co_await g_CloseTopmostPopup(); };
        eng::RunIndyCoroutine(press);
        return closed;
    }
};

TEST_F(DlcPopupTest, StartsAtNoneDoneAndFollowsTheDownload) {
    auto popup = DlcPopup::New("MidPopUps", 20);
    ASSERT_TRUE(popup);
    EXPECT_TRUE(showsText("0%"));
    EXPECT_FALSE(showsText("100%"));
    EXPECT_DOUBLE_EQ(popup->bar->shownWidth(), 0) << "the bar starts empty";
    EXPECT_TRUE(showsText("DATA_DOWNLOAD"));
    EXPECT_TRUE(showsText("DLC_WARNING_WIFI"));
    EXPECT_FALSE(showsText("DLC_BACKGROUND_INFO"));
    advance(0.5);

    // The percentage is cut off, not rounded: 0.257 gives 25% and 0.999 gives 99%, so 100% appears
    // only at the real end. The bar uses the exact share.
    status(0.257);
    EXPECT_TRUE(showsText("25%"));
    EXPECT_NEAR(popup->bar->shownWidth(), 0.257 * popup->bar->bar_width, 1e-9);
    status(0.999);
    EXPECT_TRUE(showsText("99%"));
    EXPECT_TRUE(popup->gameobject.alive());

    status(1);
    EXPECT_TRUE(showsText("100%"));
    EXPECT_DOUBLE_EQ(popup->bar->shownWidth(), popup->bar->bar_width);
    EXPECT_TRUE(popup->hidden) << "closes itself";
    // Closing takes 0.3 * 0.7 = 0.21 s; the extra 0.05 s is margin.
    advance(0.3 * 0.7 + 0.05);
    EXPECT_FALSE(popup->gameobject.alive());
    EXPECT_TRUE(gPopups.empty());
    EXPECT_EQ(engine().taskCount(), 0u);
}

TEST_F(DlcPopupTest, AFailedDownloadLeavesItUpAtItsEnd) {
    state().dlcError = true;
    state().backgroundTransfer = true;
    auto popup = DlcPopup::New("MidPopUps", 20);
    EXPECT_TRUE(showsText("DLC_BACKGROUND_INFO"));
    // Progress 1 alone does not close the popup: with the error flag set it shows 100% and stays,
    // even two seconds later.
    status(1);
    advance(2);
    EXPECT_TRUE(popup->gameobject.alive());
    EXPECT_TRUE(showsText("100%"));
    state().dlcError = false;  // restarted, and done this time
    status(1);
    advance(1);
    EXPECT_FALSE(popup->gameobject.alive());
}

// The refused second call returns null, and the unchanged object count shows that it left nothing
// half built behind.
TEST_F(DlcPopupTest, OneAtATime) {
    auto first = DlcPopup::New("MidPopUps", 20);
    const std::size_t objects = world().objectCount();
    EXPECT_FALSE(DlcPopup::New("MidPopUps", 20));
    EXPECT_EQ(world().objectCount(), objects);
}

TEST_F(DlcPopupTest, WithoutQuickDismissOnlyTheDownloadEndsIt) {
    auto popup = DlcPopup::New("MidPopUps", 20);
    advance(1);
    // One tap beside the panel and one on it; neither may close the popup, and the back key must
    // report that it closed nothing.
    tapAt(20, 20);
    tapAt(512, 384);
    advance(1);
    EXPECT_FALSE(backKeyClosesSomething());
    advance(1);
    EXPECT_TRUE(popup->gameobject.alive());
    EXPECT_FALSE(popup->hidden);
}

TEST_F(DlcPopupTest, QuickDismissClosesOnATapBeside) {
    auto popup = DlcPopup::New("MidPopUps", 20, {.quickDismiss = true});
    advance(1);
    tapAt(512, 384);  // on the panel: nothing
    advance(0.5);
    EXPECT_FALSE(popup->hidden);
    tapAt(20, 20);
    advance(0.5);
    EXPECT_FALSE(popup->gameobject.alive());
    EXPECT_TRUE(gPopups.empty());
}

}  // namespace
