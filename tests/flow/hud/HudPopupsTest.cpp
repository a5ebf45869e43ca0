// The HUD's system popups: the notices and what their answers do, the end
// of a floor and of a mission, the friend-fight result and its rematch, the
// hero roster and the arsenal-limit text.

#include "TestSupport.h"
#include "flow/hud/Hud.h"
#include "native/GameHud.h"
#include "ui/PopupHelper.h"

namespace {

class HudPopupsTest : public StandinTest {
  protected:
    void SetUp() override {
        StandinTest::SetUp();
        Hud::initObjects();
    }
    // Starts the coroutine without settling, so a test can look at the screen while an animation
    // is still playing.
    void run(eng::Task<> t) { eng::RunIndyCoroutine(std::move(t)); }
    // Settles after the start, so slide-ins and one-shot animations are over before the caller
    // taps or checks anything.
    void open(eng::Task<> t) {
        run(std::move(t));
        settle();
    }
    bool shown(const std::string& tag) { return world().getObjectByTag(tag).alive(); }
    // The generic popups share this button tag. With several open, the tap reaches the one opened
    // last, so the order of opening decides which notice is answered.
    void confirm() { ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM")); }
    void tapOutside() { tapAt(20, 20); }
    // Plays the back key. The close call yields a value while run() takes a task without one, so a
    // small coroutine awaits it and drops the result.
    void back() {
        run([]() -> eng::Task<> { (void)co_await g_CloseTopmostPopup(); }());
        settle();
    }
    // Matches by prefix and keeps the log's order, so "tutorialSignal" returns those calls with
    // their arguments, and an empty list when there were none.
    std::vector<std::string> callsNamed(const std::string& prefix) {
        std::vector<std::string> out;
        for (const auto& c : state().calls) {
            if (c.str().starts_with(prefix)) out.push_back(c.str());
        }
        return out;
    }
};

TEST_F(HudPopupsTest, EachNoticeHasItsOwnIdAndItsConfirmDoesItsAction) {
    struct Case {
        // A function pointer rather than a ready task, so the popup's coroutine is created within
        // its own turn of the loop, after the other notice is open.
        eng::Task<> (*open)();
        std::string id, call;
    } cases[] = {
        {Hud::showCorruptDataPopup, "CORRUPT_DATA",
         "sendMenuCommand TRANSITION from_start_to_intro"},
        {Hud::showUpdateDBDataPopup, "DB_DATA_UPDATE", "updateDBData"},
        {Hud::showNewDayPopup, "NEW_DAY_POPUP", "requestInit"},
        {Hud::showDLCWarningPopup, "DLC_WARNING_POPUP", "continueDLC"},
        {Hud::showMissionCompleteConfirmation, "MissionCompleteConfirm", "completeMission"},
    };
    for (const auto& c : cases) {
        // Another notice with the default id stays on screen meanwhile.
        open(Hud::popup("Something happened"));
        open(c.open());
        // The tag is "GenericPopup" followed by the id. A plain popup uses its own text as the id,
        // which gives "GenericPopupSomething happened" below.
        ASSERT_TRUE(shown("GenericPopup" + c.id)) << c.id;
        takeCalls();
        confirm();
        settle();
        EXPECT_TRUE(called(c.call)) << c.id;
        EXPECT_FALSE(shown("GenericPopup" + c.id));
        EXPECT_TRUE(shown("GenericPopupSomething happened")) << "the other notice keeps its place";
        // Answers the notice left underneath, so the next turn can open it afresh.
        confirm();
        settle();
    }
}

TEST_F(HudPopupsTest, TwoStopPlayNoticesOpenSideBySideAndKeepTheirCallbacks) {
    // The order matters: the corrupt-data notice opens second and lies on top, so it receives the
    // first outside tap.
    open(Hud::showNewDayPopup());
    open(Hud::showCorruptDataPopup());
    EXPECT_TRUE(shown("GenericPopupNEW_DAY_POPUP"));
    EXPECT_TRUE(shown("GenericPopupCORRUPT_DATA"));
    tapOutside();  // closes the corrupt-data notice only, without its confirm
    settle();
    EXPECT_FALSE(shown("GenericPopupCORRUPT_DATA"));
    EXPECT_FALSE(called("sendMenuCommand TRANSITION from_start_to_intro"));
    tapOutside();  // the new-day notice takes no outside tap
    settle();
    ASSERT_TRUE(shown("GenericPopupNEW_DAY_POPUP"));
    confirm();
    settle();
    EXPECT_TRUE(called("requestInit"));
}

TEST_F(HudPopupsTest, TheClientVersionNoticeNamesTheVersionAndStaysAfterItsConfirm) {
    state().set("text.CLIENT_VERSION_ERROR", "Get XXX now (XXX)");
    // The version holds a "%s" on purpose. It must come out unchanged at both XXX places, which
    // would fail if the text were used as a format string.
    state().set("latest-version", "2.%s.1");
    open(Hud::showUpdateClientPopup());
    EXPECT_TRUE(showsText("Get 2.%s.1 now (2.%s.1)"));
    confirm();
    settle();
    EXPECT_TRUE(called("updateClient"));
    EXPECT_TRUE(shown("GenericPopupCLIENT_VERSION_ERROR"));
    // Neither an outside tap nor the back key may remove this notice, just as its confirm did not.
    tapOutside();
    back();
    EXPECT_TRUE(shown("GenericPopupCLIENT_VERSION_ERROR"));
}

TEST_F(HudPopupsTest, TheContentRetryAsksForTheDownloadAfterTheSlideOut) {
    open(Hud::showDLCErrorPopup());
    takeCalls();
    confirm();
    // Two frames are too few for the slide-out to finish, so the request must still be absent
    // here. The settle below lets it finish.
    frames(2);
    EXPECT_FALSE(called("requestDLC")) << "not while the notice slides out";
    settle();
    EXPECT_TRUE(called("requestDLC"));
}

TEST_F(HudPopupsTest, TheDiskSpaceNoticeDependsOnHowFarThePlayerGot) {
    state().set("text.DATA_DOWNLOAD", "We need room");
    // Progress picks the notice: with 3 the player gets the download notice and can cancel, with 5
    // the content error, whose confirm asks for the download.
    state().set("highest-mission", "3");
    open(Hud::showDiskSpacePopup("12 MB missing"));
    ASSERT_TRUE(shown("GenericPopupDATA_DOWNLOAD"));
    EXPECT_TRUE(showsText("We need room"));
    // Compares the raw text of the drawables, colour tag included, so both the message and its red
    // colour are checked.
    bool red = false;
    for (auto& [id, d] : engine().drawables)
        red = red || d->text == "<c=#ff0000ff>12 MB missing</c>";
    EXPECT_TRUE(red);
    ASSERT_TRUE(tap("btn_confirmation_redbutton"));
    settle();
    EXPECT_FALSE(called("requestDLC")) << "cancel asks for nothing";

    state().set("highest-mission", "5");
    open(Hud::showDiskSpacePopup("12 MB missing"));
    EXPECT_TRUE(shown("GenericPopupDLC_ERROR_POPUP"));
    EXPECT_FALSE(showsText("We need room"));
    open(Hud::showDLCErrorPopup());
    // Counts nodes because shown() would be true for one popup as well as for two with the same
    // tag.
    int errors = 0;
    for (auto& [id, n] : engine().nodes) errors += n->tag == "GenericPopupDLC_ERROR_POPUP";
    EXPECT_EQ(errors, 1) << "one of the two at a time";
    confirm();
    settle();
    EXPECT_TRUE(called("requestDLC"));
}

TEST_F(HudPopupsTest, AFloorWithoutKeysGoesToTheResultsAndOneWithKeysToTheTreasureRoom) {
    open(Hud::showMissionComplete());
    EXPECT_TRUE(called("tutorialSignal FLOOR_COMPLETE"));
    EXPECT_TRUE(called("playSfx audio/sfx/clear_floor.wav"));
    open(Hud::showMissionComplete());
    int popups = 0;
    for (auto& [id, n] : engine().nodes) popups += n->tag == "MissionCompletePopup";
    EXPECT_EQ(popups, 1) << "a second end of floor while it is open does nothing";
    takeCalls();
    ASSERT_TRUE(tap("MISSION_COMPLETE_BUTTON"));
    settle();
    ASSERT_TRUE(shown("MissionVerifiedPopup"));
    ASSERT_TRUE(tap("MISSION_VERIFIED_CONTINUE"));
    settle();
    // Compares the whole list, so a second signal would fail too. FLOOR_COMPLETE from the opening
    // is absent because the log was emptied before the tap.
    EXPECT_EQ(callsNamed("tutorialSignal"),
              (std::vector<std::string>{"tutorialSignal MISSION_VERIFICATION"}));
    EXPECT_TRUE(called("verifyMissionData from_tower_to_floorSelect"));

    // With this key set, the same button leads to the treasure room and the results popup is
    // skipped.
    state().set("mission-key", "7:rare:found");
    open(Hud::showMissionComplete());
    takeCalls();
    advance(1);
    ASSERT_TRUE(tap("MISSION_COMPLETE_BUTTON"));
    settle();
    EXPECT_TRUE(called("sendMenuCommand TRANSITION from_tower_to_treasure"));
    EXPECT_FALSE(shown("MissionVerifiedPopup"));
}

TEST_F(HudPopupsTest, TheResultsInAndOutsidePVP) {
    // Outside PVP: the results signal the tutorial, then hand the mission in.
    open(Hud::showMissionVerified());
    takeCalls();
    ASSERT_TRUE(tap("MISSION_VERIFIED_CONTINUE"));
    settle();
    EXPECT_EQ(callsNamed("tutorialSignal").front(), "tutorialSignal MISSION_VERIFICATION");
    EXPECT_TRUE(called("verifyMissionData from_tower_to_floorSelect"));

    // In PVP: the PVP results first, then the mission results, no signal.
    state().set("in-pvp", "on");
    open(Hud::showMissionVerified());
    EXPECT_TRUE(shown("PVPVerifiedPopup"));
    EXPECT_FALSE(shown("MissionVerifiedPopup"));
    settle();
    // Continuing from the PVP results is what opens the mission results, so the two are answered
    // in turn.
    ASSERT_TRUE(tap("PVP_MISSION_VERIFIED_CONTINUE"));
    settle();
    ASSERT_TRUE(shown("MissionVerifiedPopup"));
    takeCalls();
    ASSERT_TRUE(tap("MISSION_VERIFIED_CONTINUE"));
    settle();
    EXPECT_TRUE(called("verifyMissionData from_tower_to_floorSelect"));
    EXPECT_FALSE(called("tutorialSignal MISSION_VERIFICATION"));

    // A friend challenge shows neither.
    state().set("friend-fight", "on");
    open(Hud::showMissionVerified());
    EXPECT_FALSE(shown("PVPVerifiedPopup"));
    EXPECT_FALSE(shown("MissionVerifiedPopup"));
}

TEST_F(HudPopupsTest, TheResultsAskedForAgainWhileUpOpenNoSecondSequence) {
    for (const bool pvp : {false, true}) {
        state().set("in-pvp", pvp ? "on" : "off");
        open(Hud::showMissionVerified());
        // The second request comes while the first sequence waits for its answer, and must be
        // dropped rather than queued behind it.
        open(Hud::showMissionVerified());
        if (pvp) {
            ASSERT_TRUE(tap("PVP_MISSION_VERIFIED_CONTINUE"));
            settle();
        }
        takeCalls();
        ASSERT_TRUE(tap("MISSION_VERIFIED_CONTINUE"));
        settle();
        // Exactly one hand-in is expected. A second sequence would leave another popup open or
        // hand the mission in twice.
        EXPECT_EQ(callsNamed("verifyMissionData").size(), 1u) << pvp;
        EXPECT_FALSE(shown("MissionVerifiedPopup")) << pvp;
        EXPECT_FALSE(shown("PVPVerifiedPopup")) << pvp;
    }
}

TEST_F(HudPopupsTest, AWonFriendFightAsksForARematchWithTheNameAsData) {
    state().set("text.PVP_REMATCH", "Fight %s again?");
    // The friend's name contains format marks. "Fight %s again?" with "%n%s Bob" must give "Fight
    // %n%s Bob again?", so the name is inserted without being interpreted.
    state().set("challenge-friend", "%n%s Bob");
    bool returned = false;
    // The flag is passed as a reference parameter, not captured. The lambda object is gone after
    // this statement while the coroutine is still suspended, and captures would go with it,
    // whereas parameters live in the coroutine's frame.
    run([](bool& done) -> eng::Task<> {
        co_await Hud::showFriendCombatResult(true);
        done = true;
    }(returned));
    EXPECT_TRUE(shown("pvpAnim"));
    EXPECT_TRUE(called("playSfx audio/sfx/pvp_win_battle.wav"));
    settle();
    // The coroutine ends with the question still unanswered, so a caller awaiting the result does
    // not wait for the player's choice.
    EXPECT_TRUE(returned);
    EXPECT_FALSE(shown("pvpAnim")) << "the played animation is removed";
    EXPECT_TRUE(showsText("Fight %n%s Bob again?"));
    ASSERT_TRUE(shown("GenericPopupPVPRematchConfirmation"));

    // Refused by the "NO" button: the fight is handed in.
    ASSERT_TRUE(tap("btn_confirmation_redbutton"));
    settle();
    EXPECT_TRUE(called("verifyMissionData from_combat_to_friends"));
    EXPECT_FALSE(called("resetChallenge"));

    // Accepted: the challenge is reset and nothing is handed in.
    open(Hud::showFriendCombatResult(true));
    advance(0.2);
    // Drops the hand-in logged by the refusal above, which would otherwise make the last check
    // fail.
    takeCalls();
    confirm();
    settle();
    EXPECT_TRUE(called("resetChallenge"));
    EXPECT_FALSE(called("verifyMissionData from_combat_to_friends"));
}

TEST_F(HudPopupsTest, ALostFriendFightOffersTheRematchThroughTheDefeatPopup) {
    open(Hud::showFriendCombatResult(false));
    EXPECT_TRUE(called("playSfx audio/sfx/pvp_lose_battle.wav"));
    EXPECT_FALSE(shown("pvpAnim")) << "the played animation is removed";
    ASSERT_TRUE(shown("ChallengeDeathPopup"));
    ASSERT_TRUE(shown("GenericPopupPVPRematchConfirmation"));
    takeCalls();
    // The back key counts as a refusal here and hands the fight in, as the "NO" button does after
    // a win.
    back();
    EXPECT_TRUE(called("verifyMissionData from_combat_to_friends"));
    // Removes the defeat backdrop, so the second loss starts without it.
    open(Hud::closeChallengePlayerDeath());
    settle();

    open(Hud::showFriendCombatResult(false));
    takeCalls();
    ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
    settle();
    EXPECT_TRUE(called("resetChallenge"));
    EXPECT_FALSE(called("verifyMissionData from_combat_to_friends"));
}

TEST_F(HudPopupsTest, ALossWhileAWinsRematchQuestionIsOpenLeavesThatQuestionToAnswer) {
    open(Hud::showFriendCombatResult(true));
    ASSERT_TRUE(shown("GenericPopupPVPRematchConfirmation"));
    open(Hud::showFriendCombatResult(false));
    // The defeat backdrop could not ask again and does not cover the question.
    EXPECT_FALSE(shown("ChallengeDeathPopup"));
    // The question from the win must still work after the ignored loss: its confirm resets the
    // challenge and closes it.
    takeCalls();
    confirm();
    settle();
    EXPECT_TRUE(called("resetChallenge"));
    EXPECT_FALSE(shown("GenericPopupPVPRematchConfirmation"));
}

TEST_F(HudPopupsTest, DeathContinuesByTheModeAndAFriendFightGoesToItsResult) {
    // Giving up takes two taps: the death popup's button opens a question, and the action follows
    // its confirm.
    const auto giveUp = [this] {
        ASSERT_TRUE(tap("DeathPopupGiveUp"));
        settle();
        ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
        settle();
    };
    open(Hud::showPlayerDeath());
    giveUp();
    EXPECT_TRUE(called("verifyMissionData from_combat_to_menu"));
    // The death popup is closed between the modes, so the next one opens anew and its button is
    // the one tapped.
    open(Hud::closePlayerDeath());
    settle();
    state().set("in-pvp", "on");
    open(Hud::showPlayerDeath(true));
    takeCalls();
    giveUp();
    EXPECT_TRUE(called("surrender"));
    open(Hud::closePlayerDeath());
    settle();
    // "in-pvp" stays on from the step before, so the friend fight must win over PVP for the
    // challenge popup to appear.
    state().set("friend-fight", "on");
    open(Hud::showPlayerDeath());
    EXPECT_FALSE(shown("DeathPopup"));
    EXPECT_TRUE(shown("ChallengeDeathPopup"));
    open(Hud::closeChallengePlayerDeath());
    settle();
    EXPECT_FALSE(shown("ChallengeDeathPopup"));
}

TEST_F(HudPopupsTest, TheRosterHidesTheBarAndBringsItBackOnlyWhenItHadBeenShown) {
    open(Hud::showMenuBot());
    open(Hud::showAvatarSelect2(true, false));
    EXPECT_FALSE(Hud::menuBotShown());
    EXPECT_FALSE(shown("Ticker")) << "its ticker is destroyed";
    ASSERT_TRUE(tap("ARSENAL_MENU_CANCEL"));
    settle();
    EXPECT_TRUE(Hud::menuBotShown());

    // Hides the bar before the roster opens. Closing the roster must then leave it hidden, so the
    // bar's earlier state has to be remembered rather than always restored.
    open([]() -> eng::Task<> { (void)co_await Hud::hideMenuBot(); }());
    open(Hud::showAvatarSelect2());
    ASSERT_TRUE(tap("ARSENAL_MENU_CANCEL"));
    settle();
    EXPECT_FALSE(Hud::menuBotShown());
}

TEST_F(HudPopupsTest, TheFirstHeroChoiceOpensOnceUntilConfirmed) {
    open(Hud::showAvatarSelect());
    open(Hud::showAvatarSelect());
    // The second request came before the choice was confirmed, so one node is expected.
    int n = 0;
    for (auto& [id, node] : engine().nodes) n += node->tag == "AvatarSelectPopup";
    EXPECT_EQ(n, 1);
    advance(0.5);
    ASSERT_TRUE(tap("AVATAR_SELECT_CONTINUE"));
    settle();
    // Once confirmed, the choice can be opened again, so the guard against a second popup must be
    // released by the confirm.
    open(Hud::showAvatarSelect());
    EXPECT_TRUE(shown("AvatarSelectPopup"));
    // The back key never closes it.
    back();
    EXPECT_TRUE(shown("AvatarSelectPopup"));
}

TEST_F(HudPopupsTest, AFloorEndWhoseBuildWasAbandonedDoesNotBlockTheNext) {
    {
        // The building task goes before its popup is ready.
        auto abandoned = Hud::showMissionComplete();
    }
    settle();
    auto popups = [this] {
        int n = 0;
        for (auto& [id, node] : engine().nodes) n += node->tag == "MissionCompletePopup";
        return n;
    };
    // Counts relative to what is there now, so the check does not depend on whether the abandoned
    // build left a node behind.
    const int before = popups();
    open(Hud::showMissionComplete());
    EXPECT_EQ(popups(), before + 1) << "the next floor end opens its popup";
}

TEST_F(HudPopupsTest, TheArsenalTextShowsHowManyItemsAreOverWithTwoDigits) {
    state().set("text.EXCEED_ARSENAL_LIMIT", "Over by XXX!");
    // The number is size minus limit, padded to at least two digits: 101 - 100 gives "01", while
    // 220 - 100 gives "120" uncut.
    for (const auto& [size, text] : std::vector<std::pair<std::string, std::string>>{
             {"101", "Over by 01!"}, {"103", "Over by 03!"}, {"220", "Over by 120!"}}) {
        state().set("inv-size", size);
        state().set("inv-max", "100");
        // Called directly, unlike the coroutine popups, so the test settles by itself afterwards.
        Hud::showArsenalLimitPopup();
        settle();
        EXPECT_TRUE(showsText(text)) << text;
        ASSERT_TRUE(world().getObjectByTag("ExceedInventoryPopup1").alive());
        tapAt(5, 5);  // beside the frame: it closes
        settle();
        EXPECT_FALSE(world().getObjectByTag("ExceedInventoryPopup1").alive());
    }
}

TEST_F(HudPopupsTest, AnyTextIsShownAsItStandsAndTheDebugBubbleGoesAfterASecond) {
    // The percent signs must reach the screen untouched, which shows that the text is not treated
    // as a format.
    open(Hud::popup("100% sure? %s %d"));
    EXPECT_TRUE(showsText("100% sure? %s %d"));
    Hud::debugpopup("frame 12");
    frames(2);
    EXPECT_TRUE(showsText("frame 12"));
    // Goes past the bubble's one second, after which it must have removed itself without a tap.
    advance(1.5);
    EXPECT_FALSE(showsText("frame 12"));
}

}  // namespace
