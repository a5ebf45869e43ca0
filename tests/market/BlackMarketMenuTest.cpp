// The black market: its offers and their skins, the news panel's text, the
// bag badge, and the purchases: their checks in order, the request with its
// answers, the blocking zone and the back key until the answer or a time-out.

#include "TestSupport.h"
#include "flow/hud/Hud.h"
#include "market/BlackMarketMenu.h"
#include "native/GameMarket.h"
#include "ui/GenericPopup.h"

namespace {

// Drives the black market as a player would, with taps on a scripted engine, and checks what is
// shown, which calls go out and what stays blocked. A test first sets values on the shared state,
// then show() builds the menu, and a tap starts a purchase. The chest normally asks for
// confirmation before its request, while the bag sends its request at once. Where requests are
// manual, the test posts the answer itself to the receiver, and settle() lets the coroutines act
// on it. Settings must be in place before show() if the menu reads them while it builds.
class BlackMarketMenuTest : public StandinTest {
  protected:
    // The purse holds exactly one price of each currency, 100 against 100, so a test makes an
    // offer too dear by taking away a single unit: 99 diamonds stop the chest and 99 gold stop the
    // bag.
    void SetUp() override {
        StandinTest::SetUp();
        Hud::initObjects();
        state().set("bm-chest", "7:100:2:Ornate Chest:Holds one fine item.");
        state().set("bm-bag", "8:0:Dead Man's Bag:Holds one item.");
        state().set("bm-price", "100");
        state().set("diamonds", "100");
        state().set("gold", "100");
    }
    void show() {
        eng::RunIndyCoroutine(BlackMarketMenu::show());
        settle();
        advance(0.5);
    }
    eng::GameObject obj(const std::string& tag) { return world().getObjectByTag(tag); }
    // An object without a touch area counts as off. The empty test has to come first, since
    // front() on an empty container is undefined.
    bool zoneOn() {
        auto t = obj("BlackMarketDisablerZone").touches();
        return !t.empty() && t.front().enabled();
    }
    // Looks through the drawables of the whole engine, not just the menu's, and takes still frames
    // only. Visibility is not looked at, so a match means the sprite exists, not that the player
    // can see it.
    bool frameShown(const std::string& frame) {
        for (auto& [id, d] : engine().drawables) {
            if (d->kind == eng::DrawableKind::Frame && d->anim.empty() &&
                eng::Sprite(id).name() == frame)
                return true;
        }
        return false;
    }
    // An ASSERT inside a void helper ends the helper alone. The calling test runs on with the
    // failure recorded, so later failures may be mere consequences of this one.
    void buyChest() { ASSERT_TRUE(tap("MENU_LOOT_CHEST")); }
    // Settles first because the question is built by a coroutine after the tap. Without that the
    // popup and its button might not exist yet.
    void confirm() {
        settle();
        ASSERT_TRUE(obj("GenericPopupBM_CONFIRM_MESSAGE"));
        ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
    }
};

TEST_F(BlackMarketMenuTest, OffersTheirPricesAndTheInfoTextWithoutAnEvent) {
    // The name carries tags of its own, so that the test can tell a name shown as plain text from
    // one read as markup.
    state().set("bm-chest", "7:100:2:<p>Bad</p>:A chest.");
    show();
    EXPECT_TRUE(called("tutorialSignal BLACK_MARKET_START"));
    EXPECT_TRUE(frameShown("button_chest_burning"));
    EXPECT_TRUE(frameShown("button_dead_mans_bag"));
    EXPECT_TRUE(showsText("100"));
    for (const char* t :
         {"Loot Chest", "A chest.", "Loot Bag", "Dead Man's Bag", "Holds one item."})
        EXPECT_TRUE(showsText(t)) << t;
    // Each angle bracket of the name comes out as a single angle quote, so <p> is shown as the
    // three characters ‹p› and starts no paragraph.
    EXPECT_TRUE(showsText("\u2039p\u203aBad\u2039/p\u203a")) << "a name never opens markup";
    EXPECT_TRUE(frameShown("info_divider"));
    // The panel's top lies 70 below the bag's centre.
    auto news = obj("newsObj");
    const double bagY = obj("MenuButtonMENU_LOOT_BAG").y();
    // The node's own position is 0.24 of the screen height below the panel's top. On a screen 1000
    // high that puts it 70 + 240 = 310 below the bag's button.
    EXPECT_DOUBLE_EQ(news.y(), bagY + 70 + 0.24 * sys::screenHeight());
}

TEST_F(BlackMarketMenuTest, AnEventReskinsTheOffersAndItsNewsTextStandsAloneUnlessEmpty) {
    state().set("bm-event.id", "3");
    state().set("bm-event.chest_button_sprite", "button_chest_event");
    // The event's chest text also becomes part of the button's tag, so during the event the button
    // is found as MenuButtonEVENT_CHEST and not under MENU_LOOT_CHEST.
    state().set("bm-event.chest_text", "EVENT_CHEST");
    state().set("bm-event.news_text", "<h1>Event!</h1>");
    show();
    EXPECT_TRUE(frameShown("button_chest_event"));
    EXPECT_TRUE(obj("MenuButtonEVENT_CHEST"));
    EXPECT_TRUE(showsText("Event!"));
    EXPECT_FALSE(showsText("Loot Chest"));
    eng::RunIndyCoroutine(BlackMarketMenu::hide());
    settle();
    // Only the text is emptied and the event stays on. The second showing therefore proves that
    // nothing of the first news text is kept between two showings.
    state().set("bm-event.news_text", "");
    show();
    EXPECT_FALSE(showsText("Event!"))
        << "an empty event text shows the info text, not the last one";
    EXPECT_TRUE(showsText("Loot Chest"));
}

TEST_F(BlackMarketMenuTest, TheBagBadgeFollowsTheGoldAndHideRunsOnce) {
    // The badge counts the bags the gold can pay for, rounded down: 350 / 100 gives 3. With 50
    // gold the count is 0 and the badge is hidden instead of showing a zero.
    state().set("gold", "350");
    show();
    EXPECT_TRUE(showsText("3"));
    state().set("gold", "50");
    ASSERT_TRUE(BlackMarketMenu::hasUpdate());
    BlackMarketMenu::update();
    EXPECT_FALSE(obj("BADGE").drawables().front().visible());
    // The second hide starts before the first has settled, so it meets a menu that is already on
    // its way out. It must neither fail nor take anything down twice.
    eng::RunIndyCoroutine(BlackMarketMenu::hide());
    eng::RunIndyCoroutine(BlackMarketMenu::hide());
    EXPECT_FALSE(BlackMarketMenu::hasUpdate());
    settle();
    EXPECT_FALSE(obj("BlackMarketMenu"));
    EXPECT_FALSE(obj("newsObj"));
    // A hide with no menu left must also end quietly.
    eng::RunIndyCoroutine(BlackMarketMenu::hide());
    settle();
}

TEST_F(BlackMarketMenuTest, TheChestsChecksStopInTheirOrder) {
    // Where a row sets two obstacles, the second belongs to a later check, so the outcome shows
    // which one is looked at first. In the first row both a full arsenal and 0 diamonds would stop
    // the purchase, and the arsenal's popup has to win.
    struct Case {
        std::vector<std::pair<const char*, const char*>> set;
        std::string shows;  // a tag, or the call that stops the purchase
    } cases[] = {
        {{{"arsenal-over", "on"}, {"diamonds", "0"}}, "ExceedInventoryPopup1"},
        {{{"diamonds", "99"}, {"dlc-reset", "on"}}, "sendMenuCommand POPUP premium_popup"},
        {{{"dlc-reset", "on"}, {"dlc-processing", "on"}}, "GenericPopupDLC_POPUP"},
        {{{"dlc-due", "on"}}, "requestDLC"},
        {{{"dlc-processing", "on"}, {"dlc-error", "on"}}, "DLCPopup"},
        {{{"dlc-error", "on"}, {"disk-full", "on"}}, "requestDLC"},
        {{{"disk-full", "on"}, {"bm-chests-offered", "off"}}, "requestDLC"},
        {{{"bm-chests-offered", "off"}}, "sendMenuCommand POPUP MARKET_ERROR"},
        {{}, "GenericPopupBM_CONFIRM_MESSAGE"},
    };
    for (const Case& c : cases) {
        // Runs again for every row, and before the row's own settings, because it puts diamonds
        // back to 100. The other way round it would wipe out the 99 of the second row.
        SetUp();
        for (const auto& [k, v] : c.set) ASSERT_TRUE(state().set(k, v)) << k;
        show();
        // Drops the calls that showing the menu made, so that a match below can only come from the
        // tap.
        takeCalls();
        buyChest();
        settle();
        // A call with arguments contains a space and a tag does not. requestDLC is a call without
        // arguments, so it has to be named here or it would be looked up as an object.
        const bool isTag = c.shows.find(' ') == std::string::npos && c.shows != "requestDLC";
        if (isTag) {
            EXPECT_TRUE(obj(c.shows)) << c.shows;
        } else {
            EXPECT_TRUE(called(c.shows)) << c.shows;
        }
        // This holds for the last row too: the question is on screen, but nothing is sent until
        // the player says yes.
        EXPECT_FALSE(called("buyBlackMarketPackage 7 -1")) << c.shows;
        // The row that reaches the question is left out, because the zone stays on while the
        // question is open. Every check that stops the purchase has to release it.
        if (c.shows != "GenericPopupBM_CONFIRM_MESSAGE") {
            EXPECT_FALSE(zoneOn()) << c.shows;
        }
        TearDown();
    }
}

TEST_F(BlackMarketMenuTest, AChestPurchaseKeepsTheZoneAndTheBackKeyUntilItsAnswer) {
    // With manual requests nothing answers by itself, so the state between request and answer can
    // be examined for as long as the test likes.
    state().set("requests", "manual");
    show();
    buyChest();
    // Checked before any settling: the zone is on as soon as the tap returns, which leaves no gap
    // for a second tap on an offer.
    EXPECT_TRUE(zoneOn());
    confirm();
    EXPECT_TRUE(called("buyBlackMarketPackage 7 -1"));
    settle();  // the confirmation has slid out
    EXPECT_FALSE(state().backButtonEnabled) << "off until the answer";
    EXPECT_TRUE(zoneOn());
    // Posting only queues the message. The handler that releases the zone runs during the settle
    // that follows.
    engine().post(state().receiverId, eng::Message(eng::MsgType::RequestSuccess));
    settle();
    EXPECT_FALSE(zoneOn());
    EXPECT_TRUE(engine().debugLines.back() == "success");
}

// A time-out lets the player go on while the purchase waits: the chest's
// frees the whole screen, offers and bottom bar, as an answer would; the
// bag's handler holds its button until the answer, so only the back key
// comes back.
TEST_F(BlackMarketMenuTest, ATimeOutFreesTheScreenAChestHoldsButNotTheBagsButton) {
    struct Case {
        const char* offer;
        // True where the time-out also releases the blocking zone and not just the back key.
        bool freed;
    } cases[] = {{"MENU_LOOT_CHEST", true}, {"MENU_LOOT_BAG", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offer);
        SetUp();
        state().set("requests", "manual");
        // The bottom bar is not part of the market menu and must be shown separately, or there
        // would be no tavern button to tap.
        eng::RunIndyCoroutine(Hud::showMenuBot());
        show();
        ASSERT_TRUE(tap(c.offer));
        // Only the chest asks first. For the bag the request is already out after the tap.
        if (c.freed) confirm();
        settle();
        ASSERT_TRUE(zoneOn());
        // A request error of type 0 is the time-out. Type 1, used further down, is an answer that
        // carries a reason to show.
        engine().post(state().receiverId,
                      eng::Message(eng::MsgType::RequestError).set("type", 0.0).set("reason", ""));
        settle();
        EXPECT_TRUE(state().backButtonEnabled) << "a time-out lets the player leave";
        EXPECT_EQ(zoneOn(), !c.freed);
        // Besides the tap on the bar, this matters for the second purchase below: the first one
        // made the very same call, which would otherwise still be found.
        takeCalls();
        // tap() succeeds for the bag as well, although the zone swallows the touch. Its result
        // says the button was there to tap, not that its handler ran, so the call is checked
        // separately.
        ASSERT_TRUE(tap("HUD_TAVERN_BUTTON"));
        EXPECT_EQ(called("sendMenuCommand GOTOMENU Menu"), c.freed) << "the bottom bar";
        advance(0.5);
        ASSERT_TRUE(tap("MENU_LOOT_CHEST"));
        settle();
        EXPECT_EQ(obj("GenericPopupBM_CONFIRM_MESSAGE").alive(), c.freed) << "the chest again";
        if (c.freed) {
            // Bought again: this one holds the screen until its own answer.
            confirm();
            settle();
            EXPECT_TRUE(called("buyBlackMarketPackage 7 -1"));
            EXPECT_TRUE(zoneOn());
            EXPECT_FALSE(state().backButtonEnabled);
            engine().post(state().receiverId, eng::Message(eng::MsgType::RequestSuccess));
            settle();
            EXPECT_FALSE(zoneOn());
        }
        TearDown();
    }
}

// Two requests are open at once here, and the answers go to them in the order they were made: the
// first success belongs to the chest and the second to the bag. The chest's handler outlives the
// screen it was started from, so it must not release a zone that now belongs to the bag.
TEST_F(BlackMarketMenuTest, AChestsAnswerFreesNothingOfTheScreenShownAfterIt) {
    state().set("requests", "manual");
    show();
    buyChest();
    confirm();
    settle();
    // The screen is left and shown again while the chest waits; the bag's
    // request queues behind it, the bag's handler holding the new screen.
    eng::RunIndyCoroutine(BlackMarketMenu::hide());
    settle();
    show();
    ASSERT_TRUE(tap("MENU_LOOT_BAG"));
    ASSERT_TRUE(zoneOn());
    engine().post(state().receiverId, eng::Message(eng::MsgType::RequestSuccess));
    settle();
    EXPECT_EQ(engine().debugLines.back(), "success") << "the chest's answer";
    EXPECT_TRUE(zoneOn()) << "the bag still waits";
    engine().post(state().receiverId, eng::Message(eng::MsgType::RequestSuccess));
    settle();
    EXPECT_FALSE(zoneOn());
}

TEST_F(BlackMarketMenuTest, AChestThatTimedOutHoldsUpNoBagAndItsLateAnswerIsItsOwn) {
    state().set("requests", "manual");
    show();
    buyChest();
    confirm();
    settle();
    engine().post(state().receiverId,
                  eng::Message(eng::MsgType::RequestError).set("type", 0.0).set("reason", ""));
    settle();
    // The player leaves with the back key and comes back for the bag.
    eng::RunIndyCoroutine(BlackMarketMenu::hide());
    settle();
    show();
    // Together with the check straight after the tap, this shows that the bag's request leaves at
    // once. Behind a chest that had not timed out it would have to queue.
    takeCalls();
    ASSERT_TRUE(tap("MENU_LOOT_BAG"));
    EXPECT_TRUE(called("buyBlackMarketPackage 8 -1")) << "the bag goes out";
    // The chest is the older request and still has no answer, yet this error must reach the bag. A
    // request that timed out no longer takes the next answer that comes in.
    engine().post(
        state().receiverId,
        eng::Message(eng::MsgType::RequestError).set("type", 1.0).set("reason", "No bag"));
    settle();
    EXPECT_TRUE(called("alertError \"No bag\""));
    EXPECT_TRUE(state().backButtonEnabled);
    EXPECT_FALSE(zoneOn()) << "the screen can be left";
    // The bag's error must not be taken for the chest's success. The list may still be empty here,
    // and back() may not be called on an empty one.
    EXPECT_TRUE(engine().debugLines.empty() || engine().debugLines.back() != "success");
    engine().post(state().receiverId, eng::Message(eng::MsgType::RequestSuccess));
    settle();
    ASSERT_FALSE(engine().debugLines.empty());
    EXPECT_EQ(engine().debugLines.back(), "success") << "the chest's late answer";
}

TEST_F(BlackMarketMenuTest, AnApiErrorShowsItsReasonAndACancelBuysNothing) {
    // The part after "api " is the reason, which has to reach the player unchanged in the alert.
    state().set("request-answer", "api Not now");
    show();
    buyChest();
    confirm();
    settle();
    EXPECT_TRUE(called("alertError \"Not now\""));
    EXPECT_TRUE(state().backButtonEnabled);
    EXPECT_FALSE(zoneOn());

    // The confirmed attempt above made the call that must be absent after the cancel, so the
    // record has to be emptied between the two.
    takeCalls();
    advance(0.5);
    buyChest();
    settle();
    ASSERT_TRUE(tap("btn_confirmation_redbutton"));
    settle();
    EXPECT_FALSE(called("buyBlackMarketPackage 7 -1"));
    EXPECT_FALSE(zoneOn()) << "the cancel frees the screen";
    EXPECT_TRUE(state().backButtonEnabled);
}

TEST_F(BlackMarketMenuTest, TheTutorialsChestBuysAtOnceAndTheBagNeverConfirms) {
    state().set("tutorial", "TUT_BUY_BM_PACKAGE");
    show();
    buyChest();
    // No settling before this check: the tutorial's purchase goes out within the tap itself, with
    // no question in between.
    EXPECT_TRUE(called("buyBlackMarketPackage 7 -1"));
    EXPECT_FALSE(obj("GenericPopupBM_CONFIRM_MESSAGE"));
    settle();
    takeCalls();
    advance(0.5);
    ASSERT_TRUE(tap("MENU_LOOT_BAG"));
    EXPECT_TRUE(called("buyBlackMarketPackage 8 -1"));
    EXPECT_FALSE(state().backButtonEnabled);
    settle();
    EXPECT_FALSE(state().backButtonEnabled) << "a bought bag leaves it off until the reveal";
    // The zone and the back key part ways after a bag is bought: the answer releases the zone,
    // while the key remains off.
    EXPECT_FALSE(zoneOn());
}

TEST_F(BlackMarketMenuTest, TheBagGoesOnToBuyWithAFailedDownloadButNotWithoutGold) {
    // The same failed download stops the chest with requestDLC, so the two offers do not share all
    // their checks.
    state().set("dlc-error", "on");
    show();
    ASSERT_TRUE(tap("MENU_LOOT_BAG"));
    settle();
    EXPECT_TRUE(called("buyBlackMarketPackage 8 -1"));
    // One short of the price. The purchase above went through with exactly 100, so gold equal to
    // the price is enough.
    state().set("gold", "99");
    takeCalls();
    advance(0.5);
    ASSERT_TRUE(tap("MENU_LOOT_BAG"));
    settle();
    EXPECT_TRUE(called("sendMenuCommand POPUP ERROR_NOT_ENOUGH_GOLD"));
    EXPECT_FALSE(called("buyBlackMarketPackage 8 -1"));
}

TEST_F(BlackMarketMenuTest, ADebugBuildShowsTheEventsTimeNeverBelowZero) {
    state().set("debug-build", "on");
    state().set("bm-event.id", "3");
    // An event that ended 5 seconds ago is shown as zero and not as a negative time.
    state().set("bm-event-secs", "-5");
    show();
    EXPECT_TRUE(showsText("(Debug) TIME_REMAINING 00:00:00"));
}

}  // namespace
