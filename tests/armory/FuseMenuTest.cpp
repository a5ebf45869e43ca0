// The forge: its preset, the slots filled by selections, the fuse with its
// question, cutscene, reveal and automatic equip, and leaving it mid-fuse.

#include "../flow/ControllerFixture.h"
#include "armory/FuseMenu.h"
#include "armory/InventoryItem.h"
#include "armory/ItemDetails.h"
#include "armory/ItemInfo.h"
#include "armory/ItemSelect.h"

namespace {

class FuseMenuTest : public ControllerTest {
  protected:
    void SetUp() override {
        ControllerTest::SetUp();
        // A worn sword and an unworn helm, both at their highest level, and
        // two materials of the kind both take.
        item("1 name=Sword slot=6 kind=10 level=10 max-level=10 fuse=20 equipped=on");
        item("2 name=Ember slot=8 kind=20");
        item("3 name=Helm slot=0 kind=11 level=10 max-level=10 fuse=20");
        item("4 name=Cinder slot=8 kind=20");
    }
    void item(const std::string& fields) { ASSERT_TRUE(state().set("item", fields)) << fields; }

    /// To the forge from the armory, with an item popup's preset when given.
    void forge(const std::string& preset = {}) {
        at("Armory");
        if (!preset.empty()) go("PARAM", "FUSE_ID=" + preset);
        go("GOTOMENU", "Fuse");
        ASSERT_EQ(TransitionManager::currentMenu(), "Fuse");
        takeCalls();
    }
    int slotA() { return FuseMenu::ref()->itemA.getID(); }
    int slotB() { return FuseMenu::ref()->itemB.getID(); }
    bool captionA() { return FuseMenu::ref()->captionA.visible(); }
    bool captionB() { return FuseMenu::ref()->captionB.visible(); }
    /// A tap on a slot, then the chooser's tile of `id` (-1: the remove entry).
    void choose(const char* slot, int id) {
        ASSERT_TRUE(tap(slot)) << slot;
        settle();
        ASSERT_TRUE(exists("ItemSelect")) << slot;
        game::itemSelected(id);
        settle();
    }
    void fill(int a, int b) {
        choose("FUSE_MATERIAL_SLOT", b);
        choose("FUSE_ITEM_SLOT", a);
    }
    /// The red button of the popup tagged `tag`.
    void tapCancel(const std::string& tag) {
        std::vector<eng::GameObject> todo{world().getObjectByTag(tag)};
        while (!todo.empty()) {
            eng::GameObject o = todo.back();
            todo.pop_back();
            for (eng::Drawable d : o.drawables()) {
                if (d.kind() == eng::DrawableKind::Frame &&
                    eng::Sprite(d.id()).name() == "btn_confirmation_red")
                    return tapObject(o);
            }
            for (eng::GameObject c : o.children()) todo.push_back(c);
        }
        FAIL() << "no cancel button on " << tag;
    }
    /// Taps the reveal until it has gone.
    void closeReveal() {
        for (int i = 0; i < 4 && exists("ItemDetails"); ++i) {
            advance(0.2);  // a fresh button takes no tap at once
            tapAt(320, 568);
            settle();
        }
        ASSERT_FALSE(exists("ItemDetails"));
    }
    std::vector<std::string> callsNamedAll() {
        std::vector<std::string> out;
        for (auto& c : state().calls) out.push_back(c.str());
        return out;
    }
};

TEST_F(FuseMenuTest, APresetGoesIntoTheSlotItFillsUnlessItIsAFavourite) {
    struct Case {
        const char* preset;
        bool favourite;
        int a, b;
    };
    const Case cases[] = {
        {"1", false, 1, -1},    // an item with materials: the item slot
        {"2", false, -1, 2},    // a material: the material slot
        {"1", true, -1, -1},    // a favourite stays out
        {"99", false, -1, -1},  // no such item
        {"1x", false, -1, -1},  // not an id
        {"-", false, -1, -1},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.favourite) item(std::string(c.preset) + " fav=on");
        forge(c.preset);
        EXPECT_EQ(slotA(), c.a) << c.preset;
        EXPECT_EQ(slotB(), c.b) << c.preset;
        EXPECT_EQ(captionA(), c.a < 0) << c.preset;
        EXPECT_EQ(captionB(), c.b < 0) << c.preset;
        EXPECT_EQ(exists("itemAObj"), c.a > 0) << c.preset;
        EXPECT_EQ(exists("itemBObj"), c.b > 0) << c.preset;
        TearDown();
    }
}

TEST_F(FuseMenuTest, WithNothingToFuseTheNoticeLeadsBackToTheArmoryHoweverItCloses) {
    // Neither is at its highest level: nothing is ready.
    item("1 level=3");
    item("3 level=3");
    forge();
    EXPECT_TRUE(exists("GenericPopupFUSE_NO_ITEMS"));
    EXPECT_TRUE(exists("FuseMenu"));
    back();
    EXPECT_EQ(TransitionManager::currentMenu(), "Armory");
    EXPECT_FALSE(exists("FuseMenu"));
    EXPECT_FALSE(exists("bgObj"));
    EXPECT_TRUE(called("stopSfxRef 1")) << "the fire loop ends with the forge";
}

TEST_F(FuseMenuTest, SelectionsFillTheTappedSlotAndTheRemoveEntryEmptiesIt) {
    forge();
    choose("FUSE_MATERIAL_SLOT", 2);
    EXPECT_EQ(slotB(), 2);
    EXPECT_EQ(FuseMenu::itemBeingSelected(), 2);
    EXPECT_FALSE(exists("ItemSelect")) << "a selection closes the chooser";
    choose("FUSE_ITEM_SLOT", 1);
    EXPECT_EQ(slotA(), 1);
    EXPECT_FALSE(captionA());
    choose("FUSE_ITEM_SLOT", -1);
    EXPECT_EQ(slotA(), -1);
    EXPECT_TRUE(captionA());
    EXPECT_FALSE(exists("itemAObj"));
    EXPECT_EQ(slotB(), 2);

    // The back key closes the chooser, and only the chooser.
    ASSERT_TRUE(tap("FUSE_ITEM_SLOT"));
    settle();
    back();
    EXPECT_FALSE(exists("ItemSelect"));
    EXPECT_EQ(TransitionManager::currentMenu(), "Fuse");

    // Leaving with the chooser open takes all of it along.
    ASSERT_TRUE(tap("FUSE_MATERIAL_SLOT"));
    settle();
    go("GOTOMENU", "Armory");
    for (const char* tag : {"ItemSelect", "ItemSelectobjBG", "ItemSelectTop", "ItemSelectbtnObj",
                            "InventoryList", "FuseMenu"})
        EXPECT_FALSE(exists(tag)) << tag;
}

TEST_F(FuseMenuTest, EachSlotListsTheCandidatesTheOtherSlotAllows) {
    struct Case {
        int a, b;  // filled before the tap; -1 empty
        const char* slot;
        const char* category;
        const char* param;
        std::vector<int> listed, left;
        bool removeEntry;
    };
    const Case cases[] = {
        {-1, -1, "FUSE_ITEM_SLOT", "FUSE_READY_ITEM", "ALL", {1, 3, 6}, {2, 4, 5}, false},
        {-1, -1, "FUSE_MATERIAL_SLOT", "FUSE_READY_MATERIAL", "ALL", {2, 4, 5}, {1, 3, 6}, false},
        {-1, 5, "FUSE_ITEM_SLOT", "FUSE_ITEM_COMPONENT", "5", {6}, {1, 3}, false},
        {1, -1, "FUSE_MATERIAL_SLOT", "ITEM_FUSE_COMPONENT", "1", {2, 4}, {5}, false},
        {3, 2, "FUSE_ITEM_SLOT", "FUSE_ITEM_COMPONENT", "2", {1, 3}, {6}, true},
        {1, 2, "FUSE_MATERIAL_SLOT", "ITEM_FUSE_COMPONENT", "1", {2, 4}, {5}, true},
    };
    for (const Case& c : cases) {
        SetUp();
        // A shield that takes another kind of material, and that material.
        item("5 name=Frost slot=8 kind=30");
        item("6 name=Aegis slot=7 kind=12 level=10 max-level=10 fuse=30");
        forge();
        if (c.b > 0) choose("FUSE_MATERIAL_SLOT", c.b);
        if (c.a > 0) choose("FUSE_ITEM_SLOT", c.a);
        ASSERT_TRUE(tap(c.slot));
        settle();
        const auto& filter = ItemSelect::filter();
        EXPECT_EQ(filter[0], c.category) << c.slot << " " << c.a << "/" << c.b;
        EXPECT_EQ(filter[1], c.param) << c.category;
        for (int id : c.listed) EXPECT_TRUE(exists("InventoryItem_" + std::to_string(id))) << id;
        for (int id : c.left) EXPECT_FALSE(exists("InventoryItem_" + std::to_string(id))) << id;
        EXPECT_EQ(showsText("REMOVE"), c.removeEntry) << c.category;
        TearDown();
    }
}

TEST_F(FuseMenuTest, AFavouriteIsRefusedAndMayBeUnmarkedFromTheNotice) {
    item("3 fav=on");
    forge();
    choose("FUSE_ITEM_SLOT", 3);
    EXPECT_TRUE(exists("GenericPopupCANT_FUSE_FAV"));
    EXPECT_EQ(slotA(), -1);
    EXPECT_TRUE(exists("ItemSelect")) << "the chooser stays for another tap";
    tapCancel("GenericPopupCANT_FUSE_FAV");
    settle();
    EXPECT_TRUE(called("itemSetFavorite 3 false"));
    game::itemSelected(3);
    settle();
    EXPECT_EQ(slotA(), 3);
}

TEST_F(FuseMenuTest, TheFuseButtonNamesTheEmptySlotFirst) {
    forge();
    ASSERT_TRUE(tap("FUSE_BUTTON"));
    settle();
    back();  // the notice
    choose("FUSE_ITEM_SLOT", 1);
    ASSERT_TRUE(tap("FUSE_BUTTON"));
    settle();
    EXPECT_EQ(callsNamed("sendMenuCommand"),
              (std::vector<std::string>{"sendMenuCommand POPUP FUSE_MISSING_ITEM",
                                        "sendMenuCommand POPUP FUSE_MISSING_MATERIAL"}));
    EXPECT_TRUE(callsNamed("fuseItems").empty());
}

TEST_F(FuseMenuTest, AnItemIsFusedOnlyOnceTheQuestionIsConfirmed) {
    forge();
    fill(1, 2);
    ASSERT_TRUE(tap("FUSE_BUTTON"));
    settle();
    ASSERT_TRUE(exists("GenericPopupFUSE_CONFIRM"));
    tapCancel("GenericPopupFUSE_CONFIRM");
    settle();
    EXPECT_TRUE(callsNamed("fuseItems").empty());
    EXPECT_EQ(slotA(), 1);
    EXPECT_EQ(slotB(), 2);

    // A material in the item slot fuses without a question.
    choose("FUSE_ITEM_SLOT", 4);
    takeCalls();
    ASSERT_TRUE(tap("FUSE_BUTTON"));
    EXPECT_FALSE(exists("GenericPopupFUSE_CONFIRM"));
    EXPECT_EQ(callsNamed("fuseItems"), std::vector<std::string>{"fuseItems 4 2"});
}

TEST_F(FuseMenuTest, AFuseRevealsTheNewItemAndBringsTheForgeBackEmpty) {
    forge();
    fill(1, 2);
    ASSERT_TRUE(tap("FUSE_BUTTON"));
    settle();
    takeCalls();
    ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
    frames(40);  // the question slides out
    const auto calls = callsNamedAll();
    const int off = pos(calls, "enableBackButton false");
    const int fused = pos(calls, "fuseItems 1 2");
    ASSERT_GE(off, 0);
    EXPECT_GT(fused, off) << "the back key goes off before the fuse";
    // The sword was worn: its successor (item 5) is put on at the answer.
    EXPECT_GT(pos(calls, "equipItem 5"), fused);
    EXPECT_GT(pos(calls, "sendMenuCommand BOTTOM_HUD hide"), fused);
    EXPECT_TRUE(has(calls, "setMusicVolume 0.1 1.5"));
    EXPECT_TRUE(exists("Cutscene"));
    EXPECT_FALSE(game::isBackButtonEnabled());

    settle();
    EXPECT_FALSE(exists("Cutscene"));
    EXPECT_TRUE(exists("ItemDetails"));
    EXPECT_EQ(slotA(), -1);
    EXPECT_EQ(slotB(), -1);
    EXPECT_TRUE(captionA());
    EXPECT_TRUE(captionB());
    takeCalls();
    closeReveal();
    EXPECT_TRUE(called("sendMenuCommand BOTTOM_HUD show"));
    EXPECT_TRUE(game::isBackButtonEnabled());
    EXPECT_FALSE(exists("GenericPopupNO_FUSE_MATERIALS")) << "the helm and a material remain";

    // The last pair: then nothing is left, and the notice's OK leads out.
    fill(3, 4);
    ASSERT_TRUE(tap("FUSE_BUTTON"));
    settle();
    ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
    settle();
    closeReveal();
    ASSERT_TRUE(exists("GenericPopupNO_FUSE_MATERIALS"));
    ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
    settle();
    EXPECT_EQ(TransitionManager::currentMenu(), "Armory");
}

// The flag is set or cleared by every fuse and cleared by every answer, so
// a fuse of an unworn item never equips, whatever an earlier fuse left.
TEST_F(FuseMenuTest, TheNewItemIsEquippedWhenTheFusedOneWasWornAndItCanBe) {
    struct Fuse {
        int a;
        bool canEquip;
        bool equips;
    };
    const std::vector<std::vector<Fuse>> cases = {
        {{1, true, true}},
        {{3, true, false}},
        {{1, false, false}},
        {{1, false, false}, {3, true, false}},
    };
    for (const auto& fuses : cases) {
        SetUp();
        item("6 slot=8 kind=20");
        forge();
        for (const Fuse& f : fuses) {
            ASSERT_TRUE(state().set("fuse-can-equip", f.canEquip ? "on" : "off"));
            fill(f.a, f.a == 1 ? 2 : 4);
            ASSERT_TRUE(tap("FUSE_BUTTON"));
            settle();
            takeCalls();
            ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
            settle();
            EXPECT_EQ(callsNamed("equipItem").size(), f.equips ? 1u : 0u) << "fusing " << f.a;
            EXPECT_FALSE(FuseMenu::autoEquipNewItem());
            closeReveal();
        }
        TearDown();
    }
}

TEST_F(FuseMenuTest, LeavingMidFuseFreesTheBackKeyAndTheLateAnswerOnlyEquips) {
    ASSERT_TRUE(state().set("fuse-answer", "manual"));
    forge();
    fill(1, 2);
    ASSERT_TRUE(tap("FUSE_BUTTON"));
    settle();
    ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
    settle();
    EXPECT_FALSE(game::isBackButtonEnabled());
    ASSERT_TRUE(tap("FUSE_BUTTON"));
    settle();
    EXPECT_EQ(callsNamed("fuseItems").size(), 1u) << "the forge is at work on them already";

    go("GOTOMENU", "Armory");  // the native layer moves on
    ASSERT_EQ(TransitionManager::currentMenu(), "Armory");
    EXPECT_TRUE(game::isBackButtonEnabled());
    takeCalls();
    post(eng::Message(eng::MsgType::FuseItemCreated).set("id", 5));
    settle();
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"equipItem 5"});
    EXPECT_FALSE(exists("Cutscene"));
    EXPECT_FALSE(exists("ItemDetails"));
    EXPECT_FALSE(FuseMenu::autoEquipNewItem());
}

TEST_F(FuseMenuTest, EachAnswerGoesWithItsOwnFuseWhenTwoAreOutstanding) {
    ASSERT_TRUE(state().set("fuse-answer", "manual"));
    forge();
    fill(3, 4);  // the helm, not worn: its new item (5) is not put on
    ASSERT_TRUE(tap("FUSE_BUTTON"));
    settle();
    ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
    settle();
    go("GOTOMENU", "Armory");  // the native layer leaves before the answer
    go("GOTOMENU", "Fuse");
    ASSERT_EQ(TransitionManager::currentMenu(), "Fuse");
    fill(1, 2);  // the worn sword: its new item (6) is put on and revealed
    ASSERT_TRUE(tap("FUSE_BUTTON"));
    settle();
    ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
    settle();
    ASSERT_EQ(callsNamed("fuseItems").size(), 2u);
    takeCalls();

    post(eng::Message(eng::MsgType::FuseItemCreated).set("id", 5));
    settle();
    EXPECT_TRUE(takeCalls().empty()) << "the first fuse's forge is gone and its item was not worn";
    EXPECT_FALSE(exists("ItemDetails"));
    post(eng::Message(eng::MsgType::FuseItemCreated).set("id", 6));
    settle();
    EXPECT_EQ(callsNamed("equipItem"), std::vector<std::string>{"equipItem 6"});
    auto reveal = ItemDetails::current();
    ASSERT_TRUE(reveal && reveal->panel);
    EXPECT_EQ(reveal->panel->inventoryItem->data.getID(), 6);
    EXPECT_FALSE(FuseMenu::autoEquipNewItem());
}

}  // namespace
