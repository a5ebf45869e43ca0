// The stash of a tower mission, opened from the player panel's drawer: the
// backpack, the doll of the loadout in use and the stats; item popups and
// the slot chooser; equipment updates animating doll and backpack together;
// the recycle mode and its chooser.

#include <functional>
#include <optional>
#include <utility>

#include "TestSupport.h"
#include "armory/Character.h"
#include "armory/InventoryItem.h"
#include "armory/InventoryList.h"
#include "armory/InventoryMenu.h"
#include "armory/ItemDetails.h"
#include "armory/ItemInfoPopup.h"
#include "armory/ItemRecyclePopup.h"
#include "armory/ItemSelect.h"
#include "flow/hud/PlayerInfo.h"
#include "native/GameArmory.h"
#include "native/Sys.h"
#include "ui/Button.h"
#include "ui/PlayerStat.h"
#include "ui/PopupHelper.h"

namespace {

class StashTest : public StandinTest {
  protected:
    void SetUp() override {
        StandinTest::SetUp();
        // Items 1..22: item N lies in slot (N - 1) % 11 (0 head, 3 feet, 4 ring).
        for (auto [k, v] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"tutorial", "TUT_END"},
                 {"in-tower", "on"},
                 {"in-mission", "on"},
                 {"floor-map", "on"},
                 {"arsenal", "22"},
                 {"loadouts", "2"},
                 {"loadout.1.item.0", "1"},
                 {"loadout.1.item.4", "5"},
                 {"item", "1 equipped=on"},
                 {"item", "5 equipped=on"},
                 {"belt", "16,0,12"},
             }) {
            std::string why;
            ASSERT_TRUE(state().set(k, v, &why)) << k << ": " << why;
        }
    }
    void set(const std::string& key, const std::string& value) {
        std::string why;
        ASSERT_TRUE(state().set(key, value, &why)) << key << ": " << why;
    }
    /// The panel, and the stash opened from its drawer.
    std::shared_ptr<InventoryMenu::Stash> open() {
        eng::GameObject holder = world().createGameObject();
        holder.setPos(sys::screenWidth() / 2, 0);
        eng::RunIndyCoroutine([](eng::GameObject h, std::shared_ptr<PlayerInfo>& o) -> eng::Task<> {
            o = co_await PlayerInfo::New(h, {});
        }(holder, panel));
        settle();
        advance(0.5);
        if (!tap("INVENTORY_BUTTON")) return nullptr;
        settle();
        advance(0.5);  // past the new buttons' guard
        takeCalls();
        return InventoryMenu::ref();
    }
    std::vector<std::string> itemSounds() {
        std::vector<std::string> out;
        for (const auto& c : state().calls) {
            const std::string line = c.str();
            if (line.starts_with("playSfx") && line.find("/item_") != std::string::npos)
                out.push_back(line);
        }
        return out;
    }
    void equipmentUpdate(bool refresh) {
        engine().post(game::receiver().id(),
                      eng::Message(eng::MsgType::EquipmentUpdate).set("refresh", refresh));
        engine().drain();
    }
    /// The ids the belt's tiles show, in place order.
    static std::vector<int> beltIds(const InventoryMenu::Stash& s) {
        std::vector<int> out;
        for (const auto& t : s.beltTiles) out.push_back(t->data.getID());
        return out;
    }
    void tapArea(const eng::TouchArea& a) { tapAt(a.centreX(), a.centreY()); }

    std::shared_ptr<PlayerInfo> panel;
};

TEST_F(StashTest, ShowsTheBeltPlaceByPlaceTheWornItemsAndTheStats) {
    set("constant.BELT_SIZE", "3");
    set("belt", "16,0,12,18");  // the fourth lies beyond the belt's places
    set("stats", "12:7:9");
    set("dust", "250");
    auto s = open();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->backpackItems.size(), 3u);
    EXPECT_EQ(beltIds(*s), (std::vector<int>{16, 12}));
    ASSERT_EQ(s->beltTiles.size(), 2u);
    const double first = s->backpackItems[0].gameobject.wx();
    EXPECT_DOUBLE_EQ(s->beltTiles[1]->gameobject.wx(), first) << "place 2 starts the second row";
    EXPECT_DOUBLE_EQ(s->backpackItems[1].gameobject.wx(), first + 110);
    EXPECT_EQ(s->character->slots[game::ItemSlot_HEAD].tile->data.getID(), 1);
    EXPECT_EQ(s->character->slots[game::ItemSlot_RING].tile->data.getID(), 5);
    EXPECT_EQ(s->str->text.text(), "12");
    EXPECT_EQ(s->con->text.text(), "7");
    EXPECT_EQ(s->dex->text.text(), "9");
    EXPECT_EQ(s->loot->text.text(), "6/40") << "the worn items 1 and 5 take 1 and 5";
    EXPECT_EQ(s->dust->text.text(), "250");
    // The recycle bar has slid in: its frame ends at the screen's bottom edge.
    EXPECT_DOUBLE_EQ(s->bottom.wy(), sys::screenHeight());
    EXPECT_TRUE(world().getObjectByTag("InventoryMenu_HudMid").alive());

    InventoryMenu::hide();
    InventoryMenu::hide();
    for (const char* tag : {"InventoryMenu", "IMcenter", "InventoryHudBottom",
                            "InventoryMenu_HudMid", "CharacterPage"})
        EXPECT_FALSE(world().getObjectByTag(tag).alive()) << tag;
}

TEST_F(StashTest, EquippingARingFromABeltPopupAnimatesDollAndBackpackTogether) {
    auto s = open();
    ASSERT_TRUE(s);
    auto& ring = s->character->slots[game::ItemSlot_RING];
    // A belt item's popup offers to equip, not to change.
    tapArea(s->beltTiles[0]->touch->touch);
    settle();
    ASSERT_TRUE(ItemInfoPopup::isOpen());
    EXPECT_TRUE(showsText("EQUIP"));
    EXPECT_FALSE(showsText("CHANGE"));
    ASSERT_TRUE(tap("ITEM_INFO_EQUIP"));
    for (int i = 0; i < 20 && ring.isOpen; ++i) frames();
    EXPECT_TRUE(called("equipItem 16"));
    EXPECT_EQ(ring.frame.currentName(), "gold_sm_close");
    EXPECT_EQ(s->backpackItems[1].frame.currentName(), "backpack_close");
    EXPECT_EQ(s->character->slots[game::ItemSlot_HEAD].frame.currentName(), "gold_lg_idle");
    settle();
    EXPECT_EQ(ring.tile->data.getID(), 16);
    EXPECT_EQ(s->backpackItems[1].frame.currentName(), "backpack_open");
    EXPECT_EQ(beltIds(*s), (std::vector<int>{5, 12})) << "the old ring takes the new one's place";
    // The doll played the sounds; the stash played none of its own.
    EXPECT_EQ(itemSounds(), (std::vector<std::string>{"playSfx audio/sfx/item_close.wav",
                                                      "playSfx audio/sfx/item_open.wav"}));
}

TEST_F(StashTest, AnUpdateOfNoSlotReopensTheBackpackWithTheStashsSounds) {
    auto s = open();
    ASSERT_TRUE(s);
    equipmentUpdate(false);  // no refresh asked: nothing moves
    settle();
    EXPECT_TRUE(itemSounds().empty());

    equipmentUpdate(true);
    frames();
    EXPECT_FALSE(s->character->hasOne);
    for (const auto& f : s->backpackItems) EXPECT_EQ(f.frame.currentName(), "backpack_close");
    settle();
    for (const auto& f : s->backpackItems) EXPECT_EQ(f.frame.currentName(), "backpack_open");
    EXPECT_EQ(itemSounds(), (std::vector<std::string>{"playSfx audio/sfx/item_close.wav",
                                                      "playSfx audio/sfx/item_open.wav"}));

    // Taken down during the pause of a refresh that changes a slot: the
    // doll's and the stash's tasks end with their objects.
    set("loadout.1.item.0", "-1");
    equipmentUpdate(true);
    advance(0.2);
    InventoryMenu::hide();
    settle();
    EXPECT_FALSE(world().getObjectByTag("InventoryMenu").alive());
}

TEST_F(StashTest, TheRecycleButtonOpensTheWornItemsChooserHeldDownUntilItCloses) {
    auto s = open();
    ASSERT_TRUE(s);
    ASSERT_TRUE(tap("BUTTON_RECYCLE"));
    settle();
    EXPECT_EQ(InventoryMenu::mode(), "RECYCLE");
    ASSERT_TRUE(ItemSelect::shown());
    EXPECT_EQ(ItemSelect::filter()[0], "CHARACTER");
    EXPECT_EQ(ItemSelect::mode(), "RECYCLE");
    EXPECT_TRUE(world().getObjectByTag("ITEM_SELECT_CONFIRM").alive());
    EXPECT_EQ(s->recycleButton->upSprite.name(), "btn_recycle_over");
    // An item reported meanwhile opens no popup.
    game::itemSelected(5);
    settle();
    EXPECT_FALSE(ItemInfoPopup::isOpen());

    // The back key closes the chooser, not the stash, and the stash is idle.
    eng::RunIndyCoroutine([]() -> eng::Task<> { (void)co_await g_CloseTopmostPopup(); }());
    settle();
    EXPECT_FALSE(ItemSelect::shown());
    EXPECT_FALSE(world().getObjectByTag("ItemSelectTop").alive());
    EXPECT_EQ(InventoryMenu::mode(), "IDLE");
    EXPECT_EQ(ItemSelect::mode(), "IDLE");
    EXPECT_EQ(s->recycleButton->upSprite.name(), "btn_recycle");
    EXPECT_TRUE(world().getObjectByTag("InventoryMenu").alive());
    EXPECT_EQ(gPopups.size(), 1u) << "the drawer, which the back key closes next";

    // Taken down with its recycling chooser open, or opening, as when the
    // player leaves the map: the chooser goes too, and the next stash is idle.
    for (int framesIn : {0, 60}) {
        advance(0.5);
        ASSERT_TRUE(tap("BUTTON_RECYCLE"));
        frames(framesIn);
        InventoryMenu::hide();
        settle();
        EXPECT_FALSE(world().getObjectByTag("ItemSelectTop").alive()) << framesIn;
        EXPECT_FALSE(world().getObjectByTag("ItemSelectobjBG").alive()) << framesIn;
        EXPECT_EQ(InventoryMenu::mode(), "IDLE") << framesIn;
        s = InventoryMenu::show(panel->drawer->gameobject);
        settle();
    }
}

TEST_F(StashTest, ADollSlotOpensItsBeltChooserAndAWornItemsPopupOffersTheChange) {
    auto s = open();
    ASSERT_TRUE(s);
    // A tap on the doll's ring slot border: the belt's rings, no remove entry.
    const auto ringZone = s->character->slots[game::ItemSlot_RING].touch->touch;
    tapAt(ringZone.centreX() + 48, ringZone.centreY());
    settle();
    ASSERT_TRUE(ItemSelect::shown());
    EXPECT_EQ(ItemSelect::filter()[0], "SLOT_BELT");
    EXPECT_EQ(ItemSelect::filter()[1], "4");
    ASSERT_FALSE(InventoryList::entries().empty());
    EXPECT_FALSE(InventoryList::entries().front().isRemove);
    EXPECT_EQ(InventoryList::entries().front().item->data.getID(), 16);
    // An item tapped in the open chooser: its popup has no change button.
    tapArea(InventoryList::entries().front().item->touch->touch);
    settle();
    ASSERT_TRUE(ItemInfoPopup::isOpen());
    EXPECT_FALSE(showsText("CHANGE"));
    eng::RunIndyCoroutine(ItemInfoPopup::hide());
    settle();
    InventoryMenu::closeSelectMenu();
    settle();
    ASSERT_FALSE(ItemSelect::shown());
    advance(0.5);

    // The worn ring tapped on the doll: the popup's change opens the same
    // chooser, now with the entry that empties the slot.
    tapArea(s->character->slots[game::ItemSlot_RING].tile->touch->touch);
    settle();
    ASSERT_TRUE(ItemInfoPopup::isOpen());
    EXPECT_TRUE(showsText("CHANGE"));
    ASSERT_TRUE(tap("ITEM_INFO_UNEQUIP"));
    settle();
    EXPECT_FALSE(ItemInfoPopup::isOpen());
    ASSERT_TRUE(ItemSelect::shown());
    EXPECT_EQ(ItemSelect::filter()[1], "4");
    ASSERT_FALSE(InventoryList::entries().empty());
    EXPECT_TRUE(InventoryList::entries().front().isRemove);
}

TEST_F(StashTest, WhenTheStashGoesForAFightWhatItOpenedGoesAtOnceAndOffThePopupStack) {
    auto backKey = [] {
        eng::RunIndyCoroutine([]() -> eng::Task<> { (void)co_await g_CloseTopmostPopup(); }());
    };
    auto beltPopup = [this] { tapArea(InventoryMenu::ref()->beltTiles[0]->touch->touch); };
    auto recycling = [this] {
        ASSERT_TRUE(tap("BUTTON_RECYCLE"));
        settle();
        advance(0.2);
    };
    struct Case {
        const char* name;
        std::function<void()> open;
        std::size_t stacked;  // entries on the popup stack then, the drawer's included
        const char* button;   // a button left up would act on the fight so
        const char* act;
    };
    const Case cases[] = {
        {"the item popup sliding in",
         [&] {
             beltPopup();
             frames(3);
         },
         1, "ITEM_INFO_EQUIP", "equipItem"},
        {"the item popup up",
         [&] {
             beltPopup();
             settle();
         },
         2, "ITEM_INFO_EQUIP", "equipItem"},
        {"the item popup sliding out",
         [&] {
             beltPopup();
             settle();
             backKey();
             frames(3);
         },
         2, "ITEM_INFO_EQUIP", "equipItem"},
        {"the item popup over the slot chooser",
         [&] {
             const auto& ring = InventoryMenu::ref()->character->slots[game::ItemSlot_RING];
             tapAt(ring.touch->touch.centreX() + 48, ring.touch->touch.centreY());
             settle();
             tapArea(InventoryList::entries().front().item->touch->touch);
             settle();
         },
         3, "ITEM_INFO_EQUIP", "equipItem"},
        {"the full view over the item popup",
         [&] {
             beltPopup();
             settle();
             advance(0.2);
             ASSERT_TRUE(tap("ITEM_INFO_VIEW"));
             settle();
             ASSERT_TRUE(ItemDetails::current());
         },
         3, "ITEM_REVEAL_DISMISS", "setMusicVolume"},
        {"the recycling chooser", recycling, 2, "ITEM_SELECT_CONFIRM", "startDismantle"},
        {"the recycle popup over the recycling chooser",
         [&] {
             recycling();
             for (const auto& e : InventoryList::entries()) {
                 if (e.item && e.item->data.getID() == 3) tapArea(e.item->touch->touch);
             }
             ASSERT_EQ(game::numItemsToDismantle(), 1);
             advance(0.2);
             ASSERT_TRUE(tap("ITEM_SELECT_CONFIRM"));
             settle();
             ASSERT_TRUE(ItemRecyclePopup::isOpen());
         },
         3, "RECYCLE_CONFIRM", "startDismantle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ASSERT_TRUE(open());
        ASSERT_EQ(gPopups.size(), 1u) << "the drawer";
        c.open();
        ASSERT_EQ(gPopups.size(), c.stacked);
        eng::GameObject button = world().getObjectByTag(c.button);
        ASSERT_TRUE(button.alive() && !button.touches().empty());
        const double bx = button.touches().front().centreX();
        const double by = button.touches().front().centreY();

        panel->showInventory(false);  // a fight starts
        for (const char* tag :
             {"ItemInfoPopup", "BACKGROUND_DISABLER", "ItemDetails", "ItemRecyclePopup"})
            EXPECT_FALSE(world().getObjectByTag(tag).alive()) << tag;
        EXPECT_TRUE(gPopups.empty()) << "the fight's back key asks to leave";
        EXPECT_TRUE(state().backButtonEnabled);
        settle();
        EXPECT_TRUE(gPopups.empty());
        EXPECT_TRUE(state().backButtonEnabled);
        EXPECT_FALSE(ItemDetails::current());
        takeCalls();
        advance(0.5);
        tapAt(bx, by);
        settle();
        for (const auto& call : takeCalls())
            EXPECT_FALSE(call.starts_with(c.act)) << call << ": acted on the fight";

        // The next popup, whoever opens it, is left alone by what came before.
        ItemInfoPopup::New(game::Item(12), "MidPopUps", 50);
        settle();
        EXPECT_TRUE(ItemInfoPopup::isOpen());
        EXPECT_EQ(gPopups.size(), 1u);
        backKey();
        settle();
        EXPECT_FALSE(ItemInfoPopup::isOpen());
        EXPECT_TRUE(gPopups.empty());
    }
}

}  // namespace
