// The pump: arrival order, the dropped back key, collapsed player updates,
// the not-queueable path, the touch-blocking zone, outside parameters.

#include "flow/ControllerFixture.h"
#include "flow/controller/MenuCommands.h"

namespace {

using TransitionManager::currentMenu;

// A new run creates the transition manager and its touch-blocking zone as objects at once, but the
// zone is off and no change holds the lock. The daily chain test depends on "Start" being the
// first screen: it runs frames until that name is gone.
TEST_F(ControllerTest, StartsOnStartWithTheZoneOffAndTheBackgroundShown) {
    EXPECT_EQ(currentMenu(), "Start");
    EXPECT_TRUE(exists("TransitionManager"));
    EXPECT_TRUE(exists("TransitionManagerDisablerZone"));
    EXPECT_FALSE(TransitionManager::zoneOn());
    EXPECT_FALSE(TransitionManager::transitionLock());
}

// One screen change keeps the handler busy while eight more commands arrive. Their effect is read
// from the trace after the change's own show step, so the test checks the order they ran in and
// not just the final screen.
TEST_F(ControllerTest, CommandsQueuedDuringAChangeRunInOrderUpdatesCollapsedBackKeyDropped) {
    at("Menu");
    menu("GOTOMENU", "Armory");
    ASSERT_TRUE(TransitionManager::processing());
    EXPECT_TRUE(TransitionManager::zoneOn());
    menu("PLAYER", "UPDATE_PLAYER");
    menu("PLAYER", "UPDATE_PLAYER");
    menu("TRANSITION", "previous_menu");
    menu("PLAYER", "UPDATE_PLAYER");
    menu("UPDATE", "BADGES");
    menu("PLAYER", "UPDATE_PLAYER");
    menu("NO_SUCH_WORD", "x");
    menu("TICKER", "hello");
    // Eight commands were sent and "previous_menu" was discarded on arrival, which leaves seven.
    // The player updates still count one by one here, so they are merged when the queue is worked
    // off, not when they are added. The running GOTOMENU is not part of the count.
    EXPECT_EQ(TransitionManager::queuedCommands(), 7u);
    settle();
    EXPECT_EQ(currentMenu(), "Armory");
    auto t = trace();
    // The assertion below stops the test before a missing entry could be used as an offset. In the
    // expected list a player update shows as updatePlayerInfo followed by updateBadges, while
    // "UPDATE" with "BADGES" gives a lone updateBadges. The unknown word leaves no entry and does
    // not hold up the ticker command behind it.
    const int change = pos(t, "ArmoryMenu.show");
    ASSERT_GE(change, 0);
    const std::vector<std::string> after(t.begin() + change + 1, t.end());
    // The three leading updates are one; the one after "UPDATE" stays.
    EXPECT_EQ(after, (std::vector<std::string>{
                         "Hud.clearTickerMessages Menu", "Hud.loadTickerMessages Armory",
                         "Hud.updatePlayerInfo", "Hud.updateBadges", "Hud.updateBadges",
                         "Hud.updatePlayerInfo", "Hud.updateBadges", "Hud.addTickerMessage"}));
    // The dropped back key never ran: on the armory it would open the exit dialog.
    EXPECT_TRUE(callsNamed("showExitDialog").empty());
    EXPECT_FALSE(TransitionManager::processing());
    EXPECT_EQ(TransitionManager::queuedCommands(), 0u);
    EXPECT_FALSE(TransitionManager::zoneOn());
}

// Counterpart to the dropped back key above: with nothing being processed, the same key leads from
// the news to the menu.
TEST_F(ControllerTest, BackKeyWhileIdleIsHandled) {
    at("News");
    back();
    EXPECT_EQ(currentMenu(), "Menu");
}

// The last argument of menu() marks a command as not queueable. During a change the skill button
// runs at once, ahead of the change, while a GOTOMENU sent the same way is discarded instead of
// waiting.
TEST_F(ControllerTest, OnlyTheSkillButtonCutsInWhenNotQueueable) {
    at("Menu");
    menu("GOTOMENU", "Armory");
    // Reading the trace also empties it, so the next comparison sees just what the two commands
    // below add.
    trace();
    menu("AVATAR_SKILL_BUTTON", "press", false);
    menu("GOTOMENU", "News", false);
    EXPECT_EQ(trace(), (std::vector<std::string>{"Hud.handleAvatarSkillButton"}));
    EXPECT_EQ(TransitionManager::queuedCommands(), 0u);
    settle();
    EXPECT_EQ(currentMenu(), "Armory");
    // The handler is idle now and the command is still ignored. What decides is the word, not
    // whether the handler happens to be busy.
    menu("GOTOMENU", "News", false);
    settle();
    EXPECT_EQ(currentMenu(), "Armory");
}

TEST_F(ControllerTest, ZoneIsOnOnlyForTheWordsThatAskForIt) {
    struct Case {
        const char* word;
        const char* param;
        bool zone;
    };
    const Case cases[] = {
        {"GOTOMENU", "News", true},
        {"TRANSITION", "from_menu_to_mail", true},
        {"LOAD", "", true},
        {"POPULATE", "MISSIONS", true},
        {"POPUP", "avatar_select_2", true},
        {"POPUP", "player_death", false},
        {"PARAM", "a=1", false},
        {"FLOORMAP", "update", false},
    };
    at("Menu");
    // The holding change must really run, and a change to the screen already shown would be
    // refused, so its target alternates. From "Menu" it goes to "Options"; after the first case
    // has ended on "News" it goes to "Menu".
    for (const auto& c : cases) {
        // Hold the handler: a change first, then the case queued behind it.
        menu("GOTOMENU", currentMenu() == "Menu" ? "Options" : "Menu");
        menu(c.word, c.param);
        // Run frames until the case's own turn has begun.
        for (int i = 0; i < 600 && TransitionManager::queuedCommands() > 0; ++i) frames();
        // The zone is expected on just as long as the command is being handled. A case that
        // finishes in the frame it starts has processing() false by now, and then the zone must be
        // off even for a word that asks for it.
        EXPECT_EQ(TransitionManager::zoneOn(), c.zone && TransitionManager::processing())
            << c.word << " " << c.param;
        settle();
        EXPECT_FALSE(TransitionManager::zoneOn()) << c.word;
    }
}

// The popup command starts at once because the handler is idle, so the one queued command is the
// GOTOMENU. Ten frames are fewer than the twenty the images take, so the screen may not have
// changed yet; after settling, both the popup and the news are there.
TEST_F(ControllerTest, APopupHoldsTheQueueWhileItsImagesLoad) {
    at("Menu");
    state().set("image-load-frames", "20");
    menu("POPUP", "The forge is cold");
    menu("GOTOMENU", "News");
    frames(10);
    EXPECT_EQ(TransitionManager::queuedCommands(), 1u);
    EXPECT_EQ(currentMenu(), "Menu");
    settle();
    EXPECT_TRUE(showsText("The forge is cold"));
    EXPECT_EQ(currentMenu(), "News");
}

// Covers malformed pairs, printf-style markers, bytes that are not valid UTF-8, empty strings, a
// text of 100000 characters and unknown names.
TEST_F(ControllerTest, OutsideParametersNeverCrashOrStallTheQueue) {
    at("Menu");
    const std::string huge(100000, 'x');
    const std::string cases[][2] = {
        {"PARAM", "=== == =a= %s%n"},
        {"PARAM", std::string("k=\xff\xfe v=1")},
        {"POPUP", ""},
        {"POPUP", "%s%s%n"},
        {"POPUP", huge},
        {"TRANSITION", "nowhere"},
        {"TRANSITION", ""},
        {"GOTOMENU", ""},
        {"GOTOMENU", "FloorSelect_zz"},
        {"BLACK_MARKET_AVATAR_REVEAL", ":::9:"},
        {"TICKER", huge},
        {"", ""},
    };
    // The cases are sent back to back without settling. The final change to "Options" is the
    // probe: it runs after the commands ahead of it in the queue, so a single one that hangs or
    // leaves the lock set would fail the checks below.
    for (const auto& c : cases) menu(c[0], c[1]);
    menu("GOTOMENU", "Options");
    settle();
    EXPECT_EQ(currentMenu(), "Options");
    EXPECT_EQ(TransitionManager::queuedCommands(), 0u);
    EXPECT_FALSE(TransitionManager::transitionLock());
}

// A text with n separators gives n + 1 pieces, and empty pieces are kept: "||" gives three and ""
// gives one. The separator may be longer than one character, as in " - ".
TEST(ControllerFormats, Split) {
    using TransitionManager::split;
    using V = std::vector<std::string>;
    EXPECT_EQ(split("CHARACTER_PVP_SHEET|42", "|"), (V{"CHARACTER_PVP_SHEET", "42"}));
    EXPECT_EQ(split("a|", "|"), (V{"a", ""}));
    EXPECT_EQ(split("abc", "|"), (V{"abc"}));
    EXPECT_EQ(split("", "|"), (V{""}));
    EXPECT_EQ(split("||", "|"), (V{"", "", ""}));
    EXPECT_EQ(split("Tower - 3 - x", " - "), (V{"Tower", "3", "x"}));
}

// A pair needs a non-empty key and a non-empty value, and a repeated key keeps its last value.
// Commas are dropped before the pairs are cut, so "a=1,b=2" becomes "a=1b=2" and is cut at its
// last "=" into "a=1b" and "2". In "a==" the last "=" would leave an empty value, so the cut moves
// one to the left and the value is "=".
TEST(ControllerFormats, ParamPairs) {
    using M = std::map<std::string, std::string, std::less<>>;
    struct Case {
        std::string text;
        M want;
    };
    const Case cases[] = {
        {"FUSE_ID=1234", {{"FUSE_ID", "1234"}}},
        {"a=1, b=2", {{"a", "1"}, {"b", "2"}}},
        {"a=1,b=2", {{"a=1b", "2"}}},
        {"k=", {}},
        {"=v", {}},
        {"a==", {{"a", "="}}},
        {"a=1 a=2", {{"a", "2"}}},
        {"anim_file=xml_bin/anim_store.bin", {{"anim_file", "xml_bin/anim_store.bin"}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        // The parser writes into the map it is given, so every case needs a new one.
        M got;
        MenuCommands::parseParamPairs(c.text, got);
        EXPECT_EQ(got, c.want) << c.text;
    }
}

// Text without a complete "id:id" pair comes back whole as the first part with no second, which is
// why "x:" keeps its colon. With several pairs the last one wins. For the sheet, a missing id and
// an empty id both give no player.
TEST(ControllerFormats, AvatarRevealAndPVPSheet) {
    using MenuCommands::parseAvatarReveal;
    using MenuCommands::pvpSheetPlayer;
    EXPECT_EQ(parseAvatarReveal("12:345"),
              (std::pair<std::string, std::optional<std::string>>{"12", "345"}));
    EXPECT_EQ(parseAvatarReveal("12"),
              (std::pair<std::string, std::optional<std::string>>{"12", std::nullopt}));
    EXPECT_EQ(parseAvatarReveal("1:2 7:8"),
              (std::pair<std::string, std::optional<std::string>>{"7", "8"}));
    EXPECT_EQ(parseAvatarReveal("x:"),
              (std::pair<std::string, std::optional<std::string>>{"x:", std::nullopt}));
    EXPECT_EQ(pvpSheetPlayer("CHARACTER_PVP_SHEET|42"), std::optional<std::string>("42"));
    EXPECT_EQ(pvpSheetPlayer("CHARACTER_PVP_SHEET|"), std::nullopt);
    EXPECT_EQ(pvpSheetPlayer("CHARACTER_PVP_SHEET"), std::nullopt);
}

// Without an id the details still open, once for each of the two commands, but no opponent is
// created. An empty id after the bar counts as no id.
TEST_F(ControllerTest, PVPSheetLoadsAPlayerOnlyForARealId) {
    at("Menu");
    go("POPUP", "CHARACTER_PVP_SHEET");
    go("POPUP", "CHARACTER_PVP_SHEET|");
    EXPECT_TRUE(callsNamed("createMonster").empty());
    EXPECT_EQ(count(trace(), "PVPOpponentDetails.new"), 2);
    go("POPUP", "CHARACTER_PVP_SHEET|77");
    EXPECT_EQ(callsNamed("createMonster"), (std::vector<std::string>{"createMonster 77"}));
}

// The params are emptied even though the menu is already shown and the change is refused. A
// TRANSITION reads them and leaves them in place, so FUSE_ID is still there after the forge has
// opened with 9.
TEST_F(ControllerTest, GotoMenuClearsParamsEvenWhenRefusedTransitionKeepsThem) {
    at("Menu");
    go("PARAM", "FUSE_ID=9");
    go("GOTOMENU", "Menu");  // refused
    EXPECT_TRUE(TransitionManager::params().empty());
    go("PARAM", "FUSE_ID=9");
    go("TRANSITION", "from_menu_to_fuse");
    EXPECT_TRUE(has(trace(), "FuseMenu.show 9"));
    EXPECT_EQ(TransitionManager::params().count("FUSE_ID"), 1u);
    // This change empties the params again, so the forge is entered next without an id.
    go("GOTOMENU", "Armory");
    go("GOTOMENU", "Fuse");
    EXPECT_TRUE(has(trace(), "FuseMenu.show"));
}

}  // namespace
