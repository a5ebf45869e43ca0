// The mission complete and mission verified popups, driven as the HUD opens them.

#include <string>
#include <vector>

#include "TestSupport.h"
#include "native/GameMissions.h"
#include "native/standin/scene/Engine.h"
#include "tower/MissionCompletePopup.h"
#include "tower/MissionVerifiedPopup.h"
#include "ui/Button.h"
#include "ui/ProgressBar.h"

namespace {

// Opens the mission complete and mission verified popups from coroutines and steps the clock to
// check their counts, level-ups and closing. Results are written to native state before opening.
// complete() settles at once, whereas verified() runs a single frame and reports the return of New
// through a flag, because a panel inside New can wait for a tap. Tests then alternate between
// until(), which runs to that flag, and tapOverlay(), which closes a panel, until the continue
// button shows.
class MissionPopupsTest : public StandinTest {
  protected:
    void set(const std::string& k, const std::string& v) { ASSERT_TRUE(state().set(k, v)) << k; }
    // The result goes into a member so that the coroutine's pointer stays valid even if New
    // outlasts settle(). Resetting it first makes a failed opening return null and not the popup
    // of an earlier call.
    std::shared_ptr<MissionCompletePopup> complete() {
        completeSlot_.reset();
        eng::RunIndyCoroutine([](std::shared_ptr<MissionCompletePopup>* out) -> eng::Task<> {
            *out = co_await MissionCompletePopup::New("Popups", 20, {});
        }(&completeSlot_));
        settle();
        return completeSlot_;
    }
    /// Opens the verified popup; `returned` turns true when `New` returns.
    std::shared_ptr<MissionVerifiedPopup> verified(bool& returned) {
        // New is still running after one frame, so the popup is taken from current() and not from
        // its result. The flag is written later through the pointer, so the caller's variable must
        // live until New returns.
        eng::RunIndyCoroutine([](bool* done) -> eng::Task<> {
            co_await MissionVerifiedPopup::New("Popups", 30, {});
            *done = true;
        }(&returned));
        frames(1);
        return MissionVerifiedPopup::current();
    }
    std::shared_ptr<MissionCompletePopup> completeSlot_;
    /// Runs the clock until `done` or a minute has passed.
    void until(const bool& done) {
        // At sixty frames a second, 3600 frames make the minute. The flag is a reference because
        // the coroutine changes it during frames(1); a copy would never end the loop early.
        // Reaching the limit raises no failure by itself.
        for (int i = 0; i < 3600 && !done; ++i) frames(1);
    }
    void tapOverlay() {
        advance(0.2);
        ASSERT_TRUE(tap("MISSION_VERIFIED_OVERLAY"));
    }
    bool continueShown() {
        auto o = world().getObjectByTag("MISSION_VERIFIED_CONTINUE");
        // A tag that nothing carries gives a dead handle, so alive() is asked first. A button that
        // exists but is hidden does not count as shown.
        return o.alive() && o.worldVisible();
    }
};

// A case lists the keys, the number found, the message, the background height and the icon scale.
// An empty list has 0 of 0 found and must read as none, not as all. Seven keys shrink the icons
// from 0.7 to 0.55, while the height stays at 775.
TEST_F(MissionPopupsTest, TheKeyRowAndItsCount) {
    struct Case {
        std::vector<std::string> keys;
        int collected;
        std::string message;
        double height, scale;
    };
    const std::vector<Case> cases = {
        {{}, 0, "NO_KEYS_COLLECTED", 600, 0},
        {{"1:rare:found", "2:hero:lost"}, 1, "1 of them", 775, 0.7},
        {{"1:rare:found", "2:hero:found"}, 2, "ALL_KEYS_COLLECTED", 775, 0.7},
        {{"1:rare:lost", "2:rare:lost"}, 0, "NO_KEYS_COLLECTED", 775, 0.7},
        {{"1:a:lost", "2:a:lost", "3:a:lost", "4:a:lost", "5:a:lost", "6:a:lost", "7:a:found"},
         1,
         "1 of them",
         775,
         0.55},
    };
    for (const Case& c : cases) {
        // Each set of "mission-key" adds another key, so a case on an old world would also count
        // the keys of the one before.
        SetUp();
        set("text.X_KEYS_COLLECTED", "%d of them");
        for (const auto& k : c.keys) set("mission-key", k);
        auto p = complete();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->totalKeysCollected, c.collected);
        EXPECT_TRUE(showsText(c.message)) << c.message;
        EXPECT_DOUBLE_EQ(p->bgSprite.height(), c.height);
        if (!c.keys.empty()) {
            auto first = world().getObjectByTag("MissionCompletekey0");
            EXPECT_DOUBLE_EQ(first.drawables().front().scale(), c.scale);
            const bool lit = c.keys[0].ends_with("found");
            EXPECT_DOUBLE_EQ(first.alpha(), lit ? 1 : 0.3);
        }
        TearDown();
    }
}

TEST_F(MissionPopupsTest, ContinueSlidesOutBeforeOnConfirmAndCloses) {
    auto p = complete();
    // An alpha is not negative, so a value below 0 later means that onConfirm has not run yet.
    double alphaAtConfirm = -1;
    bool rootAtConfirm = false;
    // The callback records the popup at the moment it is called: alpha 0 with the object still
    // alive places it after the slide-out and before the destruction.
    p->onConfirm = [&]() -> eng::Task<> {
        alphaAtConfirm = p->gameobject.alpha();
        rootAtConfirm = p->gameobject.alive();
        co_return;
    };
    ASSERT_TRUE(tap("popupObj") || true);  // a tap beside the button does nothing
    settle();
    EXPECT_LT(alphaAtConfirm, 0);
    ASSERT_TRUE(tap("MISSION_COMPLETE_BUTTON"));
    settle();
    EXPECT_DOUBLE_EQ(alphaAtConfirm, 0);
    EXPECT_TRUE(rootAtConfirm);
    EXPECT_FALSE(world().getObjectByTag("MissionCompletePopup").alive());
    EXPECT_TRUE(called("stopSfxRef 1"));  // the fire loop
}

TEST_F(MissionPopupsTest, TheXpTextSitsOnItsBar45BelowTheTitleAndClearOfIt) {
    bool returned = false;
    auto p = verified(returned);
    ASSERT_TRUE(p);
    eng::TextRaster title;
    eng::Drawable frame;
    // Title and bar frame are looked up among the panel's drawables. The kind is tested first,
    // because the same id can be wrapped as a text or as a sprite.
    for (auto d : p->panel.drawables()) {
        if (d.kind() == eng::DrawableKind::Text &&
            eng::TextRaster(d.id()).plainText() == "MISSION_CLEARED")
            title = eng::TextRaster(d.id());
        if (d.kind() == eng::DrawableKind::Frame && eng::Sprite(d.id()).name() == "info_bar_empty")
            frame = d;
    }
    ASSERT_TRUE(title && frame);
    EXPECT_EQ(frame.y() - title.y(), 45);
    EXPECT_EQ(p->xpText.y(), frame.y());
    // y is a text's centre and grows downwards, so half the drawn height is added for the title's
    // bottom edge and subtracted for the experience text's top edge.
    const double titleBottom = title.y() + title.height() * title.scale() / 2;
    const double xpTop = p->xpText.y() - p->xpText.height() * p->xpText.scale() / 2;
    EXPECT_LE(titleBottom, xpTop);
}

TEST_F(MissionPopupsTest, NoExperienceGainedPausesAndMovesNoBar) {
    bool returned = false;
    auto p = verified(returned);
    ASSERT_TRUE(p);
    // This width is read one frame after opening and compared after New has returned, so a count
    // that moved the bar to another width would show.
    const double before = p->bar->shownWidth();
    until(returned);
    EXPECT_TRUE(returned);
    EXPECT_TRUE(continueShown());
    EXPECT_DOUBLE_EQ(p->bar->shownWidth(), before);
    EXPECT_FALSE(world().getObjectByTag("MissionVerifiedrewardObj").alive());
}

// A level-up needs more than the total: 50 + 50 only fills the bar. With 180 gained, 50 completes
// level 1 and 100 completes level 2, leaving 30 of 300. With a total of 0, the first level ends at
// once and the 30 count towards the next.
TEST_F(MissionPopupsTest, ExperienceChainsThroughLevelUpsUntilTheTop) {
    struct Case {
        double xp, total, gained;
        int levelUps;
        bool max;
    };
    const Case cases[] = {
        {50, 100, 50, 0, false},   // exactly the level's total: full bar, no level-up
        {50, 100, 180, 2, false},  // to level 3 (100 for level 2, 300 for 3)
        {50, 100, 500, 1, true},   // the top level stops the chain
        {0, 0, 30, 1, false},      // a total of 0: no division by it
    };
    for (const Case& c : cases) {
        SetUp();
        set("xp", std::to_string(c.xp));
        set("xp-total", std::to_string(c.total));
        set("result.xp", std::to_string(c.gained));
        set("target-xp.2", "100");
        set("constant.PLAYER_MAX_LEVEL", c.max ? "2" : "99");
        bool returned = false;
        auto p = verified(returned);
        ASSERT_TRUE(p);
        int shownPanels = 0;
        // Each turn runs to the next panel or to the continue button and closes the panel if there
        // is one. Six turns exceed the two level-ups expected at most, so an endless chain fails
        // the check below and does not hang.
        for (int step = 0; step < 6 && !continueShown(); ++step) {
            until(returned);
            for (int i = 0; i < 600 && !p->popup && !continueShown(); ++i) frames(1);
            if (p->popup) {
                ++shownPanels;
                if (shownPanels == 1) {
                    EXPECT_TRUE(returned) << "New returns at the first level-up";
                }
                advance(0.6);  // its fade-in
                tapOverlay();
            }
        }
        EXPECT_TRUE(continueShown()) << c.gained;
        EXPECT_EQ(shownPanels, c.levelUps) << c.gained;
        EXPECT_EQ(p->playerLevel, 1 + c.levelUps);
        EXPECT_EQ(showsText("MAX_LEVEL"), c.max) << c.gained;
        TearDown();
    }
}

TEST_F(MissionPopupsTest, ALevelUpPanelIgnoresTapsBeforeItsFadeIn) {
    set("xp", "90");
    set("result.xp", "20");
    bool returned = false;
    auto p = verified(returned);
    until(returned);
    ASSERT_TRUE(p->popup);
    ASSERT_FALSE(p->popup->canClose);
    // The overlay accepts this tap, but canClose is still false and the panel stays. After the
    // fade-in the same tap closes it, which also clears p->popup.
    ASSERT_TRUE(tap("MISSION_VERIFIED_OVERLAY"));
    EXPECT_TRUE(p->popup);
    advance(0.6);
    tapOverlay();
    EXPECT_FALSE(p->popup);
}

TEST_F(MissionPopupsTest, CurrencyRowsDiamondsAndItems) {
    set("result.gold", "40");
    set("result.shards", "0");
    set("result.dust", "-3");
    set("result.tp", "9");  // below the social level: no row
    set("result.diamonds", "1");
    for (int i = 1; i <= 9; ++i) set("mission-key", std::to_string(i) + ":rare:found");
    bool returned = false;
    auto p = verified(returned);
    // The loop waits for the panel and not for the flag: New is held by this panel, so
    // until(returned) would run through its whole minute.
    for (int i = 0; i < 3600 && !p->popup; ++i) frames(1);
    ASSERT_TRUE(p->popup);
    EXPECT_FALSE(returned) << "the diamond panel holds New until its tap";
    EXPECT_TRUE(showsText("DIAMOND_REWARD_MESSAGE"));
    advance(0.6);
    tapOverlay();
    until(returned);
    EXPECT_TRUE(continueShown());
    // Of the four currencies only gold leaves a row, as amounts of 0 and -3 get none.
    ASSERT_EQ(p->rows.size(), 1u);
    EXPECT_EQ(p->rows[0].value.plainText(), "40");
    // Nine keys were found, but the row draws eight icons.
    EXPECT_EQ(p->itemsObj.drawables().size(), 8u);
    EXPECT_DOUBLE_EQ(p->itemsObj.drawables().front().scale(), 0.7);  // twice 0.35
}

// The large total keeps 5000 experience from causing a level-up, whose panel would otherwise take
// the tap. The tap makes the count jump to its end value, written with a thousands separator.
TEST_F(MissionPopupsTest, ATapDuringACountEndsIt) {
    set("result.xp", "5000");
    set("xp-total", "100000");
    bool returned = false;
    auto p = verified(returned);
    for (int i = 0; i < 600 && !p->animating; ++i) frames(1);
    ASSERT_TRUE(p->animating);
    tapOverlay();
    frames(3);
    EXPECT_EQ(p->xpRow.value.plainText(), "5,000");
}

// A loaded advert is shown, a placement without one starts loading, and "off" does neither. With
// "fullscreen" the popup closes without waiting, while with "adcolony" it stays until the
// dismissal message arrives.
TEST_F(MissionPopupsTest, TheAdvertOnClose) {
    struct Case {
        const char* ad;
        const char* network;
        bool shows, loads;
    };
    const Case cases[] = {{"off", "x", false, false},
                          {"on", "x", false, true},
                          {"loaded", "fullscreen", true, false},
                          {"loaded", "adcolony", true, false}};
    for (const Case& c : cases) {
        SetUp();
        set("sleep-ad", std::string(c.ad) == "on" ? "unloaded" : c.ad);  // one placement set
        set("ad-network", c.network);
        bool returned = false;
        auto p = verified(returned);
        until(returned);
        ASSERT_TRUE(tap("MISSION_VERIFIED_CONTINUE"));
        for (int i = 0; i < 120; ++i) frames(1);
        EXPECT_EQ(called("showAd dungeon_enter_exit dungeon_enter_exit"), c.shows) << c.ad;
        EXPECT_EQ(called("loadAd dungeon_enter_exit"), c.loads) << c.ad;
        const bool colony = std::string(c.network) == "adcolony";
        // Two seconds have passed since the tap, so a popup still alive here is waiting for the
        // advert and not just fading out.
        EXPECT_EQ(world().getObjectByTag("MissionVerifiedPopup").alive(), colony) << c.network;
        if (colony) {
            // The dismissal goes to the engine's receiver, and two frames are enough for the
            // waiting popup to take it and close.
            engine().post(game::engineReceiver().id(),
                          game::MsgAdDidDismiss(game::ADCOLONY, "true"));
            frames(2);
            EXPECT_FALSE(world().getObjectByTag("MissionVerifiedPopup").alive());
        }
        TearDown();
    }
}

}  // namespace
