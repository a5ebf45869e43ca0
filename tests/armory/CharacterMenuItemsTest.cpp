// The loadout screen's item side: a slot's chooser from the doll or the
// item popup's change button, choosing and emptying a slot, and the
// chooser's ways out.

#include "../flow/ControllerFixture.h"
#include "armory/ArmoryDropdown.h"
#include "armory/Character.h"
#include "armory/CharacterMenu.h"
#include "armory/CharacterPage.h"
#include "armory/InventoryItem.h"
#include "armory/InventoryList.h"
#include "armory/ItemSelect.h"
#include "ui/Button.h"

namespace {

// Drives the loadout screen's item chooser by echoing the native slot and item selections or by
// real taps, then compares the chooser's list, the loadout and the doll. Items 1 and 7 are worn in
// the first of two loadouts, so one ordinary slot and the weapon slot are filled. The screen must
// be open before the helpers for the change button and the worn item are used. Input is followed
// by settle, since the popup, the chooser and the doll change over several frames.
class CharacterMenuItemsTest : public ControllerTest {
  protected:
    void SetUp() override {
        ControllerTest::SetUp();
        // The sort choice sits behind a global accessor and could carry over from another test,
        // while the lists expected here depend on the order of the tiles.
        g_ItemSelect_Sort().clear();
        set("arsenal", "30");  // item N lies in slot (N - 1) % 11: 1, 12, 23 heads; 7 a weapon
        set("loadouts", "2");
        set("loadout.1.item.0", "1");
        set("loadout.1.item.6", "7");
        set("item", "1 equipped=on");
        set("item", "7 equipped=on");
    }
    // A rejected key fails with the state's own reason. A fatal assertion ends only the function
    // it stands in, so the test that called this helper carries on.
    void set(const std::string& key, const std::string& value) {
        std::string why;
        ASSERT_TRUE(state().set(key, value, &why)) << key << ": " << why;
    }
    // Goes through the armory first, which is where the back key leads once the chooser is closed.
    void openScreen() {
        at("Armory");
        go("GOTOMENU", "Character");
        ASSERT_TRUE(CharacterPage::ref());
    }
    /// The item popup of an item on the doll, and its change button.
    void change(int itemId) {
        game::itemSelected(itemId);
        settle();
        ASSERT_TRUE(exists("ItemInfoPopup"));
        ASSERT_TRUE(showsText("CHANGE"));
        // The button's tag follows the item's state; its caption the opener.
        ASSERT_TRUE(tap("ITEM_INFO_UNEQUIP"));
        settle();
    }
    // Keeps the order of the tiles, so comparing the result checks the sorting and the place of
    // the emptying tile as well as the contents.
    std::vector<int> listed() {
        std::vector<int> out;
        for (const auto& e : InventoryList::entries())
            out.push_back(e.isRemove ? -1 : e.item->data.getID());
        return out;
    }
    // Reads the page's loadout rather than the doll, and gives -1 for an empty slot.
    int worn(int slot) { return CharacterPage::ref()->loadout.itemIdInSlot(slot); }
};

TEST_F(CharacterMenuItemsTest, TheSlotsChooserOffersTheEmptyingTileOnlyFromTheChangeButton) {
    const struct {
        const char* name;
        int slot;       // the chooser's slot
        bool fromDoll;  // else the change button of the slot's item
        bool inTower, beltRoom;
        std::vector<int> listed;  // -1: the tile that empties the slot
    } cases[] = {
        {"doll", 0, true, false, true, {1, 12, 23}},
        {"change", 0, false, false, true, {-1, 1, 12, 23}},
        {"weapon", 6, false, false, true, {7, 18, 29}},
        {"tower, belt full", 0, false, true, false, {1, 12, 23}},
        {"tower, belt room", 0, false, true, true, {-1, 1, 12, 23}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a fresh fixture, because the open chooser and the tower setting of the
        // one before would otherwise carry over. The framework still wraps its own SetUp and
        // TearDown around the whole test, so the pair here has to run in this order.
        TearDown();
        SetUp();
        openScreen();
        set("in-tower", c.inTower ? "on" : "off");
        // Both tower settings are changed with the screen already open, so the chooser has to read
        // them when it opens. In the tower a belt without room keeps the emptying tile away.
        state().loadouts.beltRoom = c.beltRoom;
        if (c.fromDoll) {
            game::slotSelected(c.slot);
            settle();
        } else {
            // The item worn in slot 0 is 1, and the one in slot 6 is 7, as (7 - 1) % 11 = 6.
            change(c.slot == 0 ? 1 : 7);
        }
        ASSERT_TRUE(CharacterMenu::itemChooserOpen());
        EXPECT_TRUE(CharacterMenu::canUpdateEquipment());
        EXPECT_EQ(ItemSelect::filter(),
                  (std::array<std::string, 3>{"SLOT", std::to_string(c.slot), "ALL"}));
        // Slot 6 holds items 7, 18 and 29, since (29 - 1) % 11 = 6. The weapon slot gets no
        // emptying tile even from the change button.
        EXPECT_EQ(listed(), c.listed);
        EXPECT_FALSE(ItemSelect::record()->dropdowns[0]->btn->enabled) << "fixed to the slot";
        EXPECT_TRUE(exists("ItemSelectBackdrop"));
    }
}

TEST_F(CharacterMenuItemsTest, AChosenItemIsEquippedAndTheChooserMakesWayForTheNewDoll) {
    openScreen();
    game::slotSelected(0);
    settle();
    ASSERT_EQ(listed(), (std::vector<int>{1, 12, 23}));
    // From the chooser the popup offers equip, not change.
    auto tile = InventoryList::entries()[1].item;
    tapObject(tile->touch->gameobject);
    settle();
    ASSERT_TRUE(exists("ItemInfoPopup"));
    takeCalls();
    ASSERT_TRUE(tap("ITEM_INFO_EQUIP"));
    settle();
    EXPECT_TRUE(called("equipItem 12"));
    EXPECT_FALSE(CharacterMenu::itemChooserOpen());
    EXPECT_FALSE(exists("ItemSelect"));
    EXPECT_FALSE(InventoryList::shown());
    EXPECT_EQ(worn(0), 12);
    // The loadout and the tile drawn on the doll are separate copies of the choice, so the refresh
    // has to reach both.
    EXPECT_EQ(CharacterPage::ref()->character->slots[0].tile->data.getID(), 12);

    // The emptying tile takes the helmet off.
    change(12);
    // Guards the front() calls below, which are undefined on an empty list.
    ASSERT_FALSE(listed().empty());
    ASSERT_EQ(listed().front(), -1);
    takeCalls();
    tapObject(InventoryList::entries().front().item->touch->gameobject);
    settle();
    EXPECT_TRUE(called("unequipItemInSlot 0"));
    EXPECT_FALSE(exists("ItemSelect"));
    // The loadout reports an empty slot as -1, while the doll keeps its tile and gives it a null
    // item.
    EXPECT_EQ(worn(0), -1);
    EXPECT_TRUE(CharacterPage::ref()->character->slots[0].tile->data.isNull());
}

TEST_F(CharacterMenuItemsTest, CancelAndTheBackKeyCloseTheChooserBeforeTheScreen) {
    openScreen();
    for (const char* way : {"cancel", "backdrop", "back key"}) {
        SCOPED_TRACE(way);
        game::slotSelected(3);
        settle();
        ASSERT_TRUE(exists("ItemSelect"));
        advance(0.2);
        // The loop variable is a plain pointer, so it is compared with a std::string to match the
        // text and not the address.
        if (way == std::string("cancel")) {
            ASSERT_TRUE(tap("ITEM_SELECT_CANCEL"));
        } else if (way == std::string("backdrop")) {
            ASSERT_TRUE(tap("ItemSelectBackdrop"));
        } else {
            back();
        }
        settle();
        EXPECT_FALSE(exists("ItemSelect"));
        EXPECT_FALSE(CharacterMenu::itemChooserOpen());
        EXPECT_EQ(TransitionManager::currentMenu(), "Character");
    }
    // With no chooser left to close, the same key now leaves the screen itself.
    back();
    EXPECT_EQ(TransitionManager::currentMenu(), "Armory");
}

TEST_F(CharacterMenuItemsTest, AQuietEquipmentUpdateRefreshesTheOpenChooserAndLeavingClosesIt) {
    openScreen();
    game::slotSelected(0);
    settle();
    takeCalls();
    // With refresh off the update leaves the chooser standing and only rebuilds its list, unlike
    // the update after choosing an item, which takes the chooser away.
    post(eng::Message(eng::MsgType::EquipmentUpdate).set("refresh", false));
    settle();
    EXPECT_TRUE(called("tutorialSignal ITEM_SELECT_REFRESH"));
    EXPECT_TRUE(exists("ItemSelect"));

    // Leaving with the chooser open takes it and its list along.
    go("GOTOMENU", "Armory");
    EXPECT_EQ(TransitionManager::currentMenu(), "Armory");
    EXPECT_FALSE(exists("ItemSelect"));
    EXPECT_FALSE(exists("ItemSelectTop"));
    EXPECT_FALSE(InventoryList::shown());
}

}  // namespace
