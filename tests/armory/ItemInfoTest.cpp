#include "TestSupport.h"
#include "armory/ItemInfo.h"
#include "ui/Color.h"
#include "ui/PlayerStat.h"

namespace {

class ItemInfoTest : public StandinTest {
  protected:
    void item(const std::string& fields) { ASSERT_TRUE(state().set("item", fields)); }
    std::shared_ptr<ItemInfo> panel(int id, bool view = false) {
        ItemInfo::Options o;
        o.itemView = view;
        return ItemInfo::New(game::Item(id), {}, "MidPopUps_FG", 50, o);
    }
    std::vector<std::string> rows(const ItemInfo& p) {
        std::vector<std::string> out;
        for (auto& r : p.rows) out.push_back(r.plainText());
        return out;
    }
    // Looks for the line by its plain text, since a colour span would stand before the words, but
    // returns the full text so that callers can check the colour. Empty if the panel has no such
    // line.
    std::string pointsText(const ItemInfo& p) {
        for (eng::Drawable d : p.gameobject.drawables()) {
            eng::TextRaster t(d.id());
            if (d.kind() == eng::DrawableKind::Text && t.plainText().starts_with("EQUIP_POINTS"))
                return t.text();
        }
        return {};
    }
    static std::string up(const std::string& s) { return Color::span(Color::STAT_INCREASE, s); }
    static std::string down(const std::string& s) { return Color::span(Color::STAT_DECREASE, s); }
};

TEST_F(ItemInfoTest, ComparisonSignsAgainstTheWornItem) {
    const struct {
        const char* worn;  // fields of the item worn in slot 0, or none
        const char* shown;
        // Expected texts in the order of the cycle: the value, then the comparison. Worn str=3
        // con=4 against shown str=5 con=1 gives +2 and -3. With a bonus, str=9 and bonus 2 show 9
        // - 2 = 7, while the comparison uses the full 9 - 3 = +6.
        std::vector<std::string> str, con, dex;
    } cases[] = {
        {nullptr,
         "str=5 con=0 dex=2",
         {"5", up("+5")},
         {"0", Color::span(Color::DEFAULT, "0")},
         {"2", up("+2")}},
        {"str=3 con=4 dex=2", "str=5 con=1 dex=2", {"5", up("+2")}, {"1", down("-3")}, {"2", "0"}},
        // A bonus: the value without it, the comparison the change to the
        // player's total (o = v - d).
        {"str=3 con=4 dex=2",
         "str=9 con=1 dex=2 bonus=2:0:0",
         {"7", up("+6")},
         {"1", down("-3")},
         {"2", "0"}},
        {nullptr,
         "str=5 con=0 dex=2 bonus=2:0:0",
         {"3", up("+5")},
         {"0", Color::span(Color::DEFAULT, "0")},
         {"2", up("+2")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // Without a reset, the item worn in slot 0 would stay for the next case, and those with
        // none worn would compare against it.
        standin::Engine::reset();
        if (c.worn) item(std::string("1 slot=0 equipped=on ") + c.worn);
        item(std::string("2 slot=0 ") + c.shown);
        auto p = panel(2);
        ASSERT_EQ(p->attributes.size(), 3u);
        EXPECT_EQ(p->attributes[0].texts, c.str);
        EXPECT_EQ(p->attributes[1].texts, c.con);
        EXPECT_EQ(p->attributes[2].texts, c.dex);
    }
}

TEST_F(ItemInfoTest, TheCycleAlternatesValueAndComparisonUnlessEquippedOrAView) {
    item("1 slot=0 str=4");
    auto p = panel(1);
    // Nothing shows until the cycle begins. The checks then fall at 1.05, 3.1 and 5.1 s, which
    // find the value, the comparison and the value again.
    EXPECT_DOUBLE_EQ(p->statusObj.alpha(), 0);
    advance(1.05);
    EXPECT_EQ(p->attributes[0].stat->text.text(), "4");
    advance(2.05);
    EXPECT_EQ(p->attributes[0].stat->text.text(), up("+4"));
    // Each step resets the colour a coloured text left (the engine tints
    // the raster after its span) before the next text replaces it.
    p->attributes[0].stat->text.setColour({0, 1, 0, 1});
    advance(2.0);
    EXPECT_EQ(p->attributes[0].stat->text.text(), "4");
    EXPECT_EQ(p->attributes[0].stat->text.colour(), (eng::Colour{1, 1, 1, 1}));

    item("2 slot=1 str=4 equipped=on");
    auto worn = panel(2);
    // A worn item has nothing to be compared with, so it has one text and is visible at once.
    EXPECT_EQ(worn->attributes[0].texts, std::vector<std::string>{"4"});
    EXPECT_DOUBLE_EQ(worn->statusObj.alpha(), 1);
    item("3 slot=2 str=4 can-equip=off");
    auto view = panel(3, true);
    EXPECT_DOUBLE_EQ(view->statusObj.alpha(), 1) << "no cycle in a view";
    EXPECT_EQ(pointsText(*view), Color::span(Color::DEFAULT, "EQUIP_POINTS 1"));
    // The same item outside a view: its points turn to the decrease colour because it can't be
    // equipped, which a view leaves out.
    EXPECT_EQ(pointsText(*panel(3)), Color::span(Color::STAT_DECREASE, "EQUIP_POINTS 1"));
}

TEST_F(ItemInfoTest, AbilityRows) {
    state().texts["BLOCK_ALL"] = "Blocks %d of all";
    state().texts["BONUS_BLOCK"] = "Blocks %d %s";  // a text's fields fill in order
    // The numbered fields swap the order. The name is the first argument and the amount the
    // second, so this gives "+7 DEMONIC", while the unnumbered text above gives "BURNING 1".
    state().texts["BONUS_DAMAGE"] = "+%2$s %1$s";
    item("1 slot=0");
    EXPECT_EQ(rows(*panel(1)), std::vector<std::string>{"NO_ABILITIES"});

    item("2 slot=0 block=3:3:3:3:3:3");
    EXPECT_EQ(rows(*panel(2)), std::vector<std::string>{"Blocks 3 of all"});

    // The lowest block value, 2, is common to the six types and goes into the row for all; the
    // third type's 3 leaves 3 - 2 = 1 for a row of its own.
    item("3 slot=0 block=2:2:3:2:2:2 attack=0:0:0:0:0:7");
    EXPECT_EQ(rows(*panel(3)),
              (std::vector<std::string>{"Blocks 2 of all", "Blocks BURNING 1", "+7 DEMONIC"}));

    ASSERT_TRUE(state().set("passive-ability", "12:SKILL_40_BOOST:off"));
    state().hud.specialTexts["PASSIVE_012_NAME"] = "Fury";
    state().hud.specialTexts["PASSIVE_012"] = "Hits harder.";
    state().hud.skills[40] = game::SkillRecord{40, "S", "D", "i", 20};
    state().constants["PLAYER_MAX_LEVEL"] = 50;
    state().texts["SKILL_UNLOCK_NOTE"] = "(level %d)";
    // The same passive in both fields gives one set of rows, not two. Its boost names skill 40,
    // whose last field, 20, fills the level note.
    item("4 slot=0 passive=12 passive2=12");
    EXPECT_EQ(rows(*panel(4)),
              (std::vector<std::string>{"Fury +", "Hits harder. (level 20)", "*UNIQUE_PASSIVE"}));
}

TEST_F(ItemInfoTest, ShortPanelsKeepTheirAttributesLowAndMaterialsShowNone) {
    item("1 slot=0");
    auto p = panel(1);
    // Few ability rows would otherwise let the attributes move up; 300 is the least y they may
    // take.
    EXPECT_GE(p->attributes[0].stat->gameobject.y(), 300);
    item("2 slot=8");
    auto m = panel(2);
    EXPECT_TRUE(m->attributes.empty());
    EXPECT_EQ(pointsText(*m), "");
    EXPECT_TRUE(showsText("NONE")) << "no fuse components";
}

TEST_F(ItemInfoTest, FuseComponentsByWhatThePlayerHasSeenAndOwns) {
    item("1 slot=0 kind=1 fuse=30:31:32");
    // Of the components 30, 31 and 32, this item makes 32 owned and the next line makes 31 seen.
    // 30 is neither, so it shows the question mark.
    item("2 slot=8 kind=32");
    ASSERT_TRUE(state().set("kind-viewed", "31"));
    panel(1);
    auto icon = [this](int i) {
        // The tag has to be spelled just as the panel spells it, or no icon is found.
        return world().getObjectByTag("ItenInfoFuse" + std::to_string(i)).drawables().front();
    };
    EXPECT_EQ(eng::Sprite(icon(0).id()).name(), "fuse_question");
    EXPECT_EQ(eng::Sprite(icon(1).id()).name(), "gfx/items/item_31");
    EXPECT_LT(icon(1).colour().a, 1) << "seen but not owned";
    EXPECT_DOUBLE_EQ(icon(2).colour().a, 1);
}

}  // namespace
