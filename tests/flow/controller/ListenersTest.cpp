// The standing listeners: data-update progress, new day and banned
// account, the verified PVP run, the periodic new-day check, downloads.

#include "flow/ControllerFixture.h"
#include "ui/GenericPopup.h"

namespace {

using TransitionManager::currentMenu;

// Builds one progress message. The counts default to 0, so a Done message can be posted with its
// status alone and still carries both fields.
eng::Message updateStatus(int status, int current = 0, int total = 0) {
    return eng::Message(eng::MsgType::UpdateStatus)
        .set("status", status)
        .set("current", current)
        .set("total", total);
}

// Opens a plain notice and drops the handle at once. The notice outlives this task: the periodic
// check test still finds it on the screen later and closes it by a tap.
eng::Task<> openNotice() {
    // Every argument given: GCC 12 mishandles a defaulted one in a co_await.
    GenericPopup::Params p;
    auto popup = co_await GenericPopup::New("Hi", "Popups", 20, {}, p);
    (void)popup;
}

// Both sides of the limit are tried: a total of 3 must show nothing, a total of 4 must show the
// text. The counts appear once a Processing message has come, as in "Updating 1/4".
TEST_F(ControllerTest, DataUpdateProgressShowsOnlyForMoreThanThreeSteps) {
    state().set("text.UPDATING", "Updating");
    post(updateStatus(game::MsgUpdateStatus_Update_Start, 0, 3));
    frames(2);
    EXPECT_FALSE(exists("updateObject"));
    // Ends the three-step update first, so that the text seen next can belong only to the
    // four-step one.
    post(updateStatus(game::MsgUpdateStatus_Update_Done));
    post(updateStatus(game::MsgUpdateStatus_Update_Start, 0, 4));
    frames(2);
    EXPECT_TRUE(exists("updateObject"));
    EXPECT_TRUE(showsText("Updating"));
    // No frames are run between this message and the check: the count has to change while the
    // message is being handled.
    post(updateStatus(game::MsgUpdateStatus_Update_Processing, 1, 4));
    EXPECT_TRUE(showsText("Updating 1/4"));
    // Reaching the total does not close the display. "4/4" must still be readable here, and the
    // object is expected gone after the Done message below.
    post(updateStatus(game::MsgUpdateStatus_Update_Processing, 4, 4));
    EXPECT_TRUE(showsText("Updating 4/4"));
    post(updateStatus(game::MsgUpdateStatus_Update_Done));
    settle();
    EXPECT_FALSE(exists("updateObject"));
}

TEST_F(ControllerTest, BannedAccountNoticesEachHaveTheirOwnIdAndReconnect) {
    at("Menu");
    auto banned = eng::Message(eng::MsgType::RequestError)
                      .set("type", game::MsgRequestError_BANNED)
                      .set("reason", "Go away");
    post(banned);
    settle();
    // The same message again while the first notice is still open. With one shared id the two
    // could not be told apart, so the number at the end counts up from 1 to 2.
    post(banned);
    settle();
    EXPECT_TRUE(exists("GenericPopup_REQ_ERR_1"));
    EXPECT_TRUE(exists("GenericPopup_REQ_ERR_2"));
    // Both notices use the same tag for their button. The settle after the tap lets the tapped
    // notice close, so that the second tap reaches the one that is left.
    ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
    settle();
    ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
    settle();
    EXPECT_EQ(callsNamed("retryConnection").size(), 2u);
}

// The ban message with a free reason. The text is taken by value and moved into the message, so a
// caller can pass a temporary or keep its own copy.
eng::Message bannedError(std::string reason) {
    return eng::Message(eng::MsgType::RequestError)
        .set("type", game::MsgRequestError_BANNED)
        .set("reason", std::move(reason));
}

// Joins n copies, so the result has n times the bytes of the piece: 3000 copies of a two-byte
// character make 6000 bytes. With n at zero or below the result is empty.
std::string repeated(std::string_view piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

// The notice takes neither the back key nor a tap beside it: whatever the
// server's reason, its OK must be on the screen. A reason that fits is shown
// as it stands; a longer one is cut at a character, with "..." after it.
TEST_F(ControllerTest, ABanReasonOfAnyLengthOrLinesLeavesItsNoticesOKOnTheScreen) {
    // Short by characters but tall: 40 pairs of two characters plus 9 make 89, spread over 41
    // lines. A limit on length alone would let it through.
    const std::string fortyBreaks = repeated("x\n", 40) + "123456789";  // 89 characters
    ASSERT_EQ(fortyBreaks.size(), 89u);
    struct Case {
        std::string reason;
        bool cut;
    };
    // Each long reason strains the layout differently: one word without a break, many short lines,
    // thousands of empty lines, two-byte characters, and ordinary words that can wrap. The first
    // one fits and must come through whole.
    const Case cases[] = {
        {"Banned for cheating.\nAppeal: support@example.com", false},
        {std::string(10000, 'x'), true},
        {fortyBreaks, true},
        {std::string(5000, '\n') + "tail", true},
        {repeated("\xC3\xA9", 3000), true},  // two-byte characters: never split
        {repeated("You were banned for a reason. ", 200), true},
    };
    for (const auto& c : cases) {
        // The framework already runs SetUp before the body and TearDown after it; this pair comes
        // on top, once per case. Each case needs the fresh start because it expects the notice
        // number 1 and exactly one reconnect.
        SetUp();
        at("Menu");
        post(bannedError(c.reason));
        settle();
        const eng::GameObject ok = world().getObjectByTag("GENERIC_POPUP_CONFIRM");
        ASSERT_TRUE(ok.alive());
        const eng::TouchArea area = ok.touches().front();
        // Centre minus half the height is one edge of the button, centre plus half the other. Both
        // must lie within the screen, since a centre on the screen could still leave part of the
        // button outside.
        EXPECT_GE(area.centreY() - area.height() / 2, 0) << c.reason.substr(0, 40);
        EXPECT_LE(area.centreY() + area.height() / 2, sys::screenHeight())
            << c.reason.substr(0, 40);
        if (c.cut) {
            // The row drawn is the reason's beginning, whole characters, then "...".
            std::string row;
            // The row has no tag to find it by, so the drawn texts are searched for the one that
            // ends in "...". An empty result afterwards means that nothing was cut.
            for (auto& [id, d] : engine().drawables) {
                if (d->kind == eng::DrawableKind::Text && d->text.ends_with("...")) row = d->text;
            }
            ASSERT_FALSE(row.empty());
            // Takes the three dots off again, which leaves the part of the reason that was kept.
            const std::string kept = row.substr(0, row.size() - 3);
            EXPECT_TRUE(c.reason.starts_with(kept));
            // In UTF-8 the bytes that continue a character have 10 as their top bits, so masking
            // with 0xC0 gives 0x80. The first byte left out must not be one: 0xC3 gives 0xC0 and
            // passes, while 0xA9 gives 0x80 and would mean a character cut in half.
            EXPECT_NE(static_cast<unsigned char>(c.reason[kept.size()]) & 0xC0, 0x80);
        } else {
            EXPECT_TRUE(showsText(c.reason));
        }
        ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
        settle();
        EXPECT_EQ(callsNamed("retryConnection").size(), 1u) << c.reason.substr(0, 40);
        EXPECT_FALSE(exists("GenericPopup_REQ_ERR_1"));
        TearDown();
    }
}

// Each notice is built in a task of its own: an error that comes while the
// notice of the one before is still loading its images is heard too.
TEST_F(ControllerTest, RequestErrorsToldTogetherEachGetTheirNotice) {
    const eng::Message newDay =
        eng::Message(eng::MsgType::RequestError).set("type", game::MsgRequestError_NEW_DAY);
    // The notices are listed by tag. The answers are listed in alphabetical order, because they
    // are sorted before the comparison.
    struct Case {
        eng::Message first, second;
        std::vector<std::string> notices;
        std::vector<std::string> answers;  // what the native layer hears from their OKs
    };
    const Case cases[] = {
        {bannedError("Cheating"),
         newDay,
         {"GenericPopup_REQ_ERR_1", "GenericPopupNEW_DAY_POPUP"},
         {"requestInit", "retryConnection"}},
        {newDay,
         bannedError("Cheating"),
         {"GenericPopupNEW_DAY_POPUP", "GenericPopup_REQ_ERR_1"},
         {"requestInit", "retryConnection"}},
        {bannedError("One"),
         bannedError("Two"),
         {"GenericPopup_REQ_ERR_1", "GenericPopup_REQ_ERR_2"},
         {"retryConnection", "retryConnection"}},
    };
    for (const auto& c : cases) {
        SetUp();
        at("Menu");
        // Makes images take three frames to load, which opens the gap in which the second error
        // arrives.
        state().set("image-load-frames", "3");
        post(c.first);
        // Guards the test itself: if the first notice had already slid in, the second error would
        // no longer come during the loading and the case would prove nothing.
        ASSERT_FALSE(called("playSfx audio/sfx/menu_slide_in.wav")) << "still loading its images";
        post(c.second);
        settle();
        for (const auto& tag : c.notices) EXPECT_TRUE(exists(tag)) << tag;
        if (has(c.notices, "GenericPopupNEW_DAY_POPUP")) {
            EXPECT_EQ(currentMenu(), "Empty");
        }
        // Drops the calls made so far, so that the answers collected below come from the OK taps.
        takeCalls();
        for (std::size_t i = 0; i < c.notices.size(); ++i) {
            ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
            settle();
        }
        for (const auto& tag : c.notices) EXPECT_FALSE(exists(tag)) << tag;
        std::vector<std::string> answers;
        for (const auto& call : takeCalls()) {
            if (call == "requestInit" || call == "retryConnection") answers.push_back(call);
        }
        // Which notice a tap reaches first is not part of the rule, so the order is removed:
        // "requestInit" sorts before "retryConnection".
        std::sort(answers.begin(), answers.end());
        EXPECT_EQ(answers, c.answers);
        TearDown();
    }
}

TEST_F(ControllerTest, NewDayErrorDuringAMissionOpensThePopupAndEmptyWaitsItsTurn) {
    // The early tutorial step keeps the continue question away on the way in. The step is moved to
    // the end once the tower is reached, before the error is posted.
    state().set("tutorial", "TUT_START");
    go("TRANSITION", "from_start_to_tower");
    state().set("tutorial", "TUT_END");
    state().set("in-tower", "on");
    menu("FLOORMAP", "update");
    // Posted right behind a map update that was sent without waiting for it, so the change to
    // "Empty" has to cope with a command that may still be ahead of it.
    post(eng::Message(eng::MsgType::RequestError).set("type", game::MsgRequestError_NEW_DAY));
    settle();
    EXPECT_TRUE(has(trace(), "Hud.showNewDayPopup"));
    EXPECT_EQ(currentMenu(), "Empty");
}

TEST_F(ControllerTest, VerifiedPVPRunCompletesAtOnceWithoutPointsElseAfterTheTierProgress) {
    auto verified =
        eng::Message(eng::MsgType::GameObjectEvent).set("eventMessage", "MISSION_RESULT_VERIFIED");
    post(verified);
    EXPECT_FALSE(called("missionCompleted"));  // outside PVP: nothing
    state().set("in-pvp", "on");
    // Equal points mean that there is no progress to show, so the mission may complete without a
    // popup.
    state().pvp.tournament.points = 10;
    state().pvp.tournament.pointsLast = 10;
    post(verified);
    // The complete call list is compared, and nothing is settled before it: the two calls must be
    // made while the message is handled, in this order and with no others.
    EXPECT_EQ(takeCalls(),
              (std::vector<std::string>{"setPVPTournamentInfoSeen", "missionCompleted"}));
    // Now 14 against the earlier 10: there is a gain to show, and completion has to wait for the
    // popup.
    state().pvp.tournament.points = 14;
    post(verified);
    settle();
    EXPECT_TRUE(has(trace(), "PVPTierProgressPopup.new"));
    EXPECT_FALSE(called("missionCompleted")) << "not before the popup's Continue";
    takeCalls();
    ASSERT_TRUE(tap("PVP_MISSION_VERIFIED_CONTINUE"));
    settle();
    std::vector<std::string> ends;
    // Other calls made while the popup closes are passed over; what counts is that these two come
    // once each and in this order.
    for (const auto& c : takeCalls()) {
        if (c == "setPVPTournamentInfoSeen" || c == "missionCompleted") ends.push_back(c);
    }
    EXPECT_EQ(ends, (std::vector<std::string>{"setPVPTournamentInfoSeen", "missionCompleted"}));
}

TEST_F(ControllerTest, PeriodicNewDayCheckOnlyOnSafeScreensWithoutPopups) {
    at("Arsenal");
    state().set("new-day", "on");
    // Long enough for a check to come round: the same wait opens the popup at the end of this
    // test. Here the screen alone must hold it back.
    advance(4.5);
    EXPECT_EQ(currentMenu(), "Arsenal");
    EXPECT_FALSE(has(trace(), "Hud.showNewDayPopup"));

    // Starts over for the second half. The flag is set again only after the notice is open, so the
    // check cannot get in before it.
    SetUp();
    at("Menu");
    eng::RunIndyCoroutine(openNotice());
    settle();
    state().set("new-day", "on");
    advance(4.5);
    EXPECT_FALSE(has(trace(), "Hud.showNewDayPopup"));
    ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
    // The flag was not touched since the refused check. Once the notice is gone, a later check
    // must still find it and act.
    advance(4.5);
    settle();
    EXPECT_TRUE(has(trace(), "Hud.showNewDayPopup"));
    EXPECT_EQ(currentMenu(), "Empty");
}

TEST_F(ControllerTest, DownloadsShowTheSpinnerOrTheProgressPopupAndFailuresNeverLookFinished) {
    auto started = eng::Message(eng::MsgType::DlcUpdateStatus).set("progress", 0);
    auto done = eng::Message(eng::MsgType::DlcUpdateStatus).set("progress", 1);
    auto failed = eng::Message(eng::MsgType::DlcUpdateError);

    // Mission 4 is the last one tried with the small icon; from the same message, mission 5 below
    // gets the popup.
    state().flow.highestMissionId = 4;
    post(started);
    frames();
    EXPECT_TRUE(exists("dlcStatusIconObj"));
    EXPECT_FALSE(exists("DLCPopup"));
    post(done);
    settle();
    EXPECT_FALSE(exists("dlcStatusIconObj"));
    // Reading the trace also empties it, so each later look for the error popup sees new entries
    // only.
    EXPECT_FALSE(has(trace(), "Hud.showDLCErrorPopup"));

    post(started);
    frames();
    // The failure comes while the icon is up. The icon must go as it does on success, but here the
    // error popup has to follow.
    post(failed);
    settle();
    EXPECT_FALSE(exists("dlcStatusIconObj"));
    EXPECT_TRUE(has(trace(), "Hud.showDLCErrorPopup"));

    state().flow.highestMissionId = 5;
    post(started);
    frames();
    EXPECT_TRUE(exists("DLCPopup"));
    post(failed);
    settle();
    EXPECT_TRUE(has(trace(), "Hud.showDLCErrorPopup"));
}

}  // namespace

namespace {

TEST_F(ControllerTest, DownloadIconTaskGoesWithItsIcon) {
    state().flow.highestMissionId = 4;
    // Taken before the download starts, as the number to come back to. A task left behind would
    // show as one more.
    const std::size_t before = engine().taskCount();
    post(eng::Message(eng::MsgType::DlcUpdateStatus).set("progress", 0));
    frames();
    eng::GameObject icon = world().getObjectByTag("dlcStatusIconObj");
    ASSERT_TRUE(icon.alive());
    // Removes the icon from outside, without any message that the download ended. The frames after
    // it give the task the chance to notice and stop.
    world().destroyGameObject(icon);
    frames();
    EXPECT_EQ(engine().taskCount(), before);
    // The next download has an icon of its own, gone when it completes.
    post(eng::Message(eng::MsgType::DlcUpdateStatus).set("progress", 0));
    frames();
    EXPECT_TRUE(exists("dlcStatusIconObj"));
    post(eng::Message(eng::MsgType::DlcUpdateStatus).set("progress", 1));
    settle();
    EXPECT_FALSE(exists("dlcStatusIconObj"));
    // The ordinary end must release the task too, not just the removal of the icon.
    EXPECT_EQ(engine().taskCount(), before);
}

}  // namespace

namespace {

TEST_F(ControllerTest, ProgressTextTaskGoesWithItsText) {
    const std::size_t before = engine().taskCount();
    // Four steps, because an update of three or fewer shows no text and there would be nothing to
    // destroy.
    post(updateStatus(game::MsgUpdateStatus_Update_Start, 0, 4));
    frames();
    eng::GameObject text = world().getObjectByTag("updateObject");
    ASSERT_TRUE(text.alive());
    // An update that never reports its end: the text goes, and its task with it.
    world().destroyGameObject(text);
    frames();
    EXPECT_EQ(engine().taskCount(), before);
}

}  // namespace
