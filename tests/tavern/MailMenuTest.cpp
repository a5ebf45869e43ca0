#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "flow/ControllerFixture.h"
#include "native/GameHud.h"
#include "native/GameTavern.h"
#include "native/Sys.h"
#include "tavern/MailMenu.h"

namespace {

class MailTest : public ControllerTest {
  protected:
    void open() {
        go("GOTOMENU", "Menu");
        go("TRANSITION", "from_menu_to_mail");
        ASSERT_EQ(TransitionManager::currentMenu(), "Mail");
        advance(0.2);
        takeCalls();
    }
    void add(const std::string& mail) { ASSERT_TRUE(state().set("mail-add", mail)); }
    void openRow(int k) {
        auto zones = all("MailItemZone");
        ASSERT_GT(int(zones.size()), k);
        tapObject(zones[std::size_t(k)]);
        settle();
        advance(0.2);
    }
    /// The buttons of the opened parts, oldest first.
    std::vector<eng::GameObject> buttons() { return all("MAIL_ITEM_BUTTON"); }
    int count(const std::string& line) {
        int n = 0;
        for (const auto& c : state().calls) n += c.str() == line;
        return n;
    }
};

TEST_F(MailTest, AnEmptyInboxSaysSo) {
    open();
    EXPECT_TRUE(showsText("0/500"));
    EXPECT_TRUE(showsText("NO_MAIL"));
}

TEST_F(MailTest, AGiftShowsOnTheFirstOpeningOnlyAndTheMailIsMarkedRead) {
    state().tavern.mail.push_back(game::Mail{"M1", "F1", "Ann", 2, 9, -1, -1, "", game::Mail_ADMIN,
                                             "Hello", 0, false, game::Mail_Item_Gold, 50});
    open();
    ASSERT_TRUE(exists("MailMenuNew"));
    openRow(0);
    EXPECT_TRUE(exists("MailGift"));
    EXPECT_TRUE(called("playSfx audio/sfx/gold_drop.wav"));
    EXPECT_TRUE(called("queueMenuCommand PLAYER UPDATE_PLAYER"));
    EXPECT_TRUE(called("markMailRead M1"));
    settle();
    EXPECT_FALSE(exists("MailMenuNew"));
    openRow(0);  // closes
    openRow(0);  // opens again: read now, no gift
    EXPECT_FALSE(exists("MailGift"));
    EXPECT_EQ(count("markMailRead M1"), 1);
}

TEST_F(MailTest, AdministratorsShowAsTheGameAndTakeNoReply) {
    add("3|0AA|Somebody|Hi|From the team");
    add("3|F7|<c=#FF0000FF>Eve</c>||<c=#FF0000FF>red</c>");
    open();
    EXPECT_TRUE(showsText("GAME_ADMIN"));
    EXPECT_FALSE(showsText("Somebody"));
    openRow(0);
    EXPECT_EQ(buttons().size(), 1u);  // delete only
    openRow(0);
    openRow(1);
    EXPECT_EQ(buttons().size(), 2u);  // reply and delete
    // Another player's name and message are shown as written, never as markup.
    for (auto& [id, d] : engine().drawables) {
        if (d->kind == eng::DrawableKind::Text) {
            EXPECT_EQ(d->text.find("<c=#FF0000FF>"), std::string::npos) << d->text;
        }
    }
    EXPECT_TRUE(showsText("SENT_MAIL TEXT_FRIEND_MESSAGE"));
}

TEST_F(MailTest, AFriendRequestWithoutDetailsOffersOnlyItsButtons) {
    add("1|F5|Bob|Be my friend|");
    open();
    openRow(0);
    EXPECT_EQ(buttons().size(), 2u);
    EXPECT_FALSE(showsText("LAST_ONLINE now"));
    // Accept: the request, then the notice and the row goes.
    tapObject(buttons()[0]);
    settle();
    EXPECT_TRUE(called("acceptFriendRequest F5 M1000"));
    EXPECT_TRUE(called("sendMenuCommand POPUP FRIEND_ADDED_SUCCESS"));
    EXPECT_TRUE(called("deleteMail M1000"));
    EXPECT_TRUE(showsText("NO_MAIL"));
}

TEST_F(MailTest, DeletingRowsMovesTheRestAndTheCountFollows) {
    add("1|F5|Bob||");
    add("0|0|x|Second|two");
    open();
    const auto rows = all("MailItem");
    const double titleOffset = rows[0].y();
    const eng::GameObject pane = rows[0].parent();
    EXPECT_TRUE(showsText("2/500"));
    openRow(0);
    tapObject(buttons()[1]);  // decline: deletes at once, no question
    advance(0.2);
    // A second decline while the row goes takes nothing more.
    ASSERT_EQ(all("MailItem").size(), 2u);
    tapObject(buttons()[1]);
    settle();
    EXPECT_EQ(count("deleteMail M1000"), 1);
    EXPECT_TRUE(showsText("1/500"));
    const auto left = all("MailItem");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].parent(), pane);
    EXPECT_DOUBLE_EQ(left[0].y(), titleOffset);
}

TEST_F(MailTest, AFriendRequestAcceptedWhileAnotherRowMovesIsAcceptedOnceAndGoesOnceFree) {
    add("1|F5|Bob||");
    add("0|0|x|Note|hello");
    open();
    openRow(0);
    state().set("requests", "manual");
    tapObject(buttons()[0]);  // accept
    advance(0.2);
    tapObject(buttons()[0]);  // again, while the answer is awaited
    EXPECT_EQ(count("acceptFriendRequest F5 M1000"), 1);
    tapObject(all("MailItemZone")[1]);  // the second row opens: every row is locked
    post(eng::Message(eng::MsgType::FriendAccepted).set("id", "F5"));
    EXPECT_TRUE(called("sendMenuCommand POPUP FRIEND_ADDED_SUCCESS"));
    EXPECT_FALSE(called("deleteMail M1000")) << "not while the other row moves";
    settle();
    EXPECT_EQ(count("deleteMail M1000"), 1) << "once it is free";
    EXPECT_EQ(all("MailItem").size(), 1u);
    EXPECT_EQ(count("acceptFriendRequest F5 M1000"), 1);
}

TEST_F(MailTest, AnOpenedRowGlidesTowardTheTopButTheListStaysWithinItsEnds) {
    enum class Rest { Top, RowAt215, Bottom };
    const struct {
        int mails, row;
        Rest rest;
    } cases[] = {
        {1, 0, Rest::Top},        // a short list cannot bring its first row down
        {12, 3, Rest::RowAt215},  // room both ways: the row comes to its place
        {12, 11, Rest::Bottom},   // nor a long one its last row up so far
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mails << " mails, row " << c.row);
        SetUp();
        for (int i = 0; i < c.mails; ++i) add("0|0|x|Note " + std::to_string(i) + "|hello");
        open();
        const eng::GameObject row = all("MailItem")[std::size_t(c.row)];
        const eng::GameObject pane = world().getObjectByTag("Mail-ScrollBoxPane");
        const eng::SwipeObject swiper = pane.parent().CastToSwipeObject();
        tapObject(all("MailItemZone")[std::size_t(c.row)]);
        const double end = -std::max(0.0, swiper.scrollSize() - swiper.windowSize());
        // Every frame of the glide, not only where it ends.
        double lowest = 0, highest = end;
        for (int f = 0; f < 60; ++f) {
            frames();
            lowest = std::min(lowest, swiper.scrollOffset());
            highest = std::max(highest, swiper.scrollOffset());
        }
        EXPECT_GE(lowest, end) << "past the list's bottom";
        EXPECT_LE(highest, 0) << "past the list's top";
        settle();
        switch (c.rest) {
            case Rest::Top:
                EXPECT_EQ(swiper.scrollOffset(), 0);
                break;
            case Rest::RowAt215:
                EXPECT_DOUBLE_EQ(row.wy(), 215);
                break;
            case Rest::Bottom:
                EXPECT_DOUBLE_EQ(swiper.scrollOffset(), end);
                break;
        }
        if (c.rest == Rest::Top) {
            // A press on the list under the opened mail, held as a finger
            // holds it, leaves the rows where the player sees them.
            const double x = sys::screenWidth() / 2;
            const double y = pane.wy() + MailMenu::contentHeight() + 20;
            ASSERT_LT(y, sys::screenHeight() - game::getBottomHudHeight());
            ASSERT_EQ(engine().hitTest(x, y), 0u) << "only the list takes it";
            const double rowAt = row.wy();
            engine().applyTouch(eng::TouchEvent::Down, x, y);
            advance(0.1);
            engine().applyTouch(eng::TouchEvent::Up, x, y);
            settle();
            EXPECT_DOUBLE_EQ(row.wy(), rowAt);
        }
        TearDown();
    }
}

TEST_F(MailTest, ClosingTheLastRowOfALongListLeavesTheListWithinItsNewEnd) {
    for (int i = 0; i < 12; ++i) add("0|0|x|Note " + std::to_string(i) + "|hello");
    open();
    const eng::SwipeObject swiper =
        world().getObjectByTag("Mail-ScrollBoxPane").parent().CastToSwipeObject();
    const eng::GameObject zone = all("MailItemZone").back();
    tapObject(zone);  // opens, and the list glides to its bottom
    settle();
    const double openEnd = -std::max(0.0, swiper.scrollSize() - swiper.windowSize());
    ASSERT_DOUBLE_EQ(swiper.scrollOffset(), openEnd);
    tapObject(zone);  // closes: the list is shorter again
    settle();
    const double end = -std::max(0.0, swiper.scrollSize() - swiper.windowSize());
    ASSERT_GT(end, openEnd) << "the closed row gave back its height";
    EXPECT_DOUBLE_EQ(swiper.scrollOffset(), end);
}

TEST_F(MailTest, ADeclineDuringAnotherRowsMoveIsRefused) {
    add("1|F5|Bob||");
    add("0|0|x|Note|hello");
    open();
    openRow(0);
    auto zones = all("MailItemZone");
    tapObject(zones[1]);      // the second row starts to open: every row is locked
    tapObject(buttons()[1]);  // decline on the first
    settle();
    EXPECT_FALSE(called("deleteMail M1000"));
}

TEST_F(MailTest, ADeletionUnderWayWhenTheInboxGoesStillDeletesTheMail) {
    add("1|F5|Bob||");
    open();
    openRow(0);
    tapObject(buttons()[1]);  // decline: deletes at once
    frames(2);
    go("GOTOMENU", "Menu");
    settle();
    EXPECT_TRUE(called("deleteMail M1000"));
    EXPECT_TRUE(state().tavern.mail.empty());
}

}  // namespace
