#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "armory/InventoryItem.h"
#include "armory/InventoryList.h"
#include "armory/InventorySkill.h"
#include "native/GameArmory.h"
#include "native/Sys.h"
#include "ui/Globals.h"

namespace {

// Helpers for driving the list and for reading which tiles exist. Tests that need to see an
// animation midway bypass run() and start the coroutine themselves.
class InventoryListTest : public StandinTest {
  protected:
    // Starts the coroutine and then settles the engine, so slides and waits are over when it
    // returns. Nothing in between can be observed through this helper.
    void run(eng::Task<> t) {
        eng::RunIndyCoroutine(std::move(t));
        settle();
    }
    // The second argument of InventoryList::show is fixed to an empty string here; a test that
    // needs a slot number there calls InventoryList::show directly.
    void show(std::string cat = "ALL", std::string sort = "ALL", InventoryList::Options o = {}) {
        run(InventoryList::show(cat, "", sort, o));
    }
    /// The entries whose tiles must exist at the scroll offset: within half
    /// a screen of the window.
    std::set<std::size_t> expectedBuilt() {
        const double h = sys::screenHeight();
        const double offset = InventoryList::swiper().scrollOffset();
        std::set<std::size_t> out;
        for (std::size_t i = 0; i < InventoryList::entries().size(); ++i) {
            // listY counts from the screen's centre, so h / 2 turns it into a distance from the
            // top, and a negative offset moves the list up. With h = 1000, an entry at listY 1200
            // lies at 1700 unscrolled, outside the limit of 1500; at offset -900 it lies at 800
            // and must be built.
            const double sy = InventoryList::listY(i) + h / 2 + offset;
            if (sy >= -h / 2 && sy <= h + h / 2) out.insert(i);
        }
        return out;
    }
    std::set<std::size_t> built() {
        std::set<std::size_t> out;
        const auto& e = InventoryList::entries();
        for (std::size_t i = 0; i < e.size(); ++i) {
            // Entries without an item tile are passed over, so the pointer is tested before
            // built() is asked.
            if (e[i].item && e[i].item->built()) out.insert(i);
        }
        return out;
    }
    // How far the list can travel: scroll offsets run from 0 at the top down to -range() at the
    // end, and a list that fits its window gives 0.
    double range() {
        auto s = InventoryList::swiper();
        return s.scrollSize() - s.windowSize();
    }
};

TEST_F(InventoryListTest, BuildsTilesOnlyNearTheWindowWhereverItScrolls) {
    ASSERT_TRUE(state().set("arsenal", "160"));
    show();
    ASSERT_EQ(InventoryList::entries().size(), 160u);
    EXPECT_EQ(built(), expectedBuilt());
    // The comparison above would also hold if every tile counted as near the window; this bound
    // proves that most of the 160 stay unbuilt.
    EXPECT_LT(built().size(), 60u);
    EXPECT_TRUE(called("tutorialSignal ITEM_SELECT_START"));
    // Goes down, to the middle, to the very end, 40 px back up and then to the top again, so tiles
    // have to be both built and taken away in either direction.
    for (double offset : {-900.0, -range() / 2, -range(), -range() + 40, 0.0}) {
        InventoryList::swiper().setScrollOffset(offset);
        // The builder reacts as time passes, not inside setScrollOffset, so the comparison has to
        // wait for it.
        advance(0.15);
        EXPECT_EQ(built(), expectedBuilt()) << "at offset " << offset;
    }
}

TEST_F(InventoryListTest, TheDropInBringsTheVisibleTilesDown) {
    ASSERT_TRUE(state().set("arsenal", "20"));
    // Started without run(), which would settle the engine and leave only the landed tiles to look
    // at.
    eng::RunIndyCoroutine(InventoryList::show("ALL", "", "ALL"));
    const auto& first = InventoryList::entries().front().item;
    EXPECT_LT(first->gameobject.wy(), 0) << "lifted by a screen";
    settle();
    EXPECT_DOUBLE_EQ(first->gameobject.wy(), 230) << "the first row 230 px below the top";
}

TEST_F(InventoryListTest, TheRememberedItemsRowStartsAtTheCentreWithinTheList) {
    const double h = sys::screenHeight();
    // With four tiles to a row, ids 17 and 20 are the two ends of the fifth row, 120 is in the
    // last row and 2 is in the first.
    const struct {
        int id;
        bool centred;  // else: as far as the list reaches
    } cases[] = {{20, true}, {17, true}, {2, false}, {120, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        standin::Engine::reset();
        ASSERT_TRUE(state().set("arsenal", "120"));
        state().armory.lastSelected = c.id;
        InventoryList::Options o;
        o.showLastItem = true;
        show("ALL", "ALL", o);
        // The unsorted list keeps the arsenal's order, so id 20 is entry 19.
        const auto& e = InventoryList::entries()[std::size_t(c.id - 1)].item;
        ASSERT_TRUE(e->built());
        const double offset = InventoryList::swiper().scrollOffset();
        EXPECT_GE(offset, -range()) << "never past the end";
        if (c.centred) {
            EXPECT_DOUBLE_EQ(e->gameobject.wy(), h / 2);
            EXPECT_LT(offset, 0) << "scrolled to it";
        } else {
            // The first row rests 230 px below the top, so centring id 2 would take a positive
            // offset; the offset stops at 0 instead.
            EXPECT_DOUBLE_EQ(offset, 0)
                << "above the centre unscrolled: the list starts at the top";
        }
        // Also needed after the last case: the show below the loop runs without an engine reset
        // and must start from a hidden list.
        run(InventoryList::hide());
    }
    // Missing from the list: the remembered id is cleared.
    state().armory.lastSelected = 999;
    InventoryList::Options o;
    o.showLastItem = true;
    show("ALL", "ALL", o);
    EXPECT_EQ(game::getLastItemSelectedId(), -1);
    EXPECT_DOUBLE_EQ(InventoryList::swiper().scrollOffset(), 0);
}

TEST_F(InventoryListTest, RemoveEntryFirstAndShortListsDoNotScroll) {
    ASSERT_TRUE(state().set("arsenal", "30"));
    InventoryList::Options o;
    o.removeSlot = 0;
    o.showEmpty = false;
    show("SLOT", "ALL", o);  // the three heads (param "" reads as no slot)
    run(InventoryList::hide());
    o.removeSlot = 2;
    run(InventoryList::show("SLOT", "2", "ALL", o));
    const auto& e = InventoryList::entries();
    // The 30 items are dealt over 11 slots in turn, so slot 2 holds ids 3, 14 and 25; the remove
    // entry in front makes four.
    ASSERT_EQ(e.size(), 4u);
    EXPECT_TRUE(e[0].isRemove);
    EXPECT_TRUE(e[0].item->params.isRemoveSlot);
    EXPECT_EQ(e[1].item->data.getSlot(), 2);
    EXPECT_TRUE(e[1].item->params.canDarken);
    run(InventoryList::hide());

    for (int id = 1; id <= 8; ++id)
        ASSERT_TRUE(state().set("item", std::to_string(id) + " slot=0"));
    // Cuts the arsenal to the eight items just rewritten, so the next show has eight tiles plus
    // the remove entry, nine in all.
    state().armory.items.resize(8);
    show("ALL", "ALL", o);
    EXPECT_EQ(InventoryList::entries().size(), 9u);
    run(InventoryList::hide());
    // Without the remove entry eight tiles are left, exactly two rows of four; a ninth would open
    // a third row.
    o.removeSlot = -1;
    show("ALL", "ALL", o);
    EXPECT_DOUBLE_EQ(range(), 0) << "two rows give no scroll range";
}

TEST_F(InventoryListTest, ARefreshShowsSortValuesAndTrimsEmptyTilesPastTheCapacity) {
    ASSERT_TRUE(state().set("arsenal", "16"));
    show();
    run(InventoryList::refresh("ALL", "", "STR"));
    const auto& first = InventoryList::entries().front().item;
    EXPECT_EQ(first->statuses(), std::vector<std::string>{"10"}) << "the highest strength first";
    run(InventoryList::refresh("ALL", "", "ALL"));
    EXPECT_TRUE(InventoryList::entries().front().item->statuses().empty() ||
                InventoryList::entries().front().item->statuses() ==
                    std::vector<std::string>{"NEW"});

    // Six of the 16 items remain. With a capacity of 9 the refresh keeps three empty tiles behind
    // them and trims the rest, so entry 8 is an empty one.
    for (int id = 1; id <= 10; ++id) ASSERT_TRUE(state().set("item-remove", std::to_string(id)));
    state().hud.maxInvSize = 9;
    run(InventoryList::refresh("ALL", "", "ALL"));
    EXPECT_EQ(InventoryList::entries().size(), 9u) << "empty tiles up to the capacity stay";
    EXPECT_TRUE(InventoryList::entries()[8].item->data.isNull());
}

TEST_F(InventoryListTest, ARefreshReturnsWhenADragUnbuildsTheTrimmedTilesMidSlide) {
    ASSERT_TRUE(state().set("arsenal", "100"));
    show();
    // Rows 15 and below in the window: the tiles to be trimmed are built.
    InventoryList::swiper().setScrollOffset(-(InventoryList::listY(60) + 200));
    advance(0.15);
    ASSERT_TRUE(InventoryList::entries()[60].item->built());
    // Leaves 60 items for a capacity of 60, so entries 60 to 99 are the ones the refresh has to
    // slide away.
    for (int id = 61; id <= 100; ++id) ASSERT_TRUE(state().set("item-remove", std::to_string(id)));
    state().hud.maxInvSize = 60;

    bool done = false;
    // A coroutine lambda's captures live in the closure, not in the coroutine frame, so the
    // closure must outlive the run. That is why it is a named local rather than a temporary.
    auto refresh = [&done]() -> eng::Task<> {
        co_await InventoryList::refresh("ALL", "", "ALL");
        done = true;
    };
    eng::RunIndyCoroutine(refresh);
    // The last tile to slide away has started: the player drags the list
    // back to the top, and the builder takes that tile away mid-slide.
    const auto tile = InventoryList::entries()[60].item;
    const double rest = tile->gameobject.y();
    // Steps in hundredths of a second, for 3 seconds at most, and stops as soon as the tile leaves
    // its resting place, which catches the slide near its beginning.
    for (int i = 0; i < 300 && tile->built() && tile->gameobject.y() == rest; ++i) advance(0.01);
    ASSERT_TRUE(tile->built());
    // At the top, entry 60 is far beyond the half screen of margin, so the builder must drop it
    // although its slide is still running.
    InventoryList::swiper().setScrollOffset(0);
    advance(0.15);
    ASSERT_FALSE(tile->built());
    settle();
    EXPECT_TRUE(done) << "the refresh waits for a slide that never ends";
    EXPECT_EQ(InventoryList::entries().size(), 60u);
}

TEST_F(InventoryListTest, WithTheFuseEffectTheTilesReadyToFuseShine) {
    const struct {
        // Text for the state's "item" key: the id first, then its fields.
        const char* item;
        bool shines;
    } cases[] = {
        {"1 slot=0 kind=10 level=10 max-level=10 fuse=20", true},   // the ember fuses with it
        {"1 slot=0 kind=10 level=9 max-level=10 fuse=20", false},   // not at its top level
        {"1 slot=0 kind=10 level=10 max-level=10 fuse=21", false},  // no such material
        {"1 slot=8 kind=20 level=10 max-level=10", true},           // a material the sword takes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        standin::Engine::reset();
        ASSERT_TRUE(state().set("item", c.item));
        // Items 2 and 3 are the partners in each case: 2 is a material of kind 20, and 3 is at its
        // top level and fuses with kind 20. Thus fuse=20 finds item 2, fuse=21 finds nothing, and
        // an item 1 of kind 20 is itself what item 3 takes.
        ASSERT_TRUE(state().set("item", "2 slot=8 kind=20"));
        ASSERT_TRUE(state().set("item", "3 slot=6 kind=30 level=10 max-level=10 fuse=20"));
        ASSERT_TRUE(state().set("first-fuse-seen", "on"));
        InventoryList::Options o;
        o.showFuseEffect = true;
        show("ALL", "STR", o);
        const auto& tile = InventoryList::entries()[0].item;
        // The shine is read from the first entry, so the test stops here if sorting puts another
        // item in front.
        ASSERT_EQ(tile->data.getID(), 1);
        EXPECT_EQ(tile->frame().currentName() == "shine", c.shines);
        // Every reopening, after a refresh too, shines again.
        run(InventoryList::refresh("ALL", "", "STR"));
        EXPECT_EQ(InventoryList::entries()[0].item->frame().currentName() == "shine", c.shines);
    }
}

TEST_F(InventoryListTest, AListShownWithoutEntriesIgnoresLaterShowsAndRefreshes) {
    ASSERT_TRUE(state().set("arsenal", "16"));
    InventoryList::Options o;
    o.showEmpty = false;
    show("ALTAR_NONE", "ALL", o);  // a category nothing is in
    ASSERT_TRUE(InventoryList::shown());
    ASSERT_TRUE(InventoryList::entries().empty());
    show("ALL", "ALL", o);
    EXPECT_TRUE(InventoryList::entries().empty()) << "a show adds nothing";
    run(InventoryList::refresh("ALL", "", "STR"));
    EXPECT_TRUE(InventoryList::entries().empty()) << "nor does a refresh";
    EXPECT_TRUE(InventoryList::shown());
    // Only after this hide does a show fill the list again; the show and the refresh above left it
    // empty but still shown.
    run(InventoryList::hide());
    show("ALL", "ALL", o);
    EXPECT_EQ(InventoryList::entries().size(), 16u) << "hidden first, it shows afresh";
}

TEST_F(InventoryListTest, AHideSlidesTheTilesOutFromTheLastWithPausesBetween) {
    ASSERT_TRUE(state().set("arsenal", "8"));
    InventoryList::Options o;
    o.showEmpty = false;
    show("ALL", "ALL", o);
    // The handles are copied before the hide, because the list's entries cannot be relied on once
    // it is being taken down.
    std::vector<eng::GameObject> tiles;
    for (const auto& e : InventoryList::entries()) tiles.push_back(e.item->gameobject);
    ASSERT_EQ(tiles.size(), 8u);
    // A start time of -1 means the tile has not moved yet; the loop below records the first frame
    // in which it lies below its resting place.
    std::vector<double> rest, started(tiles.size(), -1);
    for (auto t : tiles) rest.push_back(t.y());
    // Empties the call record, so the checks that follow see only what the hide itself causes.
    takeCalls();
    eng::RunIndyCoroutine(InventoryList::hide());
    EXPECT_TRUE(called("playSfx audio/sfx/list_slide_out.wav"));
    double now = 0;
    for (int f = 0; f < 120 && tiles[0].alive(); ++f) {
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            if (started[i] < 0 && tiles[i].y() > rest[i]) started[i] = now;
        }
        EXPECT_FALSE(called("abortDismantle")) << "only once the last slide ends";
        now += 1.0 / 60;
        frames(1);
    }
    for (std::size_t i = 0; i + 1 < tiles.size(); ++i) {
        ASSERT_GE(started[i], 0) << "tile " << i << " slid";
        EXPECT_GT(started[i], started[i + 1]) << "tile " << i << " after tile " << i + 1;
    }
    // Eight tiles have seven pauses between their starts, 0.21 times gTransitionSpeed in total;
    // the tiny allowance absorbs rounding.
    EXPECT_GE(started[0] - started[7], 7 * 0.03 * gTransitionSpeed - 1e-9) << "a pause each";
    settle();
    EXPECT_FALSE(InventoryList::shown());
    EXPECT_TRUE(called("abortDismantle"));
}

TEST_F(InventoryListTest, AHideDuringARefreshsWaitCancelsItsShow) {
    ASSERT_TRUE(state().set("arsenal", "16"));
    show();
    eng::RunIndyCoroutine(InventoryList::refresh("ALL", "", "STR"));
    // Stops while the refresh is still waiting to show its tiles again, so the hide overtakes it.
    // If the refresh carried on regardless, the list's object would be alive at the end.
    advance(0.2);
    eng::RunIndyCoroutine(InventoryList::hide());
    settle();
    EXPECT_FALSE(InventoryList::shown());
    EXPECT_FALSE(world().getObjectByTag("InventoryList").alive());
    EXPECT_TRUE(called("abortDismantle"));
}

TEST_F(InventoryListTest, TheBatchDismantleBlocksTouchesAndExplodesEveryMarkedItem) {
    ASSERT_TRUE(state().set("arsenal", "120"));
    show();
    InventoryList::enterRecycleMode();
    game::dismantleItem(3, true);
    // Entry 116 lies in the thirtieth row while item 3 is in the first, so exploding both forces
    // the list to scroll.
    game::dismantleItem(117, true);
    InventoryList::startDismantleItems();
    EXPECT_TRUE(called("enableBackButton false"));
    EXPECT_TRUE(world().getObjectByTag("DisablerZone").alive());
    takeCalls();
    advance(0.2);
    // Aims at the first row, 230 px below the top, where an unblocked tap would report item 1.
    tapAt(300, 230);
    EXPECT_FALSE(called("itemSelected 1")) << "touches are swallowed";

    run(InventoryList::finishDismantleItems(true));
    // Taking the calls empties the record, so they are kept in one copy and searched there. The
    // search compares whole lines, so a call for item 30 could not pass for one for item 3.
    const auto calls = takeCalls();
    auto has = [&calls](const std::string& c) {
        return std::find(calls.begin(), calls.end(), c) != calls.end();
    };
    EXPECT_TRUE(has("removeItemFromInventory 3"));
    EXPECT_TRUE(has("removeItemFromInventory 117"));
    EXPECT_FALSE(has("removeItemFromInventory 4"));
    EXPECT_TRUE(has("finishDismantle"));
    EXPECT_TRUE(has("enableBackButton true"));
    EXPECT_LT(InventoryList::swiper().scrollOffset(), -1000) << "scrolled to the far one";
    EXPECT_FALSE(world().getObjectByTag("DisablerZone").alive());
    // Entry 3 is item 4: its tile is emptied although the item was never removed from the
    // inventory.
    EXPECT_TRUE(InventoryList::entries()[3].item->data.isNull()) << "unmarked tiles emptied";
}

TEST_F(InventoryListTest, AVerifiedBatchLeavesTheArsenalWholeHoweverItsRunEnds) {
    // The list taken away (a screen change) before any explosion, after the
    // near one, or not at all.
    for (double cutAt : {0.2, 0.8, -1.0}) {
        SCOPED_TRACE(cutAt);
        standin::Engine::reset();
        ASSERT_TRUE(state().set("arsenal", "120"));
        ASSERT_TRUE(state().set("dust", "40"));
        show();
        InventoryList::enterRecycleMode();
        const std::vector<int> batch = {3, 117};
        double dust = 40;
        for (int id : batch) {
            game::dismantleItem(id, true);
            // The expected dust is added up while the items still exist; once they are dismantled,
            // find() returns null for them.
            dust += state().dust.dustOf(*state().armory.find(id));
        }
        InventoryList::startDismantleItems();
        settle();
        takeCalls();
        eng::RunIndyCoroutine(InventoryList::finishDismantleItems(true));
        // A negative cutAt lets the run finish undisturbed; otherwise the hide lands that many
        // seconds into it.
        if (cutAt >= 0) {
            advance(cutAt);
            eng::RunIndyCoroutine(InventoryList::hide());
        }
        settle();
        const auto calls = takeCalls();
        for (int id : batch) {
            const std::string removed = "removeItemFromInventory " + std::to_string(id);
            // Exactly one removal per item, whether its explosion was reached or the run was cut
            // short first. A second would show that the item was handled twice.
            EXPECT_EQ(std::count(calls.begin(), calls.end(), removed), 1) << removed;
            EXPECT_EQ(state().armory.find(id), nullptr) << id << " left the arsenal";
        }
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "finishDismantle"), 1);
        EXPECT_EQ(game::getDust(), dust) << "paid for what left, once";
        EXPECT_EQ(state().armory.items.size(), 118u);
        EXPECT_FALSE(world().getObjectByTag("DisablerZone").alive());
    }
}

TEST_F(InventoryListTest, AFailedDismantleChangesNoTile) {
    ASSERT_TRUE(state().set("arsenal", "8"));
    show();
    game::dismantleItem(3, true);
    InventoryList::startDismantleItems();
    // False reports a failed dismantle: no item is removed and the tiles keep their data, yet the
    // closing calls still come, so the back button is enabled again.
    run(InventoryList::finishDismantleItems(false));
    EXPECT_FALSE(called("removeItemFromInventory 3"));
    EXPECT_EQ(InventoryList::entries()[0].item->data.getID(), 1);
    EXPECT_TRUE(called("finishDismantle"));
    EXPECT_TRUE(called("enableBackButton true"));
}

TEST_F(InventoryListTest, SkillListsAreBuiltCompletelyAndReportTheSkill) {
    for (const char* s : {"5:0:2", "6:1:1", "7:2:3"}) ASSERT_TRUE(state().set("attack-skill", s));
    InventoryList::Options o;
    // Fills the entries' skill member, which the checks below read in place of item.
    o.skills = true;
    run(InventoryList::show("ALL", "", "COOLDOWN", o));
    const auto& e = InventoryList::entries();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].skill->data->id, 6) << "shortest cooldown first";
    EXPECT_EQ(e[1].skill->data->id, 5);
    EXPECT_EQ(e[2].skill->data->id, 7);
    advance(0.2);
    // Skill 7 is sorted last, so tapping it also shows that the tile at the end of the list was
    // built.
    ASSERT_TRUE(tap("InventorySkill_7"));
    EXPECT_TRUE(called("skillSelected 7"));
}

}  // namespace
