// The mission road's screen changes: the covers into combat and the
// treasure room, the way back to the map, the versus card, the sounds and
// music of a fight, the PVP skill choice and the mission lists' context.

#include "flow/ControllerFixture.h"
#include "flow/controller/MissionRoad.h"
#include "flow/hud/Hud.h"
#include "native/GameMissionRoad.h"
#include "tower/FloorMap.h"

namespace {

// Shared start for the road tests, with helpers to enter the tower and to read what the engine is
// drawing. Tests that run a table call SetUp again for each row, after resetting the game state.
class MissionRoadTest : public ControllerTest {
  protected:
    void SetUp() override {
        ControllerTest::SetUp();
        state().set("tutorial", "TUT_START");  // no continue question on the way in
    }
    // Enters the tower and then empties the trace and the call list, so a test sees only what
    // happens after its arrival. It must return void, because ASSERT macros leave the function
    // with a plain return.
    void toTower() {
        go("TRANSITION", "from_start_to_tower");
        ASSERT_EQ(TransitionManager::currentMenu(), "Tower");
        trace();
        takeCalls();
    }
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (auto& [id, d] : engine().drawables) {
            if (d->kind == eng::DrawableKind::Text) out.push_back(standin::stripMarkup(d->text));
        }
        return out;
    }
    /// The names of the living animations of a file.
    std::vector<std::string> playing(const std::string& prefix) {
        // Names are sorted so that a comparison does not depend on the order in which the
        // drawables are held. Two animations with the same name give two entries.
        std::vector<std::string> out;
        for (auto& [id, d] : engine().drawables) {
            if (d->kind == eng::DrawableKind::Anim && d->anim.starts_with(prefix))
                out.push_back(d->anim);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(MissionRoadTest, IntoCombatTheMapStaysUntilTheCoverHidesIt) {
    toTower();
    // Sent without waiting and followed by two frames only, so that the checks below see the state
    // while the cover is still on its way.
    menu("TRANSITION", "from_tower_to_combat");
    frames(2);
    // The change has ended; the fight is built under the cover.
    EXPECT_EQ(TransitionManager::currentMenu(), "Combat");
    // The lock is free although the fight is not built yet: the change of screen and the work
    // under the cover end at different times.
    EXPECT_FALSE(TransitionManager::transitionLock());
    EXPECT_TRUE(exists("FloorMap"));
    EXPECT_FALSE(exists("CombatMenu"));
    EXPECT_TRUE(exists("PlayerInfo"));
    settle();
    EXPECT_TRUE(exists("CombatMenu"));
    const auto t = trace();
    // A missing entry has a negative position and would pass the comparison below as "earlier", so
    // its presence is checked first.
    ASSERT_GE(pos(t, "FloorMap.disable"), 0);
    EXPECT_LT(pos(t, "FloorMap.disable"), pos(t, "CombatMenu.show"));
    // On the way into a fight the map is disabled, not hidden.
    EXPECT_FALSE(has(t, "FloorMap.hide"));
    EXPECT_TRUE(called("playSfx audio/sfx/arena_transition_in.wav"));
    EXPECT_TRUE(called("playMusic audio/music/battle_theme 1"));
}

TEST_F(MissionRoadTest, FightSoundsAndMusicByMissionMonsterAndPVP) {
    struct Case {
        const char* name;
        bool pvp;
        const char* mission;
        const char* monster;
        const char* sfx;
        std::vector<std::string> sounds;
        const char* music;
    };
    // The rows show which rule wins. A holiday name beats the wizard's music, and PVP beats the
    // normal entry sound. Where both meet, PVP keeps its own intro while the music is the holiday
    // one. The elf adds a sound of its own before the transition; the goblin adds none.
    const Case cases[] = {
        {"plain", false, "The Crypt", "none", "", {"arena_transition_in.wav"}, "battle_theme"},
        {"wizard", false, "", "wizard", "", {"arena_transition_in.wav"}, "wizard_theme"},
        {"dragon", false, "", "dragon", "", {"arena_transition_in.wav"}, "wizard_theme"},
        {"holiday elf",
         false,
         "Happy Holidays! Tower",
         "wizard",
         "elf",
         {"enemy/elf_enter.wav", "xmas_battle_transition.wav"},
         "xmas_battle_theme"},
        {"holiday goblin",
         false,
         "Season's Beatings",
         "none",
         "goblin",
         {"xmas_battle_transition.wav"},
         "xmas_battle_theme"},
        {"pvp", true, "", "none", "", {"pvp_intro.wav"}, "pvp_battle_theme"},
        {"pvp holiday",
         true,
         "Happy Holidays!",
         "none",
         "",
         {"pvp_intro.wav"},
         "xmas_battle_theme"},
    };
    for (const Case& c : cases) {
        // Each row starts from a clean state, otherwise the PVP flag, the mission name or the
        // monster of the row before would decide the sounds.
        standin::resetGameState();
        SetUp();
        state().flow.inPVP = c.pvp;
        state().hud.pvpAvatarSkill = 4;  // no skill choice on the way in
        state().set("mission-name", c.mission);
        state().set("monster", c.monster);
        state().set("monster-sfx", c.sfx);
        toTower();
        go("TRANSITION", "from_tower_to_combat");
        std::vector<std::string> sounds;
        // The way into the fight may play other sounds; the ones for the transition, the intro and
        // the enemy are picked out, in the order played. Cutting off the common prefix leaves
        // names such as "enemy/elf_enter.wav".
        for (const auto& s : callsNamed("playSfx")) {
            const std::string prefix = "playSfx audio/sfx/";
            if (s.find("transition") != std::string::npos || s.find("intro") != std::string::npos ||
                s.find("enemy/") != std::string::npos)
                sounds.push_back(s.substr(prefix.size()));
        }
        EXPECT_EQ(sounds, c.sounds) << c.name;
        EXPECT_TRUE(called(std::string("playMusic audio/music/") + c.music + " 1")) << c.name;
        // The cover must be gone once the change has run through.
        EXPECT_EQ(exists("Transition") ? 1 : 0, 0) << c.name;
    }
}

TEST_F(MissionRoadTest, VersusCardShowsBothFightersAndTheirStarsAtTheMarkers) {
    // The opponent's text starts with the avatar and ends with the name: the 2 has to come back as
    // avatar_002 and "Sir Lance" on the card. The ranks are looked up by number, so title 0 gives
    // "Squire" and rank 3 gives "Knight".
    state().flow.inPVP = true;
    state().hud.pvpAvatarSkill = 4;
    state().set("name", "Gwen");
    state().set("player-title", "0");
    state().set("pvp-opponent", "2:3:Sir Lance");
    state().set("pvp-monster-rank", "3");
    state().set("text.PVP_RANK_0", "Squire");
    state().set("text.PVP_RANK_3", "Knight");
    toTower();
    menu("TRANSITION", "from_tower_to_combat");
    // A single frame is enough for the cover to stand with its first animation, before any star
    // has begun.
    frames(1);
    eng::GameObject cover = world().getObjectByTag("Transition");
    ASSERT_TRUE(cover.alive());
    // This points into the engine's own table, so the animation is read completely before time
    // moves on and the cover can be replaced.
    const auto* anim = engine().drawables.at(cover.drawables().front().id()).get();
    EXPECT_EQ(anim->anim, "pvp_transition_fade_out");
    const std::map<std::string, std::string> remaps = anim->remaps;
    // Each fighter is drawn on two layers, and both must get the same picture.
    EXPECT_EQ(remaps.at("player"), "gfx/avatars/avatar_001");
    EXPECT_EQ(remaps.at("player_02"), "gfx/avatars/avatar_001");
    EXPECT_EQ(remaps.at("enemy"), "gfx/avatars/avatar_002");
    EXPECT_EQ(remaps.at("enemy_02"), "gfx/avatars/avatar_002");
    // The rank titles on the "name_" layers, the names on the "rank_" layers.
    std::map<std::string, std::string> byLayer;
    // The texts are separate objects that follow a layer of the animation. Collecting them by
    // layer name lets the whole card be compared at once, so a missing or an additional text fails
    // as well.
    for (const auto& [layer, follower] : anim->followers) {
        for (eng::Drawable d : eng::GameObject(follower).drawables()) {
            if (d.kind() == eng::DrawableKind::Text)
                byLayer[layer] = eng::TextRaster(d.id()).plainText();
        }
    }
    EXPECT_EQ(byLayer, (std::map<std::string, std::string>{{"name_enemy", "Knight"},
                                                           {"name_enemy_02", "Knight"},
                                                           {"name_player", "Squire"},
                                                           {"name_player_02", "Squire"},
                                                           {"rank_enemy", "Sir Lance"},
                                                           {"rank_enemy_02", "Sir Lance"},
                                                           {"rank_player", "Gwen"},
                                                           {"rank_player_02", "Gwen"}}));
    // No star may show at the start. At 0.45 they are coming in, and 0.4 later, at 0.85, they are
    // going out.
    EXPECT_TRUE(playing("star_").empty());
    advance(0.45);
    // At least one star for rank 0.
    EXPECT_EQ(playing("star_"), (std::vector<std::string>{"star_01_in", "star_03_in"}));
    advance(0.4);
    EXPECT_EQ(playing("star_"), (std::vector<std::string>{"star_01_out", "star_03_out"}));
    settle();
    EXPECT_FALSE(exists("transitionObj"));
}

// The first ten small letters cost nothing, a longer text shrinks, and capitals shrink it by their
// share: "Gwen" has one in four, so 1 - 0.25 * 0.45 = 0.8875, and ten out of ten give 0.55.
// However long the text, the scale stops at the minimum. An empty text has no letters to take a
// share of and must give 1.
TEST_F(MissionRoadTest, VersusTextScaleStaysReadableForLongAndEmptyTexts) {
    struct Case {
        std::string text;
        double scale;
    };
    const Case cases[] = {
        {"", 1},
        {"abcdefghij", 1},
        {"ABCDEFGHIJ", 0.55},
        {"Gwen", 1 - 0.25 * 0.45},
        {std::string(20, 'a'), 0.6},
        {std::string(25, 'a'), MissionRoad::kMinVersusTextScale},
        {std::string(200, 'W'), MissionRoad::kMinVersusTextScale},
    };
    for (const Case& c : cases) {
        // The scales are computed fractions, so they are compared with a tiny tolerance and not
        // for exact equality.
        EXPECT_NEAR(MissionRoad::versusTextScale(c.text), c.scale, 1e-9) << c.text;
    }
}

TEST_F(MissionRoadTest, WayBackRecordsTheTowerAtOnceAndRebuildsAMissingMap) {
    toTower();
    go("TRANSITION", "from_tower_to_combat");
    // The fight was resumed without its map.
    world().destroyGameObject(world().getObjectByTag("FloorMap"));
    // Low health for the sleep tutorial: 10 is a tenth of the full amount, well under the
    // threshold of one half.
    state().set("hp", "10");
    state().set("constant.SLEEP_TUTORIAL_HP_THRESHOLD", "0.5");
    trace();
    takeCalls();
    // The checks that follow run before any frame: the tower is already the current menu and the
    // map is enabled, while the fight is still on the screen.
    menu("TRANSITION", "from_combat_to_tower");
    EXPECT_EQ(TransitionManager::currentMenu(), "Tower");
    EXPECT_FALSE(TransitionManager::transitionLock());
    EXPECT_TRUE(called("enableFloorMap true"));
    EXPECT_TRUE(exists("CombatMenu"));
    settle();
    EXPECT_FALSE(exists("CombatMenu"));
    EXPECT_TRUE(exists("FloorMap"));
    const auto t = trace();
    // The old screen has to go before the new map is built. Here the map is shown anew because the
    // one from before was destroyed.
    EXPECT_LT(pos(t, "CombatMenu.hide"), pos(t, "FloorMap.show"));
    // The tile's loot is collected before the death popup is closed.
    EXPECT_LT(pos(t, "FloorMap.collectLoot"), pos(t, "Hud.closePlayerDeath"));
    // The battle animation belongs to PVP and must not run on an ordinary mission.
    EXPECT_FALSE(has(t, "FloorMap.showPVPAnim"));
    EXPECT_TRUE(called("tutorialRunThis xml_bin/sleep_tut.bin"));
    EXPECT_TRUE(called("tutorialSignal BELOW_HEALTH_THRESHOLD"));
}

TEST_F(MissionRoadTest, SleepTutorialOnlyLowOnHealthWithNothingOpenOutsidePVP) {
    struct Case {
        const char* name;
        double hp;
        bool popup, complete, pvp;
        bool sleep;
    };
    // The first row is the only one that starts the tutorial. Health of 50 with a threshold of 0.5
    // is exactly at the limit and does not count as low. The other rows are well below it, and
    // each has one reason of its own to keep quiet.
    const Case cases[] = {
        {"low", 40, false, false, false, true},
        {"at the threshold", 50, false, false, false, false},
        {"map popup open", 10, true, false, false, false},
        {"mission complete", 10, false, true, false, false},
        {"pvp", 10, false, false, true, false},
    };
    for (const Case& c : cases) {
        standin::resetGameState();
        SetUp();
        state().flow.inPVP = c.pvp;
        // A chosen skill keeps the PVP row from stopping at the skill popup on the way.
        state().hud.pvpAvatarSkill = 4;
        state().set("constant.SLEEP_TUTORIAL_HP_THRESHOLD", "0.5");
        toTower();
        go("TRANSITION", "from_tower_to_combat");
        // Health, completion and the popup flag are set once the fight has been reached, so that
        // they act on the way back and cannot disturb the way in.
        state().hud.hp = c.hp;
        state().tower.forcedComplete = c.complete;
        FloorMap::setPopupShowing(c.popup);
        takeCalls();
        go("TRANSITION", "from_combat_to_tower");
        EXPECT_EQ(called("tutorialSignal BELOW_HEALTH_THRESHOLD"), c.sleep) << c.name;
    }
}

TEST_F(MissionRoadTest, PVPWayBackShowsTheBattleOnceUncovered) {
    state().flow.inPVP = true;
    state().hud.pvpAvatarSkill = 4;
    toTower();
    go("TRANSITION", "from_tower_to_combat");
    // Drops what the way in has traced, so that the battle animation found below is the one from
    // the way back.
    trace();
    go("TRANSITION", "from_combat_to_tower");
    const auto t = trace();
    ASSERT_GE(pos(t, "FloorMap.showPVPAnim"), 0);
    // The animation has to come after the death popup is closed, or it would run while the map is
    // still covered.
    EXPECT_LT(pos(t, "Hud.closePlayerDeath"), pos(t, "FloorMap.showPVPAnim"));
}

TEST_F(MissionRoadTest, FromCombatOutOfTheMissionTheMapGoesAndTheListRunsInMain) {
    struct Case {
        const char* transition;
        const char* menu;
    };
    const Case cases[] = {{"from_combat_to_menu", "Menu"},
                          {"from_combat_to_friends", "Friends"},
                          {"from_tower_to_floorSelect", "FloorSelect"}};
    for (const Case& c : cases) {
        standin::resetGameState();
        SetUp();
        toTower();
        go("TRANSITION", "from_tower_to_combat");
        trace();
        takeCalls();
        // The list is reached by a plain menu change from the fight, so this row tests that
        // leaving by GOTOMENU clears up the mission in the same way as a named transition.
        if (std::string(c.menu) == "FloorSelect") {
            go("GOTOMENU", "FloorSelect");
        } else {
            go("TRANSITION", c.transition);
        }
        EXPECT_EQ(TransitionManager::currentMenu(), c.menu);
        EXPECT_FALSE(exists("FloorMap")) << c.menu;
        // The lists run in the main context, and the loadout is put back along with it, whichever
        // way the mission is left.
        EXPECT_TRUE(called("loadContext 2")) << c.menu;
        EXPECT_TRUE(called("equipLoadout 1")) << c.menu;
    }
}

TEST_F(MissionRoadTest, PVPTowerAsksForTheHeroSkillFirst) {
    state().flow.inPVP = true;
    // -1 stands for no skill chosen yet, which is what makes the tower ask.
    state().hud.pvpAvatarSkill = -1;
    go("TRANSITION", "from_start_to_tower");
    // Resumed after a restart: the last battle's result shows first.
    const auto t = trace();
    EXPECT_LT(pos(t, "Hud.closePlayerDeath"), pos(t, "FloorMap.showPVPAnim"));
    EXPECT_LT(pos(t, "FloorMap.showPVPAnim"), pos(t, "PVPSkillPopup.new"));
    ASSERT_TRUE(exists("PVPSkillPopup"));
    // The choice: a skill's tile, its EQUIP, then Continue.
    settle();
    // The tile's tag is built from the player's first skill, so the test does not rely on a fixed
    // skill number. It needs the player to have at least one.
    ASSERT_TRUE(tap("InventorySkill_" + std::to_string(game::getPlayerAvatarSkills().front())));
    settle();
    advance(0.2);
    ASSERT_TRUE(tap("SKILL_INFO_EQUIP"));
    settle();
    ASSERT_TRUE(tap("CONTINUE_BUTTON"));
    settle();
    EXPECT_FALSE(exists("PVPSkillPopup"));

    // With a skill chosen nothing is asked.
    state().hud.pvpAvatarSkill = 2;
    // Leaves for the list and comes back, to enter the tower a second time in the same session.
    go("TRANSITION", "from_tower_to_floorSelect");
    go("TRANSITION", "from_floorSelect_to_tower");
    EXPECT_EQ(TransitionManager::currentMenu(), "Tower");
    EXPECT_FALSE(exists("PVPSkillPopup"));
    // The battle result belongs to the first entry after a restart. The trace was emptied when it
    // was read above, so an entry here would be a second showing.
    EXPECT_FALSE(has(trace(), "FloorMap.showPVPAnim"));
}

TEST_F(MissionRoadTest, FriendFightAsksForTheHeroSkillOnceTheFightShows) {
    state().set("tutorial", "TUT_END");
    go("GOTOMENU", "CharacterTower");
    state().flow.challengingFriend = true;
    state().hud.pvpAvatarSkill = -1;
    takeCalls();
    trace();
    menu("GOTOMENU", "Combat");
    // Half a second in, the fight is still being brought up and the question must not be there
    // yet.
    advance(0.5);
    EXPECT_FALSE(exists("PVPSkillPopup"));
    settle();
    EXPECT_TRUE(called("loadContext 1"));
    EXPECT_TRUE(called("playMusic audio/music/tower_ambient 1"));
    const auto t = trace();
    // The question has to wait for the fight to be shown. Both entries are in the trace, and their
    // order is what is tested.
    EXPECT_LT(pos(t, "CombatMenu.show"), pos(t, "PVPSkillPopup.new"));
    EXPECT_TRUE(exists("PVPSkillPopup"));
}

TEST_F(MissionRoadTest, TheListTypeFollowsTheTutorialAndTheNewDungeons) {
    struct Case {
        const char *target, *step;
        bool heroic, bonus;  // unlocked with the badge not yet dismissed
        int type;
        const char* bg;
        bool badges;
    };
    // Before the tutorial ends its step decides, even with a new heroic dungeon waiting. After
    // that a new dungeon decides, heroic before bonus if both are new. With nothing new the number
    // after "FloorSelect_" picks the list, and without a number it is the last one used. The
    // badges are refreshed just in the two rows where a new dungeon was picked.
    const Case cases[] = {
        {"FloorSelect", "TUT_START", true, false, game::Mission_TUTORIAL, "bg_01", false},
        {"FloorSelect_1", "TUT_PVP", true, false, game::Mission_PVP, "bg_13 darken", false},
        {"FloorSelect_1", "TUT_END", true, true, game::Mission_HEROIC, "bg_04", true},
        {"FloorSelect_1", "TUT_END", false, true, game::Mission_BONUS, "bg_06", true},
        {"FloorSelect_3", "TUT_END", false, false, game::Mission_BONUS, "bg_06", false},
        {"FloorSelect_4", "TUT_END", false, false, game::Mission_TOWER, "bg_01", false},
        {"FloorSelect", "TUT_END", false, false, game::Mission_HEROIC, "bg_04", false},
    };
    for (const Case& c : cases) {
        standin::resetGameState();
        SetUp();
        state().set("tutorial", c.step);
        state().flow.heroicUnlocked = c.heroic;
        state().flow.bonusUnlocked = c.bonus;
        state().flow.lastMissionListType = game::Mission_HEROIC;  // for plain "FloorSelect"
        go("GOTOMENU", c.target);
        // Read once into a variable, because reading empties the trace and two checks need it.
        const auto t = trace();
        const std::string why = std::string(c.target) + " " + c.step;
        EXPECT_TRUE(has(t, "FloorSelect.show " + std::to_string(c.type))) << why;
        EXPECT_TRUE(has(t, std::string("MenuBackground.showCustomBG ") + c.bg)) << why;
        EXPECT_EQ(called("sendMenuCommand UPDATE BADGES"), c.badges) << why;
    }
}

TEST_F(MissionRoadTest, TreasureRoomIsBuiltUnderItsCoverInMain) {
    toTower();
    menu("TRANSITION", "from_tower_to_treasure");
    // After two frames the change is recorded but the cover has not closed yet, so the old map
    // must still be there. The room replaces it by the time things have settled.
    frames(2);
    EXPECT_EQ(TransitionManager::currentMenu(), "Treasure");
    EXPECT_TRUE(exists("FloorMap"));
    EXPECT_TRUE(called("playSfx audio/sfx/door_steps.wav"));
    settle();
    EXPECT_FALSE(exists("FloorMap"));
    EXPECT_TRUE(exists("TreasureRoom"));
    EXPECT_TRUE(called("loadContext 2"));
    // Forgets the context switch made for the room; otherwise the check below would find that one.
    takeCalls();
    // The room already runs in MAIN: the list switches nothing.
    go("GOTOMENU", "FloorSelect");
    EXPECT_FALSE(called("loadContext 2"));
    // The treasure room is left for a list, where the bottom bar has to be up again.
    EXPECT_TRUE(Hud::menuBotShown());
}

}  // namespace
