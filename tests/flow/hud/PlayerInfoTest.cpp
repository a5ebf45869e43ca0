// The player panel: what `update` redraws, the action-point line and its
// timer, guarded totals, the taps on its parts, and the loadout headers.

#include <cmath>

#include "TestSupport.h"
#include "flow/hud/PlayerInfo.h"
#include "market/Avatar.h"
#include "native/GameHud.h"
#include "ui/Button.h"
#include "ui/ProgressBar.h"
#include "ui/ToolTip.h"

namespace {

class PlayerInfoTest : public StandinTest {
  protected:
    // Creates one panel at the top middle of the screen and returns it once creation has run. A
    // creation that had not finished by then would give a null pointer.
    std::shared_ptr<PlayerInfo> build(PlayerInfo::Params params = {}) {
        eng::GameObject holder = world().createGameObject();
        holder.setPos(sys::screenWidth() / 2, 0);
        std::shared_ptr<PlayerInfo> out;
        // The holder and params go in as arguments, not captures: the lambda object dies with this
        // statement, while its coroutine may still be suspended and keeps only its parameters. `o`
        // refers to the local `out`, so creation has to finish before this method returns.
        eng::RunIndyCoroutine([](eng::GameObject h, PlayerInfo::Params p,
                                 std::shared_ptr<PlayerInfo>& o) -> eng::Task<> {
            o = co_await PlayerInfo::New(h, p);
        }(holder, params, out));
        settle();
        advance(0.2);  // past the zones' guard against taps right after they are made
        return out;
    }
    // Taps the centre of the area, then lets whatever the tap started run before the caller
    // checks.
    void tapArea(const eng::TouchArea& t) {
        tapAt(t.centreX(), t.centreY());
        settle();
        advance(0.2);  // the next tap is no repeat
    }
    bool shown(const std::string& tag) { return world().getObjectByTag(tag).alive(); }
    int count(const std::string& tag) const {
        int n = 0;
        for (const auto& [id, node] : standin::Engine::get().nodes) n += node->tag == tag;
        return n;
    }
};

// The first draw must not count as a gain: going from nothing to 12 diamonds keeps the idle
// animation, while 12 to 15 on a later `update` plays the collected one.
TEST_F(PlayerInfoTest, TheFirstPassShowsTheCountersWithoutCollectedAnimations) {
    state().set("diamonds", "12");
    state().set("gold", "1500");
    auto p = build();
    EXPECT_EQ(p->diamonds.text.text(), "12");
    EXPECT_EQ(p->gold.text.text(), "1500");
    EXPECT_EQ(p->diamonds.anim.currentName(), "diamond_idle");
    EXPECT_EQ(p->gold.anim.currentName(), "coin_idle");

    state().set("diamonds", "15");
    p->update();
    EXPECT_EQ(p->diamonds.text.text(), "15");
    EXPECT_EQ(p->diamonds.anim.currentName(), "diamond_collected");
    EXPECT_EQ(p->gold.anim.currentName(), "coin_idle") << "gold did not change";
    // The second `update` compares 15 with 15, so the collected animation must not start again.
    settle();
    p->update();
    EXPECT_NE(p->diamonds.anim.currentName(), "diamond_collected") << "played once";
}

// A bar value that the state could not produce, 0.123, is planted to tell a redraw from a skipped
// one: it survives an `update` that finds no change and is overwritten by one that does.
TEST_F(PlayerInfoTest, UpdateRedrawsOnlyWhatChanged) {
    state().set("xp", "40");
    state().set("xp-total", "100");
    auto p = build();
    EXPECT_DOUBLE_EQ(p->bar_xp.progressBar->percent, 0.4);
    // The text counts what is still missing, 100 - 40 = 60, while the bar shows the share reached,
    // 40 / 100 = 0.4.
    EXPECT_EQ(p->bar_xp.text.text(), "60 XP_TO_NEXT_LEVEL");
    // Drawn by hand: an update without a change leaves it alone.
    p->bar_xp.progressBar->setPercent(0.123);
    p->update();
    EXPECT_DOUBLE_EQ(p->bar_xp.progressBar->percent, 0.123);
    state().set("xp", "50");
    p->update();
    EXPECT_DOUBLE_EQ(p->bar_xp.progressBar->percent, 0.5);
    // A new level redraws the experience even when it reads the same.
    p->bar_xp.progressBar->setPercent(0.123);
    state().set("level", "2");
    p->update();
    EXPECT_EQ(p->levelText.text(), "2");
    EXPECT_DOUBLE_EQ(p->bar_xp.progressBar->percent, 0.5);

    // At the maximum level the bar is full although the experience still reads 50 of 100. The
    // level changes in the same step, so this does not show that the flag alone causes a redraw.
    state().set("max-level", "on");
    state().set("level", "3");
    p->update();
    EXPECT_DOUBLE_EQ(p->bar_xp.progressBar->percent, 1);
    EXPECT_EQ(p->bar_xp.text.text(), "MAX_LEVEL");
}

// Covers both kinds of division by zero: 40 / 0 would be infinite and 0 / 0 not a number. Each of
// the three bars has to come out as a plain 0.
TEST_F(PlayerInfoTest, AMissingOrZeroTotalShowsAnEmptyBar) {
    state().set("xp", "40");
    state().set("xp-total", "0");
    state().set("hp", "30");
    state().set("hp-total", "0");
    state().set("ap", "0");
    state().set("ap-max", "0");
    auto p = build();
    for (auto* bar : {&p->bar_xp, &p->bar_hp, &p->bar_ap}) {
        EXPECT_TRUE(std::isfinite(bar->progressBar->percent));
        EXPECT_DOUBLE_EQ(bar->progressBar->percent, 0);
    }
    // Looks through every text in the engine, not just the panel's known labels, so a bad number
    // printed anywhere is found.
    for (auto& [id, d] : engine().drawables) {
        if (d->kind == eng::DrawableKind::Text) {
            EXPECT_EQ(d->text.find("nan"), std::string::npos) << d->text;
        }
    }
}

// Two layouts take turns: `apFullText` alone at the maximum, and `apPair` with count and time
// below it. Exactly one of them is visible at each check.
TEST_F(PlayerInfoTest, TheActionPointLineShowsTheCountAloneWhenFullAndTheTimerBelow) {
    state().set("ap", "10");
    state().set("ap-max", "10");
    auto p = build();
    EXPECT_EQ(p->apFullText.text(), "10/10");
    EXPECT_TRUE(p->apFullText.visible());
    EXPECT_FALSE(p->apPair.visible());

    state().set("ap", "9");
    state().set("ap-next", "65");
    // One frame is enough, with no call to `update`: the live panel refreshes this line on its
    // tick. 65 seconds read as one minute and five, "01:05", and the bar shows 9 / 10 = 0.9.
    frames(1);
    EXPECT_EQ(p->apCountText.text(), "9/10");
    EXPECT_EQ(p->apTimeText.text(), "01:05");
    EXPECT_TRUE(p->apPair.visible());
    EXPECT_FALSE(p->apFullText.visible());
    EXPECT_DOUBLE_EQ(p->bar_ap.progressBar->percent, 0.9);
    advance(5);
    EXPECT_EQ(p->apTimeText.text(), "01:00") << "the timer runs every frame";
}

TEST_F(PlayerInfoTest, TheCountAndTimeStayCentredOnTheBarAsTheCountGrows) {
    state().set("ap", "9");
    state().set("ap-max", "10");
    auto p = build();
    // The width as it appears on screen; `width()` alone leaves out the scale the text is drawn
    // at.
    auto drawn = [](const eng::TextRaster& t) { return t.width() * t.drawnScale(); };
    // Measured once and reused below, so the expected position holds only while the time text
    // keeps its width.
    const double timeWidth = drawn(p->apTimeText);
    // The pair sits at 10 plus half the difference of the two widths. With a count 40 wide and a
    // time 60 wide that is 10 + (40 - 60) / 2 = 0; a count 20 wider moves it right by 10.
    auto centred = [&] { return 10 + (drawn(p->apCountText) - timeWidth) / 2; };
    EXPECT_DOUBLE_EQ(p->apPair.x(), centred());

    const double before = p->apPair.x();
    state().set("ap-max", "100");
    frames(1);
    EXPECT_EQ(p->apCountText.text(), "9/100");
    EXPECT_GT(p->apPair.x(), before) << "a wider count moves the pair";
    EXPECT_DOUBLE_EQ(p->apPair.x(), centred());
}

// Zero is replaced before it is remembered: `lastAvatarId` holds 1, matching the portrait on
// screen and not the raw state.
TEST_F(PlayerInfoTest, AHeroIdOfZeroShowsHeroOne) {
    state().set("avatar", "0");
    auto p = build();
    settle();
    EXPECT_EQ(eng::Sprite(p->avatar->avatarSprite.id()).name(), "gfx/avatars/avatar_001");
    EXPECT_EQ(p->lastAvatarId, 1);
}

// Whether a panel has a keys counter is settled when it is built, by "in-mission"; whether that
// counter follows the state is decided at each `update`, by "in-tower".
TEST_F(PlayerInfoTest, OnlyAPanelBuiltInAMissionHasKeysAndTheyChangeOnlyInTheTower) {
    auto outside = build();
    EXPECT_FALSE(outside->keys);
    state().set("in-mission", "on");
    state().set("keys", "2");
    auto inside = build();
    ASSERT_TRUE(inside->keys);
    EXPECT_EQ(inside->keys->text.text(), "000") << "keys are read only in the tower";
    state().set("in-tower", "on");
    inside->update();
    EXPECT_EQ(inside->keys->text.text(), "002");
    state().set("keys", "3");
    inside->update();
    EXPECT_EQ(inside->keys->text.text(), "003");
    EXPECT_EQ(inside->keys->anim.currentName(), "holding");
    // Leaving the tower freezes the counter at its last value: the 7 is ignored and 003 stays.
    state().set("in-tower", "off");
    state().set("keys", "7");
    inside->update();
    EXPECT_EQ(inside->keys->text.text(), "003");
}

// The refused cases come first, because a popup opened by an earlier tap would make the later
// checks for its absence meaningless.
TEST_F(PlayerInfoTest, TheActionPointOfferOpensOnlyBelowTheMaximumOutsideTheTowerAndOnce) {
    auto p = build();
    // A copy of the area, so that all three taps land on the same spot.
    const auto area = p->bar_ap.toolTip->zone->touch;
    tapArea(area);  // full points
    EXPECT_FALSE(shown("GenericPopupMENU_AP_CONFIRMATION"));

    state().set("ap", "3");
    state().set("in-tower", "on");
    tapArea(area);
    EXPECT_FALSE(shown("GenericPopupMENU_AP_CONFIRMATION"));

    state().set("in-tower", "off");
    tapArea(area);
    ASSERT_TRUE(shown("GenericPopupMENU_AP_CONFIRMATION"));
    // The offer hangs under the panel's own object, not at the root of the world.
    EXPECT_EQ(world().getObjectByTag("GenericPopupMENU_AP_CONFIRMATION").parent(), p->gameobject);

    // Buying takes two confirmations. The first only replaces the offer with a second question,
    // and the purchase call may appear only after that one is confirmed.
    ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
    settle();
    ASSERT_TRUE(shown("GenericPopupCONFIRM_MESSAGE"));
    EXPECT_FALSE(called("storeBuyItem upgrade.action_points"));
    ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
    settle();
    EXPECT_TRUE(called("storeBuyItem upgrade.action_points"));
}

TEST_F(PlayerInfoTest, DiamondsOpenTheStoreOnlyOutsideTheTower) {
    auto p = build();
    state().set("in-tower", "on");
    tapArea(p->diamonds.toolTip->zone->touch);
    EXPECT_FALSE(shown("CurrencyPopup"));
    state().set("in-tower", "off");
    tapArea(p->diamonds.toolTip->zone->touch);
    EXPECT_TRUE(shown("CurrencyPopup"));
    // The tooltip text is rebuilt by `update` from the shard state, 4 of the 10 that make a
    // diamond, even though the number of diamonds has not changed.
    state().set("shards", "4");
    state().set("constant.SHARDS_PER_DIAMOND", "10");
    p->update();
    EXPECT_EQ(p->diamonds.toolTip->message, "MENU_DIAMONDS\n (4/10 MENU_SHARDS)");
}

// The freeze message is addressed to the skill button, yet it also blocks the portrait's own touch
// zone until FREEZE_OFF arrives.
TEST_F(PlayerInfoTest, ThePortraitOpensTheSheetUnlessTheSkillButtonIsFrozen) {
    auto p = build();
    p->handleAvatarSkillButton("FREEZE_ON");
    tapArea(p->infoZone->touch);
    EXPECT_FALSE(shown("PlayerDetails"));
    p->handleAvatarSkillButton("FREEZE_OFF");
    tapArea(p->infoZone->touch);
    EXPECT_TRUE(shown("PlayerDetails"));
}

TEST_F(PlayerInfoTest, ALoadoutHeaderShowsItsOverridesAndNeverBecomesTheLivePanel) {
    // The live panel is built first, so that a header wrongly registering itself would replace it
    // and change what `ref()` returns.
    auto live = build();
    PlayerInfo::Params header;
    header.loadout = true;
    auto h = build(header);
    EXPECT_EQ(h->priority, 100);
    EXPECT_EQ(h->band.priority(), 100);
    EXPECT_EQ(PlayerInfo::ref(), live);
    // The overrides are plain fields and show only after the next `update`. A forced 250 hit
    // points serves as both current and total value, giving "250/250" and a full bar.
    h->forceHp = 250;
    h->forceAvatarId = 3;
    h->forceAvatarSkillId = 9;
    h->update();
    settle();
    EXPECT_EQ(h->bar_hp.text.text(), "250/250");
    EXPECT_DOUBLE_EQ(h->bar_hp.progressBar->percent, 1);
    EXPECT_EQ(eng::Sprite(h->avatar->avatarSprite.id()).name(), "gfx/avatars/avatar_003");
    EXPECT_EQ(h->avatarSkillButton->icon.name(), "skill_9");
    EXPECT_EQ(h->shownSkillId, 9);
    state().set("ap", "4");
    // These frames would have refreshed the live panel's action points. The header keeps its old
    // text until `onTick` is called by hand.
    frames(2);
    EXPECT_NE(h->apCountText.text(), "4/10") << "a header ticks only when its page asks";
    h->onTick();
    EXPECT_EQ(h->apCountText.text(), "4/10");
}

// Here `avatarSkillButton` is null, so each path that normally touches it has to cope with that.
// Most of the test is simply getting through these calls; the portrait check shows that the hero
// still changes.
TEST_F(PlayerInfoTest, AHeaderWithoutSkillButtonTakesAChangeOfHeroAndSkill) {
    PlayerInfo::Params pvp;
    pvp.loadout = true;
    pvp.hideSkillButton = true;
    auto h = build(pvp);
    EXPECT_FALSE(h->avatarSkillButton);
    h->forceAvatarId = 2;
    // Forcing a skill as well as a hero makes `update` see a changed skill, the case in which it
    // would reach for the button.
    h->forceAvatarSkillId = 4;
    h->update();  // used to re-dress a skill button that is not there
    h->disableSkillButton(true);
    h->enableSkillButton();
    h->handleAvatarSkillButton("FREEZE_ON");
    settle();
    EXPECT_EQ(eng::Sprite(h->avatar->avatarSprite.id()).name(), "gfx/avatars/avatar_002");
}

// In PVP the button stays undressed until a skill is chosen: `shownSkillId` remains -1 and the
// icon fully transparent, also after a repeated `update`.
TEST_F(PlayerInfoTest, InPVPWithoutAChosenHeroSkillTheButtonIsNotReDressed) {
    state().set("in-pvp", "on");
    auto p = build();
    EXPECT_EQ(p->shownSkillId, -1);
    EXPECT_DOUBLE_EQ(p->avatarSkillButton->icon.colour().a, 0);
    p->update();
    EXPECT_EQ(p->shownSkillId, -1);
    // Both keys get the same value, so the test shows that a chosen skill dresses the button but
    // not which of the two keys supplies the number.
    state().set("pvp-avatar-skill", "6");
    state().set("avatar-skill", "6");
    p->update();
    EXPECT_EQ(p->shownSkillId, 6);
    EXPECT_DOUBLE_EQ(p->avatarSkillButton->icon.colour().a, 1);
}

}  // namespace
