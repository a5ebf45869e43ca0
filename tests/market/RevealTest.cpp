// The black-market reveal and the hero reveal: the chest by kind and
// options, one opening however often it is tapped, the hero revealed new
// (skill card, then close) or with an item (chained to a hero chest), the
// close callback and the back key, and what is not a reveal.

#include "TestSupport.h"
#include "armory/ItemDetails.h"
#include "market/AvatarDetails.h"
#include "market/BlackMarketReveal.h"
#include "ui/PopupHelper.h"

namespace {

// Each test shows a reveal for an id and a kind, opens the chest by a tap, lets time run and
// checks the scene, the popup list and the logged calls.
class RevealTest : public StandinTest {
  protected:
    eng::GameObject obj(const std::string& tag) { return world().getObjectByTag(tag); }
    // Joins the file and the animation name of the chest's first animation with a colon, so one
    // comparison checks both; empty when there is no chest.
    std::string chestAnim() {
        for (auto d : obj("BlackMarketReveal").drawables()) {
            if (d.kind() == eng::DrawableKind::Anim) {
                eng::AEAnim a(d.id());
                return a.file() + ":" + a.currentName();
            }
        }
        return "";
    }
    // Compares whole lines, arguments included; each match adds 1 to n. Calls dropped by
    // takeCalls() no longer count.
    int count(const std::string& line) {
        int n = 0;
        for (const auto& c : state().calls) n += c.str() == line;
        return n;
    }
    void SetUp() override {
        StandinTest::SetUp();
        // Item 1 has damage type 2 and rarity 3; the burning chest, the burning reveal file and
        // the sound item_reveal_03 checked below follow from these.
        ASSERT_TRUE(state().set("item", "1 name=Brand damage=2 rarity=3"));
    }
    // A failed ASSERT here leaves this helper but not the calling test, which goes on with its
    // next line.
    void openChest() {
        advance(0.2);
        ASSERT_TRUE(tap("buttonZone_BlackMarketReveal"));
    }
};

TEST_F(RevealTest, TheChestFollowsTheKindAndTheOptions) {
    // The number is the damage type. It picks the chest for the first two kinds; an avatar with
    // the same 2 still gets chest_hero, and an unknown kind gives no name.
    EXPECT_EQ(BlackMarketReveal::closedAnimation("", 2), "chest_burning");
    EXPECT_EQ(BlackMarketReveal::closedAnimation("ornate", 2), "chest_burning");
    EXPECT_EQ(BlackMarketReveal::closedAnimation("avatar", 2), "chest_hero");
    EXPECT_EQ(BlackMarketReveal::closedAnimation("prize", 0), "bag_dead_adventurer");
    EXPECT_EQ(BlackMarketReveal::closedAnimation("backpack", 0), "bag_dead_adventurer");
    EXPECT_EQ(BlackMarketReveal::closedAnimation("other", 0), "");

    BlackMarketReveal::show("1", "");
    EXPECT_EQ(chestAnim(), "xml_bin/anim_store.bin:chest_burning") << "the item's damage type";
    openChest();
    EXPECT_EQ(chestAnim(), "xml_bin/anim_store.bin:chest_burning_open");
    standin::Engine::reset();
    // The reset starts a new world without the item from SetUp, so it is set again.
    ASSERT_TRUE(state().set("item", "1 name=Brand damage=2 rarity=3"));

    BlackMarketReveal::Options o;
    // Overrides the chest that kind and damage type would give: chest_pvp in place of
    // chest_burning, and the opening animation follows as chest_pvp_open.
    o.anim_name = "chest_pvp";
    o.fadeBG = true;
    BlackMarketReveal::show("1", "ornate", o);
    EXPECT_EQ(chestAnim(), "xml_bin/anim_store.bin:chest_pvp");
    EXPECT_TRUE(obj("BlackMarketRevealBG"));
    EXPECT_FALSE(state().backButtonEnabled);
    EXPECT_EQ(gPopups.size(), 1u);
    openChest();
    EXPECT_EQ(chestAnim(), "xml_bin/anim_store.bin:chest_pvp_open");
    EXPECT_TRUE(called("playSfx audio/sfx/chest_open_rumble.wav"));
    advance(1);
    openChest();  // during the opening: not taken
    settle();
    // Counted over all nodes, because a lookup by tag returns one object and would hide a second
    // reveal.
    int reveals = 0;
    for (auto& [id, node] : engine().nodes) reveals += node->tag == "ItemDetails";
    EXPECT_EQ(reveals, 1) << "the content is revealed once";
    ASSERT_TRUE(ItemDetails::current());
    EXPECT_TRUE(ItemDetails::current()->reveal) << "revealed as a new item";
    EXPECT_EQ(ItemDetails::current()->anim.file(), "xml_bin/anim_reveal_burning.bin");
    EXPECT_TRUE(called("playSfx audio/sfx/item_reveal_03.wav")) << "the item's rarity";
    EXPECT_TRUE(obj("BlackMarketReveal")) << "the chest stays behind it";

    standin::Engine::reset();
    ASSERT_TRUE(state().set("item", "1 name=Brand damage=2 rarity=3"));
    // Clears the earlier options, so that the file alone is overridden. The file name gets
    // xml_bin/ in front, and the animation still comes from the kind.
    o = {};
    o.anim_file = "anim_event.bin";
    BlackMarketReveal::show("1", "prize", o);
    EXPECT_EQ(chestAnim(), "xml_bin/anim_event.bin:bag_dead_adventurer");
}

TEST_F(RevealTest, WithoutOnCloseTheBackKeyComesBackWithOneItIsTheCallersJob) {
    BlackMarketReveal::show("1", "backpack");
    openChest();
    settle();
    ASSERT_TRUE(dismissItemReveal());
    settle();
    EXPECT_FALSE(obj("BlackMarketReveal"));
    EXPECT_TRUE(state().backButtonEnabled);
    EXPECT_TRUE(gPopups.empty());
    EXPECT_EQ(count("tutorialSignal BLACK_MARKET_REVEAL_DONE"), 1);
    EXPECT_EQ(count("sendMenuCommand RESET_PARAMS \"\""), 1);

    int closes = 0;
    BlackMarketReveal::show("1", "backpack");
    BlackMarketReveal::onClose = [&]() -> eng::Task<> {
        ++closes;
        co_return;
    };
    openChest();
    settle();
    ASSERT_TRUE(dismissItemReveal());
    settle();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(state().backButtonEnabled) << "the callback's to switch it on";
    // A caller that sets none gets the previous callback again.
    BlackMarketReveal::show("1", "prize");
    openChest();
    settle();
    ASSERT_TRUE(dismissItemReveal());
    settle();
    EXPECT_EQ(closes, 2);
}

TEST_F(RevealTest, WhatIsNoRevealShowsNothingOrEndsAtOnce) {
    BlackMarketReveal::show("1", "treasure");
    EXPECT_FALSE(obj("BlackMarketReveal")) << "an unknown kind leaves no root";
    EXPECT_TRUE(gPopups.empty());
    EXPECT_TRUE(state().backButtonEnabled);

    // Not an id, an item the native layer does not know, or one gone
    // while the chest opens.
    for (const char* id : {"", "12x", "99999999999", "-4", "345", "1"}) {
        // 12x has a trailing letter, 99999999999 is past 32 bits, -4 is negative, 345 is well
        // formed but was never set, and 1 exists until it is removed below.
        int closes = 0;
        BlackMarketReveal::show(id, "ornate");
        // Set after show() has returned and still called once, so a reveal that fails must end
        // later, while time runs, and not inside show().
        BlackMarketReveal::onClose = [&]() -> eng::Task<> {
            ++closes;
            co_return;
        };
        if (std::string(id) == "1") {
            openChest();
            // The chest is already opening here, so the missing item has to be noticed when the
            // content is due.
            ASSERT_TRUE(state().set("item-remove", "1"));
        }
        settle();
        EXPECT_FALSE(obj("BlackMarketReveal")) << id;
        EXPECT_FALSE(ItemDetails::current()) << id;
        EXPECT_EQ(closes, 1) << "the caller's close restores its screen: " << id;
        EXPECT_TRUE(gPopups.empty()) << id;
    }
}

TEST_F(RevealTest, ANewHeroShowsItsSkillOnTheFirstTapAndClosesOnTheSecond) {
    state().set("skill", "9:icon_9:Lance:Pierces");
    BlackMarketReveal::show("9", "avatar");
    int closes = 0;
    BlackMarketReveal::onClose = [&]() -> eng::Task<> {
        ++closes;
        co_return;
    };
    openChest();
    // Long enough for the hero's card to stand, too short for it to be finished, which is the
    // state the next tap needs.
    advance(2.5);
    ASSERT_TRUE(obj("AvatarDetails"));
    EXPECT_FALSE(AvatarDetails::current()->finishedLoading);
    ASSERT_TRUE(tap("ITEM_REVEAL_DISMISS"));  // before the title's marker: nothing
    EXPECT_FALSE(showsText("Lance"));
    settle();
    ASSERT_TRUE(AvatarDetails::current());
    EXPECT_TRUE(AvatarDetails::current()->finishedLoading);
    EXPECT_TRUE(called("setMusicVolume 0.35 1.5"));
    ASSERT_TRUE(tap("ITEM_REVEAL_DISMISS"));
    settle();
    EXPECT_TRUE(showsText("Lance")) << "the skill card";
    EXPECT_TRUE(obj("AvatarDetails"));
    ASSERT_TRUE(tap("ITEM_REVEAL_DISMISS"));
    settle();
    EXPECT_FALSE(obj("AvatarDetails"));
    EXPECT_FALSE(obj("BlackMarketReveal"));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(count("tutorialSignal BLACK_MARKET_REVEAL_DONE"), 1);
}

// The reveal that opened the hero's card may go while the card's images
// load (its screen left under it): the half-built card must not stay behind
// with a full-screen zone that swallows every tap.
TEST_F(RevealTest, AHeroRevealWhoseOpenerGoesWhileItsCardLoadsLeavesNothingBehind) {
    BlackMarketReveal::show("9", "avatar");
    openChest();
    // Steps single frames, up to 600 or ten seconds, and stops at the first one with the zone.
    // settle() would run past the moment when the zone is there but the card's popup is not.
    for (int f = 0; f < 600 && !obj("ITEM_REVEAL_DISMISS"); ++f) frames(1);
    ASSERT_TRUE(obj("ITEM_REVEAL_DISMISS"));
    ASSERT_TRUE(AvatarDetails::current());
    ASSERT_FALSE(AvatarDetails::current()->popup) << "the card still loads";
    world().destroyGameObject(obj("BlackMarketReveal"));
    settle();
    EXPECT_FALSE(obj("ITEM_REVEAL_DISMISS"));
    EXPECT_FALSE(obj("AvatarDetails"));
    EXPECT_FALSE(AvatarDetails::current());
    BlackMarketReveal::show("9", "avatar");
    openChest();
    settle();
    EXPECT_TRUE(obj("ITEM_REVEAL_DISMISS")) << "the next reveal opens";
}

TEST_F(RevealTest, AHeroWithAnItemGreetsClosesOnOneTapAndChainsToAHeroChest) {
    state().set("text.MERCHANT_GREETING", "A gift!");
    // Hero id 9 is padded to three digits in the text key. The hero's line comes first, then a
    // blank line and the greeting.
    state().set("text.FOUND_AVATAR_009_0", "Hello.");
    BlackMarketReveal::Options o;
    // With an item the first tap closes the card, with no skill card between, and the item's id
    // goes into a chest command.
    o.item_id = "345";
    BlackMarketReveal::show("9", "avatar", o);
    int closes = 0;
    BlackMarketReveal::onClose = [&]() -> eng::Task<> {
        ++closes;
        co_return;
    };
    openChest();
    settle();
    EXPECT_TRUE(showsText("Hello.\n\nA gift!"));
    takeCalls();
    ASSERT_TRUE(tap("ITEM_REVEAL_DISMISS"));
    settle();
    EXPECT_FALSE(obj("AvatarDetails"));
    EXPECT_FALSE(obj("BlackMarketReveal"));
    EXPECT_EQ(closes, 0) << "the hero's close is no end of the reveal";
    EXPECT_TRUE(called("sendMenuCommand PARAM anim_name=chest_hero_item"));
    EXPECT_TRUE(called("sendMenuCommand BLACK_MARKET_CHEST_REVEAL 345"));
    EXPECT_EQ(count("tutorialSignal BLACK_MARKET_REVEAL_DONE"), 0);
    EXPECT_FALSE(state().backButtonEnabled);
}

}  // namespace
