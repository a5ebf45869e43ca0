// The player's sheet: its name line and passives, the scroll, every way it
// closes (once), and the rename through the request helper.

#include "TestSupport.h"
#include "flow/hud/PlayerDetails.h"
#include "market/Avatar.h"
#include "native/GameHud.h"
#include "ui/Button.h"
#include "ui/PopupHelper.h"

namespace {

// Opens the player's sheet in a test engine and checks its texts, its scroll range and each way it
// can go away. open() runs the sheet's own creation task to the end, so most tests begin with a
// finished sheet; those about loading start the task themselves and stop after one frame. Closing
// comes from taps, the back key or a screen-change message, and gPopups must be empty afterwards.
// A rename takes two answers in turn, the keyboard's and then the request's, each posted to its
// own receiver.
class PlayerDetailsTest : public StandinTest {
  protected:
    // The task writes its result into a local variable through a reference, so settle() must let
    // it finish before this method returns. The caller shares ownership of the sheet and has to
    // reset its pointer before checking that the sheet was freed.
    std::shared_ptr<PlayerDetails> open(PlayerDetails::Params params = {}) {
        std::shared_ptr<PlayerDetails> out;
        eng::RunIndyCoroutine(
            [](PlayerDetails::Params p, std::shared_ptr<PlayerDetails>& o) -> eng::Task<> {
                o = co_await PlayerDetails::New("MidPopUps", 10, {}, p);
            }(std::move(params), out));
        settle();
        advance(0.2);
        return out;
    }
    bool shown() { return world().getObjectByTag("PlayerDetails").alive(); }
    void screenChangeStarts() {
        game::receiver().Send(
            eng::Message(eng::MsgType::GameObjectEvent).set("eventMessage", "MenuTransitionStart"));
    }
    // Plays the back key by running the topmost popup's close, whatever popup that is; the result
    // is dropped.
    void back() {
        eng::RunIndyCoroutine([]() -> eng::Task<> { (void)co_await g_CloseTopmostPopup(); }());
    }
    void tapName(const PlayerDetails& d) {
        tapAt(d.nameZone->touch.centreX(), d.nameZone->touch.centreY());
        engine().drain();
    }
    // Posts the keyboard's answer to the engine receiver; request answers go to state().receiverId
    // instead. Two frames let the rename request go out, yet leave one with manual answers still
    // pending.
    void enterName(const std::string& name) {
        engine().post(state().engineReceiverId, eng::Message(eng::MsgType::KeyboardEntryResult)
                                                    .set("cancelled", false)
                                                    .set("text", name));
        frames(2);
    }
    // Counts by prefix and leaves the record as it is, so call takeCalls() first when only later
    // calls should count.
    int count(const std::string& prefix) {
        int n = 0;
        for (const auto& c : state().calls) n += c.str().starts_with(prefix);
        return n;
    }
};

TEST_F(PlayerDetailsTest, TheCardShowsTheNameRankCodeAndStats) {
    state().set("name", "Ayla");
    // The title's number picks the text key: 4 leads to PVP_RANK_4, which reads "Knight" and
    // follows the name.
    state().set("player-title", "4");
    state().set("text.PVP_RANK_4", "Knight");
    state().set("friend-code", "QX-77");
    state().set("stats", "12:30:7");
    auto d = open();
    ASSERT_TRUE(shown());
    EXPECT_EQ(d->nameText.text(), "Ayla Knight");
    // No text is set for YOUR_FRIEND_CODE, so the key itself appears in the label.
    EXPECT_EQ(d->friendCode.text(), "YOUR_FRIEND_CODE: QX-77");
    EXPECT_TRUE(showsText("12"));
    EXPECT_TRUE(showsText("30"));
    EXPECT_TRUE(showsText("7"));
    EXPECT_TRUE(d->pencil.visible());
    EXPECT_DOUBLE_EQ(d->gameobject.alpha(), 1);
    EXPECT_DOUBLE_EQ(d->card.y(), 0) << "slid into place";
    EXPECT_TRUE(called("playSfx audio/sfx/menu_slide_in.wav"));
    ASSERT_TRUE(d->avatar->avatarSkillButton);
    EXPECT_EQ(d->avatar->avatarSkillButton->button->upSprite.name(), "btn_avatar_cooldown");
    EXPECT_FALSE(d->avatar->avatarSkillButton->button->enabled) << "the portrait is only shown";
}

TEST_F(PlayerDetailsTest, PassivesListTheirStacksAndAnEmptyListReadsNone) {
    state().set("text.NONE", "Nothing yet");
    open();
    EXPECT_TRUE(showsText("Nothing yet"));
    // The sheet has to be gone before the next open(), which would otherwise hand back this one
    // with its old list.
    eng::RunIndyCoroutine(PlayerDetails::hide());
    settle();

    // The fields are title key, description key and stack. Setting the key again adds a second
    // passive instead of replacing the first.
    state().set("passive", "T_THORNS:N_THORNS:3");
    state().set("passive", "T_LUCK:N_LUCK:1");
    state().set("special-text.T_THORNS", "Thorns");
    state().set("special-text.N_THORNS", "Hurts who hits you");
    state().set("special-text.T_LUCK", "Luck");
    open();
    // A stack of n shows n - 1 marks: 3 gives "++", and the 1 of T_LUCK gives none.
    EXPECT_TRUE(showsText("Thorns ++"));
    EXPECT_TRUE(showsText("Hurts who hits you"));
    EXPECT_TRUE(showsText("Luck"));
    EXPECT_FALSE(showsText("Nothing yet"));
}

TEST_F(PlayerDetailsTest, AHugeStackShowsAtMostNinetyNineMarks) {
    // The stack comes from the native layer: a wild one must not build a
    // wild text.
    state().set("passive", "T_WILD:N_WILD:2000000000");
    state().set("special-text.T_WILD", "Wild");
    open();
    // Uncapped, this stack would ask for 1,999,999,999 marks; the text stops at 99.
    EXPECT_TRUE(showsText("Wild " + std::string(99, '+')));
}

TEST_F(PlayerDetailsTest, FromALoadoutHeaderItListsThatLoadoutsPassives) {
    state().set("passive", "T_MINE:N_MINE:1");
    // The leading 7 is the loadout the passive belongs to and matches the record below. The
    // player's own T_MINE is set as well, to show that it stays out of the list.
    state().set("loadout-passive", "7:T_LOADOUT:N_LOADOUT:2");
    PlayerDetails::Params p;
    p.loadout = game::LoadoutRecord{7, 1, false};
    open(p);
    EXPECT_TRUE(showsText("T_LOADOUT +"));
    EXPECT_FALSE(showsText("T_MINE"));
}

TEST_F(PlayerDetailsTest, OnlyALongListScrollsAndShowsTheBottomGradient) {
    auto shortSheet = open();
    EXPECT_LE(shortSheet->contentHeight, 595);
    // Up to a content height of 595 the scroll size is just the content's; beyond that 60 is
    // added, and the gradient exists only then.
    EXPECT_DOUBLE_EQ(shortSheet->swiper.scrollSize(), shortSheet->contentHeight);
    EXPECT_FALSE(shortSheet->bottomGradient.alive());
    eng::RunIndyCoroutine(PlayerDetails::hide());
    settle();

    // Twelve passives are enough to push the content past 595.
    for (int i = 0; i < 12; ++i) state().set("passive", "T:N:1");
    auto longSheet = open();
    EXPECT_GT(longSheet->contentHeight, 595);
    EXPECT_DOUBLE_EQ(longSheet->swiper.scrollSize(), longSheet->contentHeight + 60);
    EXPECT_TRUE(longSheet->bottomGradient.alive());
    EXPECT_TRUE(longSheet->bottomGradient.flippedY()) << "mirrored to close the area from below";
}

TEST_F(PlayerDetailsTest, AScreenChangeWhileTheImagesLoadClosesItWithoutASlideIn) {
    state().set("image-load-frames", "5");
    std::shared_ptr<PlayerDetails> out;
    eng::RunIndyCoroutine([](std::shared_ptr<PlayerDetails>& o) -> eng::Task<> {
        o = co_await PlayerDetails::New("MidPopUps", 10, {});
    }(out));
    // One of the five loading frames has passed, so the message reaches a sheet that isn't on
    // screen yet.
    frames(1);
    screenChangeStarts();
    settle();
    EXPECT_FALSE(shown());
    EXPECT_FALSE(called("playSfx audio/sfx/menu_slide_in.wav"));
    EXPECT_TRUE(gPopups.empty());
}

TEST_F(PlayerDetailsTest, AnOpenerGoneWhileTheImagesLoadTakesTheHalfBuiltSheetWithIt) {
    state().set("image-load-frames", "5");
    eng::GameObject opener = world().createGameObject();
    opener.addCoroutine(
        []() -> eng::Task<> { (void)co_await PlayerDetails::New("MidPopUps", 10, {}); }());
    frames(1);
    world().destroyGameObject(opener);  // the panel whose portrait was tapped goes
    settle();
    EXPECT_FALSE(shown()) << "no invisible sheet is left over the screen";
    EXPECT_TRUE(gPopups.empty());
}

TEST_F(PlayerDetailsTest, AScreenChangeClosesItAlsoAfterOtherEvents) {
    open();
    game::receiver().Send(
        eng::Message(eng::MsgType::GameObjectEvent).set("eventMessage", "LIST_READY"));
    // This message has no eventMessage field at all. Neither it nor the one before may close the
    // sheet or end its wait for the real screen change.
    game::receiver().Send(eng::Message(eng::MsgType::GameObjectEvent).set("event_", "Scroll"));
    settle();
    EXPECT_TRUE(shown());
    screenChangeStarts();
    settle();
    EXPECT_FALSE(shown());
    EXPECT_TRUE(gPopups.empty());
}

TEST_F(PlayerDetailsTest, ItClosesOnceWhateverMixOfTapBackAndScreenChangeArrives) {
    auto d = open();
    std::weak_ptr<PlayerDetails> weak = d;
    // The test must let go of its own pointer, or the weak one below could never run out.
    d.reset();
    takeCalls();
    tapAt(900, 700);  // the dimmed screen
    // Two frames put the three further requests into the closing slide, where each of them must be
    // ignored.
    frames(2);
    back();
    screenChangeStarts();
    tapAt(900, 700);
    settle();
    EXPECT_FALSE(shown());
    EXPECT_EQ(count("playSfx audio/sfx/menu_slide_out.wav"), 1);
    EXPECT_TRUE(gPopups.empty());
    EXPECT_FALSE(weak.lock());
}

TEST_F(PlayerDetailsTest, OpenedAgainWhileOpenItStaysOneSheetThatOneTapCloses) {
    auto first = open();
    auto again = open();  // the HUD's portrait, tapped through the dimmed screen
    EXPECT_EQ(first, again);
    tapAt(600, 1120);  // the dimmed screen below the card
    settle();
    EXPECT_FALSE(shown());
    EXPECT_TRUE(gPopups.empty());
    // first and again still hold the old sheet here, so having closed must be enough for a new one
    // to open, without the old one being freed.
    open();
    EXPECT_TRUE(shown()) << "a new sheet once the last has gone";
}

TEST_F(PlayerDetailsTest, TheCornerShowsTheHighestDamage) {
    state().set("highest-damage", "1234");
    open();
    tapAt(2, 2);
    settle();
    EXPECT_TRUE(showsText("Highest Damage: 1234"));
    EXPECT_TRUE(shown()) << "the sheet stays";
}

TEST_F(PlayerDetailsTest, InTheTowerThereIsNoPencilAndTheNameTakesNoTap) {
    state().set("in-tower", "on");
    auto d = open();
    EXPECT_FALSE(d->pencil.visible());
    tapName(*d);
    settle();
    EXPECT_EQ(count("showTextKeyboard"), 0);
}

TEST_F(PlayerDetailsTest, ARenameWaitsThroughATimeOutAndRefreshesTheSheet) {
    // Requests now stay unanswered until the test posts an answer itself.
    state().set("requests", "manual");
    state().set("constant.MAX_NAME_LENGTH", "12");
    state().set("text.CHANGE_NAME", "Your name");
    auto d = open();
    tapName(*d);
    settle();
    EXPECT_TRUE(called("showTextKeyboard \"Your name\" \"\" 12"));
    enterName("Zed");
    EXPECT_TRUE(called("updateName Zed"));
    engine().post(state().receiverId,
                  eng::Message(eng::MsgType::RequestError)
                      .set("type", double(game::MsgRequestError_TIMEOUT_ERROR)));
    settle();
    EXPECT_FALSE(called("setPlayerName Zed")) << "a time-out keeps waiting";
    engine().post(state().receiverId, eng::Message(eng::MsgType::RequestSuccess));
    settle();
    EXPECT_TRUE(called("setPlayerName Zed"));
    // PVP_RANK_1 has no text here and so shows as its key; only the name part has changed.
    EXPECT_EQ(d->nameText.text(), "Zed PVP_RANK_1");
}

TEST_F(PlayerDetailsTest, ARefusedRenameShowsTheReasonAndKeepsTheName) {
    // The first word selects the kind of error and the rest is its message. The %s must reach the
    // alert unchanged, so the message can't be used as a format string.
    state().set("request-answer", "api Name taken %s");
    auto d = open();
    tapName(*d);
    settle();
    enterName("Zed");
    settle();
    EXPECT_TRUE(called("alertError \"Name taken %s\""));
    EXPECT_FALSE(called("setPlayerName Zed"));
    EXPECT_EQ(d->nameText.text(), "Player PVP_RANK_1");
}

TEST_F(PlayerDetailsTest, ARenameAnswerAfterTheSheetClosedSetsTheNameAndTouchesNothingElse) {
    state().set("requests", "manual");
    auto d = open();
    tapName(*d);
    settle();
    enterName("Zed");
    // Without this the test would keep the sheet alive, and an answer that still used it would go
    // unnoticed.
    d.reset();
    screenChangeStarts();
    settle();
    ASSERT_FALSE(shown());
    engine().post(state().receiverId, eng::Message(eng::MsgType::RequestSuccess));
    settle();
    // The name is still set, since the request succeeded; only the sheet's refresh falls away.
    EXPECT_TRUE(called("setPlayerName Zed"));
}

}  // namespace
