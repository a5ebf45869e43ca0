// The hero cards and the hero choices: the info card's stars, its select and
// outside taps and its back key while it builds; the encounter card's
// dialogue line and its Continue for known and new heroes; the first choice
// among three; the roster's selection, its closes and its scrolling.

#include "TestSupport.h"
#include "market/AvatarInfoPopup.h"
#include "market/AvatarPopup.h"
#include "market/AvatarSelectPopup.h"
#include "market/AvatarSelectPopup2.h"
#include "native/GameMarket.h"
#include "native/Sys.h"
#include "native/standin/scene/ScreenFit.h"
#include "ui/Button.h"
#include "ui/PopupHelper.h"

namespace {

// Opens the hero popups one at a time, taps through them and checks the callbacks, the saved hero
// and what is left on screen. opened() runs a popup's creation to its end and hands the popup
// back, so that a test can attach its onConfirm or onClose before it taps. back() plays the back
// key through the shared popup stack and tells whether something was closed. The roster opens the
// info card above itself, so those two are also tested together, with the card first in line for
// the back key.
AvatarInfoPopup::Options withSelect() {
    AvatarInfoPopup::Options o;
    o.selectButton = true;
    return o;
}
// The text and the extra text are optional, and leaving one out differs from giving an empty one:
// without a text the card picks its own dialogue line.
AvatarPopup::Options cardOptions(std::optional<std::string> text, std::optional<std::string> extra,
                                 bool newAvatar = false) {
    AvatarPopup::Options o;
    o.text = std::move(text);
    o.extra_text = std::move(extra);
    o.newAvatar = newAvatar;
    return o;
}

class HeroPopupsTest : public StandinTest {
  protected:
    eng::GameObject obj(const std::string& tag) { return world().getObjectByTag(tag); }
    // The flag is shared and passed as a parameter, which is copied into the coroutine's frame. A
    // captured one would be lost with the temporary lambda at the first suspension. A close that
    // has not finished after settling reads as false.
    bool back() {
        auto done = std::make_shared<bool>(false);
        eng::RunIndyCoroutine([](std::shared_ptr<bool> d) -> eng::Task<> {
            *d = co_await g_CloseTopmostPopup();
        }(done));
        settle();
        return *done;
    }
    // Returns null if the creation has not finished by the end of the settling, so callers check
    // the result before they use it. The task and the result's holder are parameters for the same
    // reason as in back().
    template <class T>
    std::shared_ptr<T> opened(eng::Task<std::shared_ptr<T>> t) {
        auto out = std::make_shared<std::shared_ptr<T>>();
        eng::RunIndyCoroutine([](eng::Task<std::shared_ptr<T>> in,
                                 std::shared_ptr<std::shared_ptr<T>> o) -> eng::Task<> {
            *o = co_await std::move(in);
        }(std::move(t), out));
        settle();
        advance(0.5);
        return *out;
    }
};

TEST_F(HeroPopupsTest, TheInfoCardShowsRarityStarsAndClosesOnlyFromOutside) {
    for (int rarity : {0, 5}) {
        standin::Engine::reset();
        game::AvatarRecord hero{5, 5, 2, rarity};
        auto card = opened(AvatarInfoPopup::New(hero, "Popups", 10));
        ASSERT_TRUE(card);
        // One star more than the rarity, so the lowest rarity still shows one: 0 gives one star
        // and 5 gives six.
        EXPECT_TRUE(showsText(std::string(std::size_t(rarity + 1), '*'))) << rarity;
        EXPECT_TRUE(showsText("AVATAR_005"));
        EXPECT_TRUE(showsText("AVATAR_005_DESC"));
        EXPECT_FALSE(obj("SELECT_BUTTON"));
        int closes = 0, confirms = 0;
        card->onClose = [&]() -> eng::Task<> {
            ++closes;
            co_return;
        };
        card->onConfirm = [&]() -> eng::Task<> {
            ++confirms;
            co_return;
        };
        // The card lies within the area where a tap would close the popup, so it needs a zone of
        // its own to catch the touch.
        ASSERT_TRUE(tap("AvatarInfoCardZone"));
        settle();
        EXPECT_TRUE(obj("AvatarInfoPopup")) << "a tap on the card does nothing";
        tapAt(5, 5);
        settle();
        EXPECT_FALSE(obj("AvatarInfoPopup"));
        // Closing from outside runs onClose once and leaves onConfirm alone, which is how an owner
        // tells a dismissal from a choice.
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(confirms, 0);
        EXPECT_TRUE(gPopups.empty());
    }
}

TEST_F(HeroPopupsTest, SelectConfirmsThenCloses) {
    auto card = opened(AvatarInfoPopup::New({3, 3, 2, 1}, "Popups", 10, withSelect()));
    std::vector<std::string> log;
    card->onConfirm = [&]() -> eng::Task<> {
        log.push_back("confirm");
        co_return;
    };
    card->onClose = [&]() -> eng::Task<> {
        log.push_back("close");
        co_return;
    };
    ASSERT_TRUE(tap("SELECT_BUTTON"));
    settle();
    // Comparing the whole list checks the order and also that each callback ran just once.
    EXPECT_EQ(log, (std::vector<std::string>{"confirm", "close"}));
}

TEST_F(HeroPopupsTest, TheBackKeyWaitsForTheInfoCardToBeBuilt) {
    // Slow image loading stretches the building of the card over many frames, so that the back key
    // can be pressed in the middle of it.
    state().set("image-load-frames", "30");
    bool beneath = false;
    auto under = world().createGameObject();
    // Stands in the stack below the card and records whether its close is called. An unfinished
    // card that was missing from the stack would let the key through to it.
    g_RegisterPopup(under, [&]() -> eng::Task<> {
        beneath = true;
        co_return;
    });
    eng::RunIndyCoroutine([]() -> eng::Task<> {
        (void)co_await AvatarInfoPopup::New({2, 2, 1, 0}, "Popups", 10);
    }());
    frames(2);
    EXPECT_FALSE(back()) << "half built: the back key does nothing";
    EXPECT_FALSE(beneath) << "nor reaches the popup beneath";
    EXPECT_TRUE(obj("AvatarInfoPopup"));
    // More than the 30 frames of the image loading, so the card is complete before the second
    // attempt.
    frames(40);
    settle();
    EXPECT_TRUE(back());
    EXPECT_FALSE(obj("AvatarInfoPopup"));
    // One press closes one popup, so the one beneath stays open even now.
    EXPECT_FALSE(beneath);
}

TEST_F(HeroPopupsTest, TheEncounterLineFollowsTheViewCount) {
    state().set("constant.AVATAR_DIALOG_COUNT", "3");
    struct Case {
        int views;
        bool inTower;
        int line;
    } cases[] = {{0, true, 0},  {7, false, 2}, {7, true, 2},
                 {0, false, 0}, {1, false, 0}, {1, true, 1}};
    for (const Case& c : cases) {
        standin::Engine::reset();
        // The reset drops the constant along with everything else, so it must be set again for
        // each case.
        state().set("constant.AVATAR_DIALOG_COUNT", "3");
        state().set("avatar-views", "5:" + std::to_string(c.views));
        state().inTower = c.inTower;
        auto card = opened(AvatarPopup::New("Popups", 20, 5));
        ASSERT_TRUE(card);
        EXPECT_TRUE(showsText("FOUND_AVATAR_005_" + std::to_string(c.line)))
            << c.views << (c.inTower ? " in the tower" : "");
    }
    standin::Engine::reset();
    opened(AvatarPopup::New("Popups", 20, 5, cardOptions("Hello", "!")));
    EXPECT_TRUE(showsText("Hello"));
    standin::Engine::reset();
    opened(AvatarPopup::New("Popups", 20, 5, cardOptions({}, "\n\nHi")));
    // The extra text is joined to the line as it is, so it has to bring its own line breaks.
    EXPECT_TRUE(showsText("FOUND_AVATAR_005_0\n\nHi"));
}

TEST_F(HeroPopupsTest, AKnownHeroClosesOnTheFirstContinueANewOneOnTheSecond) {
    auto known = opened(AvatarPopup::New("Popups", 20, 5));
    int confirms = 0;
    known->onConfirm = [&]() -> eng::Task<> {
        ++confirms;
        co_return;
    };
    // isDone tells whether the next Continue closes the card. For a known hero that is so from the
    // start.
    EXPECT_TRUE(known->isDone);
    ASSERT_TRUE(tap("CONTINUE_BUTTON"));
    settle();
    EXPECT_FALSE(obj("AvatarPopup"));
    EXPECT_EQ(confirms, 1);

    state().set("skill", "5:icon_5:Smite:Strikes hard");
    auto fresh = opened(AvatarPopup::New("Popups", 20, 5, cardOptions({}, {}, true)));
    EXPECT_FALSE(fresh->isDone);
    ASSERT_TRUE(tap("CONTINUE_BUTTON"));
    // Two of the three seconds have passed, so a skill shown too early is caught here. The
    // settling below then lets the animation run out.
    advance(2);
    EXPECT_FALSE(showsText("Smite")) << "the skill shows after the 3 s of the new-hero animation";
    settle();
    EXPECT_TRUE(showsText("Smite"));
    EXPECT_TRUE(fresh->isDone);
    EXPECT_TRUE(called("playSfx audio/sfx/avatar/unlock_avatar.wav"));
    EXPECT_TRUE(obj("AvatarPopup"));
    // The first Continue only revealed the skill. The same button now has its second meaning and
    // closes the card.
    advance(0.5);
    ASSERT_TRUE(tap("CONTINUE_BUTTON"));
    settle();
    EXPECT_FALSE(obj("AvatarPopup"));
}

TEST_F(HeroPopupsTest, TheFirstChoiceLightsThePlayersHeroOrHeroOne) {
    // Player hero 0 matches none of the offered ones, so the selection falls back to hero 1, which
    // is the first entry.
    state().set("avatar", "0");
    auto choice = opened(AvatarSelectPopup::New("MidPopUps", 20));
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->selectedAvatar, 1);
    EXPECT_TRUE(choice->entries[0].enabled);
    EXPECT_FALSE(choice->entries[1].enabled);
    ASSERT_TRUE(choice->btnContinue);
    // The player has to make this choice, so the key finds nothing to close.
    EXPECT_FALSE(back()) << "not on the popup stack";
    EXPECT_TRUE(obj("AvatarSelectPopup"));

    ASSERT_TRUE(tap("AvatarSelect_9"));
    EXPECT_EQ(choice->selectedAvatar, 9);
    // Comes straight after the tap on hero 9, while the entries are still changing their light.
    // Taking it would start a second fade over the first.
    ASSERT_TRUE(tap("AvatarSelect_3"));
    EXPECT_EQ(choice->selectedAvatar, 9) << "a tap while a lighting fades is ignored";
    settle();
    bool confirmed = false;
    choice->onConfirm = [&]() -> eng::Task<> {
        confirmed = true;
        co_return;
    };
    takeCalls();
    ASSERT_TRUE(tap("AVATAR_SELECT_CONTINUE"));
    settle();
    EXPECT_TRUE(called("setPlayerAvatar 9 true"));
    EXPECT_TRUE(called("sendAvatar"));
    EXPECT_TRUE(confirmed);
    EXPECT_FALSE(obj("AvatarSelectPopup"));

    // Hero 5 is not among the three, so no entry is lit, yet Continue is there and saves hero 5
    // again.
    state().set("avatar", "5");
    auto other = opened(AvatarSelectPopup::New("MidPopUps", 20));
    for (const auto& e : other->entries) EXPECT_FALSE(e.enabled);
    EXPECT_TRUE(other->btnContinue);
    takeCalls();
    ASSERT_TRUE(tap("AVATAR_SELECT_CONTINUE"));
    settle();
    EXPECT_TRUE(called("setPlayerAvatar 5 true"));
}

TEST_F(HeroPopupsTest, TheRosterScrollsByRowsAndNeverBelowZero) {
    struct Case {
        const char* heroes;
        double scroll;
    } cases[] = {{"1,2,3,4,5,6,7", 400}, {"1,2,3", 0}, {"", 0}};
    for (const Case& c : cases) {
        standin::Engine::reset();
        state().set("unlocked-avatars", c.heroes);
        auto roster = opened(AvatarSelectPopup2::New("MidPopUps", 20));
        ASSERT_TRUE(roster) << c.heroes;
        EXPECT_EQ(roster->swiper.scrollSize(), c.scroll) << c.heroes;
    }
}

TEST_F(HeroPopupsTest, TheRosterSelectsThroughTheInfoCardAndConfirmsOnce) {
    // Heroes 5 and 6 stand in the second row, clear of the bands at the screen's edges.
    state().set("unlocked-avatars", "1,2,3,4,5,6");
    state().set("avatar", "5");
    auto roster = opened(AvatarSelectPopup2::New("MidPopUps", 20));
    int confirms = 0;
    roster->onConfirm = [&]() -> eng::Task<> {
        ++confirms;
        co_return;
    };
    ASSERT_TRUE(tap("AvatarRoster_5"));
    settle();
    EXPECT_TRUE(obj("AvatarInfoPopup"));
    EXPECT_FALSE(obj("SELECT_BUTTON")) << "the selected hero's card has no Select";
    // The card was opened last, so it lies on top of the stack and the roster beneath keeps its
    // place.
    EXPECT_TRUE(back()) << "the first back closes the card";
    EXPECT_TRUE(obj("AvatarSelectPopup"));
    advance(0.5);
    ASSERT_TRUE(tap("AvatarRoster_6"));
    settle();
    advance(0.5);
    ASSERT_TRUE(tap("SELECT_BUTTON"));
    settle();
    EXPECT_EQ(roster->selectedAvatar, 6);
    // The entries follow the list of unlocked heroes from index 0, so hero 6 is entry 5 and hero 5
    // is entry 4.
    EXPECT_TRUE(roster->entries[5].enabled);
    EXPECT_FALSE(roster->entries[4].enabled);
    EXPECT_TRUE(roster->btn_confirm->enabled);
    // Confirm compares the selection with the hero at opening, not with the one before. Going from
    // 6 back to 5 therefore leaves nothing to save and turns the button off.
    roster->select(5);
    EXPECT_FALSE(roster->btn_confirm->enabled) << "the hero at opening again";
    // Needed for the rest of the test, since Confirm must be enabled again before it is tapped.
    roster->select(6);

    roster->sendAvatar = true;
    takeCalls();
    ASSERT_TRUE(tap("ARSENAL_MENU_CONFIRM"));
    // Pressed before the tap has settled, so two ways of closing run into each other. onConfirm is
    // counted below to show that only one of them gets through.
    back();  // at once: the roster still closes only once
    settle();
    EXPECT_TRUE(called("setPlayerAvatar 6 false"));
    EXPECT_TRUE(called("updateAvatar"));
    EXPECT_EQ(confirms, 1);
    EXPECT_FALSE(obj("AvatarSelectPopup"));
    // The bar with Cancel and Confirm is checked by its own tag, because it has to go together
    // with the roster.
    EXPECT_FALSE(obj("confirmHud"));
}

TEST_F(HeroPopupsTest, TheScreenCheckReachesTheRostersConfirmBarOnceItSlidesIn) {
    auto roster = opened(AvatarSelectPopup2::New("MidPopUps", 20));
    ASSERT_TRUE(roster);
    // The bar's resting place is 50 above the bottom edge. It must have arrived there before the
    // check, or it would be reported as off the screen.
    EXPECT_EQ(roster->confirmHud.y(), sys::screenHeight() - 50);
    std::vector<std::string> off;
    for (const auto& o : standin::offScreen()) off.push_back(standin::describe(o));
    // Comparing descriptions with an empty list, instead of testing for emptiness, makes a failure
    // print what lies outside.
    EXPECT_EQ(off, std::vector<std::string>{});
    // Were Cancel and Confirm laid out beside the screen, the check would say so.
    roster->btn_cancel->gameobject.setPos(-sys::screenWidth(), 0);
    roster->btn_confirm->gameobject.setPos(sys::screenWidth(), 0);
    off.clear();
    for (const auto& o : standin::offScreen()) off.push_back(o.tag + " " + o.what);
    EXPECT_EQ(off,
              (std::vector<std::string>{
                  "ARSENAL_MENU_CANCEL touch", "ARSENAL_MENU_CANCEL text \"MENU_CANCEL\"",
                  "ARSENAL_MENU_CONFIRM touch", "ARSENAL_MENU_CONFIRM text \"MENU_CONFIRM\""}));
}

TEST_F(HeroPopupsTest, TheBackKeyCancelsTheRosterAndAScreenChangeClosesItSilently) {
    auto roster = opened(AvatarSelectPopup2::New("MidPopUps", 20));
    int confirms = 0;
    roster->onConfirm = [&]() -> eng::Task<> {
        ++confirms;
        co_return;
    };
    takeCalls();
    EXPECT_TRUE(back());
    EXPECT_EQ(confirms, 1);
    // Cancelling still runs onConfirm, because the owner has to learn that the roster is finished,
    // but no hero is saved.
    EXPECT_FALSE(called("setPlayerAvatar 1 false"));

    auto again = opened(AvatarSelectPopup2::New("MidPopUps", 20, false));
    again->onConfirm = [&]() -> eng::Task<> {
        ++confirms;
        co_return;
    };
    auto event = [](const char* name) {
        game::receiver().Send(
            eng::Message(eng::MsgType::GameObjectEvent).set("eventMessage", name));
    };
    // The roster hears every event of this kind, so it must compare the name and stay open for
    // others.
    event("SOMETHING_ELSE");
    settle();
    EXPECT_TRUE(obj("AvatarSelectPopup"));
    event("MenuTransitionStart");
    settle();
    EXPECT_FALSE(obj("AvatarSelectPopup"));
    // The count is still the 1 from the first roster. The owner is going away with the old screen,
    // so this closing does not call it, but the popup still leaves the stack.
    EXPECT_EQ(confirms, 1) << "no onConfirm on a screen change";
    EXPECT_TRUE(gPopups.empty());
}

}  // namespace
