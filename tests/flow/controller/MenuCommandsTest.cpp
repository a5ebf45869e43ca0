// The command handlers: what each word calls, in which order, and the
// popups and reveals they open.

#include "flow/ControllerFixture.h"
#include "flow/controller/ControllerPopups.h"
#include "tower/FloorMap.h"

namespace {

using V = std::vector<std::string>;

/// The entries of `want` appear in `got` in this order (others may sit between).
bool inOrder(const V& got, const V& want) {
    // Index of the entry wanted next; it moves on at a match, so one entry of `got` serves one
    // entry of `want`. For got A, X, B and want A, B it goes 1, 1, 2 and the result is true. An
    // empty `want` is true for any input.
    std::size_t i = 0;
    for (const auto& g : got) {
        if (i < want.size() && g == want[i]) ++i;
    }
    return i == want.size();
}

// Runs the words one after another in the same session, so each round has to clean up what it
// opened. A row with an empty list says that the word, with that parameter, must leave no trace at
// all.
TEST_F(ControllerTest, EachWordCallsItsOperationsInOrder) {
    struct Case {
        const char* word;
        const char* param;
        V want;  // trace entries, in order
    };
    const Case cases[] = {
        {"TICKER", "Gold rush", {"Hud.addTickerMessage"}},
        {"DLC_DISKSPACE_ERROR", "Free 20 MB", {"Hud.showDiskSpacePopup"}},
        {"FRIEND_COMBAT_RESULT", "win", {"Hud.showFriendCombatResult win"}},
        {"FRIEND_COMBAT_RESULT", "lose", {"Hud.showFriendCombatResult loss"}},
        {"DEBUG_POPUP", "x", {"Hud.debugpopup"}},
        {"UPDATE", "BADGES", {"Hud.updateBadges"}},
        {"UPDATE", "OTHER", {}},
        {"PLAYER", "UPDATE_PLAYER", {"Hud.updatePlayerInfo", "Hud.updateBadges"}},
        {"PLAYER", "OTHER", {}},
        {"BOTTOM_HUD", "hide", {"Hud.hideMenuBot"}},
        {"BOTTOM_HUD", "whatever", {"Hud.showMenuBot"}},
        {"POPULATE", "MISSIONS", {"FloorSelect.populateList"}},
        {"POPULATE", "HEROES", {}},
        {"AVATAR_SKILL_BUTTON", "press", {"Hud.handleAvatarSkillButton"}},
        {"COMBAT", "UPDATE_COMBAT", {"Hud.updatePlayerInfo"}},
        {"COMBAT", "DONE_COMBAT", {"CombatMenu.finishedCombatExchange"}},
        {"COMBAT", "OTHER", {}},
        {"REFRESH_BUFFS", "", {"CombatMenu.refreshBuffs"}},
        {"COMBATLOG", "Hit", {"CombatMenu.addCombatLog"}},
        {"DO_COMBAT_MOVE", "", {"CombatMenu.doCombatMove"}},
        {"RUN_AWAY", "Fled", {"CombatMenu.runAway"}},
        {"MONSTER_PVPHIT", "1|", {"CombatMenu.monsterHit"}},
        {"MONSTERHITLOG", "1|", {"CombatMenu.monsterHitLog"}},
        {"MONSTER_PVPHEAL", "1|", {"CombatMenu.monsterHeal"}},
        {"SPECIAL_PLAYER_SKILL", "x", {"CombatMenu.specialPlayerSkill"}},
        {"SPECIAL_MONSTER_PVP_SKILL", "x", {"CombatMenu.specialMonsterSkill"}},
        {"PLAYERHIT", "1|", {"CombatMenu.playerHit", "Hud.playerHit"}},
        {"PLAYERHITLOG", "1|", {"Hud.playerHitLog"}},
        {"PLAYERHEAL", "1|", {"Hud.playerHeal"}},
        {"POPUP", "found_altar", {}},
        {"POPUP", "not_enough_disk_space", {"Hud.showDiskSpacePopup"}},
        {"POPUP", "premium_popup", {"Hud.showPremiumPopUp"}},
        {"LOAD", "", {}},
    };
    at("Menu");
    for (const auto& c : cases) {
        go(c.word, c.param);
        const V got = trace();
        // Handled apart because inOrder accepts anything when nothing is wanted; here an
        // unexpected entry has to fail, and the first one is printed.
        if (c.want.empty()) {
            EXPECT_TRUE(got.empty())
                << c.word << " " << c.param << ": " << (got.empty() ? "" : got.front());
        } else {
            EXPECT_TRUE(inOrder(got, c.want)) << c.word << " " << c.param;
        }
        // The handler must have finished by now; one that is still running would hold up the
        // commands of the next row.
        EXPECT_FALSE(TransitionManager::processing()) << c.word;
        // Set by hand so that a row which switched the back button off does not pass that on to
        // the next.
        game::enableBackButton(true);
        // Close what the case opened so the next one starts on a clear screen;
        // the death popups stay until the native layer closes them.
        go("POPUP", "close_player_death");
        go("POPUP", "close_challenge_player_death");
        while (tap("GENERIC_POPUP_CONFIRM")) settle();
        // The clean-up commands may leave entries of their own; they are dropped here, or the next
        // row would read them as its own.
        trace();
    }
}

// Kept out of the table above because its effect is looked for among the native calls and not in
// the trace.
TEST_F(ControllerTest, SyncTutorialReachesTheNativeLayer) {
    at("Menu");
    go("SYNC_TUTORIAL", "");
    EXPECT_TRUE(called("sendTutorialState"));
}

TEST_F(ControllerTest, MissionCompleteSwitchesTheMapOffOnceAndOpensByMissionKind) {
    struct Case {
        bool pvp;
        const char* shown;
    };
    const Case cases[] = {{false, "Hud.showMissionComplete"}, {true, "Hud.showMissionVerified"}};
    for (const auto& c : cases) {
        state().flow.inPVP = c.pvp;
        // The flag outlives a command. The first row leaves it set, and with it set the word does
        // nothing, so the second row would fail without this.
        FloorMap::setPopupShowing(false);
        takeCalls();
        trace();
        go("POPUP", "mission_complete");
        // Besides the popup, the map is switched off and its automatic unlocking too. Both are
        // checked for either kind of mission.
        EXPECT_TRUE(called("enableFloorMap false")) << c.shown;
        EXPECT_TRUE(called("setFloorMapAutoUnlock false")) << c.shown;
        EXPECT_TRUE(FloorMap::popupShowing());
        EXPECT_TRUE(has(trace(), c.shown));
        // The mission is over: a repeat finds the flag set and does nothing.
        takeCalls();
        go("POPUP", "mission_complete");
        EXPECT_TRUE(trace().empty()) << c.shown;
        EXPECT_FALSE(called("enableFloorMap false"));
    }
}

// The same word is sent twice under different conditions. On "Menu" without a parameter it has to
// pass "keep skill"; on "CharacterPVP" with send_avatar=1 it has to pass "send noskill".
TEST_F(ControllerTest, AvatarSelectTwoPassesTheSendParamAndTheSkillRule) {
    at("Menu");
    go("POPUP", "avatar_select_2");
    EXPECT_TRUE(has(trace(), "Hud.showAvatarSelect2 keep skill"));
    settle();
    trace();
    // A new command clears nothing: "PARAM" stays until "GOTOMENU" or "RESET_PARAMS".
    TransitionManager::detail::state().currentMenu = "CharacterPVP";
    go("PARAM", "send_avatar=");  // a key without value sets nothing
    go("PARAM", "send_avatar=1");
    // Sent without waiting, so that the zone can be seen on while the popup is still being opened.
    // After the settle it must be off again.
    menu("POPUP", "avatar_select_2");
    EXPECT_TRUE(TransitionManager::zoneOn());
    settle();
    EXPECT_TRUE(has(trace(), "Hud.showAvatarSelect2 send noskill"));
    EXPECT_FALSE(TransitionManager::zoneOn());
}

TEST_F(ControllerTest, RevealsHideTheMarketThenShowAndRestoreOnClose) {
    struct Case {
        const char* word;
        const char* param;
        const char* shown;
        // True for the chest alone: that row expects one tutorial signal, the others none.
        bool chestSignal;
    };
    const Case cases[] = {
        {"BLACK_MARKET_PACKAGE_REVEAL", "501",
         "BlackMarketReveal.show backpack 501 anim_file=f.bin anim_name=open", false},
        {"BLACK_MARKET_CHEST_REVEAL", "502",
         "BlackMarketReveal.show ornate 502 anim_file=f.bin anim_name=open", true},
        {"BLACK_MARKET_AVATAR_REVEAL", "12:345",
         "BlackMarketReveal.show avatar 12 item_id=345 anim_file=f.bin anim_name=open", false},
        {"BLACK_MARKET_AVATAR_REVEAL", "12",
         "BlackMarketReveal.show avatar 12 anim_file=f.bin anim_name=open", false},
    };
    at("BlackMarket");
    // The rows name these ids, so the items have to exist first. 345 is the item that comes with
    // hero 12 in the "12:345" row; 12 itself is a hero and is not set up here.
    for (const char* item : {"501", "502", "345"}) ASSERT_TRUE(state().set("item", item));
    for (const auto& c : cases) {
        // The bar has to be up before the reveal, so that hiding it and bringing it back are both
        // real changes.
        go("BOTTOM_HUD", "show");
        // Set anew for each row, because the parameters are cleared when a reveal closes. They
        // must come out at the end of the "show" entry.
        go("PARAM", "anim_file=f.bin anim_name=open");
        trace();
        takeCalls();
        menu(c.word, c.param);
        EXPECT_TRUE(TransitionManager::zoneOn()) << c.word;
        settle();
        V want = {"BlackMarketMenu.hide", "Hud.hideMenuBot"};
        if (c.chestSignal) want.push_back("game.tutorialSignal BLACK_MARKET_CHEST_REVEAL");
        want.push_back(c.shown);
        // Compared for equality and not with inOrder: the market and the bar go first, then the
        // chest's signal if there is one, then the reveal, and nothing else may be traced.
        EXPECT_EQ(trace(), want) << c.word << " " << c.param;
        // The tutorial hears of a chest exactly once.
        EXPECT_EQ(callsNamed("tutorialSignal").size(), c.chestSignal ? 1u : 0u) << c.word;
        EXPECT_FALSE(TransitionManager::zoneOn());
        // The reveal ends with the player's taps; its close restores the market.
        ASSERT_TRUE(tap("buttonZone_BlackMarketReveal")) << c.word;
        settle();
        // Leaving the hero's page takes one or two taps depending on the row. The limit keeps a
        // page that will not close from looping for ever.
        for (int i = 0; i < 2 && exists("AvatarDetails"); ++i) {
            ASSERT_TRUE(tap("ITEM_REVEAL_DISMISS")) << c.word;
            settle();
        }
        // The item that came with the hero (a chest stays behind its item's reveal).
        if (exists("BlackMarketReveal") && !exists("ItemDetails")) {
            ASSERT_TRUE(tap("buttonZone_BlackMarketReveal")) << c.word;
            settle();
        }
        // Only some rows end with an item page; where there is none, the reveal must already be
        // gone.
        if (exists("ItemDetails")) {
            ASSERT_TRUE(dismissItemReveal()) << c.word;
            settle();
        }
        EXPECT_FALSE(exists("BlackMarketReveal")) << c.word;
        // The market has to return before the bar, and the bar before the background. Entries from
        // the closing pages may lie between them.
        EXPECT_TRUE(
            inOrder(trace(), {"BlackMarketMenu.show", "Hud.showMenuBot", "MarketMenu.showbg"}))
            << c.word;
        EXPECT_TRUE(called("enableBackButton true"));
        // The reveal sends "RESET_PARAMS" as it closes.
        EXPECT_TRUE(TransitionManager::params().empty()) << c.word;
    }
}

// The bar and the back button belong to whatever screen is current, so they are restored; the
// market's own parts must stay away because the player has left it.
TEST_F(ControllerTest, ARevealThatClosesOnAnotherScreenRestoresThatScreen) {
    // The purchase's answer came late: the player is on the main menu by now.
    at("Menu");
    go("BOTTOM_HUD", "show");
    menu("BLACK_MARKET_PACKAGE_REVEAL", "x");  // names no item: ends at once
    settle();
    EXPECT_FALSE(exists("BlackMarketReveal"));
    // Kept in a variable because reading the trace empties it, and three checks need the same
    // entries.
    const V t = trace();
    EXPECT_FALSE(has(t, "BlackMarketMenu.show"));
    EXPECT_FALSE(has(t, "MarketMenu.showbg"));
    EXPECT_TRUE(has(t, "Hud.showMenuBot")) << "the bar as it was";
    EXPECT_TRUE(called("enableBackButton true"));
    EXPECT_FALSE(exists("BlackMarketMenu"));
}

TEST_F(ControllerTest, ACancelledNameKeyboardStoresAnEmptyNameAndGoesOn) {
    at("Menu");
    go("INPUT", "name");
    // The command ends while the keyboard is still open, so the queue is not held up by a player
    // who takes long to type.
    EXPECT_FALSE(TransitionManager::processing());
    // Sends the keyboard's result straight to the engine's receiver, as a cancelled entry with
    // empty text.
    engine().post(
        game::engineReceiver().id(),
        eng::Message(eng::MsgType::KeyboardEntryResult).set("cancelled", true).set("text", ""));
    settle();
    // The two quotation marks are part of the recorded call and enclose an empty name. The
    // tutorial must still go on from there, but no name update may be sent.
    EXPECT_TRUE(called("setPlayerName \"\""));
    EXPECT_TRUE(called("tutorialSignal TEAM_START"));
    EXPECT_TRUE(callsNamed("updateName").empty());
    go("INPUT", "other");
    // The one call counted is from the first INPUT; the word "other" must not open a second
    // keyboard.
    EXPECT_TRUE(callsNamed("showTextKeyboard").size() == 1);
}

// The rows give the default of 16, a value taken as it stands, and both ends of the range: 0 is
// raised to 1 and 1e300 is lowered to 256. The last one is far beyond an int, so it has to be
// limited before it is converted.
TEST_F(ControllerTest, TheNameKeyboardsLimitStaysInRangeWhateverTheTuningSays) {
    struct Case {
        const char* constant;  // nullptr: not set
        const char* limit;
    };
    const Case cases[] = {{nullptr, "16"}, {"12", "12"}, {"0", "1"}, {"1e300", "256"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.constant ? c.constant : "unset");
        // Without this a value from an earlier row would remain, and the unset row would depend on
        // its place in the table.
        state().constants.clear();
        if (c.constant) state().set("constant.MAX_NAME_LENGTH", c.constant);
        EXPECT_EQ(ControllerPopups::nameMaxLength(), std::stoi(c.limit));
    }
}

// The text comes from outside and must not be used as a format: "%s" has to appear as two plain
// characters. The button's label comes from the text table.
TEST_F(ControllerTest, ANoticeShowsAnyOtherTextWithOK) {
    at("Menu");
    state().set("text.OK", "Okay");
    go("POPUP", "The forge is cold %s");
    EXPECT_TRUE(showsText("The forge is cold %s"));
    EXPECT_TRUE(showsText("Okay"));
}

TEST_F(ControllerTest, HandlersThatWaitHoldTheQueue) {
    struct Case {
        const char* word;
        const char* param;
    };
    const Case cases[] = {
        // The first popup only: later ones find their images loaded.
        {"POPUP", "Plain notice"},
        {"POPUP", "CHARACTER_PVP_SHEET"},
        {"FRIEND_COMBAT_RESULT", "win"},
        {"PLAYERHITLOG", "5|0|0|0|0|"},
        {"PLAYERHEAL", "5|"},
        {"BOTTOM_HUD", "hide"},
    };
    at("Menu");
    // Slow images make the popup rows wait for something. Without a delay the first notice could
    // be done before the queue is looked at.
    state().set("image-load-frames", "5");
    for (const auto& c : cases) {
        // Puts the bar up before each row, so that the "hide" row has something to move and to
        // wait for.
        go("BOTTOM_HUD", "show");
        menu(c.word, c.param);
        // A harmless command behind the one under test. As long as the handler waits, it stays in
        // the queue and the count is 1; after the settle it has run and the count is 0.
        menu("TICKER", "behind");
        // The handler waits for what it called, however long that takes.
        EXPECT_EQ(TransitionManager::queuedCommands(), 1u) << c.word << " " << c.param;
        settle();
        EXPECT_EQ(TransitionManager::queuedCommands(), 0u);
        while (tap("GENERIC_POPUP_CONFIRM")) settle();
        // The PVP sheet is taken away directly, because tapping confirm buttons does not stand for
        // closing it and it would stay in the way of the next row.
        world().destroyGameObject(world().getObjectByTag("PVPOpponentDetails"));
    }
}

}  // namespace
