#include "TestSupport.h"
#include "native/GameTavern.h"
#include "tavern/RecommendFriendPopup.h"
#include "ui/PopupHelper.h"

namespace {

class RecommendTest : public StandinTest {
  protected:
    std::shared_ptr<RecommendFriendPopup> open(std::optional<game::FriendRecord> r,
                                               RecommendFriendPopup::Options o) {
        auto p = RecommendFriendPopup::New(std::move(r), "Popups", 10, {}, std::move(o));
        settle();
        advance(0.2);
        return p;
    }
    game::FriendRecord ann() {
        game::FriendRecord r;
        r.id = "ANN1";
        r.name = "Ann";
        r.tpAvg = 12;
        return r;
    }
    bool up() { return world().getObjectByTag("RecommendFriendPopup1").alive(); }
    std::vector<std::string> callsNamed(const std::string& name) {
        std::vector<std::string> out;
        for (const auto& c : state().calls) {
            if (c.name == name) out.push_back(c.str());
        }
        return out;
    }
    int count(const std::string& line) {
        int n = 0;
        // The comparison adds 1 for a match, so the whole line counts, arguments included.
        for (const auto& c : state().calls) n += c.str() == line;
        return n;
    }
};

TEST_F(RecommendTest, ASuccessfulRequestShowsItsNoticeAndCloses) {
    open(ann(), {"YES", "NO"});
    EXPECT_TRUE(showsText("DAILY_TP_AVG - 12.0"));
    ASSERT_TRUE(tap("RECOMMEND_FRIEND_POPUP_CONFIRM"));
    settle();
    EXPECT_TRUE(called("sendFriendRequest ANN1"));
    EXPECT_TRUE(called("sendMenuCommand POPUP FRIEND_REQUEST_SUCCESS"));
    EXPECT_TRUE(called("removeFriendRecommendation ANN1"));
    EXPECT_FALSE(up());
}

TEST_F(RecommendTest, TheBackKeyDoesNothingAndOverlappingClosesRemoveItOnce) {
    open(ann(), {"YES", "NO"});
    bool closed = true;
    // closed starts as true, so false can only come from the coroutine having run to its end.
    eng::RunIndyCoroutine([&closed]() -> eng::Task<> { closed = co_await g_CloseTopmostPopup(); });
    settle();
    EXPECT_FALSE(closed);
    EXPECT_TRUE(up());
    ASSERT_TRUE(tap("RECOMMEND_FRIEND_POPUP_CANCEL"));
    // There is no settle between the two taps, so this one lands while the first close is still
    // running. The removal must still be sent once.
    tapAt(3, 3);  // outside, during the slide-out
    settle();
    EXPECT_FALSE(up());
    EXPECT_EQ(count("removeFriendRecommendation ANN1"), 1);
    EXPECT_FALSE(called("sendFriendRequest ANN1"));
}

TEST_F(RecommendTest, WithoutCancelOneCentredButtonAndNoOutsideDismissal) {
    RecommendFriendPopup::Options o;
    o.quickDismiss = false;
    open(ann(), o);
    EXPECT_FALSE(world().getObjectByTag("RECOMMEND_FRIEND_POPUP_CANCEL").alive());
    EXPECT_EQ(world().getObjectByTag("RECOMMEND_FRIEND_POPUP_CONFIRM").x(), 0);
    tapAt(3, 3);
    settle();
    EXPECT_TRUE(up());
}

TEST_F(RecommendTest, TheSamplePlayerNeverGetsARequest) {
    open(std::nullopt, {"YES", "NO"});
    EXPECT_TRUE(showsText("Sample Player"));
    ASSERT_TRUE(tap("RECOMMEND_FRIEND_POPUP_CONFIRM"));
    settle();
    // Looks by name alone, so a request with whatever id would show up here.
    EXPECT_TRUE(callsNamed("sendFriendRequest").empty());
    EXPECT_FALSE(up());
}

}  // namespace
