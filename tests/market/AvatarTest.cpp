// The hero portrait: the hold tooltip's timing, the disabled button, the
// cooldown looks, the skill kept through a change of hero, and portrait
// changes whose images load in any order.

#include "TestSupport.h"
#include "market/Avatar.h"
#include "ui/Button.h"
#include "ui/ToolTip.h"

using eng::TouchEvent;

namespace {

class AvatarTest : public StandinTest {
  protected:
    // Makes a portrait on the Popups layer with priority 50, the values the tooltip and touch
    // tests below rely on.
    std::shared_ptr<Avatar> portrait(int hero = 1, Avatar::Options o = {}) {
        auto a = Avatar::New(hero, "Popups", 50, {}, 300, 300, 1, std::move(o));
        advance(0.2);  // past the button's guard against taps right after it is made
        return a;
    }
    void touch(TouchEvent e, double x, double y) {
        engine().applyTouch(e, x, y);
        // Lets the handlers woken by the touch run right away, so a test can check their effect
        // without advancing a frame.
        engine().drain();
    }
    /// Presses the portrait's skill button and keeps the finger there.
    void press(const Avatar& a) {
        // The spot is read from the button itself, so the tests do not depend on where the
        // portrait places it.
        const auto t = a.avatarSkillButton->button->touch;
        touch(TouchEvent::Down, t.centreX(), t.centreY());
    }
    void release(const Avatar& a) {
        const auto t = a.avatarSkillButton->button->touch;
        touch(TouchEvent::Up, t.centreX(), t.centreY());
    }
    bool tooltipShown() const {
        return eng::GetGameWorld().getObjectByTag("ToolTipPopup1").alive();
    }
    // Reads the name through avatarSprite, which points at the old picture until a new one has
    // taken over.
    std::string picture(const Avatar& a) const { return eng::Sprite(a.avatarSprite.id()).name(); }
};

TEST_F(AvatarTest, APressHeldHalfASecondOpensTheSkillTooltipAtTheFinger) {
    // The last two fields are the title and the description that the tooltip shows.
    state().set("skill", "1:icon_fire:Fireball:Burns a foe");
    auto a = portrait(1);
    press(*a);
    EXPECT_TRUE(called("playSfx audio/sfx/menu_click_01.wav"));
    advance(0.45);
    EXPECT_FALSE(tooltipShown()) << "not before 0.5 s";
    advance(0.1);
    ASSERT_TRUE(tooltipShown());
    auto tip = a->avatarSkillButton->toolTip;
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->layer, "Popups");
    // 50 - 5 = 45: the tooltip takes the portrait's layer and lies five steps in front of it.
    EXPECT_EQ(tip->priority, 45);
    EXPECT_TRUE(showsText("Fireball"));
    EXPECT_TRUE(showsText("Burns a foe"));
    release(*a);
    settle();
    EXPECT_FALSE(tooltipShown()) << "the release closes it";
    // The pointer is cleared as well, so the button does not hold on to a closed tooltip.
    EXPECT_FALSE(a->avatarSkillButton->toolTip);
}

TEST_F(AvatarTest, ATooltipClosesTwoAndAHalfSecondsAfterThePressWhileHeld) {
    auto a = portrait(1);
    press(*a);
    // The tooltip opens at 0.5 s. It is looked at 0.6, 2.3 and 2.9 s after the press, and the
    // limit of 2.5 s lies between the last two.
    advance(0.6);
    ASSERT_TRUE(tooltipShown());
    advance(1.7);
    EXPECT_TRUE(tooltipShown());
    advance(0.6);  // 2.9 s after the press: closed (and faded out)
    EXPECT_FALSE(tooltipShown());
}

TEST_F(AvatarTest, AQuickTapOpensNoTooltip) {
    auto a = portrait(1);
    press(*a);
    advance(0.2);
    release(*a);
    // 1.2 s after the press is well past the 0.5 s hold time, so a timer that survived the release
    // would show here.
    advance(1);
    EXPECT_FALSE(tooltipShown());
}

TEST_F(AvatarTest, ADisabledPortraitOpensNoTooltipAndStillSwallowsTouches) {
    eng::GameObject behind = world().createGameObject();
    // A zone at priority 60, behind the portrait's 50, and wide enough to lie under the skill
    // button. It would receive any touch the disabled button let through.
    auto under = Button::zone("Popups", 60, behind, 300, 393, 400, 400);
    int reached = 0;
    under->onTouchDown = [&reached]() -> eng::Task<> {
        ++reached;
        co_return;
    };
    auto a = portrait(1);
    a->disable();
    press(*a);
    advance(1);
    EXPECT_FALSE(tooltipShown());
    EXPECT_EQ(reached, 0) << "the skill button's area still takes the touch";
    // Ends the first press before enabling, so the tooltip below comes from a new press and not
    // from the old finger.
    release(*a);
    a->enable();
    press(*a);
    advance(0.6);
    EXPECT_TRUE(tooltipShown());
}

TEST_F(AvatarTest, CooldownOptionPicksTheLookAndTheNumber) {
    struct Case {
        // Holding either type keeps true apart from a number. True gives the cooldown look without
        // a number, 3 gives it with "3", and false, zero and negative values give the ready look.
        std::variant<bool, int> cooldown;
        std::string frame;
        std::string number;
    } cases[] = {
        {0, "btn_avatar_slashing", ""},     {-2, "btn_avatar_slashing", ""},
        {false, "btn_avatar_slashing", ""}, {true, "btn_avatar_cooldown", ""},
        {3, "btn_avatar_cooldown", "3"},
    };
    for (const auto& c : cases) {
        Avatar::Options o;
        o.cooldown = c.cooldown;
        auto a = portrait(1, o);
        const auto& sb = *a->avatarSkillButton;
        EXPECT_EQ(sb.button->upSprite.name(), c.frame);
        EXPECT_EQ(sb.cooldownText.text(), c.number);
        EXPECT_EQ(sb.gameobject.tag(), "btn_avatar_slashingbutton")
            << "the default tag of the damage-type frame, in the cooldown look too";
    }
}

TEST_F(AvatarTest, AGivenSkillStaysThroughAChangeOfHero) {
    // Makes 7 the own skill of hero 2, which must differ from the given skill 5 for the test to
    // tell them apart.
    state().set("hero", "2:7:2");
    Avatar::Options given;
    given.skillID = 5;
    auto kept = portrait(1, given);
    // Only the skill is pinned. The button's frame still follows the new hero, changing from
    // slashing to burning in both its up and down pictures.
    kept->changeAvatar(2);
    EXPECT_EQ(kept->avatarSkillButton->skillSprite.name(), "skill_5");
    EXPECT_EQ(kept->avatarSkillButton->skillname, "SKILL_5");
    EXPECT_EQ(kept->avatarSkillButton->button->upSprite.name(), "btn_avatar_burning");
    EXPECT_EQ(kept->avatarSkillButton->button->downSprite.name(), "btn_avatar_burning_over");

    // Without a given skill, the portrait takes the one that belongs to the new hero.
    auto own = portrait(1);
    own->changeAvatar(2);
    EXPECT_EQ(own->avatarSkillButton->skillSprite.name(), "skill_7");
    EXPECT_EQ(own->data.id, 2);
}

TEST_F(AvatarTest, WithoutFrameOrSkillButtonTheSizeIsStillTheFramesAndNothingActs) {
    // At a scale of 0.5 the 180 by 200 frame gives 90 by 100. The image is measured even though
    // noFrame keeps it from being drawn, so layouts do not shift.
    standin::setImageSize("avatar_frame", 180, 200);
    Avatar::Options o;
    o.noFrame = true;
    o.hideSkillButton = true;
    auto a = Avatar::New(1, "PlayerInfo", 45, {}, 0, 0, 0.5, o);
    EXPECT_DOUBLE_EQ(a->width, 90);
    EXPECT_DOUBLE_EQ(a->height, 100);
    EXPECT_EQ(a->gameobject.tag(), "AvatarObj_1");
    EXPECT_FALSE(a->avatarSkillButton);
    for (auto d : a->gameobject.drawables()) {
        EXPECT_NE(eng::Sprite(d.id()).name(), "avatar_frame");
    }
    // There is no skill button here, so these three calls must work with an empty
    // avatarSkillButton.
    a->disable();
    a->enable();
    a->changeAvatar(2);
    settle();
    EXPECT_EQ(picture(*a), "gfx/avatars/avatar_002");
}

TEST_F(AvatarTest, TheOldPictureStaysUntilTheNewImageHasLoaded) {
    auto a = portrait(1);
    settle();
    // The load takes five frames, so after two the old picture still has to be there. It is
    // swapped out only when the new one is ready.
    state().set("image-load-frames", "5");
    a->changeAvatar(2);
    frames(2);
    EXPECT_EQ(picture(*a), "gfx/avatars/avatar_001") << "never an empty frame";
    settle();
    EXPECT_EQ(picture(*a), "gfx/avatars/avatar_002");
    // Counts the portrait pictures on the object, so an old one left behind the new one would be
    // found.
    int pictures = 0;
    for (auto d : a->gameobject.drawables())
        pictures += eng::Sprite(d.id()).name().starts_with("gfx/avatars/");
    EXPECT_EQ(pictures, 1) << "the old picture is removed";
}

TEST_F(AvatarTest, OfOverlappingChangesTheLatestWinsWhateverOrderTheImagesLoadIn) {
    for (bool latestLoadsFirst : {true, false}) {
        // Heroes of their own each round: a loaded image would not load again.
        const int older = latestLoadsFirst ? 2 : 4, latest = latestLoadsFirst ? 3 : 5;
        const std::string latestPicture = "gfx/avatars/avatar_00" + std::to_string(latest);
        auto a = portrait(1);
        settle();
        // The setting is changed between the two calls, giving each load its own length: 20 then 2
        // frames in the first round, 2 then 20 in the second.
        state().set("image-load-frames", latestLoadsFirst ? "20" : "2");
        a->changeAvatar(older);
        state().set("image-load-frames", latestLoadsFirst ? "2" : "20");
        a->changeAvatar(latest);
        frames(5);
        // After five frames only the short load is done. In the first round that is the latest
        // hero, which shows at once. In the second it is the older one, already replaced, so
        // avatar_001 stays.
        EXPECT_EQ(picture(*a), latestLoadsFirst ? latestPicture : "gfx/avatars/avatar_001");
        settle();
        EXPECT_EQ(picture(*a), latestPicture)
            << (latestLoadsFirst ? "latest first" : "latest last");
        int pictures = 0;
        for (auto d : a->gameobject.drawables())
            pictures += eng::Sprite(d.id()).name().starts_with("gfx/avatars/");
        // The result that came too late must be dropped without leaving a picture on the object.
        EXPECT_EQ(pictures, 1);
        world().destroyGameObject(a->gameobject);
    }
}

TEST_F(AvatarTest, ALoadThatEndsAfterTheWidgetIsGoneDoesNothing) {
    eng::GameObject parent = world().createGameObject();
    // Made under a parent, so that destroying the parent takes the portrait down in the middle of
    // a load.
    auto a = Avatar::New(1, "Popups", 50, parent, 0, 0);
    settle();
    state().set("image-load-frames", "5");
    a->changeAvatar(4);
    // Watches the record without keeping it alive. Once the test's own pointer is reset, only the
    // widget's side can still hold it.
    std::weak_ptr<Avatar> weak = a;
    a.reset();
    world().destroyGameObject(parent);
    // Lets the five-frame load finish after the portrait is gone. It must neither touch the
    // destroyed sprite nor keep the record alive.
    settle();
    EXPECT_FALSE(weak.lock()) << "the record went with its root";
}

TEST_F(AvatarTest, AChangeWhoseImageNeverArrivesLeavesNoWaitBehindThePortrait) {
    eng::GameObject parent = world().createGameObject();
    settle();
    // Counted after settling and before the portrait is made, so whatever is left over at the end
    // belongs to the portrait.
    const std::size_t tasksBefore = engine().taskCount();
    auto a = Avatar::New(1, "Popups", 50, parent, 0, 0);
    settle();
    // A million frames is far longer than the test runs, so the image does not arrive.
    state().set("image-load-frames", "1000000");
    a->changeAvatar(4);
    a.reset();
    world().destroyGameObject(parent);
    // Two frames are enough for the wait to end with the portrait. A wait tied to the image alone
    // would still be counted.
    frames(2);
    EXPECT_EQ(engine().taskCount(), tasksBefore) << "the wait for the image went with the portrait";
}

}  // namespace
