#include "TestSupport.h"
#include "armory/ItemDetails.h"
#include "armory/ItemInfoPopup.h"
#include "flow/hud/Hud.h"
#include "ui/Button.h"
#include "ui/PopupHelper.h"

namespace {

class ItemInfoPopupTest : public StandinTest {
  protected:
    void item(const std::string& fields) { ASSERT_TRUE(state().set("item", fields)); }
    std::shared_ptr<ItemInfoPopup::Record> open(int id, ItemInfoPopup::Options o = {}) {
        auto r = ItemInfoPopup::New(game::Item(id), "MidPopUps", 50, o);
        // Runs the entrance to its end; tests that need the popup while it slides in call New
        // themselves.
        settle();
        return r;
    }
    // Stops two frames after the tap, while an exit is still running, so a test can check what
    // must wait for its end. A failed assertion in here leaves this helper, not the test that
    // called it.
    void press(const std::string& tag) {
        advance(0.2);
        ASSERT_TRUE(tap(tag)) << tag;
        frames(2);
    }
    void close() {
        eng::RunIndyCoroutine(ItemInfoPopup::hide());
        settle();
    }
    /// Counts the equipment updates the popup posts from now on.
    std::shared_ptr<int> countUpdates() {
        // The count is passed as a parameter, which the coroutine frame owns, because the loop
        // goes on waiting after this function has returned and its local lambda is gone.
        auto n = std::make_shared<int>(0);
        auto listen = [](std::shared_ptr<int> count) -> eng::Task<> {
            while (true) {
                co_await eng::waitFor(game::receiver(), eng::MsgType::EquipmentUpdate);
                ++*count;
            }
        };
        eng::RunIndyCoroutine(listen, n);
        return n;
    }
};

TEST_F(ItemInfoPopupTest, TheEquipButtonFollowsTheItemsState) {
    // The item's slot decides first: slots 6 and 8 get no equip button here. For slot 0,
    // can-equip=off turns the tag to the red one, unless changeItem is set, which gives the normal
    // tag and the caption CHANGE.
    const struct {
        const char* fields;
        bool changeItem;
        const char* tag;  // none: no equip button
        const char* caption;
    } cases[] = {
        {"slot=0", false, "ITEM_INFO_EQUIP", "EQUIP"},
        {"slot=0 equipped=on", false, "ITEM_INFO_UNEQUIP", "UNEQUIP"},
        {"slot=6 equipped=on", false, nullptr, nullptr},
        {"slot=8", false, nullptr, nullptr},
        {"slot=10", true, "ITEM_INFO_EQUIP", "CHANGE"},
        {"slot=0 can-equip=off", false, "ITEM_INFO_EQUIP_RED", "EQUIP"},
        {"slot=0 can-equip=off", true, "ITEM_INFO_EQUIP", "CHANGE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        // Setting an item's fields keeps those set before, so without a reset "equipped=on" from
        // one case would carry over into the next.
        standin::Engine::reset();
        item(std::string("1 ") + c.fields);
        ItemInfoPopup::Options o;
        o.changeItem = c.changeItem;
        auto r = open(1, o);
        ASSERT_TRUE(r->favButton);
        EXPECT_TRUE(r->viewButton);
        if (!c.tag) {
            EXPECT_FALSE(r->equipButton);
            continue;
        }
        ASSERT_TRUE(r->equipButton);
        EXPECT_EQ(r->equipButton->gameobject.tag(), c.tag);
        EXPECT_EQ(r->equipButton->text.text(), c.caption);
    }
    standin::Engine::reset();
    item("1 slot=0");
    ItemInfoPopup::Options view;
    // Slot 0 would give an equip button, so its absence here comes from the view option.
    view.itemView = true;
    auto r = open(1, view);
    EXPECT_FALSE(r->favButton || r->viewButton || r->equipButton);
}

TEST_F(ItemInfoPopupTest, ATakeDownGoesAtOnceAndLeavesTheNextPopupAlone) {
    enum When { SlidingIn, Up, SlidingOut };
    // Takes the popup down at three moments: during the entrance, while it rests, and during the
    // exit.
    for (When when : {SlidingIn, Up, SlidingOut}) {
        SCOPED_TRACE(when);
        standin::Engine::reset();
        item("1 slot=0");
        item("2 slot=1");
        ItemInfoPopup::New(game::Item(1), "MidPopUps", 50);
        int callbacks = 0;
        auto count = [&callbacks]() -> eng::Task<> {
            ++callbacks;
            co_return;
        };
        ItemInfoPopup::onClose = count;
        // Three frames leave the slide part way; settle() below finishes it for the other two
        // passes.
        frames(3);
        if (when != SlidingIn) settle();
        if (when == SlidingOut) {
            eng::RunIndyCoroutine(ItemInfoPopup::hide());
            frames(3);
        }
        ASSERT_TRUE(ItemInfoPopup::isOpen());
        // The back key is off during the entrance alone. Taking the popup down there skips the
        // step that switches it on, so takeDown() has to do that itself.
        EXPECT_EQ(state().backButtonEnabled, when != SlidingIn);

        ItemInfoPopup::takeDown();
        EXPECT_FALSE(ItemInfoPopup::isOpen());
        EXPECT_FALSE(world().getObjectByTag("BACKGROUND_DISABLER").alive());
        EXPECT_TRUE(gPopups.empty());
        EXPECT_TRUE(state().backButtonEnabled) << "switched off by the entrance, on again";
        ItemInfoPopup::takeDown();
        // The opener's own close after it has nothing left to report.
        eng::RunIndyCoroutine(ItemInfoPopup::hide());

        // Opened in the same step: a close that was under way leaves it be.
        ItemInfoPopup::New(game::Item(2), "MidPopUps", 50);
        // Time enough for the first popup's interrupted close, had it gone on, to shut the second
        // one or drop its list entry.
        settle();
        EXPECT_TRUE(ItemInfoPopup::isOpen());
        EXPECT_EQ(gPopups.size(), 1u);
        close();
        EXPECT_FALSE(ItemInfoPopup::isOpen());
        // Still 0 after the second popup's normal close too, so the first one's callback was
        // dropped and not passed on.
        EXPECT_EQ(callbacks, 0) << "a popup taken down reports no close";
    }
}

TEST_F(ItemInfoPopupTest, AClosedDuringItsEntranceSwitchesTheBackKeyOnAgain) {
    item("1 slot=0");
    ItemInfoPopup::New(game::Item(1), "MidPopUps", 50);
    frames(3);
    ASSERT_FALSE(state().backButtonEnabled);
    close();
    EXPECT_FALSE(ItemInfoPopup::isOpen());
    EXPECT_TRUE(state().backButtonEnabled);
}

TEST_F(ItemInfoPopupTest, EquippingActsAndClosesARedButtonOnlyExplains) {
    item("1 slot=0");
    item("2 slot=1 can-equip=off");
    open(1);
    EXPECT_TRUE(called("enableBackButton true"));
    EXPECT_TRUE(called("tutorialSignal ITEM_INFO_START"));
    press("ITEM_INFO_EQUIP");
    settle();
    EXPECT_TRUE(called("equipItem 1"));
    EXPECT_FALSE(ItemInfoPopup::isOpen());

    open(2);
    // Clears the calls of the first popup, so that the checks below speak of the red button alone.
    takeCalls();
    press("ITEM_INFO_EQUIP_RED");
    settle();
    EXPECT_TRUE(called("sendMenuCommand POPUP MAX_LOOT_POINTS"));
    EXPECT_FALSE(called("equipItem 2"));
    EXPECT_TRUE(ItemInfoPopup::isOpen());
}

TEST_F(ItemInfoPopupTest, TheEquipPointsNoticeIsAnsweredInFrontOfThePopup) {
    item("2 slot=0 level=3 can-equip=off");
    ItemInfoPopup::Options o;
    // Puts a reinforce button on the popup behind the notice. A tap that fell through to it would
    // post OpenReinforcePopup and set the flag below.
    o.reinforce = true;
    bool reinforced = false;
    auto listen = [&reinforced]() -> eng::Task<> {
        co_await eng::waitFor(game::receiver(), eng::MsgType::OpenReinforcePopup);
        reinforced = true;
    };
    eng::RunIndyCoroutine(listen);
    open(2, o);
    press("ITEM_INFO_EQUIP_RED");
    settle();
    ASSERT_TRUE(called("sendMenuCommand POPUP MAX_LOOT_POINTS"));
    // The controller shows the text as a one-button notice on "Popups".
    eng::RunIndyCoroutine(Hud::popup("MAX_LOOT_POINTS"));
    settle();
    ASSERT_TRUE(showsText("MAX_LOOT_POINTS"));
    takeCalls();
    press("GENERIC_POPUP_CONFIRM");
    settle();
    EXPECT_FALSE(showsText("MAX_LOOT_POINTS")) << "the OK closed the notice";
    EXPECT_FALSE(reinforced) << "and pressed nothing of the popup behind it";
    EXPECT_TRUE(ItemInfoPopup::isOpen());
}

TEST_F(ItemInfoPopupTest, AFavouriteChangePostsOneUpdateAtTheClose) {
    item("1 slot=0");
    // The listener has to be waiting before the popup closes, since that is when the update is
    // posted.
    auto updates = countUpdates();
    open(1);
    close();
    EXPECT_EQ(*updates, 0) << "nothing changed";

    auto r = open(1);
    press("ITEM_INFO_FAVORITE");
    EXPECT_TRUE(game::itemIsFavorite(1));
    EXPECT_EQ(r->favButton->text.text(), "ITEM_UNFAVORITE");
    press("ITEM_INFO_FAVORITE");  // the tag stays as set at opening
    EXPECT_FALSE(game::itemIsFavorite(1));
    int closes = 0;
    ItemInfoPopup::onClose = [&closes]() -> eng::Task<> {
        ++closes;
        co_return;
    };
    close();
    // The two presses left the favourite as it was at the opening, yet an update goes out: a press
    // counts as a change, and two presses still make one update.
    EXPECT_EQ(*updates, 1);
    EXPECT_EQ(closes, 1);
    close();  // none open: the update goes again, no callback is left
    EXPECT_EQ(*updates, 2);
    EXPECT_EQ(closes, 1);
}

TEST_F(ItemInfoPopupTest, ReinforceAndFuseButtons) {
    item("1 slot=0 level=3");                              // reinforce
    item("2 slot=0 kind=5 level=10 max-level=10 fuse=9");  // fuses with item 3
    item("3 slot=8 kind=9");
    item("4 slot=0 level=10 max-level=10");  // nothing to fuse
    ItemInfoPopup::Options o;
    // The button has one tag but its work depends on the item. Level 3 can be reinforced; item 2
    // is at level 10 of 10 and fuses, as its component 9 is the kind of item 3; item 4 is at its
    // top level too but lists no component.
    o.reinforce = true;

    int reinforced = -1;
    auto listen = [&reinforced]() -> eng::Task<> {
        eng::Message m = co_await eng::waitFor(game::receiver(), eng::MsgType::OpenReinforcePopup);
        reinforced = m.integer("id");
    };
    eng::RunIndyCoroutine(listen);
    open(1, o);
    EXPECT_TRUE(showsText("MENU_REINFORCE"));
    press("BUTTON_REINFORCE");
    // press() returns during the exit slide, so an id here would mean the message was sent too
    // early.
    EXPECT_EQ(reinforced, -1) << "sent once the popup has gone";
    settle();
    EXPECT_EQ(reinforced, 1);
    EXPECT_FALSE(ItemInfoPopup::isOpen());

    open(2, o);
    takeCalls();
    press("BUTTON_REINFORCE");
    settle();
    // Taken once into a copy because taking empties the record, and two commands are looked for in
    // the same batch.
    const auto calls = takeCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "sendMenuCommand PARAM FUSE_ID=2"),
              calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "sendMenuCommand GOTOMENU Fuse"), calls.end());

    // Changes the favourite mark alone; the level and fuse fields set above stay, so the item
    // could still fuse and the mark is what stops it.
    ASSERT_TRUE(state().set("item", "2 fav=on"));
    auto r = open(2, o);
    press("BUTTON_REINFORCE");
    settle();
    EXPECT_TRUE(showsText("CANT_FUSE_FAV"));
    advance(0.2);
    ASSERT_TRUE(tap("btn_confirmation_redbutton"));
    settle();
    EXPECT_FALSE(game::itemIsFavorite(2)) << "the cancel unmarks it";
    EXPECT_EQ(r->favButton->text.text(), "ITEM_FAVORITE");
    EXPECT_TRUE(ItemInfoPopup::isOpen());
    close();

    open(4, o);
    takeCalls();
    press("BUTTON_REINFORCE");
    settle();
    // The click sound shows that the tap reached the button, so the missing Fuse command is the
    // button's own refusal.
    EXPECT_TRUE(ItemInfoPopup::isOpen()) << "disabled";
    EXPECT_TRUE(called("playSfx audio/sfx/menu_click_01.wav"));
    EXPECT_FALSE(called("sendMenuCommand GOTOMENU Fuse"));
}

TEST_F(ItemInfoPopupTest, OneAtATimeAndEveryCloseRunsOnce) {
    item("1 slot=0");
    auto first = open(1);
    auto second = ItemInfoPopup::New(game::Item(1), "MidPopUps", 50, {});
    // A refused opening gives back a record with empty buttons rather than null, so the caller can
    // read its fields without a check.
    EXPECT_FALSE(second->favButton) << "an empty record";
    int starts = 0;
    ItemInfoPopup::onStartClose = [&starts]() -> eng::Task<> {
        ++starts;
        co_return;
    };
    advance(0.2);
    // The tap beside the popup starts the close; the two hide() calls then arrive while it slides
    // out and must not start it again.
    ASSERT_TRUE(tap("BACKGROUND_DISABLER"));
    frames(2);
    eng::RunIndyCoroutine(ItemInfoPopup::hide());  // the back key during the exit
    eng::RunIndyCoroutine(ItemInfoPopup::hide());
    settle();
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(ItemInfoPopup::isOpen());
    EXPECT_TRUE(gPopups.empty());
}

TEST_F(ItemInfoPopupTest, ATallPanelScrollsWithinTheRoom) {
    item("1 slot=0 passive=20 block=1:2:3:4:5:6 attack=1:2:3:4:5:6 fuse=1:2:3");
    ItemInfoPopup::Options o;
    // The item above has many ability rows, more than fit in a room of 100, so the swiper has to
    // move freely.
    o.maxSize = 100;
    auto tall = open(1, o);
    EXPECT_TRUE(tall->scrolls);
    EXPECT_EQ(world().getObjectByTag("IIPswiper").CastToSwipeObject().mode(), eng::SwipeMode::Free);
    // Must come before the next open(): a second popup would be refused, and the swiper tag would
    // still find this one.
    close();
    item("2 slot=8");
    auto shortOne = open(2);
    EXPECT_FALSE(shortOne->scrolls);
    EXPECT_EQ(world().getObjectByTag("IIPswiper").CastToSwipeObject().mode(),
              eng::SwipeMode::Disabled);
}

TEST_F(ItemInfoPopupTest, ViewOpensTheItemFullScreenAboveThePopup) {
    item("1 slot=0");
    open(1);
    press("ITEM_INFO_VIEW");
    EXPECT_TRUE(world().getObjectByTag("ItemDetails").alive());
    // The popup stays open underneath, so closing the full-screen view can lead back to it.
    EXPECT_TRUE(ItemInfoPopup::isOpen());
}

}  // namespace
