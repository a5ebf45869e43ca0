// The PVP skill choice: Continue stays dead until an EQUIP, the latest
// EQUIP wins, Continue's order of effects, a hero with fewer than three
// skills, and the back key and outside taps that do nothing.

#include "TestSupport.h"
#include "armory/InventorySkill.h"
#include "combat/PVPSkillPopup.h"
#include "market/Avatar.h"
#include "ui/Button.h"
#include "ui/PopupHelper.h"

namespace {

// Opens the PVP skill choice and works it by taps alone: a tile opens the skill's info popup,
// EQUIP there makes it the choice, and Continue stores the choice and closes. The tests follow
// that choice through the tile frames, the avatar's skill button and the Continue button's colour
// to the native call. Hooks on the popup record the order in which confirming and closing happen.
class PVPSkillPopupTest : public StandinTest {
  protected:
    // The task writes into the local `popup`, so `settle` has to carry `New` to its end before the
    // function returns.
    std::shared_ptr<PVPSkillPopup> open() {
        std::shared_ptr<PVPSkillPopup> popup;
        eng::RunIndyCoroutine(
            [&]() -> eng::Task<> { popup = co_await PVPSkillPopup::New("Popups", 50); });
        settle();
        return popup;
    }
    /// Taps the offered skill's tile, then EQUIP in its info popup.
    void equip(int skillId) {
        ASSERT_TRUE(tap("InventorySkill_" + std::to_string(skillId)));
        settle();
        ASSERT_TRUE(world().getObjectByTag("SkillInfoPopup").alive());
        advance(0.2);  // past the button's guard against taps right after it is made
        ASSERT_TRUE(tap("SKILL_INFO_EQUIP"));
        settle();
    }
    std::string frameOf(const InventorySkill& t) const { return t.frame.currentName(); }
};

TEST_F(PVPSkillPopupTest, ContinueIsGreyAndDeadUntilASkillIsEquipped) {
    state().set("pvp-skills", "11,12,13");
    auto p = open();
    ASSERT_TRUE(p);
    ASSERT_EQ(p->skills.size(), 3u);
    for (auto& t : p->skills) EXPECT_TRUE(t->isOpen) << "the tiles open once it is in";
    EXPECT_EQ(p->continueButton->gameobject.colour(), game::GetColour(game::COLOUR_GREY));
    // An alpha of 0 hides the skill picture on the avatar: nothing is chosen yet, and no default
    // is suggested.
    EXPECT_EQ(p->avatar->avatarSkillButton->skillSprite.colour().a, 0);
    takeCalls();
    // The tap may or may not find a target, so only its effects are checked: no skill is stored
    // and the popup stays.
    tap("CONTINUE_BUTTON");
    settle();
    EXPECT_FALSE(called("setPVPAvatarSkill 11"));
    EXPECT_TRUE(world().getObjectByTag("PVPSkillPopup").alive());
}

TEST_F(PVPSkillPopupTest, TheLatestEquipIsTheChoiceAndContinueStoresItInOrder) {
    state().set("pvp-skills", "11,12,13");
    auto p = open();
    std::vector<std::string> log;
    p->onConfirm = [&]() -> eng::Task<> {
        log.push_back("confirm");
        co_return;
    };
    p->onClose = [&]() -> eng::Task<> {
        // Whether `gPopups` is empty at this moment shows which comes first. The close handler
        // must run while the popup is still registered, and the list is empty only afterwards.
        log.push_back(gPopups.empty() ? "close after unregister" : "close, still registered");
        co_return;
    };
    equip(11);
    equip(13);
    // Equipping 13 returns the tile of 11 to its idle frame, so a single tile is marked at a time.
    EXPECT_EQ(frameOf(*p->skills[0]), "attack_idle");
    EXPECT_EQ(frameOf(*p->skills[2]), "attack_selected_idle");
    EXPECT_EQ(p->avatar->avatarSkillButton->skillSprite.name(), "skill_13");
    EXPECT_EQ(p->avatar->avatarSkillButton->skillSprite.colour().a, 1);
    EXPECT_EQ(p->continueButton->gameobject.colour(), game::GetColour(game::COLOUR_WHITE));

    takeCalls();
    ASSERT_TRUE(tap("CONTINUE_BUTTON"));
    settle();
    const auto calls = takeCalls();
    auto at = [&](const std::string& line) {
        // A line that was not sent gives `calls.size()`, hence the ASSERT below that the skill
        // call is really in the list before the two positions are compared.
        return std::find(calls.begin(), calls.end(), line) - calls.begin();
    };
    ASSERT_LT(at("setPVPAvatarSkill 13"), std::ptrdiff_t(calls.size()));
    // The skill must be stored before the avatar button is told to update, or the button could
    // redraw with the old choice.
    EXPECT_LT(at("setPVPAvatarSkill 13"), at("queueMenuCommand AVATAR_SKILL_BUTTON UPDATE"));
    EXPECT_EQ(game::getPVPAvatarSkill(), 13);
    EXPECT_EQ(log, (std::vector<std::string>{"confirm", "close, still registered"}));
    EXPECT_FALSE(world().getObjectByTag("PVPSkillPopup").alive());
    EXPECT_TRUE(gPopups.empty());
}

TEST_F(PVPSkillPopupTest, AHeroWithFewerSkillsShowsOnlyThose) {
    for (const char* offered : {"21,22", "21", "none"}) {
        SCOPED_TRACE(offered);
        standin::Engine::reset();
        state().set("pvp-skills", offered);
        auto p = open();
        ASSERT_TRUE(p);
        // The expected count comes from what the game reports for each setting, capped at the
        // three tiles the popup can show.
        const std::size_t n = game::getPlayerAvatarSkills().size();
        EXPECT_EQ(p->skills.size(), std::min<std::size_t>(n, 3));
    }
}

TEST_F(PVPSkillPopupTest, TheBackKeyAndTapsBesideThePanelDoNothing) {
    auto p = open();
    bool closed = false;
    // The back key's path reports whether it closed something. This popup must refuse, since
    // leaving it without a choice is not allowed.
    eng::RunIndyCoroutine([&]() -> eng::Task<> { closed = co_await g_CloseTopmostPopup(); });
    settle();
    EXPECT_FALSE(closed);
    // A point in the corner of the screen, well outside the panel.
    tapAt(5, 5);
    settle();
    EXPECT_TRUE(world().getObjectByTag("PVPSkillPopup").alive());
    EXPECT_FALSE(p->hidden);
}

}  // namespace
