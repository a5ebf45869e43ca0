// The news panel: every element of the markup laid out top to bottom, what
// is skipped of markup that is not valid, and expanding and contracting with
// their layers, the popup stack and taps while animating.

#include "TestSupport.h"
#include "armory/ItemInfoPopup.h"
#include "native/standin/scene/Dump.h"
#include "tavern/NewsPopup.h"
#include "ui/PopupHelper.h"

namespace {

class NewsPopupTest : public StandinTest {
  protected:
    static constexpr double kW = 500, kH = 300;
    // Builds the panel at 400, 600 in its collapsed size and moves the clock on by 0.2 before
    // handing it over. Layout tests read it in that state, and tap tests start from there.
    std::shared_ptr<NewsPopup> panel(const std::string& text, NewsPopup::Options o = {}) {
        auto p = NewsPopup::New(text, {}, 400, 600, kW, kH, o);
        advance(0.2);
        return p;
    }
    /// The pane's drawables in the order they were laid out.
    std::vector<eng::Drawable> laid(const NewsPopup& p) { return p.pane().drawables(); }
    /// The item tiles laid out on the pane, in order.
    std::vector<eng::GameObject> tilesOf(const NewsPopup& p) {
        std::vector<eng::GameObject> tiles;
        for (auto c : p.pane().children()) {
            // The prefix is 14 characters long. The tap test cuts off just as many to get the
            // item's id from the tag, so the two must change together.
            if (c.tag().starts_with("InventoryItem_")) tiles.push_back(c);
        }
        return tiles;
    }
    bool stackHas(eng::GameObject o) {
        for (auto& e : gPopups) {
            if (e.gameobject == o) return true;
        }
        return false;
    }
};

// Follows one running height through the elements, adding the same steps by hand as the layout
// should. Blocks sit at odd indices of the drawables, because an empty text run is laid out
// before, between and after them.
TEST_F(NewsPopupTest, EachElementHangsFromTheRunningHeightAndAdvancesIt) {
    state().set("text.MENU_NEWS", "Latest news");
    auto p = panel(
        "<h1>LOC[MENU_NEWS]</h1><p offsetY=\"10\" align=\"right\" font=\"silver\" "
        "scale=\"0.5\">x</p><hr/><img name=\"gfx/news/a\" sheet=\"xml_resources/s.xml\"/>"
        "<img name=\"gfx/news/b\" scale=\"2\"/>",
        {.startOffset = 5});
    const auto d = laid(*p);
    // Runs: '' h1 '' p '' hr '' img '' img ''.
    ASSERT_EQ(d.size(), 11u);
    const double line = 30;  // the stand-in's line height at scale 1
    eng::TextRaster head(d[1].id());
    EXPECT_EQ(head.plainText(), "Latest news");
    EXPECT_EQ(head.font(), game::getTextFont());
    EXPECT_EQ(head.format(), eng::TextFormat::Center);
    EXPECT_EQ(head.scale(), 1);
    EXPECT_EQ(d[0].y(), 5);
    // Even an empty run takes three quarters of a line, 22.5. With the start offset of 5 the
    // heading lands at 27.5.
    EXPECT_EQ(head.y(), 5 + 0.75 * line);
    // The heading's line of 30 and the next empty run of 22.5 bring the height from 27.5 to 80,
    // where the paragraph's own offset begins.
    double y = head.y() + line + 0.75 * line;  // then the empty run
    eng::TextRaster para(d[3].id());
    EXPECT_EQ(para.font(), "font_text_silver");
    EXPECT_EQ(para.format(), eng::TextFormat::Right);
    EXPECT_EQ(para.y(), y + 10) << "offsetY above";
    // The offset counts twice, above and below the half-size line: 80 + 10 + 15 + 10 + 22.5 =
    // 137.5. The divider then sits 20 lower, at 157.5.
    y += 10 + 0.5 * line + 10 + 0.75 * line;  // and below, then a run
    EXPECT_EQ(eng::Sprite(d[5].id()).name(), "info_divider");
    EXPECT_EQ(d[5].y(), y + 20);
    // The divider (560 wide) is cut to the panel's width.
    const double cut = kW / 560;
    EXPECT_DOUBLE_EQ(d[5].scale(), cut);
    // The divider's own share of the height shrinks with its scale of 500 / 560, about 0.893,
    // while the margins of 20 on both sides don't. The image therefore starts at about 201.79.
    y += 20 + (10 - 8) * cut + 20 + 0.75 * line;
    EXPECT_EQ(eng::Sprite(d[7].id()).sheet(), "xml_resources/s.xml");
    EXPECT_EQ(eng::Sprite(d[7].id()).name(), "gfx/news/a");
    EXPECT_DOUBLE_EQ(d[7].y(), y);
    EXPECT_EQ(eng::Sprite(d[9].id()).sheet(), "") << "without a sheet: the image file";
    EXPECT_EQ(d[9].scale(), 2);
    for (const auto& x : d) EXPECT_EQ(x.layer(), "SubPopupsClipping");
    // The scrollable size is the laid-out height plus a fixed 35. The expanded height of a short
    // text is in turn derived from this size.
    EXPECT_EQ(p->scrollSize(), p->laidOutHeight() + 35);
}

// Each case asks for a scale or an offset that would leave the panel: a divider at scale 4 would
// be 2240 wide and a tile 600, against a panel width of 500. Negative offsets must not move
// anything above zero.
TEST_F(NewsPopupTest, NoBlockReachesBeyondThePanelOrAboveTheText) {
    const struct {
        const char* text;
        double width;  // the drawing's or the tile's width at scale 1
    } cases[] = {
        {"<hr scale=\"4\"/>", 560},
        {"<item scale=\"4\"/>", 150},
        {"<p offsetY=\"-500\">x</p>", 0},
        {"<img name=\"gfx/news/b\" offsetY=\"-40\"/>", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case gets a fresh world by calling the fixture's own set-up and tear-down. The
        // framework also runs both around the whole test, so they have to bear being repeated.
        SetUp();
        auto p = panel(c.text);
        for (auto d : laid(*p)) {
            EXPECT_GE(d.y(), 0) << "nothing above the text's top";
            // A width of 0 marks the cases that test only the vertical bounds. Text runs are left
            // out because the width given belongs to the drawing, not to the empty runs around it.
            if (c.width > 0 && d.kind() != eng::DrawableKind::Text) {
                EXPECT_LE(c.width * d.scale(), kW + 1e-9);
            }
        }
        for (auto t : tilesOf(*p)) EXPECT_LE(150 * t.scaleX(), kW + 1e-9);
        EXPECT_GE(p->laidOutHeight(), 0);
        TearDown();
    }
}

TEST_F(NewsPopupTest, ItemsAndGridsOfFourToARow) {
    auto p = panel("<item/><itemgrid ids=\"3,7,9,12\"/><itemgrid ids=\"1,2,3,4,5\"/>");
    const std::vector<eng::GameObject> tiles = tilesOf(*p);
    // One single item, a grid of four and a grid of five make ten tiles. Index 1 therefore starts
    // the first grid and index 5 the second.
    ASSERT_EQ(tiles.size(), 10u);
    std::vector<std::string> made;
    for (const auto& c : takeCalls()) {
        if (c.starts_with("createItem")) made.push_back(c);
    }
    const std::vector<std::string> kinds = {"createItem 5 999", "createItem 3 999",
                                            "createItem 7 999", "createItem 9 999",
                                            "createItem 12 999"};
    ASSERT_EQ(made.size(), 10u);
    EXPECT_EQ(made[0], kinds[0]) << "an item without id shows kind 5";
    EXPECT_EQ(std::vector(made.begin(), made.begin() + 5), kinds) << "display items, in order";
    // Four tiles share nine tenths of the panel's width: 450 / 4 = 112.5 for a tile that is 150
    // wide at scale 1, so the scale is 0.75. The single item keeps scale 1.
    const double s = 0.9 * kW / 4 / 150;
    EXPECT_EQ(tiles[0].scaleX(), 1);
    EXPECT_DOUBLE_EQ(tiles[1].scaleX(), s);
    for (const auto& t : tiles) {
        for (auto d : t.drawables()) EXPECT_EQ(d.layer(), "SubPopupsClipping");
    }
    // The grid's top comes to 22.5 + 10 + 150 + 22.5 = 205.
    const double firstGrid = 0.75 * 30 + 10 + 150 + 0.75 * 30;  // run, item, run
    // A tile's position is its centre, so half a tile is added to the grid's top and its margin:
    // 205 + 7.5 + 56.25 = 268.75. The margin of 10 is scaled along with the tiles.
    EXPECT_DOUBLE_EQ(tiles[1].y(), firstGrid + 10 * s + 75 * s);
    EXPECT_DOUBLE_EQ(tiles[1].x(), -0.45 * kW + 75 * s);
    // The first and the fourth tile stand at -168.75 and 168.75, so a full row is centred on the
    // pane.
    EXPECT_DOUBLE_EQ(tiles[4].x(), -0.45 * kW + 75 * s + 3 * 150 * s);
    const double secondGrid = firstGrid + 10 * s + 150 * s + 0.75 * 30;  // one row only
    EXPECT_DOUBLE_EQ(tiles[5].y(), secondGrid + 10 * s + 75 * s);
    EXPECT_DOUBLE_EQ(tiles[9].x(), tiles[5].x()) << "the fifth tile starts a second row";
    EXPECT_DOUBLE_EQ(tiles[9].y(), tiles[5].y() + 150 * s);
    // Five tiles need two rows: 347.5 + 7.5 + 225 + 22.5 = 602.5. Counting one row would let
    // whatever follows overlap the last tile.
    EXPECT_DOUBLE_EQ(p->laidOutHeight(), secondGrid + 10 * s + 2 * 150 * s + 0.75 * 30);
}

TEST_F(NewsPopupTest, ATileTapOpensTheItemViewInFrontCollapsedAndExpanded) {
    state().set("item", "1 kind=7 name=Axe damage=2");
    auto p = panel("<item id=\"7\"/>");
    const auto tiles = tilesOf(*p);
    ASSERT_EQ(tiles.size(), 1u);
    // The touch area's tag is made of the item's name and the id left after the tile's
    // 14-character prefix. The name Axe comes from the item record set above.
    const std::string touch = "INVENTORY_ITEM_BUTTON_Axe_" + tiles[0].tag().substr(14);
    for (bool expand : {false, true}) {
        SCOPED_TRACE(expand ? "expanded" : "collapsed");
        if (expand) {
            // The tile lies over the expand zone's middle, and takes that tap.
            p->gameobject.addCoroutine(p->expand());
            settle();
            ASSERT_TRUE(p->expanded());
        }
        // Takes out the calls logged so far, so that in the second round itemSelected has to come
        // from the tap on the expanded panel and not from the first round.
        takeCalls();
        ASSERT_TRUE(tap(touch));
        settle();
        EXPECT_TRUE(ItemInfoPopup::isOpen());
        EXPECT_TRUE(showsText("Axe"));
        EXPECT_EQ(p->expanded(), expand) << "the view opens over the panel as it is";
        EXPECT_TRUE(called("itemSelected " + tiles[0].tag().substr(14)));
        for (auto t : world().getObjectByTag(touch).touches())
            EXPECT_EQ(t.layer(), expand ? "PlayerDetailsClipping" : "SubPopupsClipping");
        // A tap beside the view closes it: its zone lies in front of the
        // expanded panel's contract zone and dimmer.
        tapAt(20, 20);
        settle();
        EXPECT_FALSE(ItemInfoPopup::isOpen());
        EXPECT_EQ(p->expanded(), expand);
    }
}

// Puts bad names, unreadable numbers, missing ids and an unclosed block into one text. The plain a
// and z at its ends show that skipping a block neither stops the reading nor loses what stands
// around it.
TEST_F(NewsPopupTest, InvalidMarkupIsSkippedAndTheRestLaidOut) {
    std::string big;
    // 500 ids, far beyond the limit of 64 tiles checked at the end. The grid without ids adds none
    // to that count.
    for (int i = 0; i < 500; ++i) big += std::to_string(i) + ",";
    auto p = panel(
        "a<img name=\"../../etc/x\"/><img/><img name=\"/abs\"/>"
        "<img name=\"ok\" sheet=\"..\\\\s\"/><p>no close<zz>dropped</zz>"
        "<p scale=\"lots\" offsetY=\"1e999\">fine</p><p scale=\"1000\">big</p>"
        "<itemgrid/><itemgrid ids=\"" +
        big + "\"/><p font=\"../f\">f</p>z");
    std::vector<std::string> texts;
    int images = 0;
    for (auto d : laid(*p)) {
        if (d.kind() == eng::DrawableKind::Text) texts.push_back(eng::TextRaster(d.id()).text());
        // Both kinds of drawable an image can become are counted, so the zero below also covers
        // the image whose own name is valid but whose sheet name isn't.
        if (d.kind() == eng::DrawableKind::Sprite || d.kind() == eng::DrawableKind::Frame) ++images;
        EXPECT_LE(d.scale(), 4) << "scales are capped";
    }
    EXPECT_EQ(images, 0);
    EXPECT_EQ(texts.front(), "a");
    EXPECT_EQ(texts.back(), "z");
    EXPECT_TRUE(showsText("fine"));
    // A refused font name doesn't drop the paragraph: its text is still laid out.
    EXPECT_TRUE(showsText("f"));
    EXPECT_FALSE(showsText("dropped"));
    EXPECT_EQ(tilesOf(*p).size(), 64u) << "a grid holds at most 64 tiles";
}

TEST_F(NewsPopupTest, ATapExpandsTheBackKeyContractsAndTapsWhileMovingDoNothing) {
    std::string text;
    // Eighty lines make the text tall enough for the screen, not the text, to bound the expanded
    // height. The test with a short text covers the other branch.
    for (int i = 0; i < 80; ++i) text += "line\n";
    auto p = panel(text);
    EXPECT_FALSE(p->expanded());
    ASSERT_TRUE(tap("NewsExpandZone"));
    // The expanded state flips as soon as the move starts, and animating tells whether it is still
    // under way. Code that needs the final position has to look at both.
    EXPECT_TRUE(p->expanded());
    EXPECT_TRUE(p->animating());
    EXPECT_TRUE(called("playSfx audio/sfx/menu_slide_in.wav"));
    // 0.1 lies inside the move, so the next tap reaches the contract zone before the panel is
    // ready to obey it.
    advance(0.1);
    ASSERT_TRUE(tap("NewsContractZone"));
    EXPECT_TRUE(p->expanded()) << "a tap during the move does nothing";
    EXPECT_FALSE(stackHas(p->root())) << "registered only once the move has ended";
    settle();
    EXPECT_TRUE(p->expanded());
    EXPECT_FALSE(p->animating());
    EXPECT_TRUE(stackHas(p->root()));
    const double sh = sys::screenHeight();
    EXPECT_EQ(p->height(), sh + 25) << "a long text: the screen's height and a little more";
    EXPECT_EQ(p->gameobject.y(), sh);
    EXPECT_EQ(world().getObjectByTag("bgObj").alpha(), 1);
    for (auto d : laid(*p)) EXPECT_EQ(d.layer(), "PlayerDetailsClipping");
    EXPECT_EQ(eng::NineSlice(p->gameobject.drawables().front().id()).height(), sh + 25);

    bool closed = false;
    // Runs the back key's handler as a coroutine. The panel counts as contracted at once, but the
    // handler's result is read only after settling, because it waits for the move to end. The
    // captured flag has to live until then.
    eng::RunIndyCoroutine([&]() -> eng::Task<> { closed = co_await g_CloseTopmostPopup(); });
    EXPECT_FALSE(p->expanded());
    settle();
    EXPECT_TRUE(closed);
    EXPECT_EQ(p->gameobject.y(), 600);
    EXPECT_EQ(p->height(), kH);
    EXPECT_FALSE(stackHas(p->root()));
    EXPECT_FALSE(world().getObjectByTag("NewsContractZone"));
    // Contracting leaves the dimmer in the world at alpha 0, whereas hiding an expanded panel
    // removes it altogether.
    EXPECT_EQ(world().getObjectByTag("bgObj").alpha(), 0);
    for (auto d : laid(*p)) EXPECT_EQ(d.layer(), "SubPopupsClipping");
    EXPECT_EQ(world().getObjectByTag("BMswiper").CastToSwipeObject().scrollOffset(), 0);
}

TEST_F(NewsPopupTest, AShortTextExpandsToItsOwnHeightAndATapOutsideContracts) {
    auto p = panel("short");
    ASSERT_TRUE(tap("NewsExpandZone"));
    settle();
    // A short text gets its scroll size plus 75. Only a text too long for that is held to the
    // screen's height plus 25.
    EXPECT_EQ(p->height(), p->scrollSize() + 75);
    ASSERT_TRUE(tap("NewsContractZone"));
    settle();
    EXPECT_FALSE(p->expanded());
}

TEST_F(NewsPopupTest, WithoutFullscreenATapDoesNothing) {
    auto p = panel("text", {.noFullscreen = true, .noFrame = true});
    // The zone is still there and takes the tap even without fullscreen. What the option switches
    // off is the expansion.
    ASSERT_TRUE(tap("NewsExpandZone"));
    settle();
    EXPECT_FALSE(p->expanded());
    EXPECT_TRUE(p->gameobject.drawables().empty()) << "no frame";
}

TEST_F(NewsPopupTest, HideWhileExpandedTakesTheDimmerAndTheStackEntry) {
    auto p = panel("text");
    ASSERT_TRUE(tap("NewsExpandZone"));
    settle();
    p->hide();
    // Checked without settling first: hide removes the dimmer, the panel, the pane and the stack
    // entry at once, with no contracting move before it.
    EXPECT_FALSE(world().getObjectByTag("bgObj"));
    EXPECT_FALSE(world().getObjectByTag("newsObj"));
    EXPECT_FALSE(world().getObjectByTag("NewsPane"));
    EXPECT_TRUE(gPopups.empty());
    p->hide();  // a second time does nothing
    settle();
}

}  // namespace
