#include <string>

#include "TestSupport.h"
#include "flow/ControllerFixture.h"
#include "native/GameOptions.h"
#include "tavern/GooglePlayPopup.h"
#include "tavern/NotificationPopup.h"
#include "tavern/OptionsMenu.h"
#include "ui/Button.h"

namespace {

class OptionsTest : public ControllerTest {
  protected:
    void open() {
        go("GOTOMENU", "Menu");
        go("TRANSITION", "from_menu_to_options");
        ASSERT_EQ(currentMenu(), "Options");
        advance(0.2);  // past the new buttons' spam guards
        // Drops the calls made on the way into the screen, so later counts and searches see only
        // what the test itself causes.
        takeCalls();
    }
    std::string currentMenu() { return TransitionManager::currentMenu(); }
    // True only if the object has a touch area and its first one is enabled. A missing area and a
    // greyed button therefore give the same answer.
    bool touchable(const std::string& tag) {
        auto areas = world().getObjectByTag(tag).touches();
        return !areas.empty() && areas.front().enabled();
    }
    double xOf(const std::string& tag) { return world().getObjectByTag(tag).x(); }
    // Compares whole log lines, arguments included, so a call with another argument isn't counted.
    int count(const std::string& line) {
        int n = 0;
        for (const auto& c : state().calls) n += c.str() == line;
        return n;
    }
};

// The service and the alerts share one place: the service wins when both are allowed, and the
// alerts button appears only when the service is hidden. With neither, the Facebook button moves
// from -105 to 30 to fill the gap.
TEST_F(OptionsTest, TheFirstRowFollowsTheGameServiceAndAlertSwitches) {
    struct Case {
        bool hideService, hideAlerts;
        bool service, alerts;
        double facebookX;
    } cases[] = {
        {false, false, true, false, -105},
        {false, true, true, false, -105},
        {true, false, false, true, -105},
        {true, true, false, false, 30},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh state, because the switches are set before the screen is opened
        // and the screen of the case before must be gone.
        SetUp();
        state().tavern.hideGooglePlay = c.hideService;
        state().tavern.hideNotifications = c.hideAlerts;
        open();
        EXPECT_EQ(exists("OPTIONS_GOOGLE_PLAY"), c.service) << c.hideService << c.hideAlerts;
        EXPECT_EQ(exists("OPTIONS_ALERTS"), c.alerts) << c.hideService << c.hideAlerts;
        EXPECT_EQ(xOf("OPTIONS_FACEBOOK"), c.facebookX);
        TearDown();
    }
}

TEST_F(OptionsTest, VolumeArrowsStopAtTheLimitsAndTakeEveryTap) {
    state().tavern.musicVolume = 1;
    open();
    EXPECT_FALSE(touchable("OPTIONS_MUSIC_UP"));
    ASSERT_TRUE(tap("OPTIONS_MUSIC_DOWN"));
    EXPECT_TRUE(touchable("OPTIONS_MUSIC_UP"));
    // Fast taps each count: no spam guard on the arrows.
    for (int i = 0; i < 9; ++i) tap("OPTIONS_MUSIC_DOWN");
    // One tap above and nine in the loop take the volume from 1 to 0 in ten steps. Had a guard
    // swallowed a fast tap, the count would be lower.
    EXPECT_EQ(count("adjustMusicVolume -1"), 10);
    // This comparison allows almost no error near zero. Taking 0.1 from 1 ten times in plain
    // floating point leaves about 1.4e-16, which would fail here, so the volume has to end at
    // exact zero.
    EXPECT_DOUBLE_EQ(state().tavern.musicVolume, 0);
    EXPECT_FALSE(touchable("OPTIONS_MUSIC_DOWN"));
    EXPECT_TRUE(called("playSfx audio/sfx/dismantle_01.wav"));
}

TEST_F(OptionsTest, TheFrameRateBoxStoresItsSetting) {
    state().tavern.canChangeFrameRate = true;
    state().tavern.frameRate = 1;
    open();
    ASSERT_TRUE(exists("OPTIONS_FPS"));
    // The reload button isn't tied to the frame rate box. It appears in the test that switches the
    // debug build on.
    EXPECT_FALSE(exists("OPTIONS_RELOAD"));
    ASSERT_TRUE(tap("OPTIONS_FPS"));
    EXPECT_TRUE(called("changeFrameRateSetting 2"));
}

TEST_F(OptionsTest, WithoutExtrasTheColumnEndsAfterTheVolumes) {
    open();
    EXPECT_FALSE(exists("OPTIONS_FPS"));
    EXPECT_FALSE(exists("OPTIONS_RELOAD"));
    eng::GameObject root = world().getObjectByTag("OptionsMenu");
    // Starts at 0, so the comparison with 885 also fails if the menu has no swipe object among its
    // children.
    double size = 0;
    for (eng::GameObject c : root.children()) {
        if (c.kind() == "SwipeObject") size = c.CastToSwipeObject().scrollSize();
    }
    EXPECT_EQ(size, 885);
}

TEST_F(OptionsTest, TheShadeIsAsWideAsTheScreenAnd85High) {
    open();
    settle();
    std::vector<eng::Sprite> shades;
    // The shade has no tag to look it up by, so it is found by its image among all the engine's
    // drawables. Exactly one match is required before its size is measured.
    for (auto& [id, d] : engine().drawables) {
        if (d->kind == eng::DrawableKind::Sprite && d->name == "gfx/gradient")
            shades.emplace_back(id);
    }
    ASSERT_EQ(shades.size(), 1u);
    const eng::Sprite shade = shades.front();
    const eng::GameObject o = shade.owner();
    EXPECT_TRUE(shade.flippedY());
    // Both the sprite's own scale and its owner's count towards the size on screen, so changing
    // either alone would break the fit to the screen's width.
    EXPECT_DOUBLE_EQ(shade.width() * shade.scale() * o.scaleX(), sys::screenWidth());
    EXPECT_DOUBLE_EQ(shade.height() * shade.scale() * o.scaleY(), 85);
    EXPECT_DOUBLE_EQ(o.wy() + shade.y(), sys::screenHeight() - 75) << "its bottom edge";
    EXPECT_EQ(shade.priority(), 5);
}

TEST_F(OptionsTest, AReloadEndedByATimeOutStillRestartsTheChain) {
    state().set("debug-build", "on");
    state().set("request-answer", "timeout");
    open();
    ASSERT_TRUE(tap("OPTIONS_RELOAD"));
    settle();
    EXPECT_TRUE(called("requestPlayerState"));
    // The command that restarts the chain must go out even though the request was answered with a
    // timeout. Waiting for a successful answer would leave the player on this screen.
    EXPECT_TRUE(called("sendMenuCommand TRANSITION to_updates"));
}

TEST_F(OptionsTest, TheSecretKeyShowsOnlyWhileHeld) {
    state().tavern.anonSecret = "hunter2";
    open();
    EXPECT_FALSE(showsText("SECRET_KEY: hunter2"));
    EXPECT_TRUE(showsText("SECRET_KEY: *******"));
    // The area is fetched once and used for both press and release, so the release falls on the
    // same point even though the label's text has changed in between.
    eng::TouchArea area = world().getObjectByTag("OPTIONS_SECRET_KEY").touches().front();
    engine().applyTouch(eng::TouchEvent::Down, area.centreX(), area.centreY());
    // Runs what the touch has set off, so the label is already rewritten when it is checked. No
    // time has to pass for that.
    engine().drain();
    EXPECT_TRUE(showsText("SECRET_KEY: hunter2"));
    EXPECT_TRUE(OptionsMenu::secretShown());
    engine().applyTouch(eng::TouchEvent::Up, area.centreX(), area.centreY());
    engine().drain();
    EXPECT_FALSE(showsText("SECRET_KEY: hunter2"));
}

TEST_F(OptionsTest, TheBackKeyClosesAnOpenPopupOnlyThenLeavesForTheMenu) {
    // With the service shown there would be no alerts button to tap, as the first-row test sets
    // out.
    state().tavern.hideGooglePlay = true;
    open();
    ASSERT_TRUE(tap("OPTIONS_ALERTS"));
    settle();
    ASSERT_TRUE(exists("NotificationPopup1"));
    back();
    EXPECT_FALSE(exists("NotificationPopup1"));
    EXPECT_EQ(currentMenu(), "Options");
    // The changed alert settings are sent when the popup closes, so the back key has to run the
    // popup's own close and not merely remove the object. The second back key finds no popup and
    // leaves the menu.
    EXPECT_EQ(count("updateNotifications"), 1);
    back();
    EXPECT_EQ(currentMenu(), "Menu");
    EXPECT_FALSE(exists("OptionsMenu"));
}

class OptionsPopupTest : public StandinTest {
  protected:
    bool touchable(const std::string& tag) {
        auto areas = world().getObjectByTag(tag).touches();
        return !areas.empty() && areas.front().enabled();
    }
    int count(const std::string& line) {
        int n = 0;
        for (const auto& c : state().calls) n += c.str() == line;
        return n;
    }
};

TEST_F(OptionsPopupTest, TheMasterSwitchGreysTheKindsWhichKeepTheirTicks) {
    // The state's index is one higher than the number in the call: event alerts are entry 2 here
    // and kind 1 in enableNotification. The master switch goes out as -1.
    state().tavern.alerts[2] = false;  // event alerts off
    NotificationPopup::New();
    settle();
    advance(0.2);
    EXPECT_TRUE(touchable("TITLE_RATS_ALERT"));
    ASSERT_TRUE(tap("TITLE_DISABLE_ALERTS"));
    EXPECT_TRUE(called("enableNotification -1 false"));
    EXPECT_FALSE(touchable("TITLE_RATS_ALERT"));
    EXPECT_FALSE(touchable("TITLE_EVENT_ALERT"));
    // The master switch disables the buttons of the kinds but leaves their stored values alone, so
    // switching it on again brings back the earlier choice.
    EXPECT_TRUE(state().tavern.alerts[1]);
    advance(0.2);
    ASSERT_TRUE(tap("TITLE_DISABLE_ALERTS"));
    EXPECT_TRUE(touchable("TITLE_RATS_ALERT"));
    advance(0.2);
    ASSERT_TRUE(tap("TITLE_EVENT_ALERT"));
    EXPECT_TRUE(called("enableNotification 1 true"));
}

TEST_F(OptionsPopupTest, ACloseDuringTheSlideOutNeitherUpdatesNorDestroysAgain) {
    NotificationPopup::New();
    settle();
    eng::RunIndyCoroutine(NotificationPopup::close());
    // The popup counts as hidden as soon as closing starts, while its object lives on until the
    // slide has ended. This early flag lets the second close see that there is nothing left to do.
    EXPECT_TRUE(NotificationPopup::hidden());
    eng::RunIndyCoroutine(NotificationPopup::close());
    settle();
    EXPECT_FALSE(world().getObjectByTag("NotificationPopup1").alive());
    // One update for two closes. The log isn't emptied afterwards, so the second popup's close
    // brings the count to 2.
    EXPECT_EQ(count("updateNotifications"), 1);
    // A tap on the frame's middle does not close; outside it does.
    NotificationPopup::New();
    settle();
    tapAt(sys::screenWidth() / 2, sys::screenHeight() / 2 + 200);
    settle();
    EXPECT_TRUE(world().getObjectByTag("NotificationPopup1").alive());
    // 250 to the side of the centre is already outside the frame, while the earlier tap, 200 away
    // vertically, was still inside it.
    tapAt(sys::screenWidth() / 2 + 250, sys::screenHeight() / 2);
    settle();
    EXPECT_FALSE(world().getObjectByTag("NotificationPopup1").alive());
    EXPECT_EQ(count("updateNotifications"), 2);
}

TEST_F(OptionsPopupTest, SignedOutTheServiceOffersSignInAndNoAchievements) {
    GooglePlayPopup::New();
    settle();
    advance(0.2);
    EXPECT_TRUE(showsText("GP_SIGN_IN"));
    // The achievements button exists while signed out but takes no taps. After the sign-in below,
    // a new popup offers it enabled.
    EXPECT_FALSE(touchable("GP_ACHIEVE"));
    ASSERT_TRUE(tap("GP_SIGN"));
    settle();
    EXPECT_TRUE(called("toggleGooglePlay"));
    // Signing in closes the popup by itself, so its label is never switched in place. The
    // signed-in state is read when the next popup is built.
    EXPECT_FALSE(world().getObjectByTag("GooglePlayPopup1").alive());

    GooglePlayPopup::New();  // signed in now
    settle();
    advance(0.2);
    EXPECT_TRUE(showsText("GP_SIGN_OUT"));
    ASSERT_TRUE(tap("GP_ACHIEVE"));
    settle();
    EXPECT_TRUE(called("showAchievements"));
    EXPECT_FALSE(world().getObjectByTag("GooglePlayPopup1").alive());
}

}  // namespace
