// The player panel in a mission: the hero-skill button's cooldown, lock and
// ready looks, its move and hold tooltip; the stash drawer; the hits and
// heals on the player, which hold the command queue until they have played.

#include "armory/InventoryMenu.h"
#include "flow/ControllerFixture.h"
#include "flow/hud/Hud.h"
#include "flow/hud/PlayerInfo.h"
#include "native/GameHud.h"
#include "native/GameMissionRoad.h"
#include "ui/Button.h"
#include "ui/PopupHelper.h"
#include "ui/ProgressBar.h"
#include "ui/ToolTip.h"

namespace {

// Builds the player panel as it stands in a tower mission and checks its three working parts: the
// hero-skill button, the stash drawer, and the hits and heals that play on it. The tests change
// the native state first and then tell the panel to read it, by a word such as "UPDATE" or a
// direct call, because a changed state alone does not redraw it. Touches are split into press()
// and release(), so a hold can be timed with advance(). Much of the checking is about order and
// time, so how far the clock has run before each check matters.
class PanelTest : public StandinTest {
  protected:
    // These flags put the panel on the tower map, with the tutorial at its end; tests of combat or
    // PVP set their own keys before build(), since the panel takes its first look from the state
    // it is built in.
    void SetUp() override {
        StandinTest::SetUp();
        state().set("tutorial", "TUT_END");
        state().set("in-tower", "on");
        state().set("in-mission", "on");
    }
    // Waits for the creation task to finish, as it writes through a reference to a local, then
    // drops the calls made while building, so a test sees just the ones it causes.
    std::shared_ptr<PlayerInfo> build() {
        eng::GameObject holder = world().createGameObject();
        holder.setPos(sys::screenWidth() / 2, 0);
        std::shared_ptr<PlayerInfo> out;
        eng::RunIndyCoroutine([](eng::GameObject h, std::shared_ptr<PlayerInfo>& o) -> eng::Task<> {
            o = co_await PlayerInfo::New(h, {});
        }(holder, out));
        settle();
        advance(0.5);  // past the buttons' guard against taps right after they are made
        takeCalls();
        return out;
    }
    // Returns the matching calls in the order they were made and does not clear the record;
    // takeCalls() does that.
    std::vector<std::string> callsStarting(const std::string& prefix) {
        std::vector<std::string> out;
        for (const auto& c : state().calls) {
            if (c.str().starts_with(prefix)) out.push_back(c.str());
        }
        return out;
    }
    // Leaves the finger down. Without a matching release() the button stays held, which is what
    // opens the tooltip.
    void press(const Button& b) {
        engine().applyTouch(eng::TouchEvent::Down, b.touch.centreX(), b.touch.centreY());
        engine().drain();
    }
    void release(const Button& b) {
        engine().applyTouch(eng::TouchEvent::Up, b.touch.centreX(), b.touch.centreY());
        engine().drain();
    }
    // Matches the start of the tag, so bubbles are counted whatever follows "ToolTipPopup" in it.
    int bubbles() {
        int n = 0;
        for (auto& [id, node] : engine().nodes) n += node->tag.starts_with("ToolTipPopup");
        return n;
    }
};

TEST_F(PanelTest, SkillButtonGoesFromOffThroughCooldownToReadyAndBack) {
    state().set("avatar-cooldown", "2");
    auto p = build();
    auto& sb = *p->avatarSkillButton;
    EXPECT_EQ(world().getObjectByTag("AVATAR_ABILITY_BUTTON"), sb.button->gameobject);
    // Off from the build: locked, cover shown, no number.
    EXPECT_TRUE(sb.locked);
    // A locked button counts as in cooldown whatever the native number says.
    EXPECT_TRUE(sb.inCooldown);
    EXPECT_TRUE(sb.cooldownCover.visible());
    EXPECT_EQ(sb.cooldownText.text(), "");

    // Unlocking reads the native cooldown: 2 turns are left, so the cover stays and the number
    // appears.
    p->enableSkillButton();
    EXPECT_FALSE(sb.locked);
    EXPECT_TRUE(sb.inCooldown);
    EXPECT_EQ(sb.cooldownText.text(), "2");
    EXPECT_FALSE(sb.readyObj.alive());

    // In combat with the cooldown over: ready, looping, with its sound and the tutorial.
    state().set("in-combat", "on");
    state().set("avatar-cooldown", "0");
    // The state was changed above, but the button learns of it only through this word.
    p->handleAvatarSkillButton("UPDATE");
    EXPECT_FALSE(sb.inCooldown);
    EXPECT_FALSE(sb.cooldownCover.visible());
    ASSERT_TRUE(sb.readyAnim.alive());
    EXPECT_EQ(sb.readyAnim.currentName(), "overlay_" + sb.damageTypeString);
    EXPECT_TRUE(called("playSfx audio/sfx/avatar/avatar_abillity_ready.wav"));
    EXPECT_TRUE(called("tutorialSignal AVATAR_ABILITY_READY"));

    // Locked: the ready look fades out; unlocked: back in.
    takeCalls();
    p->handleAvatarSkillButton("DISABLE");
    EXPECT_TRUE(sb.inCooldown);
    settle();
    // Locking this way fades the ready look but keeps the object, so unlocking can fade the same
    // one back in; disableSkillButton(true) at the end removes it.
    EXPECT_DOUBLE_EQ(sb.readyObj.alpha(), 0);
    p->handleAvatarSkillButton("ENABLE");
    settle();
    EXPECT_DOUBLE_EQ(sb.readyObj.alpha(), 1);
    // A second "ENABLE", and a word outside the table, change nothing.
    takeCalls();
    p->handleAvatarSkillButton("ENABLE");
    p->handleAvatarSkillButton("EXPLODE");
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_FALSE(sb.locked);

    // With the cooldown hidden the number stays blank whatever the cooldown.
    state().set("avatar-cooldown", "3");
    p->disableSkillButton(true);
    EXPECT_EQ(sb.cooldownText.text(), "");
    EXPECT_FALSE(sb.readyObj.alive());
}

TEST_F(PanelTest, PVPWithoutAHeroSkillShowsNoCooldown) {
    state().set("in-pvp", "on");
    state().set("pvp-avatar-skill", "-1");
    // The cooldown of 2 must be ignored: with -1 as the PVP skill there is nothing to wait for,
    // and the icon is fully transparent.
    state().set("avatar-cooldown", "2");
    auto p = build();
    auto& sb = *p->avatarSkillButton;
    p->enableSkillButton();
    EXPECT_FALSE(sb.inCooldown);
    EXPECT_FALSE(sb.cooldownCover.visible());
    EXPECT_EQ(sb.cooldownText.text(), "");
    EXPECT_DOUBLE_EQ(sb.icon.colour().a, 0);
}

TEST_F(PanelTest, ATapWhenReadySendsTheCombatMoveFirstAndTheSkillLater) {
    state().set("in-combat", "on");
    auto p = build();
    p->enableSkillButton();
    auto& sb = *p->avatarSkillButton;
    ASSERT_FALSE(sb.inCooldown);
    takeCalls();
    press(*sb.button);
    release(*sb.button);
    // The command goes out at once, while the skill itself is used only later, within the next
    // second, after the attack has begun to show.
    EXPECT_TRUE(called("sendMenuCommand DO_COMBAT_MOVE \"\""));
    EXPECT_TRUE(called("playSfx audio/sfx/avatar/avatar_attack.wav"));
    EXPECT_FALSE(called("useCombatMove 3"));
    EXPECT_FALSE(sb.readyObj.alive());
    EXPECT_EQ(sb.explosionAnim.currentName(), "attack_" + sb.damageTypeString);
    advance(1);
    EXPECT_TRUE(called("useCombatMove 3"));
    EXPECT_TRUE(sb.inCooldown);

    // In cooldown, or outside combat, a tap makes no move.
    for (const bool combat : {true, false}) {
        state().flow.inCombat = combat;
        // Gets past the button's guard between taps, so a tap that does nothing was refused for
        // the reason under test.
        advance(0.3);
        takeCalls();
        press(*sb.button);
        release(*sb.button);
        advance(1);
        EXPECT_TRUE(callsStarting("sendMenuCommand DO_COMBAT_MOVE").empty()) << combat;
        EXPECT_FALSE(called("useCombatMove 3")) << combat;
        // Both assignments and call belong to the if, joined by the comma. They end the cooldown
        // while still in combat, so the next pass starts with a ready button.
        if (combat) state().road.avatarCooldown = 0, p->handleAvatarSkillButton("UPDATE");
    }
}

TEST_F(PanelTest, LoopSoundFromTheSecondMarkerAndNotInCooldown) {
    state().set("in-combat", "on");
    auto p = build();
    p->enableSkillButton();
    advance(0.6);  // the first marker: no loop sound yet
    EXPECT_TRUE(callsStarting("playSfx audio/sfx/avatar/avatar_abillity_loop").empty());
    // 1.6 s after the button became ready the second marker has passed, and exactly one loop sound
    // has been asked for.
    advance(1);
    EXPECT_EQ(callsStarting("playSfx audio/sfx/avatar/avatar_abillity_loop").size(), 1u);
}

TEST_F(PanelTest, ReadyWhileANoticeIsOpenStartsTheTutorialOnlyAfterAPopupClosed) {
    state().set("in-combat", "on");
    auto p = build();
    eng::GameObject notice = world().createGameObject();
    // An open object with this tag is what makes the ready signal wait.
    notice.setTag("GenericPopup1");
    p->enableSkillButton();
    EXPECT_FALSE(called("tutorialSignal AVATAR_ABILITY_READY"));
    // The notice object is not destroyed here: the message alone releases the tutorial, which is
    // first loaded and then signalled.
    game::receiver().Send(eng::Message(eng::MsgType::PopupClose));
    engine().drain();
    EXPECT_TRUE(called("tutorialRunThis xml_bin/avatar_ability_tut.bin"));
    EXPECT_TRUE(called("tutorialSignal AVATAR_ABILITY_READY"));
}

TEST_F(PanelTest, FrozenAndParalyzedLooksPlayTheirOffOnce) {
    auto p = build();
    auto& sb = *p->avatarSkillButton;
    // An "off" look may play only after its "on"; otherwise the status animation must stay without
    // a name.
    p->handleAvatarSkillButton("FREEZE_OFF");  // nothing shown: nothing to turn off
    EXPECT_EQ(sb.status.currentName(), "");
    p->handleAvatarSkillButton("FREEZE_ON");
    EXPECT_TRUE(sb.frozen);
    EXPECT_EQ(sb.status.currentName(), "freeze_avatar_on");
    p->handleAvatarSkillButton("FREEZE_OFF");
    EXPECT_FALSE(sb.frozen);
    EXPECT_EQ(sb.status.currentName(), "freeze_avatar_off");
    p->handleAvatarSkillButton("PARALYZE_ON");
    EXPECT_TRUE(sb.paralyzed);
    EXPECT_EQ(sb.status.currentName(), "paralyze_avatar_on");
    p->handleAvatarSkillButton("PARALYZE_OFF");
    EXPECT_EQ(sb.status.currentName(), "paralyze_avatar_off");
}

TEST_F(PanelTest, HoldTooltipOpensAfterHalfASecondAndItsTimerClosesOnlyItsOwnBubble) {
    state().hud.skills[7] = {7, "Fire Storm", "Burns everything.", "skill_7"};
    // The tooltip takes its title and text from the skill with this id, so the entry in skills has
    // to exist.
    state().hud.avatarSkill = 7;
    auto p = build();
    auto& sb = *p->avatarSkillButton;
    press(*sb.button);
    // 0.4 s is still short of the half second; the next 0.2 s brings the hold to 0.6 s and the
    // bubble appears.
    advance(0.4);
    EXPECT_EQ(bubbles(), 0);
    advance(0.2);
    ASSERT_EQ(bubbles(), 1);
    EXPECT_TRUE(showsText("Burns everything."));
    EXPECT_TRUE(showsText("Fire Storm"));
    // Still held, it closes 2 s later.
    advance(2.8);
    EXPECT_EQ(bubbles(), 0);
    release(*sb.button);
    advance(0.3);

    // A bubble released early, then a newer one: the first one's timer
    // leaves the newer one alone.
    press(*sb.button);
    advance(0.6);
    ASSERT_TRUE(sb.toolTip);
    // Ends the first hold early, but the timer of its bubble keeps running and comes due during
    // the next one.
    release(*sb.button);
    advance(0.3);
    press(*sb.button);
    advance(0.6);
    ASSERT_TRUE(sb.toolTip);
    // Counted from the first press, the first bubble opened at 0.5 s and its timer is due at 2.5
    // s. The second press came at 0.9 s, so this bubble opened at 1.4 s and is due at 3.4 s. The
    // clock stands at 1.5 s: the next check is at 3.1 s, between the two, and the last at 4.1 s,
    // after both.
    const auto newer = sb.toolTip;
    advance(1.6);  // past the first bubble's timer
    EXPECT_EQ(sb.toolTip, newer);
    EXPECT_TRUE(newer->gameobject.alive());
    advance(1);
    EXPECT_FALSE(newer->gameobject.alive());
    release(*sb.button);

    // A panel taken down while its bubble shows takes the bubble with it.
    advance(0.3);
    press(*sb.button);
    advance(0.6);
    ASSERT_EQ(bubbles(), 1);
    // The finger is still down, so neither a release nor the timer closes this bubble; the panel's
    // end must do it.
    world().destroyGameObject(p->gameobject);
    settle();
    EXPECT_EQ(bubbles(), 0);
}

TEST_F(PanelTest, WithoutASkillButtonItsCallsDoNothing) {
    eng::GameObject holder = world().createGameObject();
    std::shared_ptr<PlayerInfo> p;
    PlayerInfo::Params params;
    // This panel is built without a skill button, so avatarSkillButton stays null and each of the
    // five calls below has to cope with that.
    params.loadout = true;
    params.hideSkillButton = true;
    eng::RunIndyCoroutine([](eng::GameObject h, PlayerInfo::Params pr,
                             std::shared_ptr<PlayerInfo>& o) -> eng::Task<> {
        o = co_await PlayerInfo::New(h, pr);
    }(holder, params, p));
    settle();
    ASSERT_TRUE(p);
    p->enableSkillButton();
    p->disableSkillButton(false);
    p->updateSkillButton();
    p->updateSkillButtonCD();
    p->handleAvatarSkillButton("UPDATE");
    EXPECT_FALSE(p->avatarSkillButton);
    EXPECT_FALSE(p->drawer) << "a loadout header has no stash";
}

// ------------------------------------------------------------------ stash

TEST_F(PanelTest, StashOpensOverTheMapAndTheBackKeyClosesItOnce) {
    state().set("floor-map", "on");
    auto p = build();
    ASSERT_TRUE(p->drawer);
    auto& d = *p->drawer;
    // Taken before the press, so that opening and closing can be measured from the same height.
    const double rest = d.gameobject.y();
    ASSERT_TRUE(tap("INVENTORY_BUTTON"));
    settle();
    ASSERT_TRUE(d.stash);
    EXPECT_TRUE(world().getObjectByTag("InventoryMenu").alive());
    EXPECT_TRUE(called("setFloorMapAutoUnlock false"));
    EXPECT_TRUE(called("enableFloorMap false"));
    EXPECT_TRUE(called("tutorialSignal INVENTORY_OPEN"));
    EXPECT_EQ(d.button->upSprite.name(), "btn_inventory_close");
    EXPECT_DOUBLE_EQ(d.gameobject.y(), rest + d.travel);
    // Opened, its lower edge stands 25 px above the screen's bottom.
    EXPECT_NEAR(d.gameobject.wy() + d.background.height() / 2, sys::screenHeight() - 25, 1e-6);
    // The open stash is registered as a popup; this entry is how the back key finds it.
    ASSERT_EQ(gPopups.size(), 1u);
    takeCalls();

    // The back key, and again during the slide: one close.
    auto backKey = [] {
        eng::RunIndyCoroutine([]() -> eng::Task<> { (void)co_await g_CloseTopmostPopup(); }());
    };
    backKey();
    // Three frames put the second back key into the closing slide, where it must not start another
    // close.
    frames(3);
    backKey();
    settle();
    EXPECT_FALSE(d.stash);
    EXPECT_FALSE(world().getObjectByTag("InventoryMenu").alive());
    EXPECT_EQ(callsStarting("tutorialSignal INVENTORY_CLOSE").size(), 1u);
    // A single call since the record was cleared: the map comes back once, not once for each key
    // press.
    EXPECT_EQ(callsStarting("enableFloorMap").size(), 1u);
    EXPECT_TRUE(called("enableFloorMap true"));
    EXPECT_TRUE(called("setFloorMapAutoUnlock true"));
    EXPECT_DOUBLE_EQ(d.gameobject.y(), rest);
    EXPECT_TRUE(gPopups.empty());
}

TEST_F(PanelTest, StashStaysShutWhileWalkingOrWithTheMapOffAndOpenInRecycleMode) {
    auto p = build();
    auto& d = *p->drawer;
    for (const char* key : {"player-moving", "floor-map"}) {
        // Both keys are first set so that the stash could open, then one of them is spoiled. Each
        // pass thus shows that one condition alone keeps it shut.
        state().set("player-moving", "off");
        state().set("floor-map", "on");
        state().set(key, std::string(key) == "floor-map" ? "off" : "on");
        advance(0.3);
        ASSERT_TRUE(tap("INVENTORY_BUTTON"));
        settle();
        EXPECT_FALSE(d.stash) << key;
    }
    state().set("player-moving", "off");
    state().set("floor-map", "on");
    advance(0.3);
    ASSERT_TRUE(tap("INVENTORY_BUTTON"));
    settle();
    ASSERT_TRUE(d.stash);
    // The recycling chooser covers the stash button; the drawer's own close
    // step, which the back key would take, leaves it open too.
    ASSERT_TRUE(tap("BUTTON_RECYCLE"));
    settle();
    ASSERT_EQ(InventoryMenu::mode(), "RECYCLE");
    // The chooser lies over the stash in the list, so the drawer's entry is at the front and the
    // back key would reach the chooser first.
    ASSERT_EQ(gPopups.size(), 2u);
    // Takes the drawer's close step as a copy and runs it directly, which tests its own check of
    // the mode without closing the chooser.
    auto drawerClose = gPopups.front().closeCallback;
    eng::RunIndyCoroutine(eng::call(drawerClose));
    settle();
    EXPECT_TRUE(d.stash) << "recycle mode keeps it open";
    // Only once the mode is "IDLE" again may the button close the stash.
    InventoryMenu::closeSelectMenu();
    settle();
    ASSERT_EQ(InventoryMenu::mode(), "IDLE");
    advance(0.3);
    ASSERT_TRUE(tap("INVENTORY_BUTTON"));
    settle();
    EXPECT_FALSE(d.stash);
}

TEST_F(PanelTest, DrawerHidesInCombatAndComesBackOnTheMap) {
    state().set("in-combat", "on");
    auto p = build();
    auto& d = *p->drawer;
    // Built in combat, the drawer exists but stands one travel above its resting place. Showing it
    // moves it down by travel, and opening the stash moves it down by travel once more.
    const double hidden = d.gameobject.y();
    EXPECT_FALSE(d.inventoryEnabled);
    EXPECT_FALSE(d.background.alive());
    p->showInventory(true);
    settle();
    EXPECT_TRUE(d.background.alive());
    EXPECT_DOUBLE_EQ(d.gameobject.y(), hidden + d.travel);
    p->showInventory(false);
    settle();
    // The background is destroyed with the hide and made again by the next show, so don't keep a
    // handle to it across the two.
    EXPECT_FALSE(d.background.alive());
    EXPECT_DOUBLE_EQ(d.gameobject.y(), hidden);
    EXPECT_FALSE(d.button->enabled);
}

TEST_F(PanelTest, TheDrawerIsBuiltOnTheTowerMapOrInAFightOnly) {
    // The rows fit one rule: there is a drawer in any combat, and outside combat when in the tower
    // without PVP. The mission flag changes nothing, as the first two rows show.
    struct Case {
        const char *tower, *combat, *pvp, *mission;
        bool drawer;
    };
    for (const Case& c : {
             Case{"on", "off", "off", "on", true},    // the tower map
             Case{"on", "off", "off", "off", true},   // the map, whatever the mission flag
             Case{"on", "on", "off", "on", true},     // a fight on the floor
             Case{"off", "on", "on", "off", true},    // a friend fight
             Case{"on", "off", "on", "on", false},    // a PVP floor
             Case{"off", "off", "off", "on", false},  // the vault, the lists
         }) {
        state().set("in-tower", c.tower);
        state().set("in-combat", c.combat);
        state().set("in-pvp", c.pvp);
        state().set("in-mission", c.mission);
        auto p = build();
        EXPECT_EQ(bool(p->drawer), c.drawer)
            << c.tower << " " << c.combat << " " << c.pvp << " " << c.mission;
        // Removes this row's panel before the next is built, so two of them never stand in the
        // world together.
        world().destroyGameObject(p->gameobject);
        settle();
    }
}

TEST_F(PanelTest, AStashOpenWhenTheDrawerGoesGoesWholeAndOpensAgainOnTheMap) {
    state().set("floor-map", "on");
    auto p = build();
    auto& d = *p->drawer;
    const double rest = d.gameobject.y();
    ASSERT_TRUE(tap("INVENTORY_BUTTON"));
    settle();
    ASSERT_TRUE(d.stash);
    ASSERT_EQ(gPopups.size(), 1u);

    // Hides the drawer while its stash is open: the menu, the popup entry and the button's close
    // look must all go with it, though nobody pressed close.
    p->showInventory(false);  // a fight starts
    settle();
    EXPECT_FALSE(d.stash);
    EXPECT_TRUE(gPopups.empty()) << "the fight's back key must not find the stash";
    EXPECT_FALSE(world().getObjectByTag("InventoryMenu").alive());
    EXPECT_EQ(d.button->upSprite.name(), "btn_inventory");

    // Opening the stash switched the map off, and a press opens the stash only with the map on.
    state().set("floor-map", "on");
    p->showInventory(true);  // back on the map
    settle();
    EXPECT_DOUBLE_EQ(d.gameobject.y(), rest);
    ASSERT_TRUE(tap("INVENTORY_BUTTON"));
    settle();
    // A leftover "open" flag would make this press close a stash that isn't there.
    EXPECT_TRUE(d.stash) << "the first press opens";
    EXPECT_DOUBLE_EQ(d.gameobject.y(), rest + d.travel);
}

// ---------------------------------------------------------- hits and heals

TEST_F(PanelTest, HitAnimationNamesAndRotations) {
    auto p = build();
    // In the text, the first field picks the damage type, the second is the amount, the fourth
    // marks a critical hit and the fifth gives light, medium or hard as 0, 1 or 2. Critical wins
    // over strength: "0|10|0|1|2|" plays hit_slashing_critical, not the hard one. Critical and
    // demonic hits stand still; the others turn by a whole number of degrees from 1 to 360.
    struct Case {
        std::string text;
        std::string anim;
        bool still;
    };
    const Case cases[] = {
        {"0|10|0|0|0|s|0|0|d|0|0|", "hit_slashing_light", false},
        {"0|10|0|1|2|s|0|0|d|0|0|", "hit_slashing_critical", true},
        {"5|10|0|1|0|s|0|0|d|0|0|", "hit_demonic_critical", true},
        {"5|10|0|0|1|s|0|0|d|0|0|", "hit_demonic_medium", true},
        {"2|10|0|0|2|s|0|0|d|0|0|", "hit_burning_hard", false},
    };
    for (const Case& c : cases) {
        eng::RunIndyCoroutine(PlayerInfo::playerHit(c.text));
        // Read before settle(), while the animation of this hit is the current one.
        EXPECT_EQ(p->hitAnim.currentName(), c.anim);
        const double r = p->hitAnimHolder.rotation();
        if (c.still) {
            EXPECT_EQ(r, 0) << c.anim;
        } else {
            EXPECT_TRUE(r >= 1 && r <= 360 && r == std::floor(r)) << c.anim << " " << r;
        }
        settle();
    }
    // Over time: no animation, still the native hit.
    p->hitAnim.play("none");
    takeCalls();
    eng::RunIndyCoroutine(PlayerInfo::playerHit("3|7|0|0|0|s|1|0|d|1|0|"));
    EXPECT_EQ(p->hitAnim.currentName(), "none");
    EXPECT_TRUE(called("playerHit 7 true"));
}

TEST_F(PanelTest, TheHitsTurnsStartOverInEachWorld) {
    std::vector<double> turns[2];
    for (auto& run : turns) {
        // Each pass makes a world of its own by calling the fixture's set-up and tear-down by
        // hand, in addition to the calls the framework makes around the test.
        SetUp();
        auto p = build();
        for (int i = 0; i < 3; ++i) {
            // A light slashing hit is one that turns, so each of the three draws a new angle; the
            // second world must repeat the same three in the same order.
            eng::RunIndyCoroutine(PlayerInfo::playerHit("0|10|0|0|0|s|0|0|d|0|0|"));
            run.push_back(p->hitAnimHolder.rotation());
            settle();
        }
        TearDown();
    }
    EXPECT_EQ(turns[0], turns[1]) << "whatever played in the process before";
}

TEST_F(PanelTest, HitLogSoundsMessagesAndTheHealthDrain) {
    state().set("text.COMBAT_MISS", "Miss!");
    auto p = build();
    struct Case {
        std::string text;
        std::string sound;
        std::string shown;  // a message in place of the number, or "" for the number
    };
    // A word in the amount field replaces the number, shown by its text or, as with COMBAT_IMMUNE
    // here, by its key. An amount of 0 with 5 in the eighth field gets the immune sound as well.
    // With the tenth field set, types 3 and 5 have sounds of their own, while 9 falls back to the
    // generic one.
    const Case cases[] = {
        {"0|COMBAT_MISS|0|0|0|s|0|0|d|0|0|", "attack_miss.wav", "Miss!"},
        {"0|COMBAT_IMMUNE|0|0|0|s|0|0|d|0|0|", "avatar_immune.wav", "COMBAT_IMMUNE"},
        {"0|0|0|0|0|s|0|5|d|0|0|", "avatar_immune.wav", ""},
        {"1|12|0|0|0|s|0|0|d|0|0|", "generic_player_hit.wav", ""},
        {"3|4|0|0|0|s|0|0|d|1|0|", "attack_poison.wav", ""},
        {"5|4|0|0|0|s|0|0|d|1|0|", "attack_damned.wav", ""},
        {"9|4|0|0|0|s|0|0|d|1|0|", "generic_player_hit.wav", ""},
    };
    for (const Case& c : cases) {
        takeCalls();
        // The bar drains to the native health and not by the amount in the text: rows with 12, 4
        // or no damage all end at 40 of 100.
        state().hud.hp = 40;
        eng::RunIndyCoroutine(PlayerInfo::playerHitLog(c.text));
        EXPECT_TRUE(called("playSfx audio/sfx/" + c.sound)) << c.text;
        if (!c.shown.empty()) {
            EXPECT_TRUE(showsText(c.shown)) << c.text;
        }
        settle();
        EXPECT_DOUBLE_EQ(p->bar_hp.progressBar->percent, 0.4) << c.text;
        EXPECT_EQ(p->bar_hp.text.text(), "40/100");
    }
}

TEST_F(PanelTest, ExtraTextScaleNeverReachesZero) {
    struct Case {
        std::string text;
        double scale;
    };
    // The scale starts at 0.7 and loses 0.03 for each character of a line beyond 16: 20 letters
    // are 4 over, so 0.58. Each capital costs 0.4 of a character even in a short text, so "CAPS"
    // gives 0.652. Lines count separately: in the fourth row the line of 18 is 2 over and gives
    // 0.64, though the whole text has 22 characters. 500 letters would fall far below zero and
    // stop at 0.3.
    const Case cases[] = {
        {"sixteen bytes ok", 0.7},      {std::string(20, 'a'), 0.7 - 0.12},
        {"CAPS", 0.7 - 0.03 * 0.4 * 4}, {"abc\n" + std::string(18, 'b'), 0.7 - 0.06},
        {std::string(500, 'x'), 0.3},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PlayerInfo::extraTextScale(c.text), c.scale, 1e-9) << c.text;
}

TEST_F(PanelTest, HealFillsTheBarButAZeroHealOnlyFloatsItsNumber) {
    auto p = build();
    state().hud.hp = 50;
    // Brings the bar to 50 first, so the heal has something to fill: 50 + 30 is the 80 in the
    // text's third field, and the bar ends at 0.8.
    p->update();
    eng::RunIndyCoroutine(PlayerInfo::playerHeal("30|0|80|"));
    EXPECT_TRUE(called("playerHeal 30"));
    settle();
    EXPECT_DOUBLE_EQ(p->bar_hp.progressBar->percent, 0.8);
    EXPECT_EQ(p->bar_hp.text.text(), "80/100");
    takeCalls();
    eng::RunIndyCoroutine(PlayerInfo::playerHeal("0|0|80|"));
    // Checked before settle(), while the number still floats; the native heal must not be called
    // for an amount of 0.
    EXPECT_TRUE(world().getObjectByTag("DamageText").alive());
    EXPECT_TRUE(callsStarting("playerHeal").empty());
    settle();
}

// Builds on the controller's fixture instead of PanelTest, because the rule here lies between the
// command queue and the hit and heal tasks, and menu() feeds that queue.
class FeedbackQueueTest : public ControllerTest {};

TEST_F(FeedbackQueueTest, HitAndHealNumbersHoldTheQueueUntilTheyHavePlayed) {
    for (const auto& [word, text] : std::vector<std::pair<std::string, std::string>>{
             {"PLAYERHITLOG", "1|12|0|0|0|s|0|0|d|0|0|A Long Extra LINE Of Text|"},
             {"PLAYERHEAL", "5|0|10|"}}) {
        menu(word, text);
        // A second command right behind the first. It has to wait in the queue for as long as the
        // number plays.
        menu("COMBATLOG", "next");
        // Three frames are time enough for an unheld queue to move on, so the one command still
        // queued shows that the number holds it back.
        frames(3);
        EXPECT_EQ(TransitionManager::queuedCommands(), 1u) << word;
        settle();
        EXPECT_EQ(TransitionManager::queuedCommands(), 0u) << word;
        // An empty queue is not enough: the last command must have finished too, or the next pass
        // would start behind it.
        EXPECT_FALSE(TransitionManager::processing()) << word;
    }
}

}  // namespace
