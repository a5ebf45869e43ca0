// The nine-slice frames whose four borders differ, opened as the engine and
// the native layer open them: each keeps its borders (top, bottom, left,
// right), so its corners and edges are not stretched. The two sheets space
// their passives' lines alike.

#include <cmath>
#include <ostream>

#include "armory/ItemInfoPopup.h"
#include "combat/PVPSkillPopup.h"
#include "combat/PVPTournamentPopup.h"
#include "flow/ControllerFixture.h"
#include "flow/controller/TransitionManager.h"
#include "flow/hud/PlayerDetails.h"
#include "market/AvatarPopup.h"
#include "native/GameCombat.h"
#include "tower/MissionCompletePopup.h"
#include "tower/MissionVerifiedPopup.h"

namespace {

// Opens one screen or popup for a test case, then reads the nine-slice drawables held by the
// engine and compares their borders with those the case expects. A table row pairs one of these
// values with an image, an owner tag and four borders; open() brings the screen up, bordersOf()
// picks the matching drawables, and the parameterised test joins the two. A second fixture opens
// the opponent's sheet and then the player's, and checks the line spacing of the same text on
// both. Both fixtures start from ControllerTest, so the controller is already running and settled
// when a test body begins.
enum class Opens {
    Fight,
    OpponentSheet,
    SkillChoice,
    TournamentResults,
    Complete,
    Verified,
    Item,
    HeroChoice,
    HeroRoster,
    HeroInfo,
    HeroEncounter
};

// A null image or owner switches that filter off in bordersOf(). A row needs at least one of the
// two, or the borders of unrelated frames would be compared as well.
struct BorderCase {
    const char* name;
    Opens opens;
    const char* image;  // the nine-slice's image, or any
    const char* owner;  // the tag of the object that holds it, or none
    eng::NineSliceBorders borders;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BorderCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const BorderCase& c, std::ostream* os) {
    *os << c.name;
}

class BordersTest : public ControllerTest, public ::testing::WithParamInterface<BorderCase> {
  protected:
    // The ASSERT macros need a void function and return from this one alone: after a failure here
    // the test body still goes on to bordersOf().
    void open(Opens what) {
        switch (what) {
            case Opens::Fight:
                // At TUT_START the way into the tower asks no question; at TUT_END_02 a confirm
                // button has to be tapped before the tower opens.
                state().set("tutorial", "TUT_START");
                state().set("in-tower", "on");
                state().set("player.hp", "100");
                state().set("verify", "manual");
                go("TRANSITION", "from_start_to_tower");
                // The fight's own state is set after the tower has opened, so the first transition
                // runs before it and the second one finds it.
                state().set("in-combat", "on");
                state().set("monster.found", "on");
                go("TRANSITION", "from_tower_to_combat");
                ASSERT_EQ(TransitionManager::currentMenu(), "Combat");
                return;
            case Opens::OpponentSheet:
                go("POPUP", "CHARACTER_PVP_SHEET");
                return;
            case Opens::SkillChoice:
                eng::RunIndyCoroutine(
                    []() -> eng::Task<> { (void)co_await PVPSkillPopup::New("Popups", 50); });
                break;
            case Opens::TournamentResults: {
                eng::Message m(eng::MsgType::TournamentResults);
                m.set("rank", 3).set("prizes", "");
                eng::RunIndyCoroutine([m]() -> eng::Task<> {
                    (void)co_await PVPTournamentPopup::New(m, "MidPopUps", 30);
                });
                break;
            }
            case Opens::Complete:
                eng::RunIndyCoroutine([]() -> eng::Task<> {
                    (void)co_await MissionCompletePopup::New("Popups", 20, {});
                });
                break;
            case Opens::Verified:
                eng::RunIndyCoroutine([]() -> eng::Task<> {
                    (void)co_await MissionVerifiedPopup::New("Popups", 30, {});
                });
                break;
            case Opens::Item:
                ASSERT_TRUE(state().set("item", "1 slot=0"));
                ItemInfoPopup::New(game::Item(1), "MidPopUps", 50, {});
                break;
            case Opens::HeroChoice:
                go("POPUP", "avatar_select");
                break;
            case Opens::HeroRoster:
                go("POPUP", "avatar_select_2");
                break;
            case Opens::HeroInfo:
                ASSERT_TRUE(state().set("unlocked-avatars", "1,2"));
                // The roster is opened first and its frame uses the same image as the card, which
                // is why the HeroInfoCard row also names AvatarInfoPopupObj as owner.
                go("POPUP", "avatar_select_2");
                ASSERT_TRUE(tap("AvatarRoster_2"));
                break;
            case Opens::HeroEncounter:
                eng::RunIndyCoroutine(
                    []() -> eng::Task<> { (void)co_await AvatarPopup::New("Popups", 20, 5); });
                break;
        }
        // Gives ten seconds to popups that build themselves over time. Those started with
        // RunIndyCoroutine need it most, since go() settles what it starts and they do not pass
        // through it.
        advance(10);
    }
    /// The borders of every nine-slice of `image` held by `owner` (either
    /// may be left out).
    std::vector<eng::NineSliceBorders> bordersOf(const char* image, const char* owner) {
        // The 0 is never compared: the owner check in the loop runs only when an owner was given.
        const std::uint64_t holder = owner ? world().getObjectByTag(owner).id() : 0;
        std::vector<eng::NineSliceBorders> out;
        // Several drawables can match, and the result keeps them all, equal borders included, so
        // that one wrong frame among good ones still shows.
        for (auto& [id, d] : engine().drawables) {
            if (d->kind != eng::DrawableKind::NineSlice || (image && d->name != image)) continue;
            if (owner && d->owner != holder) continue;
            out.push_back(d->borders);
        }
        return out;
    }
};

TEST_P(BordersTest, EachFrameKeepsItsFourBorders) {
    const BorderCase& c = GetParam();
    open(c.opens);
    const auto found = bordersOf(c.image, c.owner);
    // Without this check a frame that was not drawn would leave the loop nothing to compare, and
    // the case would pass.
    ASSERT_FALSE(found.empty()) << "no nine-slice " << (c.image ? c.image : c.owner);
    for (const eng::NineSliceBorders& b : found) {
        // The comparison is exact, with no tolerance, so even the 0.01 of the health track must be
        // the very value the frame was opened with. EXPECT lets the other borders be reported
        // after one fails.
        EXPECT_EQ(b.top, c.borders.top);
        EXPECT_EQ(b.bottom, c.borders.bottom);
        EXPECT_EQ(b.left, c.borders.left);
        EXPECT_EQ(b.right, c.borders.right);
    }
}

// The last argument turns the row's name into the end of the test's name, as in
// Frames/BordersTest.EachFrameKeepsItsFourBorders/EnemyHud. Names must therefore be unique and
// free of spaces and punctuation. Rows that share an image, such as nine_slice_info, are told
// apart by what they open and, where needed, by owner.
INSTANTIATE_TEST_SUITE_P(
    Frames, BordersTest,
    ::testing::Values(
        BorderCase{"EnemyHud", Opens::Fight, "gfx/menu/enemy_hud", nullptr, {47, 47, 105, 105}},
        BorderCase{"EnemyHealthTrack",
                   Opens::Fight,
                   nullptr,  // the monster's element's bar image
                   "CombatMenuTest",
                   {6, 6, 0.01, 0.01}},
        BorderCase{"OpponentSheet",
                   Opens::OpponentSheet,
                   "gfx/menu/nine_slice_info",
                   nullptr,
                   {300, 200, 280, 280}},
        BorderCase{"SkillChoice",
                   Opens::SkillChoice,
                   "gfx/menu/nine_slice_info",
                   nullptr,
                   {300, 200, 280, 280}},
        BorderCase{"TournamentResults",
                   Opens::TournamentResults,
                   "gfx/menu/nine_slice_floor_complete",
                   nullptr,
                   {235, 235, 288, 288}},
        BorderCase{"MissionComplete",
                   Opens::Complete,
                   "gfx/menu/nine_slice_floor_complete",
                   nullptr,
                   {235, 235, 288, 288}},
        BorderCase{"MissionVerified",
                   Opens::Verified,
                   "gfx/menu/nine_slice_floor_complete",
                   nullptr,
                   {235, 235, 288, 288}},
        BorderCase{
            "ItemPopup", Opens::Item, "gfx/menu/nine_slice_items", nullptr, {75, 75, 25, 25}},
        BorderCase{"FirstHeroChoice",
                   Opens::HeroChoice,
                   "gfx/menu/nine_slice_info",
                   "popupObj",
                   {300, 200, 280, 280}},
        BorderCase{"HeroRoster",
                   Opens::HeroRoster,
                   "gfx/menu/nine_slice_info",
                   "popupObj",
                   {300, 200, 280, 280}},
        BorderCase{"HeroInfoCard",
                   Opens::HeroInfo,
                   "gfx/menu/nine_slice_info",
                   "AvatarInfoPopupObj",
                   {300, 200, 280, 280}},
        BorderCase{"HeroEncounterCard",
                   Opens::HeroEncounter,
                   "gfx/menu/nine_slice_info",
                   "AvatarPopupObj",
                   {300, 200, 280, 280}}),
    [](const ::testing::TestParamInfo<BorderCase>& i) { return std::string(i.param.name); });

class SheetSpacingTest : public ControllerTest {
  protected:
    /// The line spacing of the text drawn as `text`, or NaN when none is.
    double spacingOf(const std::string& text) {
        for (auto& [id, d] : engine().drawables) {
            // Markup is stripped before comparing, so the caller passes the plain words. The first
            // match is used, so just one sheet showing the text should be open.
            if (d->kind == eng::DrawableKind::Text && standin::stripMarkup(d->text) == text)
                return eng::TextRaster(id).lineSpacing();
        }
        // NaN equals nothing, so a text that is missing fails the comparison with -18 instead of
        // passing by chance.
        return std::nan("");
    }
};

TEST_F(SheetSpacingTest, BothSheetsSpaceThePassivesAndTheirNoneLineAlike) {
    // The round without a passive has to come first: the passives set in the second round are not
    // taken away again, and the NONE line needs a sheet without them.
    for (bool passive : {false, true}) {
        SCOPED_TRACE(passive ? "a passive" : "none");
        const std::string text = passive ? "Hurts who hits you" : "NONE";
        if (passive) {
            state().set("special-text.N_THORNS", "Hurts who hits you");
            state().set("passive", "T_THORNS:N_THORNS:1");
            // The p1 in front ties the passive to the opponent p1 set below; the player's entry
            // has no such prefix. Both point to the same N_THORNS text, so one search string
            // serves both sheets.
            state().set("pvp-player-passive", "p1:T_THORNS:N_THORNS:1");
        }
        state().set("pvp-player", "p1:1:11:Bishop:4");
        state().set("pvp-current", "p1");
        go("POPUP", "CHARACTER_PVP_SHEET");
        ASSERT_TRUE(world().getObjectByTag("PVPOpponentDetails").alive());
        EXPECT_EQ(spacingOf(text), -18) << "the opponent's sheet";
        // The opponent's sheet must be gone before the player's opens, or spacingOf() could find
        // its text and measure the wrong sheet.
        world().destroyGameObject(world().getObjectByTag("PVPOpponentDetails"));
        settle();

        eng::RunIndyCoroutine(
            []() -> eng::Task<> { (void)co_await PlayerDetails::New("MidPopUps", 10, {}, {}); });
        settle();
        ASSERT_TRUE(world().getObjectByTag("PlayerDetails").alive());
        EXPECT_EQ(spacingOf(text), -18) << "the player's sheet";
        world().destroyGameObject(world().getObjectByTag("PlayerDetails"));
        settle();
    }
}

}  // namespace
