// PlayerStat: the stat tile with its frame, icon, value and tooltip, and the
// equip-points form.

#include "TestSupport.h"
#include "ui/Button.h"
#include "ui/PlayerStat.h"
#include "ui/ToolTip.h"

namespace {

class PlayerStatTest : public StandinTest {
  protected:
    void SetUp() override {
        StandinTest::SetUp();
        standin::setImageSize("material_frame_gold_02", 80, 80);
        sheet = world().createGameObject();
        sheet.setTag("Sheet");
        sheet.setPos(300, 300);
    }
    eng::GameObject sheet;
};

TEST_F(PlayerStatTest, ATileHasItsFrameIconValueAndTooltip) {
    auto s = PlayerStat::New(sheet, "Popups", 50, "icon_str", "12", 10, 20, "Strength", {});
    EXPECT_EQ(s->gameobject.tag(), "statObj");
    EXPECT_EQ(s->gameobject.parent(), sheet);
    // From the given 50 the frame sits at 46, icon and value at 45 and the tooltip zone at 35.
    // Lower numbers are nearer the front, so the frame stays behind the icon.
    EXPECT_EQ(s->frame.priority(), 46);
    EXPECT_EQ(s->icon.priority(), 45);
    EXPECT_EQ(eng::Sprite(s->frame.id()).name(), "material_frame_gold_02");
    EXPECT_EQ(eng::Sprite(s->icon.id()).name(), "icon_str");
    EXPECT_EQ(s->text.text(), "12");
    EXPECT_EQ(s->text.owner(), s->gameobject);
    // The offset (20, -1) is local to the tile, so the tile's own position (10, 20) is not added.
    EXPECT_EQ(s->text.x(), 20);
    EXPECT_EQ(s->text.y(), -1);
    EXPECT_EQ(s->text.priority(), 45);
    EXPECT_EQ(s->text.layer(), "Popups");
    ASSERT_TRUE(s->tooltip);
    EXPECT_EQ(s->tooltip->zone->touch.width(), 60);
    EXPECT_EQ(s->tooltip->zone->touch.priority(), 35);
    EXPECT_EQ(s->tooltip->zone->touch.layer(), "Popups");

    s->text.changeText("13");
    EXPECT_TRUE(showsText("13"));

    ASSERT_TRUE(tap("buttonZone_statObj"));
    EXPECT_TRUE(called("playSfx audio/sfx/menu_click_01.wav"));
}

TEST_F(PlayerStatTest, FramesByKindAndAnOutsideValueObject) {
    auto dust = PlayerStat::New(sheet, "Popups", 50, "material_dust", "3", 0, 0, "Dust", {});
    EXPECT_EQ(eng::Sprite(dust->frame.id()).name(), "material_frame_gold");

    eng::GameObject values = world().createGameObject();
    PlayerStat::Params p;
    p.isItemStat = true;
    p.textObj = values;
    auto item = PlayerStat::New(sheet, "Popups", 50, "material_dust", "7", 10, 20, "Dust", p);
    EXPECT_EQ(eng::Sprite(item->frame.id()).name(), "material_frame_platinum");
    EXPECT_EQ(item->text.owner(), values);
    // An outside owner does not move with the tile, so the tile's position is added to the offset:
    // 10 + 20 = 30 and 20 - 1 = 19.
    EXPECT_EQ(item->text.x(), 30);
    EXPECT_EQ(item->text.y(), 19);
}

TEST_F(PlayerStatTest, TheEquipPointsFormHasATitleAndNoTile) {
    state().texts["EQUIP_POINTS"] = "Equip points";
    const auto before = sheet.children().size();
    auto s = PlayerStat::New(sheet, "Popups", 50, "loot", "4/10", 100, 100, "ignored", {});
    EXPECT_FALSE(s->gameobject.alive());
    EXPECT_FALSE(s->frame.alive());
    EXPECT_FALSE(s->tooltip);
    // Title and value are drawn on the sheet itself, so no child object is left there to clean up.
    EXPECT_EQ(sheet.children().size(), before);
    EXPECT_EQ(s->title.text(), "Equip points");
    EXPECT_EQ(s->title.owner(), sheet);
    EXPECT_EQ(s->title.x(), 98);
    // The title's bottom 12 px above the value's top: over it, clear of it.
    EXPECT_EQ(s->title.y(), 89);
    EXPECT_EQ(s->text.text(), "4/10");
    EXPECT_EQ(s->text.y(), 101);
    EXPECT_EQ(s->text.priority(), 45);
    s->changeText("5/10");
    EXPECT_TRUE(showsText("5/10"));
}

}  // namespace
