// The news markup's reading: keys, headings, blocks and their kinds,
// attributes and inner texts, the text runs between them, and what is left
// of texts that are not well formed.

#include <gtest/gtest.h>

#include "tavern/NewsMarkup.h"

namespace {

using NewsMarkup::Element;

// Stands in for the game's text lookup. HEAD yields markup and LOOP yields its own key, so the
// tests can tell whether a text brought in is read as markup and whether it is expanded a second
// time. An unknown key yields nullopt, which leaves the key standing in the text.
std::optional<std::string> texts(std::string_view key) {
    if (key == "MENU_NEWS") return "News";
    if (key == "HEAD") return "<h1>Big</h1>";
    if (key == "LOOP") return "LOC[LOOP]";
    return std::nullopt;
}

/// The elements written short: text runs quoted, blocks as kind[inner].
std::vector<std::string> shape(std::string_view text) {
    std::vector<std::string> out;
    for (const Element& e : NewsMarkup::read(text, texts)) {
        if (!e.block) {
            out.push_back("'" + e.text + "'");
        } else {
            // The optional inner text shows in the short form: a block that has none prints its
            // kind alone, as hr does, while a block closed by its own tag prints the text in
            // brackets.
            out.push_back(e.kind + (e.inner ? "[" + *e.inner + "]" : ""));
        }
    }
    return out;
}

using V = std::vector<std::string>;

// Text runs are kept even when empty, before, between and after blocks, so in these cases n blocks
// give 2n + 1 elements: two dividers give five. Other tests rely on this when they index the first
// block as element 1.
TEST(NewsMarkupTest, ReadsBlocksAndTheTextRunsAroundThem) {
    struct Case {
        const char* text;
        V want;
    } cases[] = {
        {"plain", {"'plain'"}},
        {"a<p>b</p>c", {"'a'", "p[b]", "'c'"}},
        {"<hr/><hr/>", {"''", "hr", "''", "hr", "''"}},
        {"<img name=\"gfx/news/a\"/>x", {"''", "img", "'x'"}},
        // Colour spans neither open nor close blocks.
        {"<c=#ff0000FF>red</c> <p>a <c=#00ff00FF>g</c></p>",
         {"'<c=#ff0000FF>red</c> '", "p[a <c=#00ff00FF>g</c>]", "''"}},
        // Capitals and names beginning with c open nothing.
        {"<P>x</P> <center>y</center>", {"'<P>x</P> <center>y</center>'"}},
        // Nothing closes the block: the rest is text.
        {"a <p>never closed", {"'a <p>never closed'"}},
        {"<", {"'<'"}},
        {"", {"''"}},
        // A stray closing tag ends the block before its own: no inner text.
        {"<p>a</b>b</p>", {"''", "p", "'b</p>'"}},
        {"<p>a</p>b</p>", {"''", "p[a]", "'b</p>'"}},
        {"<zz>q</zz>", {"''", "zz[q]", "''"}},
    };
    for (const Case& c : cases) EXPECT_EQ(shape(c.text), c.want) << c.text;
}

TEST(NewsMarkupTest, KeysAreLocalizedOnceAndHeadingsConvertedEvenInsideThem) {
    EXPECT_EQ(shape("LOC[MENU_NEWS]!"), (V{"'News!'"}));
    EXPECT_EQ(shape("LOC[NOPE] LOC[MENU_NEWS"), (V{"'LOC[NOPE] LOC[MENU_NEWS'"}));
    // The inner key is the one replaced. It uses up the only closing bracket, so the outer opening
    // has no end left and stays as plain text.
    EXPECT_EQ(shape("LOC[LOC[MENU_NEWS]"), (V{"'LOC[News'"}));
    EXPECT_EQ(shape("LOC[LOOP]"), (V{"'LOC[LOOP]'"})) << "a text brought in is not read again";
    // Keys are expanded before headings are converted. The h1 brought in by HEAD therefore comes
    // out as a p block with the heading's font, alignment and scale as attributes, between two
    // empty runs.
    const auto e = NewsMarkup::read("LOC[HEAD]", texts);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[1].kind, "p");
    EXPECT_EQ(e[1].inner, "Big");
    EXPECT_EQ(e[1].attr("font"), "text");
    EXPECT_EQ(e[1].attr("align"), "center");
    EXPECT_EQ(e[1].attr("scale"), "1");
    const auto h2 = NewsMarkup::read("<h2>Small</h2>", texts);
    EXPECT_EQ(h2[1].attr("align"), "left");
    EXPECT_EQ(h2[1].attr("scale"), "0.85");
}

TEST(NewsMarkupTest, AttributesAreNameEqualsQuotedValueAndTheLastOneWins) {
    const auto e = NewsMarkup::read(
        "<p scale = \"0.5\" align=\"right\" scale=\"2\" bad=unquoted open=\"x>y</p>", texts);
    // Three elements mean that the tag ended at the first closing angle bracket, although the
    // quote opened just before it was never closed.
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[1].attr("scale"), "2");
    EXPECT_EQ(e[1].attr("align"), "right");
    EXPECT_FALSE(e[1].attr("bad"));
    EXPECT_FALSE(e[1].attr("open")) << "a value without its closing quote";
    EXPECT_FALSE(e[1].attr("none"));
}

TEST(NewsMarkupTest, NumbersIdsAndAssetNamesFromOutsideAreReadSafely) {
    Element e;
    e.attrs = {{"a", "2.5"}, {"b", "huge"}, {"c", "1e9"}, {"d", "-3"}, {"e", "99999"}};
    EXPECT_EQ(NewsMarkup::number(e, "a", 1, 0, 4), 2.5);
    EXPECT_EQ(NewsMarkup::number(e, "b", 1, 0, 4), 1) << "not a number: the default";
    EXPECT_EQ(NewsMarkup::number(e, "c", 1, 0, 4), 1) << "no exponents";
    // A readable number is clamped to the range, so -3 becomes 0 and 99999 becomes 4. The default
    // of 1 is for values that are absent or can't be read.
    EXPECT_EQ(NewsMarkup::number(e, "d", 1, 0, 4), 0) << "bounded";
    EXPECT_EQ(NewsMarkup::number(e, "e", 1, 0, 4), 4);
    EXPECT_EQ(NewsMarkup::number(e, "missing", 1, 0, 4), 1);

    EXPECT_EQ(NewsMarkup::ids("3,7, 9;12", 10), (std::vector<int>{3, 7, 9, 12}));
    // A number too large for an int is dropped by itself, and the ids on both sides of it are
    // kept. The second argument limits how many ids are returned: with 3, five ids are cut to the
    // first three.
    EXPECT_EQ(NewsMarkup::ids("1 99999999999999999999 2", 10), (std::vector<int>{1, 2}));
    EXPECT_EQ(NewsMarkup::ids("1,2,3,4,5", 3), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(NewsMarkup::ids("none", 3).empty());

    for (const char* good : {"gfx/news/banner", "xml_resources/sprite_news.xml", "a"})
        EXPECT_TRUE(NewsMarkup::isAssetName(good)) << good;
    // Refused are the empty name, absolute paths, parent steps at the start or in the middle,
    // drive and scheme prefixes, backslashes and control characters.
    for (const char* bad :
         {"", "/etc/passwd", "../secret", "gfx/../../x", "C:\\x", "http://x", "gfx\\x", "a\nb"})
        EXPECT_FALSE(NewsMarkup::isAssetName(bad)) << bad;
}

TEST(NewsMarkupTest, LongBrokenTextsReadInLinearTime) {
    std::string many;
    for (int i = 0; i < 20000; ++i) many += "LOC[<p";
    // The one closing bracket lies behind all 20000 openings, about 120000 characters in. A reader
    // that searched to the end again from each opening would take quadratic time.
    many += "]";
    const auto e = NewsMarkup::read(many, texts);
    ASSERT_FALSE(e.empty());
    EXPECT_FALSE(e.front().block);
}

}  // namespace
