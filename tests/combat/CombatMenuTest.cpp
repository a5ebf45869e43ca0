// The combat screen driven as the native layer drives it: fights entered
// by the transition, moves by taps, exchanges by the combat feed.

#include "combat/CombatMenu.h"
#include "flow/ControllerFixture.h"
#include "native/GameArmory.h"
#include "native/GameBoot.h"
#include "native/GameCombat.h"
#include "native/Sys.h"
#include "ui/ProgressBar.h"

namespace {

// Starts in the tower with a living player; fight then takes the transition into combat. Moves go
// out through taps, and the exchange comes back as commands, which the tests with combat set to
// manual send themselves.
class CombatTest : public ControllerTest {
  protected:
    void SetUp() override {
        ControllerTest::SetUp();
        state().set("tutorial", "TUT_START");  // no continue question
        state().set("in-tower", "on");
        state().set("player.hp", "100");
        state().set("verify", "manual");
        go("TRANSITION", "from_start_to_tower");
    }
    void fight() {
        state().set("in-combat", "on");
        state().set("monster.found", "on");
        // Calls are emptied before the transition and not after it, so those made on entry can
        // still be counted, as the ambush test does with its first pass.
        takeCalls();
        go("TRANSITION", "from_tower_to_combat");
        ASSERT_EQ(TransitionManager::currentMenu(), "Combat");
        trace();
    }
    // Goes by the first touch area; an object without one counts as off.
    bool enabled(const std::string& tag) {
        auto areas = world().getObjectByTag(tag).touches();
        return !areas.empty() && areas.front().enabled();
    }
    // Counts without emptying the list, so the number is the total since the last takeCalls.
    int moves(const std::string& move) {
        int n = 0;
        for (const auto& c : state().calls) n += c.str() == "useCombatMove " + move;
        return n;
    }
    std::string slotText(int i) {
        for (auto d : world().getObjectByTag("ATTACK_BUTTON_" + std::to_string(i)).drawables())
            if (d.kind() == eng::DrawableKind::Text && d.visible())
                return eng::TextRaster(d.id()).plainText();
        return {};
    }
    std::string slotShader(int i) {
        for (auto d : world().getObjectByTag("ATTACK_BUTTON_" + std::to_string(i)).drawables())
            if (d.kind() == eng::DrawableKind::Frame && d.visible()) return d.shader().name();
        return {};
    }
    /// The first animation of `file` on the object tagged `tag`.
    eng::AEAnim anim(const std::string& tag, const std::string& file) {
        for (auto d : world().getObjectByTag(tag).drawables())
            if (d.kind() == eng::DrawableKind::Anim && eng::AEAnim(d.id()).file() == file)
                return eng::AEAnim(d.id());
        return {};
    }
    std::string texts(eng::GameObject o) {
        std::string out;
        for (auto d : o.drawables())
            if (d.kind() == eng::DrawableKind::Text) out += eng::TextRaster(d.id()).plainText();
        return out;
    }
    bool logged(const std::string& line) {
        const auto& l = engine().debugLines;
        return std::find(l.begin(), l.end(), line) != l.end();
    }
    const std::vector<std::string> controls = {"ATTACK_BUTTON_0", "ATTACK_BUTTON_1",
                                               "ATTACK_BUTTON_2", "btn_passbutton",
                                               "btn_runbutton",   "TAVERN_BUTTON"};
};

TEST_F(CombatTest, TheControlsAreOffFromAMoveUntilTheExchangeEnds) {
    // With manual combat no exchange follows the tap by itself: the test sends DO_COMBAT_MOVE, the
    // log and DONE_COMBAT one by one and can look at the controls between them.
    state().set("combat", "manual");
    fight();
    for (const auto& c : controls) EXPECT_TRUE(enabled(c)) << c;
    ASSERT_TRUE(tap("ATTACK_BUTTON_1"));
    EXPECT_EQ(moves("1"), 1);
    go("DO_COMBAT_MOVE");
    for (const auto& c : controls) EXPECT_FALSE(enabled(c)) << c << " during the exchange";
    go("COMBATLOG", "You hit.");
    for (const auto& c : controls) EXPECT_FALSE(enabled(c)) << c << " until DONE_COMBAT";
    go("COMBAT", "DONE_COMBAT");
    for (const auto& c : controls) EXPECT_TRUE(enabled(c)) << c << " after DONE_COMBAT";
}

TEST_F(CombatTest, AtRestEveryControlStandsOnThePhoneScreenAndTheTavernSits77In) {
    fight();
    settle();
    // Centred on the screen, and not cut by the bottom edge (the tavern's
    // corner button may hang over the left one).
    const double W = sys::screenWidth(), H = sys::screenHeight();
    for (const auto& c : controls) {
        auto areas = world().getObjectByTag(c).touches();
        ASSERT_FALSE(areas.empty()) << c;
        const eng::TouchArea a = areas.front();
        EXPECT_GE(a.centreX(), 0) << c;
        EXPECT_LE(a.centreX(), W) << c;
        EXPECT_GE(a.centreY() - a.height() / 2, 0) << c;
        EXPECT_LE(a.centreY() + a.height() / 2, H) << c;
    }
    EXPECT_EQ(world().getObjectByTag("TAVERN_BUTTON").touches().front().centreX(), 77);
    // The bottom HUD rests on the bottom edge, the tavern button 105 below its origin.
    const eng::GameObject hud = world().getObjectByTag("CombatMenuCombat");
    double frameHeight = 0;
    for (auto d : hud.drawables())
        if (d.kind() == eng::DrawableKind::Frame && eng::Sprite(d.id()).name() == "battle_bottom")
            frameHeight = d.height();
    EXPECT_EQ(hud.wy() + frameHeight / 2, H) << "the frame stands on the bottom edge";
    EXPECT_EQ(world().getObjectByTag("TAVERN_BUTTON").wy(), hud.wy() + 105);
}

TEST_F(CombatTest, AnUsedSlotRestsItsTurnsAndShowsThemWhileTheOthersStayUsable) {
    state().set("monster.hp", "500");
    // 12 is the slot's damage and 2 the turns it rests. The 2 shows after its own move, the next
    // move brings it to 1 and the one after that frees it; the monster's 500 points keep the fight
    // going for all three.
    state().set("attack.0", "12 2");
    fight();
    ASSERT_TRUE(tap("ATTACK_BUTTON_0"));
    settle();
    EXPECT_FALSE(enabled("ATTACK_BUTTON_0"));
    EXPECT_EQ(slotText(0), "2");
    EXPECT_EQ(slotShader(0), "gradient_silver_btn");
    EXPECT_TRUE(enabled("ATTACK_BUTTON_1"));
    EXPECT_EQ(slotShader(1), "gradient_slashing_btn");
    ASSERT_TRUE(tap("ATTACK_BUTTON_2"));
    settle();
    EXPECT_EQ(slotText(0), "1");
    ASSERT_TRUE(tap("ATTACK_BUTTON_2"));
    settle();
    EXPECT_TRUE(enabled("ATTACK_BUTTON_0")) << "rested";
    EXPECT_EQ(slotShader(0), "gradient_slashing_btn");
}

TEST_F(CombatTest, TheWornWeaponTintsTheSlotsAndTheWornShieldFreesTheShieldSkill) {
    // Damage 3 is the caustic element, which the slots take over from the worn weapon. Item 2, in
    // slot 7, is the shield that skill 7 asks for.
    state().set("item", "1 slot=6 damage=3 equipped=on");
    state().set("item", "2 slot=7 equipped=on");
    state().set("attack.1.skill", "7");
    fight();
    EXPECT_EQ(slotShader(0), "gradient_caustic_btn");
    EXPECT_TRUE(enabled("ATTACK_BUTTON_1"));
    EXPECT_NE(slotText(1), "NO_SHIELD");
    bool preloaded = false;
    for (auto d : world().getObjectByTag("CombatMenu").drawables())
        preloaded |= d.kind() == eng::DrawableKind::Sprite &&
                     eng::Sprite(d.id()).name() == game::Item(2).getFullSpriteName(true);
    EXPECT_TRUE(preloaded) << "the shield's image loads with the screen";
}

TEST_F(CombatTest, WithoutAShieldTheShieldSkillStaysLocked) {
    // Skill 7 needs a worn shield and no item is set, so this slot is locked by itself; slot 0
    // shows that the lock does not spread.
    state().set("attack.1.skill", "7");
    fight();
    EXPECT_FALSE(enabled("ATTACK_BUTTON_1"));
    EXPECT_EQ(slotText(1), "NO_SHIELD");
    EXPECT_TRUE(enabled("ATTACK_BUTTON_0"));
}

TEST_F(CombatTest, AnAmbushWithoutAttacksPassesOnceAndAPlayersMoveCancelsTheAutomaticPass) {
    state().set("combat", "manual");
    // Ambushed and unable to attack, the player has to pass, and both the ambush and the end of
    // the first exchange call for it. Move -2 is the pass.
    state().set("player.ambushed", "on");
    state().set("player.can-attack", "off");
    fight();
    EXPECT_EQ(moves("-2"), 1) << "the ambush and the first exchange end share one pass";

    // The player passes by hand during the 2 s wait: no second move.
    takeCalls();
    menu("COMBAT", "DONE_COMBAT");
    advance(0.5);
    ASSERT_TRUE(enabled("btn_passbutton")) << "pass and run take touches when attacks cannot";
    ASSERT_TRUE(tap("btn_passbutton"));
    // Runs past the 2 s, so an automatic pass still pending would have been sent by now and
    // counted.
    settle();
    EXPECT_EQ(moves("-2"), 1);
}

TEST_F(CombatTest, TheTavernConfirmLeavesEveryControlOffAndAFriendFightGoesBackToFriends) {
    state().set("combat", "manual");
    fight();
    ASSERT_TRUE(tap("TAVERN_BUTTON"));
    settle();
    ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
    settle();
    EXPECT_TRUE(called("verifyMissionData from_tower_to_menu"));
    for (const auto& c : controls) EXPECT_FALSE(enabled(c)) << c;
    // DONE_COMBAT is what turns the controls on in the first test. Here the player is already
    // leaving, so a late one must not give them back.
    go("COMBAT", "DONE_COMBAT");
    for (const auto& c : controls) EXPECT_FALSE(enabled(c)) << c << " after a late exchange end";
}

TEST_F(CombatTest, TheBackKeyInAFriendFightLeavesTheWayTheTavernButtonDoes) {
    state().set("combat", "manual");
    state().set("friend-fight", "on");
    state().hud.pvpAvatarSkill = 1;  // chosen: no skill choice opens over the fight
    fight();
    state().set("tutorial", "TUT_END");  // the back key steps back only after the tutorial
    back();
    ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
    settle();
    EXPECT_TRUE(called("verifyMissionData from_combat_to_friends"));
    EXPECT_FALSE(enabled("ATTACK_BUTTON_0"));
}

TEST_F(CombatTest, AHitLogHoldsTheCommandsBehindItUntilItsNumberFades) {
    state().set("combat", "manual");
    state().set("monster.hp", "40");
    fight();
    // The number is 10 + 5 = 15 while the monster loses 10: 40 becomes 30. menu is used and the
    // clock moved by hand, so that the log line can be seen waiting at 0.8; the trace tells
    // whether its command has started.
    menu("MONSTERHIT", "0|10|5|0|1|no_sfx|0|0|no_data|0|0|");
    menu("MONSTERHITLOG", "0|10|5|0|1|no_sfx|0|0|no_data|0|0|");
    menu("COMBATLOG", "After the hit.");
    advance(0.8);
    EXPECT_TRUE(showsText("-15")) << "the total first";
    EXPECT_FALSE(has(trace(), "CombatMenu.addCombatLog")) << "held behind the number";
    EXPECT_TRUE(showsText("30 / 40"));
    settle();
    EXPECT_TRUE(showsText("After the hit."));
    EXPECT_TRUE(called("monsterHit 10 false"));
}

TEST_F(CombatTest, TheEnemyBarFollowsTheMonstersPointsAndAMissLeavesThem) {
    state().set("combat", "manual");
    state().set("monster.hp", "40");
    fight();
    EXPECT_TRUE(showsText("40 / 40"));
    go("MONSTERHIT", "0|10|0|0|1|no_sfx|0|0|no_data|0|0|");
    go("MONSTERHITLOG", "0|10|0|0|1|no_sfx|0|0|no_data|0|0|");
    EXPECT_TRUE(showsText("30 / 40"));
    // The word in place of the damage marks a miss: it has its own sound and takes nothing off.
    go("MONSTERHITLOG", "0|COMBAT_MISS|0|0|1|no_sfx|0|0|no_data|0|0|");
    EXPECT_TRUE(called("playSfx audio/sfx/attack_miss.wav"));
    EXPECT_TRUE(showsText("30 / 40"));
    // 30 + 25 would be 55, so the bar stops at the maximum of 40 even though the full 25 is passed
    // on to monsterHeal.
    go("MONSTERHEAL", "25|0|55|");
    EXPECT_TRUE(called("monsterHeal 25"));
    EXPECT_TRUE(showsText("40 / 40")) << "a heal never shows more than the maximum";
}

TEST_F(CombatTest, FrozenLooksLastUntilTheLastFrozenBuffEnds) {
    state().set("combat", "manual");
    fight();
    // Two frozen buffs arrive together and must send one FREEZE_ON. The list is then shortened one
    // at a time, so the first removal finds another frozen buff still there.
    state().set("player.buffs", "FROZEN_LIGHT,2,1,2,1 FROZEN_MEDIUM,3,1,2,1");
    go("REFRESH_BUFFS");
    auto freezes = [&](const char* word) {
        // Reads the calls without emptying them, so these are totals for the whole fight: a second
        // FREEZE_ON or an early FREEZE_OFF would show.
        int n = 0;
        for (const auto& c : state().calls)
            n += c.str() == std::string("queueMenuCommand AVATAR_SKILL_BUTTON ") + word;
        return n;
    };
    EXPECT_EQ(freezes("FREEZE_ON"), 1);
    EXPECT_TRUE(exists("INVENTORY_ITEM_BUTTON_FROZEN_LIGHT"));
    state().set("player.buffs", "FROZEN_MEDIUM,3,1,1,1");
    go("REFRESH_BUFFS");
    EXPECT_EQ(freezes("FREEZE_OFF"), 0) << "one frozen buff is still on";
    state().set("player.buffs", "");
    go("REFRESH_BUFFS");
    EXPECT_EQ(freezes("FREEZE_OFF"), 1);
    settle();
    EXPECT_FALSE(exists("INVENTORY_ITEM_BUTTON_FROZEN_MEDIUM")) << "gone a second after leaving";
}

TEST_F(CombatTest, BuffRowsAreKeyedByIdAndIndexAndARemovedElementBuffWithoutARowChangesNoSlot) {
    state().set("combat", "manual");
    fight();
    // The second and third fields are id and index. Joined without a separator, 12 with 3 and 1
    // with 23 would both give 123, and one buff would take the other's row.
    state().set("monster.buffs", "FEAR,12,3,2,1 RESOLVE,1,23,2,1");
    go("REFRESH_BUFFS");
    EXPECT_TRUE(exists("INVENTORY_ITEM_BUTTON_FEAR"));
    EXPECT_TRUE(exists("INVENTORY_ITEM_BUTTON_RESOLVE")) << "12|3 and 1|23 are two buffs";

    // The r at the end marks the buff as removed. It never had a row, so it must neither make one
    // nor touch the slot's tint; the same entry without the r does tint it.
    state().set("player.buffs", "LEADEN,5,1,2,1,r");
    go("REFRESH_BUFFS");
    EXPECT_FALSE(exists("INVENTORY_ITEM_BUTTON_LEADEN"));
    EXPECT_EQ(slotShader(1), "gradient_slashing_btn");
    state().set("player.buffs", "LEADEN,5,1,2,1");
    go("REFRESH_BUFFS");
    EXPECT_EQ(slotShader(1), "gradient_crushing_btn");
    state().set("player.buffs", "none");
    go("REFRESH_BUFFS");
    EXPECT_EQ(slotShader(1), "gradient_slashing_btn") << "back to the weapon's element";
}

TEST_F(CombatTest, AScreenBuiltAgainWhileItSlidesInStillLetsTheFirstShowEnd) {
    // The fight's cover waits for the show; a show that never ended kept the
    // cover, and its full-screen zone, up for good.
    state().set("in-combat", "on");
    state().set("monster.found", "on");
    int ended = 0;
    // The lambda is kept in a named local because its coroutines reach the captured reference
    // through it; it has to outlive both tasks.
    auto show = [&ended]() -> eng::Task<> {
        co_await CombatMenu::show();
        ++ended;
    };
    eng::RunIndyCoroutine(show());
    // Five frames leave the first show in the middle of its slide, so the second builds the screen
    // again under it. Both must end, hence the count of 2.
    frames(5);
    eng::RunIndyCoroutine(show());
    settle();
    EXPECT_EQ(ended, 2);
    EXPECT_TRUE(exists("CombatMenu"));
}

TEST_F(CombatTest, APvpFightCountsDownToItsStalemateWithTheCounterOnScreen) {
    state().set("in-pvp", "on");
    state().set("pvp-turns", "2");
    state().set("monster.hp", "500");
    state().hud.pvpAvatarSkill = 1;
    fight();
    const eng::GameObject counter = world().getObjectByTag("CountDownObj");
    ASSERT_TRUE(counter.alive());
    // The HUD rests one frame height up from just below the screen; the
    // counter 120 below it, slid up 100.
    const double h = standin::imageSize("battle_bottom").h;
    // The object's y is the frame's centre. With a height of 200 the HUD would rest at 1136 + 100
    // - 200 = 1036, so the counter stands at 1056 when slid in and at 1156, below the edge at
    // 1136, when it is down.
    const double hudAtRest = 1136 + h / 2 - h;
    EXPECT_NEAR(counter.wy(), hudAtRest + 120 - 100, 0.5) << "slid in, on screen";
    EXPECT_EQ(texts(counter), "2");
    bool redHit = false;
    for (auto& [id, sh] : engine().shaders) redHit |= sh->name == "gradient_red_hit";
    EXPECT_TRUE(redHit) << "the fight the player walked into readies the red hit ramp";

    // The count goes from 2 to 1 with this round and runs out with the next. The stalemate is
    // logged on the round that uses up the count and not before.
    ASSERT_TRUE(tap("ATTACK_BUTTON_2"));
    settle();
    EXPECT_EQ(texts(counter), "1");
    EXPECT_FALSE(logged("CombatMenu: PVP stalemate"));
    ASSERT_TRUE(tap("ATTACK_BUTTON_2"));
    settle();
    EXPECT_EQ(anim("CountDownObj", "xml_bin/anim_avatar_attacks.bin").currentName(),
              "attack_burning");
    EXPECT_NEAR(counter.wy(), hudAtRest + 120, 0.5) << "gone down for good";
    EXPECT_TRUE(called("playSfx audio/sfx/attack_enrage.wav"));
    EXPECT_TRUE(logged("CombatMenu: PVP stalemate"));
    // The monster's 500 points leave the fight running, so a third round can end after the
    // stalemate; the counter must not come back up.
    ASSERT_TRUE(tap("ATTACK_BUTTON_2"));
    settle();
    EXPECT_NEAR(counter.wy(), hudAtRest + 120, 0.5) << "a later round end changes nothing";
}

TEST_F(CombatTest, ThePvpEnemyHudShowsTheOpponentsRankStarsRoundItsPortrait) {
    // Rank 3 shows three stars and opponent 4 picks avatar_004. Rank 0 and opponent -1 lie below
    // the first entry and are shown as 1.
    struct Case {
        const char* rank;
        const char* opponent;
        const char* stars;
        const char* portrait;
    } cases[] = {
        {"3", "4:3:Rook", "stars_3", "sprite_avatar_sm.xml:avatar_004"},
        {"0", "-1:0:Pawn", "stars_1", "sprite_avatar_sm.xml:avatar_001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars);
        // The fixture is set up and torn down inside the loop as well, so that a case enters its
        // own fight and does not go on from the one before.
        SetUp();
        state().set("in-pvp", "on");
        state().set("pvp-monster-rank", c.rank);
        state().set("pvp-opponent", c.opponent);
        state().hud.pvpAvatarSkill = 1;
        fight();
        eng::AEAnim stars = anim("CombatMenuEnemy", "xml_bin/anim_pvp_hud_overlay.bin");
        ASSERT_TRUE(stars.alive());
        EXPECT_EQ(stars.currentName(), c.stars);
        EXPECT_EQ(stars.layer(), "TopHud");
        EXPECT_EQ(engine().drawables.at(stars.id())->remaps["icon"], c.portrait);
        TearDown();
    }
}

TEST_F(CombatTest, TheHudRestsAndSlidesByTheHeightOfItsFrame) {
    // Puts the image's size back however the test ends, an ASSERT that returns early included, so
    // that later tests do not measure the frame by the size set here.
    struct Restore {
        standin::ImageSize size = standin::imageSize("battle_bottom");
        ~Restore() { standin::overrideImageSize("battle_bottom", size.w, size.h); }
    } restore;
    for (double h : {180.0, 240.0}) {
        SCOPED_TRACE(h);
        SetUp();
        // Set before the fight, since the HUD takes its place from the frame's height. A height of
        // 180 rests at 1136 + 90 - 180 = 1046 and slides out to 1226; 240 gives 1016 and 1256.
        standin::overrideImageSize("battle_bottom", 640, h);
        fight();
        const eng::GameObject hud = world().getObjectByTag("CombatMenuCombat");
        EXPECT_NEAR(hud.wy(), 1136 + h / 2 - h, 0.5) << "the frame's bottom on the screen's";
        go("TRANSITION", "from_combat_to_tower");
        EXPECT_NEAR(hud.alive() ? hud.wy() : 1136 + h / 2, 1136 + h / 2, 0.5);
        TearDown();
    }
}

TEST_F(CombatTest, TheSlotsAreTitledByTheirSkillsShowAtOnceAndTheirNumbersCount) {
    state().set("monster.hp", "500");
    // Block 3 is added to the damage of 12 in the number shown, -15, but the monster is hit for
    // 12.
    state().set("attack.0.block", "3");
    fight();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(world().getObjectByTag("ATTACK_BUTTON_" + std::to_string(i)).fadesInGfx());
    auto area = world().getObjectByTag("ATTACK_BUTTON_0").touches().front();
    // A hold of 0.7 brings up the tooltip, and letting go still makes the move.
    engine().applyTouch(eng::TouchEvent::Down, area.centreX(), area.centreY());
    engine().drain();
    advance(0.7);
    EXPECT_TRUE(showsText("Cleave")) << "the slot's skill names its tooltip";
    EXPECT_TRUE(showsText("SHORT_DAMAGE - 12\nSHORT_HIT - 90%\nSHORT_BLOCK - 3"));
    engine().applyTouch(eng::TouchEvent::Up, area.centreX(), area.centreY());
    engine().drain();
    advance(0.3);
    EXPECT_TRUE(called("useCombatMove 0"));
    EXPECT_TRUE(showsText("-15")) << "damage and block first";
    settle();
    EXPECT_TRUE(called("monsterHit 12 false"));
}

TEST_F(CombatTest, TheFeedsPausesHoldTheCommandsBehindThem) {
    // hold is the time the command keeps the next one waiting. RUN_AWAY stands last because it
    // leaves the fight the other cases need.
    struct Case {
        const char* word;
        const char* param;
        double hold;
    } cases[] = {
        {"SPECIAL_MONSTER_SKILL", "RECKLESSNESS", 1},
        {"SPECIAL_PLAYER_SKILL", "RECKLESSNESS", 1},
        {"SPECIAL_MONSTER_SKILL", "HEAL", 0},
        {"RUN_AWAY", "You flee.", 1},
    };
    state().set("combat", "manual");
    fight();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " " + c.param);
        trace();
        takeCalls();
        menu(c.word, c.param);
        menu("COMBATLOG", "Next.");
        // Looks 0.1 before the hold ends, at 0.9, and again 0.3 later, at 1.2, when it is over.
        // Without a hold the log line must be there after 0.1.
        advance(c.hold == 0 ? 0.1 : c.hold - 0.1);
        // Kept in a variable because trace hands over its entries: what the first look took cannot
        // be found by the second.
        const bool early = has(trace(), "CombatMenu.addCombatLog");
        EXPECT_EQ(early, c.hold == 0);
        advance(0.3);
        EXPECT_TRUE(early || has(trace(), "CombatMenu.addCombatLog"));
        settle();
    }
    EXPECT_TRUE(called("monsterRun")) << "the way out after the run away's wait";
}

TEST_F(CombatTest, ARecklessMonsterCriesItsDeathCryOutsidePvp) {
    struct Case {
        const char* pvp;
        const char* sound;
    } cases[] = {
        {"off", "playSfx audio/sfx/enemy/troll_death.wav"},
        {"on", "playSfx audio/sfx/recklessness.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pvp);
        SetUp();
        state().set("combat", "manual");
        state().set("in-pvp", c.pvp);
        state().set("monster-sfx", "troll");
        state().hud.pvpAvatarSkill = 1;
        fight();
        go("SPECIAL_MONSTER_SKILL", "RECKLESSNESS");
        EXPECT_TRUE(called(c.sound));
        EXPECT_EQ(anim("monsterSpecialSkillAnimObj", "xml_bin/anim_battle.bin").currentName(),
                  "enemy_reckless");
        TearDown();
    }
}

TEST_F(CombatTest, ADamageOverTimeTickOnTheMonsterTakesItsOwnLookAndSound) {
    // Type 3 is listed twice: from a buff it is the poison tick, otherwise a plain caustic hit.
    // The tenth field of the hit is what tells them apart.
    struct Case {
        int type;
        int fromBuff;
        const char* anim;
        const char* sound;
    } cases[] = {
        {0, 1, "hit_bleeding_enemy", "attack_bleeding.wav"},
        {1, 1, "hit_suffocating_enemy", "attack_suffocate.wav"},
        {2, 1, "hit_engulf_enemy", "attack_engulfed.wav"},
        {3, 1, "hit_poison_enemy", "attack_poison.wav"},
        {4, 1, "hit_judged_enemy", "attack_judged.wav"},
        {5, 1, "hit_damned_enemy", "attack_damned.wav"},
        {3, 0, "caustic_medium", "attack_01.wav"},
    };
    state().set("combat", "manual");
    state().set("monster.hp", "500");
    fight();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anim);
        takeCalls();
        go("MONSTERHIT", std::to_string(c.type) + "|4|0|0|1|no_sfx|0|0|no_data|" +
                             std::to_string(c.fromBuff) + "|0|");
        EXPECT_EQ(anim("CombatMenuHitEnemy", "xml_bin/anim_battle.bin").currentName(), c.anim);
        EXPECT_TRUE(called(std::string("playSfx audio/sfx/") + c.sound));
        EXPECT_EQ(called("playSfx audio/sfx/attack_01.wav"), c.fromBuff == 0)
            << "a tick has no impact sounds";
    }
}

TEST_F(CombatTest, ACriticalHitsNumberStands50PxLower) {
    state().set("combat", "manual");
    state().set("monster.hp", "500");
    fight();
    for (int critical : {0, 1}) {
        SCOPED_TRACE(critical);
        menu("MONSTERHITLOG", "0|10|0|" + std::to_string(critical) + "|1|no_sfx|0|0|no_data|0|0|");
        frames(2);
        const eng::GameObject number = world().getObjectByTag("DamageText");
        ASSERT_TRUE(number.alive());
        EXPECT_NEAR(number.wy(), game::getMonsterTextY() + 50 * critical, 0.5);
        settle();
    }
}

TEST_F(CombatTest, APlayerDamageOverTimeSkillSuppressesTheNextHitEffectOnly) {
    struct Case {
        const char* word;
        bool suppresses;
    } cases[] = {{"POISON", true}, {"BLEED", true},  {"ENGULFED", true}, {"SUFFOCATE", true},
                 {"JUDGED", true}, {"DAMNED", true}, {"ENRAGE", false}};
    state().set("combat", "manual");
    fight();
    // Gives the animation the player's HUD is left with after the hit. A suppressed effect
    // therefore shows as the name of the hit before it, which is why hit(0) is played first: its
    // hit_slashing is the answer expected when hit(2) is held back.
    auto hit = [&](int type) {
        go("PLAYERHIT", std::to_string(type) + "|1|0|0|1|no_sfx|0|0|no_data|0|0|");
        return anim("CombatMenuPlayer", "xml_bin/anim_hit.bin").currentName();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(hit(0), "hit_slashing");
        go("SPECIAL_PLAYER_SKILL", c.word);
        EXPECT_EQ(hit(2), c.suppresses ? "hit_slashing" : "hit_burning");
        EXPECT_EQ(hit(3), "hit_caustic") << "the hit after shows its effect again";
    }
}

TEST_F(CombatTest, ThePassPulsesWhileNoSlotCanBeUsedAndNeverTwice) {
    state().set("combat", "manual");
    fight();
    auto pulses = [&] { return objectsTagged("PassButtonSkipAnimObj"); };
    EXPECT_EQ(pulses(), 0);
    // The cooldowns are set directly in the state, so enableButtons has to be called for the menu
    // to notice. The second call must find the pulse running and add no other.
    for (auto& slot : state().combat.slots) slot.cooldown = 1;
    CombatMenu::enableButtons();
    CombatMenu::enableButtons();
    EXPECT_EQ(pulses(), 1);
    EXPECT_EQ(anim("PassButtonSkipAnimObj", "xml_bin/anim_battle_elements.bin").currentName(),
              "btn_skip_pulse");
    state().combat.slots[1].cooldown = 0;
    CombatMenu::enableButtons();
    EXPECT_EQ(pulses(), 0) << "a slot usable again stops it";
    state().set("player.buffs", "BLINDING_RAYS,9,1,2,1");
    CombatMenu::enableButtons();
    EXPECT_EQ(pulses(), 1) << "blinded";
    ASSERT_TRUE(tap("btn_passbutton"));
    EXPECT_EQ(pulses(), 0) << "a pass stops it";
}

TEST_F(CombatTest, TheLogLineIsInTheDialogFontAndTheMonsterTapRefreshesNoBuff) {
    state().set("combat", "manual");
    fight();
    go("COMBATLOG", "You hit.");
    const eng::GameObject line = world().getObjectByTag("addCombatLogText");
    ASSERT_TRUE(line.alive());
    ASSERT_FALSE(line.drawables().empty());
    EXPECT_EQ(eng::TextRaster(line.drawables().front().id()).font(), game::getDialogFont());
    // The list changes with no refresh sent. The tap shows the old line and leaves the buff
    // unseen; an empty COMBATLOG is what makes the menu read the list.
    state().set("player.buffs", "FEAR,12,3,2,1");
    ASSERT_TRUE(tap("buttonZone_CombatMenuCombat"));
    settle();
    EXPECT_TRUE(showsText("You hit.")) << "the tap shows the last line again";
    EXPECT_FALSE(exists("INVENTORY_ITEM_BUTTON_FEAR")) << "and refreshes no buff";
    go("COMBATLOG", "");
    EXPECT_TRUE(exists("INVENTORY_ITEM_BUTTON_FEAR")) << "an empty log line does";
}

TEST_F(CombatTest, TheElementOfTheBuffThatArrivedLastHolds) {
    state().set("combat", "manual");
    fight();
    state().set("player.buffs", "SHARPEN,5,1,3,1");
    go("REFRESH_BUFFS");
    EXPECT_EQ(slotShader(0), "gradient_slashing_btn");
    // LEADEN stands first in the list but was not there at the refresh before, so it wins over the
    // older SHARPEN. The order in the list does not decide, and the repeated refresh, which brings
    // no newcomer, keeps the element.
    state().set("player.buffs", "LEADEN,6,1,3,1 SHARPEN,5,1,2,1");
    go("REFRESH_BUFFS");
    EXPECT_EQ(slotShader(0), "gradient_crushing_btn") << "the newcomer, listed first";
    go("REFRESH_BUFFS");
    EXPECT_EQ(slotShader(0), "gradient_crushing_btn");
}

TEST_F(CombatTest, AReviveAtTheGamesStartShowsTheLastLogLineOnTheRebuiltScreen) {
    state().set("combat", "manual");
    fight();
    go("COMBATLOG", "The Ogre hits you.");
    // Leaving takes the log text away with the screen, so what shows after the revive must come
    // from a line remembered outside it.
    go("TRANSITION", "from_combat_to_tower");
    ASSERT_FALSE(exists("addCombatLogText"));
    state().set("diamonds", "1");
    state().set("player.hp", "0");
    go("POPUP", "start_to_player_death");
    ASSERT_TRUE(tap("DeathPopupRevive"));
    settle();
    ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
    settle();
    EXPECT_EQ(TransitionManager::currentMenu(), "Combat");
    EXPECT_TRUE(exists("addCombatLogText"));
    EXPECT_TRUE(showsText("The Ogre hits you."));
}

TEST(CombatHitAnimation, OutOfRangeTypesAndStrengthsPickNoEntryPastTheTables) {
    // Type picks the first half and strength the second, counted from 0: 2 and 2 give
    // burning_hard. A critical hit takes the place of the strength. A type outside the table gives
    // an empty first half, and a strength outside it falls back to light.
    EXPECT_EQ(CombatMenu::hitAnimation(2, 2, false), "burning_hard");
    EXPECT_EQ(CombatMenu::hitAnimation(0, 1, true), "slashing_critical");
    EXPECT_EQ(CombatMenu::hitAnimation(9, 1, false), "_medium");
    EXPECT_EQ(CombatMenu::hitAnimation(1, 7, false), "crushing_light");
    EXPECT_EQ(CombatMenu::hitAnimation(-1, -3, false), "_light");
}

}  // namespace
