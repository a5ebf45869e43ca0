#include "TestSupport.h"
#include "armory/InventoryItem.h"
#include "native/standin/scene/Engine.h"

namespace {

class InventoryItemTest : public StandinTest {
  protected:
    void item(const std::string& fields) { ASSERT_TRUE(state().set("item", fields)); }
    std::shared_ptr<InventoryItem> tile(int id, InventoryItem::Params p = {}) {
        // Apart, so a tap reaches only its own tile.
        return InventoryItem::New(game::Item(id), "Shelf", 45, {}, 130.0 * id, 300, {}, p);
    }
    // The id is part of the tag, so two items with the same name still have buttons of their own.
    std::string tagOf(int id) {
        game::Item i(id);
        return "INVENTORY_ITEM_BUTTON_" + i.displayName() + "_" + std::to_string(id);
    }
    /// Past the spam guard, then a tap on the tile's touch area.
    void tapTile(int id) {
        advance(0.2);
        ASSERT_TRUE(tap(tagOf(id)));
        // Enough for the tap itself to be handled; a test that expects a popup settles afterwards.
        frames(2);
    }
    void confirmPopup() {
        settle();
        ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
        settle();
    }
};

TEST_F(InventoryItemTest, IdleTapReportsTheItemAndDropsItsNewStatus) {
    item("7 name=Old_Sword slot=6 new=on");
    auto t = tile(7);
    ASSERT_TRUE(t->built());
    EXPECT_TRUE(t->isOpen);
    EXPECT_EQ(t->statuses(), std::vector<std::string>{"NEW"});
    // Drops the calls made while building, as the list below must match the tap's calls exactly
    // and in order.
    takeCalls();
    tapTile(7);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{
                               "playSfx audio/sfx/menu_click_01.wav",
                               "tutorialButtonExceptionClicked " + tagOf(7),
                               "itemSelected 7",
                               "removeNewItemId 7",
                           }));
    EXPECT_TRUE(t->statuses().empty());
    EXPECT_FALSE(game::isNewItemId(7));
}

TEST_F(InventoryItemTest, RecycleTapsMarkUnmarkAndAskWhereThePartSays) {
    item("1 slot=0 rarity=1");              // plain: toggles at once
    item("2 slot=1 rarity=3");              // mythical: asks before marking
    item("3 slot=9 rarity=5");              // dust never asks
    item("4 slot=2 loadouts=Tower:Arena");  // in loadouts: asks, then leaves them
    // The returned records are dropped here; the tiles stay in the scene and are reached through
    // their tags.
    for (int id : {1, 2, 3, 4}) tile(id)->setMode("RECYCLE");

    tapTile(1);
    EXPECT_TRUE(called("dismantleItem 1 true"));
    EXPECT_TRUE(game::Item(1).dismantle());
    tapTile(1);
    EXPECT_TRUE(called("dismantleItem 1 false"));

    takeCalls();
    tapTile(2);
    settle();
    EXPECT_TRUE(showsText("DISMANTLE_GOOD_ITEM")) << "asks first";
    EXPECT_FALSE(game::Item(2).dismantle());
    confirmPopup();
    EXPECT_TRUE(game::Item(2).dismantle());
    tapTile(2);
    EXPECT_FALSE(game::Item(2).dismantle()) << "unmarking needs no confirmation";

    tapTile(3);
    EXPECT_TRUE(game::Item(3).dismantle());

    // The loadouts field separates names with a colon, and the notice joins them with a comma:
    // Tower:Arena fills %s as "Tower, Arena".
    state().texts["ITEM_IS_IN_LOADOUT"] = "In %s. Dismantle?";
    takeCalls();
    tapTile(4);
    settle();
    EXPECT_TRUE(showsText("In Tower, Arena. Dismantle?"));
    confirmPopup();
    const auto calls = takeCalls();
    // Gives a call's position, or the size of the list when it is absent.
    auto at = [&calls](const std::string& c) {
        return std::find(calls.begin(), calls.end(), c) - calls.begin();
    };
    EXPECT_LT(at("removeItemFromLoudouts 4"), at("dismantleItem 4 true"));
    // A missing dismantle call would count as last and satisfy the order check above, so its
    // presence is tested separately.
    EXPECT_NE(at("dismantleItem 4 true"), long(calls.size()));
}

TEST_F(InventoryItemTest, ItemsThatCannotBeRecycledExplainWhy) {
    const struct {
        std::string fields;
        const char* notice;
    } cases[] = {
        {"1 slot=6 equipped=on fav=on", "ITEM_IS_EQUIPPED"},  // equipped is tested first
        {"2 slot=0 fav=on", "ITEM_IS_FAVORITED"},
        {"3 slot=10", "ITEM_IS_ALTAR_ITEM"},
        {"4 slot=6 loadouts=Tower", "ITEM_IS_WEAPON_IN_LOADOUT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice);
        // Each case starts from a fresh engine, so a notice or call left by the previous one
        // cannot satisfy its checks.
        standin::Engine::reset();
        item(c.fields);
        // stoi stops at the first space, so "4 slot=6 loadouts=Tower" gives 4.
        const int id = std::stoi(c.fields);
        auto t = tile(id);
        t->setMode("RECYCLE");
        // A refused item gets a mode of its own: it does not wiggle, yet still takes taps so that
        // it can explain itself. Being in a loadout refuses the slot 6 item here, while the slot 2
        // item in the test above was merely asked about.
        EXPECT_EQ(t->mode, "IDLE_RECYCLE");
        EXPECT_FALSE(t->wiggling());
        tapTile(id);
        settle();
        EXPECT_TRUE(showsText(c.notice));
        EXPECT_FALSE(called("dismantleItem " + std::to_string(id) + " true"));
    }
}

TEST_F(InventoryItemTest, DismantleModeTapsDoNothingAndShowTheMark) {
    item("5 slot=0");
    auto t = tile(5);
    t->setMode("DISMANTLE");
    EXPECT_TRUE(t->xMark().visible());
    takeCalls();
    tapTile(5);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"tutorialButtonExceptionClicked " + tagOf(5)})
        << "no sound, no selection";
}

TEST_F(InventoryItemTest, EmptyTilesStartClosedAndRemoveEntriesEmptyTheirSlot) {
    auto empty = InventoryItem::New(game::Item(), "Shelf", 45, {}, 0, 0);
    EXPECT_EQ(empty->gameobject.tag(), "InventoryItem");
    EXPECT_FALSE(empty->isOpen);
    EXPECT_FALSE(empty->open());
    EXPECT_FALSE(empty->touch);

    InventoryItem::Params remove;
    remove.isRemoveSlot = true;
    remove.removeSlot = 3;
    auto entry = InventoryItem::New(game::Item(), "Shelf", 45, {}, 100, 100, {}, remove);
    EXPECT_TRUE(entry->isOpen);
    // A remove entry has no item but counts as open, and it refuses to close.
    EXPECT_FALSE(entry->close());
    EXPECT_TRUE(showsText("UNEQUIP"));
    advance(0.2);
    tapAt(100, 100);
    EXPECT_TRUE(called("unequipItemInSlot 3"));
    // The next entry takes the same place, so this one must not be there to receive its tap.
    entry->destroy();

    // removeSlot is still 3, but fusing takes precedence: the tap reports the selection -1 and
    // leaves emptying the slot to whoever handles it.
    remove.fusing = true;
    InventoryItem::New(game::Item(), "Shelf", 45, {}, 100, 100, {}, remove);
    advance(0.2);
    tapAt(100, 100);
    EXPECT_TRUE(called("itemSelected -1"));
}

TEST_F(InventoryItemTest, DamageTypesOutsideTheTableDrawThePlainBackground) {
    item("1 damage=2");
    // 6 and -1 lie outside the table on either side; both must end without a shader instead of
    // indexing it.
    item("2 damage=6");
    item("3 damage=-1");
    EXPECT_EQ(tile(1)->itemBackground().shader().name(), "gradient_burning_sky");
    EXPECT_FALSE(tile(2)->itemBackground().shader());
    EXPECT_FALSE(tile(3)->itemBackground().shader());
}

TEST_F(InventoryItemTest, ARebuiltTileWigglesAgainAndFollowsTheNativeMark) {
    item("1 slot=0");
    InventoryItem::Params p;
    // With noInit the record exists without its scene objects, and a mode set in that state is
    // kept until init() applies it.
    p.noInit = true;
    auto t = tile(1, p);
    EXPECT_FALSE(t->built());
    t->setMode("RECYCLE");
    t->init();
    EXPECT_TRUE(t->wiggling());
    EXPECT_FALSE(t->xMark().visible());
    tapTile(1);
    // Takes down the scene objects but keeps the record, so init() can build the tile again. The
    // mark from the tap then comes back from the native item as selected and a visible X.
    t->destroy();
    EXPECT_FALSE(t->built());
    EXPECT_FALSE(world().getObjectByTag("InventoryItem_1").alive());
    t->init();
    EXPECT_TRUE(t->wiggling());
    EXPECT_TRUE(t->selected);
    EXPECT_TRUE(t->xMark().visible());
    t->setMode("IDLE");
    EXPECT_FALSE(t->wiggling());
    // Stopping the wiggle must also straighten the tile, whatever angle it had reached.
    EXPECT_DOUBLE_EQ(t->gameobject.rotation(), 0);
}

TEST_F(InventoryItemTest, DarkenedTilesDimOnlyWhatCannotBeEquipped) {
    // Neither item can be equipped, so the slot alone accounts for the different result.
    item("1 slot=0 can-equip=off");
    item("2 slot=8 can-equip=off");
    InventoryItem::Params p;
    p.canDarken = true;
    EXPECT_LT(tile(1, p)->itemBackground().colour().a, 0.5);
    EXPECT_DOUBLE_EQ(tile(2, p)->itemBackground().colour().a, 1) << "materials stay undimmed";
}

TEST_F(InventoryItemTest, ButtonModeDragsOnlyRunTheHook) {
    item("1 slot=0");
    InventoryItem::Params p;
    p.buttonMode = true;
    auto t = tile(1, p);
    int hooked = 0;
    t->onTouchUp = [&hooked]() -> eng::Task<> {
        ++hooked;
        co_return;
    };
    advance(0.2);
    // tile() puts item 1 at x 130, y 300, so this press lands on it and the move to y 600 drags
    // well off it. Releasing out there still runs the hook once and restores the colour, but
    // selects nothing. Each event is drained so that its handler has run before the next check.
    engine().applyTouch(eng::TouchEvent::Down, 130, 300);
    engine().drain();
    EXPECT_EQ(t->content().colour(), game::GetColour(game::COLOUR_GREY));
    engine().applyTouch(eng::TouchEvent::Move, 130, 600);
    engine().drain();
    engine().applyTouch(eng::TouchEvent::Up, 130, 600);
    engine().drain();
    EXPECT_EQ(hooked, 1);
    EXPECT_EQ(t->content().colour(), game::GetColour(game::COLOUR_WHITE));
    EXPECT_FALSE(called("itemSelected 1"));
}

TEST_F(InventoryItemTest, FavouriteFrameCrossFadesAndRecordsTheMark) {
    item("1 slot=0 fav=on");
    auto t = tile(1);
    EXPECT_TRUE(t->isFav);
    // Long enough for the cross-fade to end; nonFavObj is the side that is invisible on a
    // favourite.
    advance(0.6);
    EXPECT_DOUBLE_EQ(t->nonFavObj.alpha(), 0);
    t->unfav();
    // The native mark changes at once, before the fade has run.
    EXPECT_TRUE(called("itemSetFavorite 1 false"));
    EXPECT_FALSE(game::itemIsFavorite(1));
    advance(0.6);
    EXPECT_DOUBLE_EQ(t->nonFavObj.alpha(), 1);
}

TEST_F(InventoryItemTest, DismantleExplodesByTypeAndRemovesTheItem) {
    item("1 slot=0 dismantle-type=3");
    auto t = tile(1);
    // Type 3 selects both the large explosion and the third sound. The visuals and the inventory
    // entry go, while the record keeps its item for callers that still hold it.
    eng::AEAnim boom = t->dismantle();
    EXPECT_EQ(boom.currentName(), "explode_large");
    EXPECT_TRUE(called("playSfx audio/sfx/dismantle_03.wav"));
    EXPECT_TRUE(called("removeItemFromInventory 1"));
    EXPECT_FALSE(t->content().alive());
    EXPECT_EQ(t->data.getID(), 1) << "keeps its data";
}

TEST_F(InventoryItemTest, AFuseReadyTileShinesAndShowsTheFirstFuseHintOnce) {
    // Item 1 is at its highest level and takes kind 20, which item 2 supplies; together they make
    // the tile ready to fuse.
    item("1 slot=0 kind=10 level=10 max-level=10 fuse=20");
    item("2 slot=8 kind=20");
    InventoryItem::Params p;
    p.showFuseEffect = true;
    tile(1, p);
    EXPECT_TRUE(called("setFirstFuseSeen true"));
    settle();
    EXPECT_TRUE(showsText("FIRST_FUSE_POPUP"));
    // Clears the first tile's call, so the last check speaks for the second tile alone: the hint
    // was already noted as seen.
    takeCalls();
    tile(1, p);
    EXPECT_FALSE(called("setFirstFuseSeen true"));
}

}  // namespace
