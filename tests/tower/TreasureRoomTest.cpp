// The treasure room: the vault's slots, chests opened by keys and their
// reveals, the notices, the automatic pick and the way to the results.

#include <algorithm>
#include <string>

#include "TestSupport.h"
#include "armory/ItemDetails.h"
#include "native/GameMissions.h"
#include "native/standin/scene/Engine.h"
#include "tower/TreasureRoom.h"
#include "ui/Button.h"

namespace {

// Drives the treasure room in simulated time against recorded game state. A test first sets keys
// and items, then open() runs the room's coroutine, and taps on chests or on the automatic pick
// spend the keys. Results are read from the room's chests and key count, the texts on screen and
// the recorded calls. An item not marked as viewed brings up a reveal that must be closed before
// the room goes on.
class TreasureRoomTest : public StandinTest {
  protected:
    // Each entry reads id:kind:found or id:kind:lost. Call this before open(), since the room is
    // filled from these keys.
    void keys(std::initializer_list<const char*> list) {
        for (const char* k : list) ASSERT_TRUE(state().set("mission-key", k)) << k;
    }
    void open() {
        eng::RunIndyCoroutine(TreasureRoom::show());
        advance(3);
    }
    // Returns the first chest of the kind in the room's order, or null when there is none, so
    // callers check it before use.
    std::shared_ptr<TreasureChest> chest(const std::string& kind) {
        for (auto& c : TreasureRoom::chests()) {
            if (c->type == kind) return c;
        }
        return nullptr;
    }
    void tapChest(const std::string& kind) {
        auto c = chest(kind);
        ASSERT_TRUE(c) << kind;
        // Starts the chest's release callback directly, with false for "not a drag", so no screen
        // position is needed. The short advance lets the opening begin but not finish.
        eng::RunIndyCoroutine(eng::call(c->touch->onTouchUp, false));
        advance(0.1);
    }
    /// Closes the reveal of a new item (the armory's item details).
    void closeReveal() {
        advance(4);
        ASSERT_TRUE(dismissItemReveal());
    }
    // Counts whole lines that match exactly and leaves the record as it is, so a test can prove
    // that a command was sent once and not twice.
    int sent(const std::string& line) {
        return int(std::count_if(state().calls.begin(), state().calls.end(),
                                 [&](auto& c) { return c.str() == line; }));
    }
};

TEST_F(TreasureRoomTest, FillingTheSlotsEndsForAnyNumberOfChests) {
    for (int n : {0, 5, 31, 40, 200}) {
        std::array<int, 7> counts{};
        counts[4] = n;  // rare
        const auto slots = TreasureRoom::fillSlots(counts, 7);
        EXPECT_EQ(slots[0], "ultimate");
        const auto rare = std::count(slots.begin(), slots.end(), "rare");
        const auto hero = std::count(slots.begin(), slots.end(), "hero");
        EXPECT_EQ(hero, 1) << "at least one hero chest, room allowing";
        // Of the 33 slots the front one is ultimate and one goes to a hero chest, which leaves 31:
        // 5 keys give 5 rare chests, while 40 or 200 give 31.
        EXPECT_EQ(rare, std::min(n, 31)) << n;
    }
    // A full vault still has a chest for every kind with keys.
    std::array<int, 7> crowded{};
    crowded[1] = 40;  // legendary
    crowded[5] = 2;   // common
    const auto slots = TreasureRoom::fillSlots(crowded, 3);
    // The 40 legendary keys alone could fill the vault, yet the common keys must still find a
    // chest to open.
    EXPECT_GE(std::count(slots.begin(), slots.end(), "common"), 1);
    EXPECT_EQ(std::count(slots.begin(), slots.end(), ""), 0);
}

TEST_F(TreasureRoomTest, AMissionWithoutKeysShowsOnlyTheVaultAndGoesOn) {
    open();
    EXPECT_TRUE(TreasureRoom::chests().empty());
    EXPECT_FALSE(world().getObjectByTag("CHOOSE_RANDOM").alive());
    EXPECT_TRUE(called("sendMenuCommand POPUP mission_verified"));
    EXPECT_TRUE(called("tutorialSignal TREASURE_ROOM_START"));
}

TEST_F(TreasureRoomTest, KeysNoneCollectedGiveTheNoKeyNoticeAtOnce) {
    keys({"1:rare:lost", "2:common:lost"});
    open();
    // Lost keys still count as keys of the mission, so the vault is filled as usual; a mission
    // with no keys at all has no chests.
    EXPECT_EQ(TreasureRoom::chests().size(), 33u);
    ASSERT_TRUE(showsText("TREASURE_NO_KEY"));
    EXPECT_FALSE(called("sendMenuCommand POPUP mission_verified"));
    ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
    advance(1);
    EXPECT_TRUE(called("sendMenuCommand POPUP mission_verified"));
}

TEST_F(TreasureRoomTest, ThreeUltimateKeysOpenTheFrontChestThreeTimes) {
    keys({"1:ultimate:found", "2:ultimate:found", "3:ultimate:found"});
    // Viewed items bring no reveal, so the three openings follow one another without anything to
    // dismiss.
    ASSERT_TRUE(state().set("item-viewed", "1"));
    ASSERT_TRUE(state().set("item-viewed", "2"));
    ASSERT_TRUE(state().set("item-viewed", "3"));
    open();
    // The same chest is kept for the whole test, to show that it serves all three keys and is open
    // at the end.
    auto front = TreasureRoom::chests().front();
    ASSERT_EQ(front->type, "ultimate");
    for (int i = 0; i < 3; ++i) {
        tapChest("ultimate");
        advance(2);
    }
    // Spent from the last to the first.
    EXPECT_TRUE(called("updateKey 3"));
    EXPECT_TRUE(called("updateKey 2"));
    EXPECT_TRUE(called("updateKey 1"));
    EXPECT_EQ(TreasureRoom::keysLeft(), 0);
    EXPECT_TRUE(front->isOpen) << "the last opening leaves it open";
    EXPECT_TRUE(showsText("TREASURE_NO_KEY"));
}

TEST_F(TreasureRoomTest, AKindWithoutKeysAsksForOneAndTheLastKeyStopsTheGlow) {
    ASSERT_TRUE(state().set("text.TREASURE_NEED_KEY", "You need a %s key"));
    ASSERT_TRUE(state().set("text.KEY_07", "hero's"));
    keys({"1:rare:found", "2:common:found"});
    ASSERT_TRUE(state().set("item-viewed", "1"));
    ASSERT_TRUE(state().set("item-viewed", "2"));
    open();
    tapChest("hero");
    // The kind's own text, KEY_07 for hero, is put in place of %s in the notice.
    EXPECT_TRUE(showsText("You need a hero's key"));
    // A notice is up: the next chest still opens, and the final notice,
    // with its own id, opens beside it.
    for (auto& c : TreasureRoom::chests())
        EXPECT_EQ(c->canGlow, c->type == "rare" || c->type == "common");
    tapChest("rare");
    advance(2);
    for (auto& c : TreasureRoom::chests()) {
        if (c->type == "rare") {
            EXPECT_FALSE(c->canGlow);
        }
    }
    tapChest("common");
    advance(2);
    EXPECT_TRUE(showsText("TREASURE_NO_KEY"));
    EXPECT_TRUE(world().getObjectByTag("GenericPopupTREASURE_NO_KEY").alive());
}

TEST_F(TreasureRoomTest, ANewItemWaitsForItsRevealToClose) {
    keys({"5:rare:found"});
    ASSERT_TRUE(state().set("item", "5 slot=0 rarity=1 damage=2"));
    open();
    tapChest("rare");
    advance(1);
    EXPECT_TRUE(world().getObjectByTag("ItemDetailsPreload").alive())
        << "its images load while the chest opens";
    advance(4);
    ASSERT_TRUE(ItemDetails::current());
    EXPECT_EQ(ItemDetails::current()->anim.file(), "xml_bin/anim_reveal_burning.bin");
    EXPECT_TRUE(called("setItemViewed 5"));
    // The key is already spent here, but the closing notice has to wait until the player has
    // dismissed the reveal.
    EXPECT_FALSE(showsText("TREASURE_NO_KEY"));
    closeReveal();
    EXPECT_TRUE(showsText("TREASURE_NO_KEY"));
}

TEST_F(TreasureRoomTest, TheAutomaticPickOpensEveryKeyThenGoesStraightOn) {
    keys({"1:rare:found", "2:common:found", "3:hero:found"});
    ASSERT_TRUE(state().set("item-viewed", "1"));
    ASSERT_TRUE(state().set("item-viewed", "3"));
    open();
    ASSERT_TRUE(tap("CHOOSE_RANDOM"));
    advance(6);
    EXPECT_TRUE(called("logFlurryEvent TREASURE_ROOM_AUTO_COMPLETE"));
    closeReveal();  // item 2 is new: its reveal still waits for the player
    advance(6);
    EXPECT_EQ(TreasureRoom::keysLeft(), 0);
    // Exactly one: neither the reveal in the middle nor the end of the automatic pick may send the
    // player on a second time.
    EXPECT_EQ(sent("sendMenuCommand POPUP mission_verified"), 1);
    EXPECT_FALSE(showsText("TREASURE_NO_KEY"));
}

TEST_F(TreasureRoomTest, MoreKeysThanChestsAreAllSpentAndTheRoomEnds) {
    // 32 common keys and the one hero chest want 33 of the 32 free slots: the
    // last closed common chest closes again for the keys that have none.
    for (int id = 1; id <= 32; ++id) {
        const std::string n = std::to_string(id);
        ASSERT_TRUE(state().set("mission-key", n + ":common:found"));
        ASSERT_TRUE(state().set("item-viewed", n));
    }
    open();
    ASSERT_TRUE(tap("CHOOSE_RANDOM"));
    // Simulated seconds, enough for 32 openings in a row.
    advance(120);
    EXPECT_EQ(TreasureRoom::keysLeft(), 0);
    // The first and the last id are both checked, so a key left over at either end would show.
    EXPECT_TRUE(called("updateKey 1"));
    EXPECT_TRUE(called("updateKey 32"));
    EXPECT_EQ(sent("sendMenuCommand POPUP mission_verified"), 1);
}

TEST_F(TreasureRoomTest, ATapWhileAChestOpensDoesNothing) {
    keys({"1:rare:found", "2:common:found"});
    ASSERT_TRUE(state().set("item-viewed", "1"));
    open();
    tapChest("rare");
    tapChest("common");
    // The second tap comes a tenth of a second after the first, while the rare chest is still
    // opening, so one of the two keys is spent and the other stays.
    EXPECT_EQ(TreasureRoom::keysLeft(), 1);
}

}  // namespace
