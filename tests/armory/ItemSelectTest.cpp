// The item chooser: its filter and remembered choices, the count, the
// refresh on equipment changes and dismantles, the cancel paths, the
// outside tap, and a leave that no refresh outlives.

#include <algorithm>

#include "ChooserFixture.h"
#include "armory/ArmoryDropdown.h"
#include "armory/InventoryItem.h"
#include "armory/InventoryList.h"
#include "armory/ItemSelect.h"
#include "native/GameArmory.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/PopupHelper.h"

namespace {

using Record = ItemSelect::Record;

// The chooser is reached through ItemSelect's own functions and callbacks rather than through an
// object, so its filter, mode and callbacks are shared by whatever opens it next. The helpers wait
// for openings and closings to finish unless a test wants to catch one halfway.
class ItemSelectTest : public ChooserTest {
  protected:
    void SetUp() override {
        StandinTest::SetUp();
        // Without this, a sort or category chosen in an earlier test would decide what the next
        // chooser shows.
        g_ItemSelect_Sort().clear();  // kept for the whole run, as in the game
        ASSERT_TRUE(state().set("arsenal", "30"));
    }
    std::shared_ptr<Record> open(ItemSelect::Options o = {}, bool fadeBG = false) {
        return openChooser(&ItemSelect::show, std::move(o), fadeBG);
    }
    // Settling lets the slide-out finish, so a following open() starts with the old chooser gone.
    void close() {
        eng::RunIndyCoroutine(ItemSelect::hide());
        settle();
    }
    /// Opens a dropdown and taps the option with the id.
    void choose(int dropdown, const std::string& id) {
        chooseOption(ItemSelect::record()->dropdowns[std::size_t(dropdown)], id);
    }
    std::vector<int> slotsShown() {
        std::vector<int> out;
        for (const auto& e : InventoryList::entries()) {
            // Tiles without an item are skipped, so the result holds only real items in list
            // order.
            if (e.item && !e.item->data.isNull()) out.push_back(e.item->data.getSlot());
        }
        return out;
    }
    std::string caption(int dropdown) {
        return ItemSelect::record()->dropdowns[std::size_t(dropdown)]->btn->text.text();
    }
    /// Counts the calls of `onChange` from now on.
    std::shared_ptr<int> countChanges() {
        // The counter is shared with the callback by value, so it stays valid if the callback
        // outlives the test's own variables.
        auto n = std::make_shared<int>(0);
        ItemSelect::onChange = [n]() -> eng::Task<> {
            ++*n;
            co_return;
        };
        return n;
    }
};

TEST_F(ItemSelectTest, ChoicesRebuildTheListFromTheTopAndAreRememberedForTheNextChooser) {
    ItemSelect::Options o;
    o.showLastItem = true;
    open(o);
    takeCalls();
    auto changes = countChanges();
    choose(0, "HELMET");
    // This arsenal of 30 holds three items for the slot; the ring test further down relies on the
    // same number.
    EXPECT_EQ(slotsShown(), std::vector<int>(3, game::ItemSlot_HEAD));
    EXPECT_EQ(caption(0), "HELMET");
    EXPECT_TRUE(called("abortDismantle"));
    EXPECT_TRUE(called("setLastItemSelectedId -1"));
    EXPECT_TRUE(called("tutorialSignal ITEM_SELECT_REFRESH"));
    EXPECT_EQ(*changes, 1);
    EXPECT_FALSE(ItemSelect::hiding());

    choose(2, "STR");
    EXPECT_EQ(ItemSelect::filter()[2], "STR");
    EXPECT_EQ(caption(2), "STR");
    EXPECT_EQ(*changes, 2);
    takeCalls();
    // Choosing the current sort again must not rebuild the list, abort a dismantle or forget the
    // last selected item.
    choose(2, "STR");  // the sort in effect: nothing to do
    EXPECT_FALSE(called("setLastItemSelectedId -1"));
    EXPECT_EQ(*changes, 2);
    close();

    // An open choice takes the last ones; a chooser fixed to a slot keeps
    // the sort but stores no category of its own.
    open();
    // The filter holds the category, its detail and the sort, in that order. The category and the
    // sort come from the first chooser.
    EXPECT_EQ(ItemSelect::filter(), (std::array<std::string, 3>{"HELMET", "ALL", "STR"}));
    EXPECT_EQ(caption(0), "HELMET");
    close();
    ItemSelect::Options fixed;
    fixed.cat1 = "SLOT";
    fixed.cat2 = "7";
    fixed.canChange = false;
    auto r = open(fixed);
    EXPECT_EQ(ItemSelect::filter(), (std::array<std::string, 3>{"SLOT", "7", "STR"}));
    EXPECT_FALSE(r->dropdowns[0]->btn->enabled);
    EXPECT_FALSE(r->dropdowns[0]->arrow.visible());
    // Unlocks the dropdowns that canChange = false had disabled, so a choice can be made in a
    // fixed chooser at all. That choice applies to this chooser but isn't remembered: the next
    // open one is back at HELMET.
    r->enableAll();
    choose(0, "SLOT_BURNING");
    EXPECT_EQ(ItemSelect::filter()[0], "SLOT_BURNING");
    close();
    open();
    EXPECT_EQ(ItemSelect::filter()[0], "HELMET");
}

TEST_F(ItemSelectTest, TheCountTurnsRedOverCapacity) {
    // The limit itself still counts as within capacity: 100/100 keeps the default colour, 103/100
    // turns red.
    const struct {
        int total, most;
        bool over;
    } cases[] = {{103, 100, true}, {100, 100, false}, {12, 100, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        state().hud.invSize = c.total;
        state().hud.maxInvSize = c.most;
        ItemSelect::Options o;
        o.itemCount = true;
        open(o);
        const std::string count = std::to_string(c.total) + "/" + std::to_string(c.most);
        EXPECT_TRUE(showsText(count));
        EXPECT_TRUE(showsText("YOUR_ITEMS"));
        const std::string colour(c.over ? Color::STAT_DECREASE : Color::DEFAULT);
        bool coloured = false;
        // Compares the raw text of the drawables, because the colour exists only in the markup
        // around the count.
        for (auto& [id, d] : engine().drawables) {
            if (d->kind == eng::DrawableKind::Text &&
                d->text == "<c=#" + colour + ">" + count + "</c>")
                coloured = true;
        }
        EXPECT_TRUE(coloured);
        close();
    }
}

// The same message goes to both choosers. With empty tiles shown it causes one refresh and one
// onChange; without them it causes neither.
TEST_F(ItemSelectTest, EquipmentUpdatesRefreshOnlyAChooserWithEmptyTiles) {
    for (bool showEmpty : {true, false}) {
        SCOPED_TRACE(showEmpty);
        ItemSelect::Options o;
        o.showEmpty = showEmpty;
        open(o);
        auto changes = countChanges();
        takeCalls();
        game::receiver().Send(eng::Message(eng::MsgType::EquipmentUpdate).set("refresh", true));
        settle();
        EXPECT_EQ(called("tutorialSignal ITEM_SELECT_REFRESH"), showEmpty);
        EXPECT_EQ(*changes, showEmpty ? 1 : 0);
        close();
    }
}

TEST_F(ItemSelectTest, ADismantleBlocksTouchesUntilVerifiedAndThenRefreshes) {
    // A failed dismantle must end like a successful one, with touches freed and the list
    // refreshed, or the player would be stuck behind the blocker.
    for (const char* answer : {"success", "fail"}) {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(state().set("dismantle-answer", answer));
        open();
        ItemSelect::changeMode("RECYCLE");
        game::dismantleItem(3, true);
        takeCalls();
        game::receiver().Send(eng::Message(eng::MsgType::StartDismantle));
        // Checked before any frame has passed: the blocker has to stand as soon as the message is
        // sent, leaving no gap for another tap.
        EXPECT_TRUE(world().getObjectByTag("DisablerZone").alive());
        EXPECT_TRUE(called("dismantleItems"));
        EXPECT_TRUE(called("enableBackButton false"));
        settle();
        EXPECT_FALSE(world().getObjectByTag("DisablerZone").alive());
        // The refresh signal has to be the very last call, so the list is rebuilt only after the
        // dismantle has been dealt with.
        EXPECT_EQ(takeCalls().back(), "tutorialSignal ITEM_SELECT_REFRESH");
        EXPECT_TRUE(ItemSelect::shown());
        close();
    }
    EXPECT_EQ(ItemSelect::mode(), "RECYCLE") << "the mode outlives the chooser";
}

TEST_F(ItemSelectTest, TheConfirmCornerRecyclesTheMarkedBatchThenGoesIdle) {
    ItemSelect::Options o;
    o.confirmButton = true;
    open(o);
    ItemSelect::changeMode("RECYCLE");
    // In recycle mode with nothing marked, the corner must not open the confirmation popup.
    ASSERT_TRUE(tap("ITEM_SELECT_CONFIRM"));
    settle();
    EXPECT_FALSE(world().getObjectByTag("ItemRecyclePopup").alive()) << "nothing marked";

    game::dismantleItem(3, true);
    advance(0.2);
    ASSERT_TRUE(tap("ITEM_SELECT_CONFIRM"));
    settle();
    ASSERT_TRUE(world().getObjectByTag("ItemRecyclePopup").alive());
    takeCalls();
    ASSERT_TRUE(tap("RECYCLE_CONFIRM"));
    settle();
    EXPECT_EQ(ItemSelect::mode(), "IDLE");
    // Taken once into a variable, because taking the calls also empties the record. The loop
    // checks that each call happened, not their order.
    const auto calls = takeCalls();
    for (const char* c : {"startDismantle", "dismantleItems", "finishDismantle",
                          "tutorialSignal ITEM_SELECT_REFRESH"})
        EXPECT_NE(std::find(calls.begin(), calls.end(), c), calls.end()) << c;
}

TEST_F(ItemSelectTest, CancelBackdropAndBackKeyAllCallBack) {
    int backs = 0;
    // This callback only counts and leaves the chooser open, which is why all three ways back can
    // be tried on one opening.
    ItemSelect::back = [&backs]() -> eng::Task<> {
        ++backs;
        co_return;
    };
    ItemSelect::Options o;
    o.backButton = true;
    open(o, true);
    ASSERT_TRUE(tap("ITEM_SELECT_CANCEL"));
    EXPECT_EQ(backs, 1);
    advance(0.2);  // past the spam guard
    ASSERT_TRUE(tap("ItemSelectBackdrop"));
    EXPECT_EQ(backs, 2);
    auto backKey = []() -> eng::Task<> { (void)co_await g_CloseTopmostPopup(); };
    eng::RunIndyCoroutine(backKey);
    EXPECT_EQ(backs, 3);
    close();
    EXPECT_TRUE(gPopups.empty());

    // Without backButton there is no cancel button and no entry in gPopups, so the back key isn't
    // caught here.
    open();
    EXPECT_FALSE(world().getObjectByTag("ITEM_SELECT_CANCEL").alive());
    EXPECT_TRUE(gPopups.empty()) << "the back key passes to the screen below";
}

TEST_F(ItemSelectTest, ATapOutsideAnOpenListClosesItWithoutAChoice) {
    auto r = open();
    auto d = r->dropdowns[2];
    tapObject(d->gameobject);
    ASSERT_TRUE(d->expanded);
    // The clicker that catches outside taps is enabled only while a list is open; otherwise it
    // would swallow ordinary taps on the chooser.
    EXPECT_TRUE(r->dropdownClicker->enabled);
    takeCalls();
    tapAt(320, 900);
    settle();
    EXPECT_FALSE(d->expanded);
    EXPECT_FALSE(r->dropdownClicker->enabled);
    EXPECT_EQ(ItemSelect::filter()[2], "ALL");
    EXPECT_FALSE(called("setLastItemSelectedId -1"));
}

TEST_F(ItemSelectTest, NothingRebuildsTheListOnceHideHasBegun) {
    // What may be under way, or arrive, as the chooser leaves.
    enum class During { FreeRefresh, EquipmentUpdate, DropdownChoice };
    for (During during : {During::FreeRefresh, During::EquipmentUpdate, During::DropdownChoice}) {
        SCOPED_TRACE(int(during));
        standin::Engine::reset();
        ASSERT_TRUE(state().set("arsenal", "30"));
        open();
        auto changes = countChanges();
        // The refresh and the dropdown choice start before the hide, the equipment update arrives
        // after it. Together they cover both a rebuild already under way and one requested too
        // late.
        if (during == During::FreeRefresh) eng::RunIndyCoroutine(ItemSelect::refresh());
        if (during == During::DropdownChoice)
            game::receiver().Send(game::MsgCategorySelected("RING", 0));
        // Leaves the rebuild partly done. Taking the calls afterwards means that only signals sent
        // once the hide has begun can fail the checks.
        advance(0.2);
        takeCalls();
        eng::RunIndyCoroutine(ItemSelect::hide());
        if (during == During::EquipmentUpdate)
            game::receiver().Send(eng::Message(eng::MsgType::EquipmentUpdate).set("refresh", true));
        settle();
        EXPECT_FALSE(called("tutorialSignal ITEM_SELECT_REFRESH"));
        EXPECT_FALSE(called("tutorialSignal ITEM_SELECT_START"));
        EXPECT_FALSE(InventoryList::shown());
        EXPECT_FALSE(world().getObjectByTag("ItemSelect").alive());
        EXPECT_FALSE(world().getObjectByTag("ItemSelectTop").alive());
        EXPECT_EQ(*changes, 0);
        // The flag has to drop again after the slide-out, or it would still be set for the next
        // chooser.
        EXPECT_FALSE(ItemSelect::hiding());
    }
}

TEST_F(ItemSelectTest, AChooserOpenedAsTheLastOneLeavesWaitsForIt) {
    open();
    eng::RunIndyCoroutine(ItemSelect::hide());
    // Long enough for the slide-out to begin, too short for it to end, so the new chooser meets
    // the old one still leaving.
    advance(0.1);
    ItemSelect::Options o;
    o.cat1 = "RING";
    open(o);
    EXPECT_TRUE(ItemSelect::shown());
    EXPECT_TRUE(InventoryList::shown()) << "not taken along by the last one's slide-out";
    EXPECT_EQ(slotsShown(), std::vector<int>(3, game::ItemSlot_RING));
    int roots = 0;
    // Counts the root objects by tag: two would mean that the old chooser was left behind, none
    // that it took the new one with it.
    for (auto& [id, n] : engine().nodes) roots += n->tag == "ItemSelect";
    EXPECT_EQ(roots, 1);
}

}  // namespace
