/*
 * Drives the friends menu as a player would: sets up a friend list, opens the screen, taps rows
 * and buttons, and checks the objects, the list height and the calls that come out. The helpers
 * build on each other: `open` comes first, `openEntry` opens a row and `deleteOpen` needs exactly
 * one open row. Setting `requests` to manual holds a removal back until the test posts its answer,
 * which lets a test act in between. Tests that compare two lists rebuild the fixture midway and
 * keep only the measured height.
 */
#include <map>
#include <string>
#include <vector>

#include "flow/ControllerFixture.h"
#include "native/GameTavern.h"
#include "tavern/FriendsMenu.h"

namespace {

class FriendsTest : public ControllerTest {
  protected:
    // The count has to be set before the transition, which builds the rows from it. The call log
    // is emptied at the end so that tests see only calls made after opening.
    void open(int friends) {
        state().set("friends", std::to_string(friends));
        go("GOTOMENU", "Menu");
        go("TRANSITION", "from_menu_to_friends");
        ASSERT_EQ(TransitionManager::currentMenu(), "Friends");
        advance(0.2);  // past the new buttons' spam guards
        takeCalls();
    }
    void openEntry(int k) {
        auto zones = all("FriendEntryZone");
        ASSERT_GT(int(zones.size()), k);
        tapObject(zones[std::size_t(k)]);
        settle();
        advance(0.2);
    }
    /// Taps a row on its header, which an opened part never covers.
    void tapRow(int k) {
        auto zones = all("FriendEntryZone");
        ASSERT_GT(int(zones.size()), k);
        const eng::TouchArea a = zones[std::size_t(k)].touches().front();
        // A quarter of the width left of the centre and 30 below the top edge. For an area 400
        // wide and 300 high centred on (200, 150) that is (100, 30).
        tapAt(a.centreX() - a.width() / 4, a.centreY() - a.height() / 2 + 30);
    }
    /// Taps the delete button of the open entry and confirms.
    void deleteOpen() {
        std::vector<eng::GameObject> buttons = all("FRIEND_ENTRY_BUTTON");
        // The search covers the whole list, so a count of two also shows that just one entry is
        // open.
        ASSERT_EQ(buttons.size(), 2u);  // message, delete
        tapObject(buttons[1]);
        settle();
        advance(0.2);
        ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
        settle();
    }
};

TEST_F(FriendsTest, WithoutFriendsTheFootStandsUnderTheTreasure) {
    open(0);
    eng::GameObject ender = world().getObjectByTag("FriendsEnder");
    ASSERT_TRUE(ender.alive());
    // In the pane itself, just under the treasure's timer.
    const eng::GameObject timer = world().getObjectByTag("TreasureTimer");
    EXPECT_EQ(ender.parent(), timer.parent());
    EXPECT_GT(ender.y(), timer.y());
    EXPECT_TRUE(world().getObjectByTag("ADD_FRIEND_BUTTON").worldVisible());
    EXPECT_FALSE(world().getObjectByTag("ADD_FRIEND_BUTTON_DISABLED").worldVisible());
}

TEST_F(FriendsTest, DeletingAnEntryHangsTheRestUnderItsParent) {
    open(3);
    auto entries = all("FriendEntry");
    ASSERT_EQ(entries.size(), 3u);
    const eng::GameObject listPane = entries[0].parent();
    // Position of the top row within the pane. Whatever stands first after a deletion must end up
    // at this same offset.
    const double titleOffset = entries[0].y();
    const double before = FriendsMenu::contentHeight();

    openEntry(0);
    deleteOpen();
    EXPECT_TRUE(called("removeFriend F1000"));
    entries = all("FriendEntry");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].parent(), listPane);
    EXPECT_DOUBLE_EQ(entries[0].y(), titleOffset);
    EXPECT_LT(FriendsMenu::contentHeight(), before);

    // The last one: the foot block moves up under the previous foot.
    openEntry(1);
    deleteOpen();
    entries = all("FriendEntry");
    ASSERT_EQ(entries.size(), 1u);
    const eng::GameObject ender = world().getObjectByTag("FriendsEnder");
    EXPECT_EQ(ender.parent().tag(), "FriendEntryFoot");

    // The only one: the foot block stands at the top of the list.
    openEntry(0);
    deleteOpen();
    EXPECT_TRUE(all("FriendEntry").empty());
    // This is the handle fetched before the last deletion, so the foot block must be moved, not
    // built anew.
    EXPECT_EQ(ender.parent(), listPane);
    EXPECT_DOUBLE_EQ(ender.y(), titleOffset);
}

TEST_F(FriendsTest, ARefusedRemovalShowsItsReasonAndTheEntryStillGoes) {
    open(2);
    state().set("request-answer", "api NOT_FRIENDS");
    openEntry(0);
    deleteOpen();
    EXPECT_TRUE(called("alertError NOT_FRIENDS"));
    EXPECT_EQ(all("FriendEntry").size(), 1u);
}

TEST_F(FriendsTest, AFullListGreysTheAddButtonUntilAFriendGoes) {
    // Two friends against a limit of two make the list full. The button and its greyed twin are
    // separate objects, and the checks expect exactly one of them to be visible at a time.
    state().set("max-friends", "2");
    open(2);
    EXPECT_FALSE(world().getObjectByTag("ADD_FRIEND_BUTTON").worldVisible());
    EXPECT_TRUE(world().getObjectByTag("ADD_FRIEND_BUTTON_DISABLED").worldVisible());
    openEntry(0);
    deleteOpen();
    EXPECT_TRUE(world().getObjectByTag("ADD_FRIEND_BUTTON").worldVisible());
    EXPECT_FALSE(world().getObjectByTag("ADD_FRIEND_BUTTON_DISABLED").worldVisible());
}

TEST_F(FriendsTest, TheListHeightStaysRightWhenTheQuestionGoesBeforeTheAnswer) {
    // The figure to reach: the list of the one friend left.
    open(1);
    const double one = FriendsMenu::contentHeight();
    TearDown();
    SetUp();
    open(2);
    const double before = FriendsMenu::contentHeight();
    ASSERT_GT(before, one);
    openEntry(0);
    EXPECT_GT(FriendsMenu::contentHeight(), before);
    // From here an answer comes only when the test posts one, so the row is still there after the
    // question closes.
    state().set("requests", "manual");
    deleteOpen();
    // The question is gone; the removal still waits for its answer.
    tapAt(5, 5);
    settle();
    EXPECT_EQ(all("FriendEntry").size(), 2u);
    post(eng::Message(eng::MsgType::RequestSuccess));
    settle();
    EXPECT_EQ(all("FriendEntry").size(), 1u);
    // The removed row was open, so its extra height must leave the total too, not just that of a
    // closed row.
    EXPECT_DOUBLE_EQ(FriendsMenu::contentHeight(), one);
}

TEST_F(FriendsTest, ARemovalAnsweredWhileItsRowMovesLeavesTheListFree) {
    // The answer comes while the row closes, or while it opens again.
    for (const bool closing : {true, false}) {
        SCOPED_TRACE(closing ? "closing" : "opening");
        SetUp();
        open(1);
        // The height of a one-row list with nothing open, not of an empty list.
        const double none = FriendsMenu::contentHeight();
        TearDown();
        SetUp();
        open(2);
        openEntry(0);
        state().set("requests", "manual");
        deleteOpen();
        // `deleteOpen` leaves the row open. One tap therefore starts it closing; for the opening
        // case it has to be closed completely first.
        if (!closing) {
            tapRow(0);  // closes it
            settle();
            advance(0.2);
        }
        tapRow(0);  // starts its move
        // Stops partway through the move, so the answer arrives while the row's height is still
        // changing.
        advance(0.1);
        post(eng::Message(eng::MsgType::RequestSuccess));
        settle();
        ASSERT_EQ(all("FriendEntry").size(), 1u);
        EXPECT_DOUBLE_EQ(FriendsMenu::contentHeight(), none);
        // The row left opens and closes again.
        tapRow(0);
        settle();
        advance(0.2);
        EXPECT_EQ(all("FRIEND_ENTRY_BUTTON").size(), 2u);
        EXPECT_GT(FriendsMenu::contentHeight(), none);
        tapRow(0);
        settle();
        EXPECT_TRUE(all("FRIEND_ENTRY_BUTTON").empty());
        EXPECT_DOUBLE_EQ(FriendsMenu::contentHeight(), none);
        TearDown();
    }
}

TEST_F(FriendsTest, ARowBeingRemovedTakesNoSecondRemoval) {
    open(1);
    const double one = FriendsMenu::contentHeight();
    TearDown();
    SetUp();
    open(2);
    openEntry(0);
    state().set("requests", "manual");
    deleteOpen();
    EXPECT_EQ(callsNamed("removeFriend").size(), 1u);
    // The row is still listed and open: its delete button asks nothing more.
    std::vector<eng::GameObject> buttons = all("FRIEND_ENTRY_BUTTON");
    ASSERT_EQ(buttons.size(), 2u);
    tapObject(buttons[1]);
    settle();
    advance(0.2);
    EXPECT_FALSE(tap("GENERIC_POPUP_CONFIRM")) << "no second question";
    EXPECT_EQ(callsNamed("removeFriend").size(), 1u);
    post(eng::Message(eng::MsgType::RequestSuccess));
    settle();
    EXPECT_EQ(all("FriendEntry").size(), 1u);
    EXPECT_DOUBLE_EQ(FriendsMenu::contentHeight(), one);
}

// Seven tiles stand 68 apart and eight 62, so the step shrinks for a longer loadout. An entry that
// is not a number is left out: `1,x,2` gives two tiles.
TEST_F(FriendsTest, TheLastLoadoutLaysItsTilesOutByCount) {
    struct Case {
        const char* loadout;
        std::size_t tiles;
        double spacing;
    } cases[] = {
        {"1,2,3,4,5,6,7", 7, 68}, {"1,2,3,4,5,6,7,8", 8, 62}, {"", 0, 0}, {"1,x,2", 2, 68}};
    for (const Case& c : cases) {
        SetUp();
        state().set("friends", "1");
        // Friends are numbered from 1 in these keys, while the zones below are indexed from 0.
        ASSERT_TRUE(state().set("friend-loadout.1", c.loadout));
        go("GOTOMENU", "Menu");
        go("TRANSITION", "from_menu_to_friends");
        advance(0.2);
        tapObject(all("FriendEntryZone")[0]);
        settle();
        const auto tiles = all("FriendLoadoutTile");
        EXPECT_EQ(tiles.size(), c.tiles) << c.loadout;
        // A step needs two tiles; the 0 given for the empty loadout is never compared.
        if (tiles.size() > 1) {
            EXPECT_DOUBLE_EQ(tiles[1].x() - tiles[0].x(), c.spacing);
        }
        TearDown();
    }
}

TEST_F(FriendsTest, AnotherPlayersNameCannotRecolourTheScreen) {
    state().set("friends", "1");
    state().set("friend-name.1", "<c=#FF0000FF>Red</c>");
    go("GOTOMENU", "Menu");
    go("TRANSITION", "from_menu_to_friends");
    // Looks through every text the engine holds, not just the row, because the name may be shown
    // in more than one place.
    for (auto& [id, d] : engine().drawables) {
        if (d->kind == eng::DrawableKind::Text) {
            EXPECT_EQ(d->text.find("<c=#FF0000FF>"), std::string::npos);
        }
    }
}

TEST_F(FriendsTest, EntriesTakeNoTapWhileOneMovesAndNoneAfterADrag) {
    open(2);
    auto zones = all("FriendEntryZone");
    tapObject(zones[0]);
    tapObject(zones[1]);  // while the first still opens
    settle();
    EXPECT_EQ(all("FriendEntrySubContents").size(), 1u);
    // A drag across the second entry neither opens nor closes it.
    eng::TouchArea a = zones[1].touches().front();
    // Each event is drained before the next, so the row has handled the move by the time the up
    // ends the drag.
    engine().applyTouch(eng::TouchEvent::Down, a.centreX(), a.centreY());
    engine().drain();
    engine().applyTouch(eng::TouchEvent::Move, a.centreX(), a.centreY() - 200);
    engine().drain();
    engine().applyTouch(eng::TouchEvent::Up, a.centreX(), a.centreY() - 200);
    engine().drain();
    settle();
    EXPECT_EQ(all("FriendEntrySubContents").size(), 1u);
}

TEST_F(FriendsTest, AddingAFriendSendsTheCodeInUpperCaseAndACancelSendsNothing) {
    open(0);
    ASSERT_TRUE(tap("ADD_FRIEND_BUTTON"));
    const auto asked = callsNamed("showTextKeyboard");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].starts_with("showTextKeyboard ENTER_FRIEND_CODE"));
    // The test plays the keyboard: the request for text gets its answer from this message, posted
    // to the engine's receiver.
    engine().post(game::engineReceiver().id(),
                  eng::Message(eng::MsgType::KeyboardEntryResult).set("cancelled", true));
    settle();
    EXPECT_TRUE(callsNamed("sendFriendRequest").empty());
    advance(0.2);
    ASSERT_TRUE(tap("ADD_FRIEND_BUTTON"));
    // The code is typed in lower case on purpose; the request below must carry AB12CD.
    engine().post(game::engineReceiver().id(), eng::Message(eng::MsgType::KeyboardEntryResult)
                                                   .set("cancelled", false)
                                                   .set("text", "ab12cd"));
    settle();
    EXPECT_TRUE(called("sendFriendRequest AB12CD"));
}

TEST_F(FriendsTest, APlayerWithoutANameIsAskedForOne) {
    state().set("player-named", "off");
    state().set("friends", "0");
    go("GOTOMENU", "Menu");
    // Emptied just before the transition, so the request for a name can only come from what
    // follows.
    takeCalls();
    menu("TRANSITION", "from_menu_to_friends");
    settle();
    EXPECT_TRUE(called("sendMenuCommand INPUT name"));
    EXPECT_FALSE(called("tutorialSignal TEAM_START"));
}

}  // namespace
