// The skill chooser: a sort choice reloads the list once, a new chooser
// starts from the filter given and its choices stay apart from the item
// chooser's; equipment updates with and without the refresh switch and
// while leaving; the cancel paths and the back key under a skill popup.

#include <algorithm>

#include "ChooserFixture.h"
#include "armory/ArmoryDropdown.h"
#include "armory/InventoryList.h"
#include "armory/InventorySkill.h"
#include "armory/SkillInfoPopup.h"
#include "armory/SkillSelect.h"
#include "ui/Button.h"
#include "ui/PopupHelper.h"

namespace {

using Record = SkillSelect::Record;

class SkillSelectTest : public ChooserTest {
  protected:
    void SetUp() override {
        StandinTest::SetUp();
        g_ItemSelect_Sort().clear();  // kept for the whole run, as in the game
        // Skill 43 hits best, 41 least.
        for (const char* s : {"41:0:1", "42:1:2", "43:2:3"})
            ASSERT_TRUE(state().set("attack-skill", s));
        for (const char* f : {"41:60:1:1:0:1:off", "42:70:1:1:0:2:off", "43:90:1:1:0:3:off"})
            ASSERT_TRUE(state().set("skill-figures", f));
    }
    std::shared_ptr<Record> open(SkillSelect::Options o = {}, bool fadeBG = false) {
        auto r = openChooser(&SkillSelect::show, std::move(o), fadeBG);
        advance(0.2);  // past the buttons' guard against taps right after they are made
        return r;
    }
    void close() {
        eng::RunIndyCoroutine(SkillSelect::hide());
        settle();
    }
    void choose(const Record& r, const std::string& id) { chooseOption(r.dropdowns[2], id); }
    /// List reloads so far: each closes the tiles shown.
    int reloads() {
        return int(std::count_if(state().calls.begin(), state().calls.end(), [](auto& c) {
            return c.str() == "playSfx audio/sfx/item_close.wav";
        }));
    }
    std::vector<int> skillsShown() const {
        std::vector<int> out;
        for (const auto& e : InventoryList::entries()) {
            if (e.skill && e.skill->data) out.push_back(e.skill->data->id);
        }
        return out;
    }
};

TEST_F(SkillSelectTest, ASortReloadsOnceAndANewChooserStartsFromTheFilterGiven) {
    auto r = open();
    ASSERT_TRUE(r);
    EXPECT_EQ(skillsShown(), (std::vector<int>{41, 42, 43}));
    choose(*r, "HIT");
    EXPECT_EQ(reloads(), 1);
    EXPECT_EQ(skillsShown(), (std::vector<int>{43, 42, 41}));
    EXPECT_EQ(r->dropdowns[2]->btn->text.text(), "SORT_BASE_HIT");
    choose(*r, "HIT");
    EXPECT_EQ(reloads(), 1) << "the sort in effect reloads nothing";

    // Remembered under the chooser's own key, never the item chooser's.
    EXPECT_EQ(g_ItemSelect_Sort()[SkillSelect::kSortMemory], "HIT");
    EXPECT_EQ(g_ItemSelect_Sort().count(0), 0u);
    EXPECT_EQ(g_ItemSelect_Sort().count(2), 0u);

    close();
    EXPECT_FALSE(SkillSelect::shown());
    EXPECT_FALSE(world().getObjectByTag("SkillSelectTop").alive());
    r = open();
    EXPECT_EQ(SkillSelect::filter()[2], "ALL");
    EXPECT_EQ(r->dropdowns[2]->btn->text.text(), "ALL");
    EXPECT_EQ(skillsShown(), (std::vector<int>{41, 42, 43}));
    choose(*r, "HIT");
    EXPECT_EQ(reloads(), 2);
}

TEST_F(SkillSelectTest, EquipmentUpdatesReloadWithTheSwitchOnAndNeverWhileLeaving) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        standin::Engine::reset();
        SetUp();
        SkillSelect::Options o;
        o.showEmpty = on;
        open(o);
        game::receiver().Send(eng::Message(eng::MsgType::EquipmentUpdate).set("refresh", true));
        settle();
        EXPECT_EQ(reloads(), on ? 1 : 0);
    }
    // Leaving: the update that follows the start of the hide reloads nothing.
    eng::RunIndyCoroutine(SkillSelect::hide());
    game::receiver().Send(eng::Message(eng::MsgType::EquipmentUpdate).set("refresh", true));
    settle();
    EXPECT_EQ(reloads(), 0);
    EXPECT_FALSE(InventoryList::shown());
    EXPECT_FALSE(world().getObjectByTag("SkillSelect").alive());
}

TEST_F(SkillSelectTest, CancelBackdropAndBackKeyCallBackAndAPopupAboveClosesFirst) {
    int backs = 0;
    SkillSelect::back = [&]() -> eng::Task<> {
        ++backs;
        co_return;
    };
    SkillSelect::Options o;
    o.backButton = true;
    o.canChange = false;
    auto r = open(o, true);
    EXPECT_EQ(r->dropdowns[0]->btn->text.text(), "");
    EXPECT_FALSE(r->dropdowns[0]->btn->enabled);
    auto backKey = [] {
        eng::RunIndyCoroutine([]() -> eng::Task<> { (void)co_await g_CloseTopmostPopup(); });
    };
    ASSERT_TRUE(tap("SKILL_SELECT_CANCEL"));
    settle();
    ASSERT_TRUE(tap("SkillSelectBackdrop"));
    settle();
    backKey();
    settle();
    EXPECT_EQ(backs, 3);

    SkillInfoPopup::New(game::getSkillById(42), "MidPopUps", 50);
    settle();
    backKey();
    settle();
    EXPECT_FALSE(SkillInfoPopup::isOpen());
    EXPECT_EQ(backs, 3) << "the popup above closes alone";
    EXPECT_TRUE(SkillSelect::shown());
}

}  // namespace
