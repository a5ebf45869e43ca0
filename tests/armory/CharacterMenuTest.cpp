// The loadout screen: its pages, swiping and equipping, Enter and Cancel,
// the PVP set, and the loadout choice before a mission leading into it.

#include "../flow/ControllerFixture.h"
#include "armory/Character.h"
#include "armory/CharacterMenu.h"
#include "armory/CharacterPage.h"
#include "armory/InventoryItem.h"
#include "armory/InventorySkill.h"
#include "armory/ItemInfoPopup.h"
#include "armory/SkillInfoPopup.h"
#include "armory/SkillSelect.h"
#include "flow/hud/PlayerInfo.h"
#include "native/GameLoadouts.h"
#include "native/Sys.h"
#include "ui/Button.h"
#include "ui/PlayerStat.h"
#include "ui/ProgressBar.h"

namespace {

using eng::TouchEvent;

// Exercises the loadout screen with three loadouts, the second active, through real touches on the
// swiper, taps and native echoes. Much of it concerns order: a page change gives the hero first
// and equips later, Enter depends on the scroll, and changed tiles close before they take new
// content. The tests therefore stop between steps with frames or advance, and settle where the end
// result matters. Calls recorded on the way in are dropped before a step whose own calls are
// counted.
class CharacterMenuTest : public ControllerTest {
  protected:
    void SetUp() override {
        ControllerTest::SetUp();
        set("loadouts", "3");
        set("loadout.2.active", "on");
    }
    void set(const std::string& key, const std::string& value) {
        std::string why;
        ASSERT_TRUE(state().set(key, value, &why)) << key << ": " << why;
    }
    // Counts from zero while loadout ids count from one, so page 1 shows loadout 2.
    int currentPage() { return CharacterMenu::ref().lastPage; }
    // The sprite name tells the current page's dot, page_002, from the others, page_001. A missing
    // dot makes at() throw instead of reading past the end.
    std::string dot(int i) {
        auto dots = world().getObjectByTag("CMdotObj").drawables();
        return eng::Sprite(dots.at(std::size_t(i)).id()).name();
    }
    /// A drag across the page by `dx` pixels, released, and what follows.
    void swipe(double dx, bool settleAfter = true) {
        // A negative distance drags the page to the left and so brings in the next loadout, a
        // positive one the previous. Without the final settle the snap is still under way on
        // return, and a test can look at the steps in between.
        const double x = sys::screenWidth() / 2, y = sys::screenHeight() / 2;
        engine().applyTouch(TouchEvent::Down, x, y);
        engine().applyTouch(TouchEvent::Move, x + dx / 2, y);
        engine().applyTouch(TouchEvent::Move, x + dx, y);
        engine().applyTouch(TouchEvent::Up, x + dx, y);
        engine().drain();
        if (settleAfter) settle();
    }
    /// Over half a page: the swiper snaps to the neighbour.
    static double onePage() { return 0.6 * (sys::screenWidth() + 50); }
    std::shared_ptr<Button> enter() { return CharacterMenu::ref().enter_button; }
};

TEST_F(CharacterMenuTest, OpensOnTheActiveLoadoutAndASwipeEquipsTheNextWithItsHero) {
    at("Armory");
    go("GOTOMENU", "Character");
    // Loadout 2 was made active in the set-up, hence index 1.
    EXPECT_EQ(currentPage(), 1);
    EXPECT_EQ(dot(1), "page_002");
    EXPECT_EQ(dot(0), "page_001");
    takeCalls();
    // Does not settle, since the hero and the equipping arrive at different moments and the gap
    // between them is what gets checked.
    swipe(-onePage(), false);
    // The snap gives the hero at once, the scroll's end equips 0.1 s later.
    for (int i = 0; i < 200 && !called("setPlayerAvatar 3 false"); ++i) frames();
    EXPECT_TRUE(called("setPlayerAvatar 3 false"));
    // The polling above stops at the frame in which the hero is given, so the delayed equip must
    // not have gone out yet.
    EXPECT_FALSE(called("equipLoadout 3"));
    settle();
    EXPECT_EQ(currentPage(), 2);
    EXPECT_EQ(dot(2), "page_002");
    EXPECT_TRUE(called("equipLoadout 3"));
    EXPECT_TRUE(game::getLoadouts()[2].active());
}

TEST_F(CharacterMenuTest, LeavingWithoutSwipingStillEquipsThePageShown) {
    at("Armory");
    go("GOTOMENU", "Character");
    takeCalls();
    // Nothing was swiped and so nothing equipped yet; leaving has to make up for it with the page
    // shown.
    back();
    EXPECT_EQ(TransitionManager::currentMenu(), "Armory");
    EXPECT_TRUE(called("equipLoadout 2"));
    EXPECT_TRUE(called("setPlayerAvatar 2 false"));
    EXPECT_FALSE(exists("CharacterMenu"));
    // Once equipped, applying again equips nothing more.
    takeCalls();
    CharacterMenu::equipLoadout();
    EXPECT_FALSE(called("equipLoadout 2"));
}

TEST_F(CharacterMenuTest, EquipOnSwipeEquipsAtTheScrollsEndAndAgainAfterTheDelay) {
    set("equip-on-swipe", "tower");
    at("Armory");
    go("GOTOMENU", "Character");
    // The start page counts as a page change.
    EXPECT_TRUE(called("equipLoadout 2"));
    takeCalls();
    // Drags to the right, from page 1 back to page 0.
    swipe(onePage());
    EXPECT_EQ(currentPage(), 0);
    // The count is exact: one equip when the scroll ends and one more after the delay.
    EXPECT_EQ(int(callsNamed("equipLoadout").size()), 2);
}

TEST_F(CharacterMenuTest, EnterWaitsForTheScrollToStopAndNeverReturnsOncePressed) {
    at("Armory");
    go("GOTOMENU", "CharacterTower");
    ASSERT_TRUE(enter());
    EXPECT_TRUE(enter()->enabled);
    const double x = sys::screenWidth() / 2, y = sys::screenHeight() / 2;
    engine().applyTouch(TouchEvent::Down, x, y);
    // A hundred pixels is meant to fall short of half a page, so after the release the swiper
    // returns to the page it started from.
    engine().applyTouch(TouchEvent::Move, x - 100, y);
    // Only delivers the touches. The finger is still down, and Enter must already be disabled at
    // this point, before any release.
    engine().drain();
    EXPECT_FALSE(enter()->enabled) << "a drag is under way";
    engine().applyTouch(TouchEvent::Up, x - 100, y);
    engine().drain();
    settle();
    // Back on the same page: Enter comes back all the same.
    EXPECT_EQ(currentPage(), 1);
    EXPECT_TRUE(enter()->enabled);

    takeCalls();
    ASSERT_TRUE(tap("ENTER_BUTTON"));
    EXPECT_TRUE(called("requestMissionData"));
    // Checked before settling: Enter goes dead with the press itself, so a second tap cannot ask
    // for the mission again while the first request runs.
    EXPECT_FALSE(enter()->enabled);
    settle();
    EXPECT_EQ(TransitionManager::currentMenu(), "Tower");
}

TEST_F(CharacterMenuTest, EnterAfterPressIsNotReenabledByAScroll) {
    set("mission-start", "none");  // the mission never starts
    at("Armory");
    go("GOTOMENU", "CharacterTower");
    ASSERT_TRUE(tap("ENTER_BUTTON"));
    settle();
    takeCalls();
    // From the press on, stat refreshes are held off as well, not only the button.
    EXPECT_TRUE(CharacterMenu::statRefreshDisabled());
    // The blocker swallows every touch now, so the scroll comes from the
    // swiper itself: it glides on to the next page and reports its end.
    auto swiper = world().getObjectByTag("CMswiper").CastToSwipeObject();
    // One page is the screen width plus a gap of 50, so subtracting that much from the offset
    // moves exactly one page on, from 1 to 2.
    swiper.glideTo(swiper.scrollOffset() - (sys::screenWidth() + 50), 0.3);
    settle();
    // If the page had not changed, the two checks below would pass without having tested anything.
    ASSERT_EQ(currentPage(), 2) << "the scroll reached the screen";
    EXPECT_FALSE(enter()->enabled);
    EXPECT_FALSE(called("equipLoadout 3")) << "no delayed equip after Enter";
}

TEST_F(CharacterMenuTest, EveryPageShowsItsHeaderOnceTheSlideInEnds) {
    for (const char* menu : {"Character", "CharacterTower"}) {
        SCOPED_TRACE(menu);
        at("Armory");
        go("GOTOMENU", menu);
        // Fetched anew in each round, because the screen is left at the end of it and the pages
        // belong to that visit.
        const auto& pages = CharacterMenu::ref().pages;
        // Three loadouts give three pages. The fatal check also protects the use of index 2
        // further down.
        ASSERT_EQ(pages.size(), 3u);
        // Covers the pages beside the visible one too: their headers must already be there when a
        // swipe brings them in.
        for (std::size_t i = 0; i < pages.size(); ++i) {
            ASSERT_TRUE(pages[i]->playerInfo);
            EXPECT_TRUE(pages[i]->playerInfo->gameobject.visible()) << "page " << i;
        }
        swipe(-onePage());
        ASSERT_EQ(currentPage(), 2);
        EXPECT_TRUE(pages[2]->playerInfo->gameobject.visible()) << "the page swiped to";
        go("GOTOMENU", "Armory");
    }
}

TEST_F(CharacterMenuTest, AnInvalidLoadoutShowsTheNoticeAndStartsNothing) {
    set("loadout.2.valid", "off");
    at("Armory");
    go("GOTOMENU", "CharacterTower");
    takeCalls();
    ASSERT_TRUE(tap("ENTER_BUTTON"));
    settle();
    EXPECT_FALSE(called("requestMissionData"));
    EXPECT_TRUE(called("sendMenuCommand POPUP " + LOC("INVALID_LOADOUT")));
    // The refusal must not use Enter up, so the player can swipe to a valid loadout and press it
    // again.
    EXPECT_TRUE(enter()->enabled);
}

TEST_F(CharacterMenuTest, AnEmptyLoadoutListShowsAnEmptyPageWithEnterDisabled) {
    set("loadouts", "0");
    at("Armory");
    go("GOTOMENU", "CharacterTower");
    EXPECT_TRUE(exists("CharacterMenu"));
    EXPECT_FALSE(enter()->enabled);
    // The end of a scroll normally enables Enter again. With no loadout to start with, it has to
    // stay disabled even then.
    swipe(-onePage());
    EXPECT_FALSE(enter()->enabled);
    takeCalls();
    // The tap itself must land although the button is disabled; what matters is that no mission
    // data is requested.
    ASSERT_TRUE(tap("ENTER_BUTTON"));
    settle();
    EXPECT_FALSE(called("requestMissionData"));
    back();
    EXPECT_FALSE(exists("CharacterMenu"));
}

TEST_F(CharacterMenuTest, AFriendChallengeShowsThePvpLoadoutsAndEnterGoesToTheFight) {
    // Set before the screen opens, and enough to turn the same tower entry into the PVP variant
    // with its own loadouts.
    state().flow.challengingFriend = true;
    at("Armory");
    go("GOTOMENU", "CharacterTower");
    EXPECT_TRUE(CharacterMenu::ref().isPVP);
    EXPECT_EQ(CharacterMenu::ref().pages.size(), 2u);
    // The PVP loadouts have ids of their own, here starting at 101, so a page built from the
    // normal set would be noticed.
    EXPECT_EQ(CharacterMenu::ref().pages[0]->loadout.id, 101);
    EXPECT_TRUE(called("editPVPLoadouts true"));
    takeCalls();
    ASSERT_TRUE(tap("ENTER_BUTTON"));
    // In a challenge Enter goes straight to the fight by a transition, where the tower's Enter
    // asks for mission data first.
    EXPECT_TRUE(called("sendMenuCommand TRANSITION from_start_to_combat"));
    EXPECT_FALSE(called("requestMissionData"));
}

TEST_F(CharacterMenuTest, APageShowsOneAttackBarAndSixBlockBarsAgainstTheBest) {
    set("loadout.2.stats", "11:13:9:150:2");
    set("loadout.2.atk", "0:0:15:0:0:0");
    set("loadout.1.atk", "0:30:0:0:0:0");
    set("loadout.3.atk", "0:0:0:0:0:10");
    at("Armory");
    go("GOTOMENU", "Character");
    auto page = CharacterPage::ref();
    ASSERT_TRUE(page);
    for (int t = 0; t < 6; ++t) {
        // Only the third attack value of loadout 2 is above zero, so just that bar shows, whereas
        // the block bars are visible whatever their values.
        EXPECT_EQ(page->atk[std::size_t(t)].bar->gameobject.visible(), t == 2) << t;
        EXPECT_TRUE(page->def[std::size_t(t)].bar->gameobject.visible()) << t;
    }
    // The bar is scaled by the best attack among the loadouts, which is the 30 of loadout 1, so 15
    // / 30 = 0.5.
    EXPECT_DOUBLE_EQ(page->atk[2].bar->percent, 0.5);
    EXPECT_EQ(page->atk[2].value.text(), "15");
    EXPECT_EQ(page->str->text.text(), "11");
    EXPECT_EQ(page->loot->text.text(), "15/40");
    // The header takes its health and hero from the page's loadout, the 150 and the 2 in the stats
    // set above, so each page can show its own.
    EXPECT_DOUBLE_EQ(page->playerInfo->forceHp, 150);
    EXPECT_EQ(page->playerInfo->forceAvatarId, 2);
}

TEST_F(CharacterMenuTest, AChangedSkillClosesAndReopensOnlyItsTile) {
    set("loadout.2.skill.1", "40");
    at("Armory");
    go("GOTOMENU", "Character");
    auto page = CharacterPage::ref();
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->skills[1]->data);
    EXPECT_EQ(page->skills[1]->data->id, 40);
    // Holds on to the tiles of the unchanged slots, so the comparison after the refresh shows that
    // they are the same objects and were not rebuilt.
    auto first = page->skills[0], third = page->skills[2];
    set("loadout.2.skill.1", "41");
    takeCalls();
    eng::RunIndyCoroutine(page->refresh());
    // Stops between closing and opening. The new skill may go in only after this point, so that
    // the player never sees the content swap on an open tile.
    advance(0.4);
    EXPECT_EQ(page->skills[1]->data->id, 40) << "closed, still the old skill";
    settle();
    EXPECT_EQ(page->skills[1]->data->id, 41);
    EXPECT_TRUE(page->skills[1]->isOpen);
    EXPECT_EQ(page->skills[0], first);
    EXPECT_EQ(page->skills[2], third);
    // The exact list matters: one close followed by one open means that the two unchanged tiles
    // did not animate.
    EXPECT_EQ(callsNamed("playSfx"), (std::vector<std::string>{"playSfx audio/sfx/item_close.wav",
                                                               "playSfx audio/sfx/item_open.wav"}));
    // Nothing changed: nothing closes, nothing waits.
    takeCalls();
    eng::RunIndyCoroutine(page->refresh());
    // Checked without a settle, so a refresh that finds no change must stay silent from its first
    // step.
    EXPECT_TRUE(callsNamed("playSfx").empty());
}

TEST_F(CharacterMenuTest, ThePvpLoadoutsShowPvpPagesAndATapOnASkillReportsItsSlot) {
    go("GOTOMENU", "CharacterPVP");
    auto page = CharacterPage::ref();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->loadout.pvp);
    takeCalls();
    // Taps the middle of the tile's real touch area instead of echoing the selection, so the slot
    // number reported comes from the tile itself.
    auto area = page->skills[2]->touch->touch;
    tapAt(area.centreX(), area.centreY());
    settle();
    EXPECT_TRUE(called("attackSlotSelected 2"));
}

TEST_F(CharacterMenuTest, TheDollFillsAtOnceThenReopensOnlyTheChangedSlots) {
    set("arsenal", "11");  // item N lies in slot (N - 1) % 11: 1 head, 5 ring
    set("loadout.2.item.0", "1");
    at("Armory");
    takeCalls();
    go("GOTOMENU", "Character");
    auto page = CharacterPage::ref();
    ASSERT_TRUE(page && page->character);
    auto& doll = *page->character;
    auto& headSlot = doll.slots[game::ItemSlot_HEAD];
    auto& ringSlot = doll.slots[game::ItemSlot_RING];
    // Picks out the item sounds alone, because changing screens or refreshing the skills may
    // record others that say nothing about the doll.
    auto itemSounds = [this] {
        std::vector<std::string> out;
        for (const auto& c : callsNamed("playSfx"))
            if (c.find("/item_") != std::string::npos) out.push_back(c);
        return out;
    };
    EXPECT_EQ(headSlot.tile->data.getID(), 1);
    EXPECT_TRUE(ringSlot.tile->data.isNull());
    // The idle animation tells a slot filled at once from one that was reopened, which ends on the
    // open animation instead.
    EXPECT_EQ(headSlot.frame.currentName(), "gold_lg_idle") << "filled without animating";
    EXPECT_TRUE(itemSounds().empty());

    // The head empties and a ring comes in: those two close, the rest stays.
    set("loadout.2.item.0", "-1");
    set("loadout.2.item.4", "5");
    eng::RunIndyCoroutine(page->refresh());
    // Tells whether the last refresh found a changed slot. It has to fall back to false on a
    // refresh without changes, as checked further down.
    EXPECT_TRUE(doll.hasOne);
    EXPECT_EQ(ringSlot.frame.currentName(), "gold_sm_close");
    EXPECT_EQ(headSlot.frame.currentName(), "gold_lg_close");
    EXPECT_EQ(doll.slots[game::ItemSlot_CHEST].frame.currentName(), "gold_lg_idle");
    // Lands after the closing has begun but before the contents change, the same order the skill
    // tiles follow.
    advance(0.4);
    EXPECT_TRUE(ringSlot.tile->data.isNull()) << "still closed";
    settle();
    EXPECT_EQ(ringSlot.tile->data.getID(), 5);
    EXPECT_TRUE(headSlot.tile->data.isNull());
    EXPECT_TRUE(ringSlot.isOpen && headSlot.isOpen);
    EXPECT_EQ(headSlot.frame.currentName(), "gold_lg_open");
    // Two slots changed, yet there is one close and one open: the sounds belong to the refresh as
    // a whole, not to each slot.
    EXPECT_EQ(itemSounds(), (std::vector<std::string>{"playSfx audio/sfx/item_close.wav",
                                                      "playSfx audio/sfx/item_open.wav"}));

    // A refresh that changes nothing closes nothing and plays nothing.
    takeCalls();
    eng::RunIndyCoroutine(page->refresh());
    EXPECT_FALSE(doll.hasOne);
    EXPECT_TRUE(itemSounds().empty());

    // Inside the ring's 90-pixel area the item answers; on the frame's
    // border and on the emptied head the slot does.
    const auto ring = ringSlot.touch->touch;
    const auto head = headSlot.touch->touch;
    // The ring's item area reaches 90 / 2 = 45 pixels from its centre, so 48 pixels to the side
    // lies just outside it and still within the slot's own area. The emptied head has no item to
    // answer, so even its centre reports the slot.
    const struct {
        double x, y;
        const char* call;
    } taps[] = {
        {ring.centreX(), ring.centreY(), "itemSelected 5"},
        {ring.centreX() + 48, ring.centreY(), "slotSelected 4"},
        {head.centreX(), head.centreY(), "slotSelected 0"},
    };
    for (const auto& t : taps) {
        takeCalls();
        tapAt(t.x, t.y);
        EXPECT_TRUE(called(t.call)) << t.call;
        // What the screen opens on the tap goes again before the next one.
        settle();
        // Both closers run after every tap, whichever of the two was opened: an item tap brings up
        // the popup, a slot tap the chooser. Either left open could catch the next tap in place of
        // the doll.
        eng::RunIndyCoroutine(ItemInfoPopup::hide());
        CharacterMenu::closeSelectMenu();
        settle();
    }
}

TEST_F(CharacterMenuTest, AnAttackSlotsChosenSkillGoesIntoThatSlotAndItsTileShowsIt) {
    for (const char* s : {"41:0:1", "42:1:2", "43:2:3"}) set("attack-skill", s);
    at("Armory");
    go("GOTOMENU", "Character");
    auto page = CharacterPage::ref();
    ASSERT_TRUE(page);
    // A skill echoed with no chooser open opens no popup.
    takeCalls();
    game::skillSelected(42);
    settle();
    EXPECT_FALSE(SkillInfoPopup::isOpen());
    EXPECT_TRUE(called("equipLoadout 2")) << "the page shown is equipped before its edit";

    const auto slot = page->skills[1]->touch->touch;
    tapAt(slot.centreX(), slot.centreY());
    settle();
    EXPECT_TRUE(SkillSelect::shown());
    EXPECT_TRUE(CharacterMenu::canUpdateEquipment());
    advance(0.2);
    // Tapping a tile only opens the skill's popup; the skill goes into the slot with the popup's
    // equip button.
    ASSERT_TRUE(tap("InventorySkill_43"));
    settle();
    ASSERT_TRUE(SkillInfoPopup::isOpen());
    advance(0.2);
    ASSERT_TRUE(tap("SKILL_INFO_EQUIP"));
    settle();
    EXPECT_TRUE(called("equipSkillById 1 43"));
    EXPECT_FALSE(SkillSelect::shown()) << "the equipment update takes the chooser away";
    EXPECT_FALSE(exists("SkillSelect"));
    ASSERT_TRUE(page->skills[1]->data);
    // The page must show the new skill without being left and opened again, since the equipment
    // update refreshes it in place.
    EXPECT_EQ(page->skills[1]->data->id, 43);
    EXPECT_TRUE(page->skills[1]->isOpen);
    // Reads the native loadout as well as the tile. Index 1 is loadout 2, the page shown, and the
    // argument 1 is the slot tapped.
    EXPECT_EQ(game::getLoadouts()[1].getSkill(1).id, 43);
    EXPECT_EQ(TransitionManager::currentMenu(), "Character");
}

TEST_F(CharacterMenuTest, TheBackKeyClosesTheSkillChooserFirstAndLeavingTakesAPopupAlong) {
    at("Armory");
    go("GOTOMENU", "Character");
    game::attackSlotSelected(0);
    settle();
    ASSERT_TRUE(SkillSelect::shown());
    back();
    settle();
    // The first back press may take only the chooser; the screen stays until the second.
    EXPECT_FALSE(exists("SkillSelect"));
    EXPECT_EQ(TransitionManager::currentMenu(), "Character");
    // Closed by its cancel, the chooser leaves equipment updates refreshing the pages.
    EXPECT_TRUE(CharacterMenu::canUpdateEquipment());
    back();
    EXPECT_EQ(TransitionManager::currentMenu(), "Armory");

    // A screen change with the skill popup up leaves no popup behind.
    go("GOTOMENU", "Character");
    game::attackSlotSelected(2);
    settle();
    // The echo opens a popup here because the chooser is up; without a chooser the same echo opens
    // nothing.
    game::skillSelected(5);
    settle();
    ASSERT_TRUE(SkillInfoPopup::isOpen());
    go("GOTOMENU", "Armory");
    settle();
    EXPECT_EQ(TransitionManager::currentMenu(), "Armory");
    // The popup lies over the chooser, and both have to go with the screen, or they would stay on
    // top of the armory.
    EXPECT_FALSE(exists("SkillInfoPopup"));
    EXPECT_FALSE(exists("SkillSelect"));
}

}  // namespace
