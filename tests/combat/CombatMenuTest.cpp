// The combat screen driven as the native layer drives it: fights entered
// by the transition, moves by taps, exchanges by the combat feed.

#include "combat/CombatMenu.h"
#include "flow/ControllerFixture.h"
#include "native/GameArmory.h"
#include "native/GameCombat.h"
#include "native/Sys.h"
#include "ui/ProgressBar.h"

namespace {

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
        takeCalls();
        go("TRANSITION", "from_tower_to_combat");
        ASSERT_EQ(TransitionManager::currentMenu(), "Combat");
        trace();
    }
    bool enabled(const std::string& tag) {
        auto areas = world().getObjectByTag(tag).touches();
        return !areas.empty() && areas.front().enabled();
    }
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
    const std::vector<std::string> controls = {"ATTACK_BUTTON_0", "ATTACK_BUTTON_1",
                                               "ATTACK_BUTTON_2", "btn_passbutton",
                                               "btn_runbutton",   "TAVERN_BUTTON"};
};

TEST_F(CombatTest, TheControlsAreOffFromAMoveUntilTheExchangeEnds) {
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
    state().set("attack.1.skill", "7");
    fight();
    EXPECT_FALSE(enabled("ATTACK_BUTTON_1"));
    EXPECT_EQ(slotText(1), "NO_SHIELD");
    EXPECT_TRUE(enabled("ATTACK_BUTTON_0"));
}

TEST_F(CombatTest, AnAmbushWithoutAttacksPassesOnceAndAPlayersMoveCancelsTheAutomaticPass) {
    state().set("combat", "manual");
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
    go("MONSTERHITLOG", "0|COMBAT_MISS|0|0|1|no_sfx|0|0|no_data|0|0|");
    EXPECT_TRUE(called("playSfx audio/sfx/attack_miss.wav"));
    EXPECT_TRUE(showsText("30 / 40"));
    go("MONSTERHEAL", "25|0|55|");
    EXPECT_TRUE(called("monsterHeal 25"));
    EXPECT_TRUE(showsText("40 / 40")) << "a heal never shows more than the maximum";
}

TEST_F(CombatTest, FrozenLooksLastUntilTheLastFrozenBuffEnds) {
    state().set("combat", "manual");
    fight();
    state().set("player.buffs", "FROZEN_LIGHT,2,1,2,1 FROZEN_MEDIUM,3,1,2,1");
    go("REFRESH_BUFFS");
    auto freezes = [&](const char* word) {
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
    state().set("monster.buffs", "FEAR,12,3,2,1 RESOLVE,1,23,2,1");
    go("REFRESH_BUFFS");
    EXPECT_TRUE(exists("INVENTORY_ITEM_BUTTON_FEAR"));
    EXPECT_TRUE(exists("INVENTORY_ITEM_BUTTON_RESOLVE")) << "12|3 and 1|23 are two buffs";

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
    auto show = [&ended]() -> eng::Task<> {
        co_await CombatMenu::show();
        ++ended;
    };
    eng::RunIndyCoroutine(show());
    frames(5);
    eng::RunIndyCoroutine(show());
    settle();
    EXPECT_EQ(ended, 2);
    EXPECT_TRUE(exists("CombatMenu"));
}

TEST(CombatHitAnimation, OutOfRangeTypesAndStrengthsPickNoEntryPastTheTables) {
    EXPECT_EQ(CombatMenu::hitAnimation(2, 2, false), "burning_hard");
    EXPECT_EQ(CombatMenu::hitAnimation(0, 1, true), "slashing_critical");
    EXPECT_EQ(CombatMenu::hitAnimation(9, 1, false), "_medium");
    EXPECT_EQ(CombatMenu::hitAnimation(1, 7, false), "crushing_light");
    EXPECT_EQ(CombatMenu::hitAnimation(-1, -3, false), "_light");
}

}  // namespace
