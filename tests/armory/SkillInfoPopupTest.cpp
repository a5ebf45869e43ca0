// The skill info popup: its figures as a player reads them, its ability
// lines, EQUIP with and without an attack slot, a close asked twice, and a
// second popup opened over the first.

#include "TestSupport.h"
#include "armory/SkillInfoPopup.h"
#include "native/GameArmory.h"
#include "ui/PopupHelper.h"

namespace {

// Opens the popup for a skill and reads it back through tags and visible text. The onClose hook
// belongs to SkillInfoPopup as a whole, not to one popup, so each test sets it at the moment from
// which closes should count.
class SkillInfoPopupTest : public StandinTest {
  protected:
    // Passes on the reason for a rejected value, so a mistyped setting shows up as such and not as
    // a puzzling failure later.
    void set(const std::string& key, const std::string& value) {
        std::string why;
        ASSERT_TRUE(state().set(key, value, &why)) << key << ": " << why;
    }
    // A slot of -1 means that no attack slot is given; EQUIP then runs its callback without
    // placing the skill anywhere.
    std::shared_ptr<SkillInfoPopup> open(int skillId, int slot = -1) {
        SkillInfoPopup::Options o;
        o.combatSlot = slot;
        auto p = SkillInfoPopup::New(game::getSkillById(skillId), "MidPopUps", 50, {}, o);
        settle();
        advance(0.2);  // past the buttons' guard against taps right after they are made
        return p;
    }
    bool isOpen() { return world().getObjectByTag("SkillInfoPopup").alive(); }
    /// The text drawable showing `text`, as the player reads it.
    eng::TextRaster textShowing(const std::string& text) {
        // The whole text has to match once its markup is removed. If nothing matches, the handle
        // returned is empty and its alive() is false.
        for (auto& [id, d] : engine().drawables) {
            if (d->kind == eng::DrawableKind::Text && standin::stripMarkup(d->text) == text)
                return eng::TextRaster(id);
        }
        return {};
    }
    /// Counts the runs of the module's `onClose`.
    void countCloses() {
        SkillInfoPopup::onClose = [this]() -> eng::Task<> {
            ++closes;
            co_return;
        };
    }
    int closes = 0;
};

TEST_F(SkillInfoPopupTest, FiguresReadAsThePlayerExpects) {
    struct Case {
        std::string figures;  // HIT:DAMAGE:BLOCK:HEAL:COOLDOWN:REVERSE
        std::vector<std::string> shown, hidden;
    };
    // Zero figures have their own wording. A heal of 0 drops its row, while a cooldown of 0 reads
    // NONE. Otherwise 0.15 becomes 15%, one turn reads "1 MOVE" and three read "3 MOVES". The
    // reverse switch alone decides the line about starting on cooldown.
    const std::vector<Case> cases = {
        {"25:1.5:2:0:0:off",
         {"25%", "x1.5", "x2", "NONE"},
         {"HEALTH_MODIFIER", "*STARTS_ON_COOLDOWN"}},
        {"80:1:1:0.15:1:off", {"HEALTH_MODIFIER", "15%", "1 MOVE"}, {"NONE"}},
        {"80:1:1:0:3:on", {"3 MOVES", "*STARTS_ON_COOLDOWN"}, {"HEALTH_MODIFIER"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.figures);
        standin::Engine::reset();
        set("skill-figures", "7:" + c.figures);
        open(7);
        for (const auto& t : c.shown) EXPECT_TRUE(showsText(t)) << t;
        for (const auto& t : c.hidden) EXPECT_FALSE(showsText(t)) << t;
        EXPECT_TRUE(showsText("SKILL_7"));
        EXPECT_TRUE(showsText("EQUIP"));
    }
}

TEST_F(SkillInfoPopupTest, AbilityLinesFollowTheEffectWithTheirSlotIcons) {
    // Without lines the effect is the last row: the button stands 35 px under it.
    open(7);
    eng::TextRaster desc = textShowing("SKILL_7_DESC");
    ASSERT_TRUE(desc.alive());
    eng::GameObject equip = world().getObjectByTag("SKILL_INFO_EQUIP");
    // The text's height is multiplied by its drawn scale to get its real lower edge; y grows
    // downwards.
    EXPECT_NEAR(equip.y() - (desc.y() + desc.height() * desc.drawnScale()), 35, 0.01);

    // Each ability line starts with a digit for its slot, which picks the icon and is not shown.
    // Repeated settings for the same skill add lines instead of replacing them.
    standin::Engine::reset();
    set("skill-ability", "7:6Deals more with a sword");
    set("skill-ability", "7:no slot digit");
    set("skill-ability", "7:1Tougher in plate");
    open(7);
    EXPECT_TRUE(showsText("Deals more with a sword"));
    EXPECT_TRUE(showsText("Tougher in plate"));
    EXPECT_FALSE(showsText("no slot digit"));
    // Catches a line whose first letter was cut off as if it were the digit.
    EXPECT_FALSE(showsText("o slot digit"));
    std::vector<std::string> icons;
    for (auto& [id, d] : engine().drawables) {
        const std::string name = eng::Sprite(id).name();
        if (name.starts_with("icon_slot_")) icons.push_back(name);
    }
    // Sorted because the drawables come in the order of their ids, which says nothing about the
    // slots.
    std::sort(icons.begin(), icons.end());
    EXPECT_EQ(icons, (std::vector<std::string>{"icon_slot_chest", "icon_slot_weapon"}));
    EXPECT_LT(textShowing("SKILL_7_DESC").y(), textShowing("Deals more with a sword").y());
}

TEST_F(SkillInfoPopupTest, EquipFillsTheAttackSlotGivenThenRunsOnEquipAndCloses) {
    for (int slot : {1, -1}) {
        SCOPED_TRACE(slot);
        standin::Engine::reset();
        closes = 0;
        std::vector<std::string> log;
        auto p = open(7, slot);
        countCloses();
        p->onEquip = [&]() -> eng::Task<> {
            // Records whether the slot had already been filled when the callback ran, which pins
            // the order and not just the fact that both happened.
            log.push_back(called("equipSkillById 1 7") ? "equip after the slot" : "equip");
            co_return;
        };
        ASSERT_TRUE(tap("SKILL_INFO_EQUIP"));
        settle();
        EXPECT_EQ(log, (std::vector<std::string>{slot == 1 ? "equip after the slot" : "equip"}));
        EXPECT_EQ(called("equipSkillById 1 7"), slot == 1);
        EXPECT_FALSE(isOpen());
        EXPECT_TRUE(gPopups.empty());
        EXPECT_EQ(closes, 1);
    }
}

TEST_F(SkillInfoPopupTest, ATapOnThePanelKeepsItAndASecondCloseIsIgnored) {
    open(7);
    countCloses();
    // Aims away from the panel's origin, at a point inside the frame, to show that the tap doesn't
    // fall through to the background that closes the popup.
    tapAt(world().getObjectByTag("popupObj").wx() - 200,
          world().getObjectByTag("popupObj").wy() + 60);
    settle();
    EXPECT_TRUE(isOpen()) << "a tap on the panel never closes it";

    ASSERT_TRUE(tap("BACKGROUND_DISABLER"));
    // Two frames start the slide-out without finishing it, so the back key and EQUIP both reach a
    // popup that is already closing.
    frames(2);
    // The back key during the slide-out, and EQUIP.
    bool closedByBack = false;
    eng::RunIndyCoroutine([&]() -> eng::Task<> { closedByBack = co_await g_CloseTopmostPopup(); });
    tap("SKILL_INFO_EQUIP");
    settle();
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(called("equipSkillById"));
    EXPECT_TRUE(gPopups.empty());
}

TEST_F(SkillInfoPopupTest, ASecondPopupTakesTheFirstDownWithoutOrphaningIt) {
    // The first one open, and the first one already sliding out.
    for (bool firstClosing : {false, true}) {
        SCOPED_TRACE(firstClosing);
        standin::Engine::reset();
        closes = 0;
        auto first = open(7);
        // A copy of the handle, so the first popup's object can still be checked after it has been
        // replaced.
        eng::GameObject firstRoot = first->gameobject;
        if (firstClosing) {
            ASSERT_TRUE(tap("BACKGROUND_DISABLER"));
            frames(2);
        }
        auto second = SkillInfoPopup::New(game::getSkillById(8), "MidPopUps", 50);
        // Set after the second popup is made, so the count staying at 0 shows that the first one's
        // departure doesn't run the hook now meant for the second.
        countCloses();
        settle();
        EXPECT_FALSE(firstRoot.alive());
        EXPECT_TRUE(second->gameobject.alive()) << "the first's close leaves the second alone";
        // Exactly one entry may remain, and it has to be the second popup's; a leftover entry
        // would make the back key act on a popup that is gone.
        ASSERT_EQ(gPopups.size(), 1u);
        EXPECT_EQ(gPopups.front().gameobject, second->gameobject);
        EXPECT_EQ(closes, 0);
        EXPECT_FALSE(showsText("SKILL_7"));

        bool closed = false;
        eng::RunIndyCoroutine([&]() -> eng::Task<> { closed = co_await g_CloseTopmostPopup(); });
        settle();
        EXPECT_TRUE(closed);
        EXPECT_FALSE(isOpen());
        EXPECT_EQ(closes, 1);
    }
}

}  // namespace
