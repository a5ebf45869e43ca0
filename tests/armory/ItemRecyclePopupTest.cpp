#include "TestSupport.h"
#include "armory/ItemRecyclePopup.h"
#include "ui/PopupHelper.h"

namespace {

class ItemRecyclePopupTest : public StandinTest {
  protected:
    void SetUp() override {
        StandinTest::SetUp();
        ASSERT_TRUE(state().set("item", "1 slot=0 rarity=1 level=2"));  // 20 dust
        ASSERT_TRUE(state().set("item", "2 slot=1 rarity=0 level=3"));  // 15 dust
        ASSERT_TRUE(state().set("item", "3 slot=2"));
    }
    /// Opens over the marked batch, logging the callbacks into `log`.
    std::shared_ptr<ItemRecyclePopup::Record> open() {
        auto r = ItemRecyclePopup::New({}, "MidPopUps", 50);
        // New gives null when it refuses to open, so the callbacks are attached only to a real
        // record, and the null is handed on for the test to check.
        if (r) {
            r->onConfirm = [this]() -> eng::Task<> {
                log.push_back("onConfirm");
                co_return;
            };
            r->onClose = [this]() -> eng::Task<> {
                log.push_back("onClose");
                co_return;
            };
        }
        settle();
        return r;
    }
    void backKey() {
        // The answer is dropped: the tests judge the back key by the log and by isOpen().
        eng::RunIndyCoroutine([]() -> eng::Task<> { (void)co_await g_CloseTopmostPopup(); });
    }
    // Shared by the popups of a test, so a loop that opens several clears it between passes.
    std::vector<std::string> log;
};

TEST_F(ItemRecyclePopupTest, ATakeDownGoesAtOnceAndLeavesTheNextPopupAlone) {
    // One pass takes down a resting popup, the other one that the back key has already sent into
    // its exit slide.
    for (bool closing : {false, true}) {
        SCOPED_TRACE(closing);
        SetUp();
        game::dismantleItem(1, true);
        ASSERT_TRUE(open());
        if (closing) {
            backKey();
            frames(3);
        }
        ItemRecyclePopup::takeDown();
        EXPECT_FALSE(ItemRecyclePopup::isOpen());
        EXPECT_FALSE(world().getObjectByTag("ItemRecyclePopup").alive());
        EXPECT_TRUE(gPopups.empty());
        // The tutorial still hears of the close, although the opener's onClose does not run.
        EXPECT_TRUE(called("tutorialSignal ITEM_RECYCLE_CLOSE"));
        ItemRecyclePopup::takeDown();

        // Opened in the same step: a close that was under way leaves it be.
        ASSERT_TRUE(open());
        // The take-down left item 1 marked, which is why a second open() finds a batch without
        // marking again.
        EXPECT_TRUE(ItemRecyclePopup::isOpen());
        EXPECT_EQ(gPopups.size(), 1u);
        EXPECT_TRUE(log.empty()) << "a popup taken down reports no close";
        backKey();
        settle();
        EXPECT_FALSE(ItemRecyclePopup::isOpen());
        // Exactly one entry, from the second popup; a leftover close of the first would have added
        // another.
        EXPECT_EQ(log, std::vector<std::string>{"onClose"});
        log.clear();
    }
}

TEST_F(ItemRecyclePopupTest, NothingOpensWithoutMarkedItemsOrWithoutDust) {
    EXPECT_FALSE(open()) << "nothing marked";
    // Sets the item's worth to 0, so that the batch has a marked item but a total of no dust.
    ASSERT_TRUE(state().set("item-dust", "3:0"));
    game::dismantleItem(3, true);
    EXPECT_FALSE(open()) << "marked, worth no dust";
    EXPECT_FALSE(world().getObjectByTag("ItemRecyclePopup").alive());
    // A refused opening must leave no trace: no object, no tutorial signal and no entry for the
    // back key.
    EXPECT_FALSE(called("tutorialSignal ITEM_RECYCLE_OPEN"));
    EXPECT_TRUE(gPopups.empty());
}

TEST_F(ItemRecyclePopupTest, ShowsTheDustOfTheMarkedBatch) {
    game::dismantleItem(1, true);
    game::dismantleItem(2, true);
    auto r = open();
    ASSERT_TRUE(r);
    EXPECT_TRUE(world().getObjectByTag("ItemRecyclePopup").alive());
    EXPECT_TRUE(showsText("Dismantle selected items for"));
    // The sum of the two marked items, 20 + 15.
    EXPECT_TRUE(showsText("35"));
    EXPECT_TRUE(called("tutorialSignal ITEM_RECYCLE_OPEN"));
    ASSERT_EQ(gPopups.size(), 1u);
    // The popup has to be the topmost entry, since that is the one the back key closes.
    EXPECT_EQ(gPopups.back().gameobject, r->gameobject);
    EXPECT_FALSE(ItemRecyclePopup::New({}, "MidPopUps", 50)) << "one at a time";
}

TEST_F(ItemRecyclePopupTest, EveryWayOutButConfirmClosesWithoutANativeCall) {
    const char* ways[] = {"cancel", "beside", "back key"};
    for (const std::string way : ways) {
        SCOPED_TRACE(way);
        standin::Engine::reset();
        // The engine reset drops the items as well, so they are set up again before one is marked.
        SetUp();
        log.clear();
        game::dismantleItem(1, true);
        ASSERT_TRUE(open());
        // Removes the calls made by the opening, so that the count of close signals below covers
        // the way out alone.
        takeCalls();
        advance(0.2);
        if (way == "cancel") {
            ASSERT_TRUE(tap("RECYCLE_CANCEL"));
        } else if (way == "beside") {
            // The corner of the screen, well outside the popup's frame.
            tapAt(5, 5);
        } else {
            backKey();
        }
        // A second close during the exit slide changes nothing.
        frames(2);
        backKey();
        tapAt(5, 5);
        settle();
        EXPECT_EQ(log, (std::vector<std::string>{"onClose"}));
        const auto calls = takeCalls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "tutorialSignal ITEM_RECYCLE_CLOSE"), 1);
        EXPECT_FALSE(called("startDismantle"));
        EXPECT_EQ(std::find(calls.begin(), calls.end(), "startDismantle"), calls.end());
        EXPECT_FALSE(ItemRecyclePopup::isOpen());
        EXPECT_TRUE(gPopups.empty());
        // Closing without a confirm does not unmark anything; the opener decides what becomes of
        // the batch.
        EXPECT_TRUE(game::Item(1).dismantle()) << "the marks stay for the opener";
    }
}

TEST_F(ItemRecyclePopupTest, ConfirmStartsTheDismantleThenCloses) {
    game::dismantleItem(2, true);
    ASSERT_TRUE(open());
    bool started = false;
    // The listener must be waiting before the tap, or it would miss the message. The flag goes in
    // as a pointer parameter, which the coroutine frame keeps after the temporary lambda is gone.
    eng::RunIndyCoroutine(
        [](bool* s) -> eng::Task<> {
            co_await eng::waitFor(game::receiver(), eng::MsgType::StartDismantle);
            *s = true;
        },
        &started);
    takeCalls();
    advance(0.2);
    ASSERT_TRUE(tap("RECYCLE_CONFIRM"));
    // Checked before any frame runs: the confirm is reported at the tap itself, and the close
    // follows after the exit slide.
    EXPECT_EQ(log, (std::vector<std::string>{"onConfirm"}));
    tapAt(5, 5);  // beside the frame, during the exit slide
    settle();
    EXPECT_TRUE(started);
    EXPECT_EQ(log, (std::vector<std::string>{"onConfirm", "onClose"}));
    const auto calls = takeCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "startDismantle"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "tutorialSignal ITEM_RECYCLE_CLOSE"), 1);
    EXPECT_FALSE(ItemRecyclePopup::isOpen());
}

TEST_F(ItemRecyclePopupTest, TheStandInPaysTheDustOfAVerifiedBatchAtItsFinish) {
    ASSERT_TRUE(state().set("dust", "100"));
    for (bool success : {false, true}) {
        SCOPED_TRACE(success);
        // Decides whether the finish pays out. In both passes the marks are cleared and an update
        // with "refresh" is sent; the balance alone differs.
        state().armory.dismantleSucceeds = success;
        game::dismantleItem(1, true);
        game::dismantleItem(2, true);
        EXPECT_EQ(game::numItemsToDismantle(), 2);
        EXPECT_EQ(game::getDismantleDust(), 35);
        // With true, the dust of the marked batch is counted in: 100 + 35 = 135, before anything
        // has been paid.
        EXPECT_EQ(game::getDust(true), 135);
        bool updated = false;
        eng::RunIndyCoroutine(
            [](bool* u) -> eng::Task<> {
                eng::Message m =
                    co_await eng::waitFor(game::receiver(), eng::MsgType::EquipmentUpdate);
                *u = m.flag("refresh");
            },
            &updated);
        game::dismantleItems();
        game::finishDismantle();
        frames(2);
        EXPECT_TRUE(updated);
        EXPECT_EQ(game::numItemsToDismantle(), 0);
        // With false, this is the balance really held: 135 after a success, and still 100 after a
        // failure.
        EXPECT_EQ(game::getDust(false), success ? 135 : 100);
        // Puts the balance back so that a following pass starts from 100 again.
        ASSERT_TRUE(state().set("dust", "100"));
    }
}

}  // namespace
