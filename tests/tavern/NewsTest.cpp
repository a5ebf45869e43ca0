#include <string>

#include "flow/ControllerFixture.h"
#include "native/GameTavern.h"
#include "tavern/News.h"
#include "tavern/NewsMarkup.h"

namespace {

TEST(NewsRoman, ReadsTheTierOfASuffix) {
    struct Case {
        const char* suffix;
        int value;
    } cases[] = {
        {"", 0},
        {"<c=#FFD700FF>I</c>", 1},
        {"<c=#FFD700FF>IV</c>", 4},
        {"<c=#FFD700FF>xiv</c>", 14},
        {"<c=#FFD700FF>XIX</c>", 19},
        {"<c=#FFD700FF>IIX</c>", 10},
        {"<c=#FFD700FF>MCMXCIV</c>", 1994},
        {"<c=#FFD700FF>IVa</c>", 0},  // another letter: no numeral
        {"<c=#FFD700FF>I I</c>", 0},
        {"<c=#FFD700FF></c>", 0},
        {"no span", 0},
        {"</c>IV>", 0},
    };
    // A smaller letter counts as negative only directly before a larger one, so IIX gives 1 - 1 +
    // 10 = 10 rather than 8. The result is 0 for anything that isn't a numeral inside a span,
    // including a closing tag that comes before the numeral.
    for (const Case& c : cases) EXPECT_EQ(News::decodeRomanNumeral(c.suffix), c.value) << c.suffix;
}

class NewsTest : public ControllerTest {
  protected:
    void SetUp() override {
        ControllerTest::SetUp();
        state().set("news.clear", "on");
    }
    // A key the state refuses fails the test here, instead of leaving it to check news that were
    // never set. The assertion ends only this helper, so the test itself runs on.
    void set(const char* k, const char* v) { ASSERT_TRUE(state().set(k, v)) << k; }
};

TEST_F(NewsTest, ItemsJoinAfterAMarkupEndAndSkipTheInactiveAndEmpty) {
    set("news.item", "<img=divider/>");
    set("news.item", "First");
    set("news.inactive", "Hidden");
    set("news.item", "");
    set("news.item", "Second");
    set("news.standing", "Always");
    const std::string text = News::assembleText();
    // Position 0 pins the start of the text. First follows the divider directly because the text
    // before it ends in markup, while the other items are parted by a blank line. The empty item
    // adds no blank line of its own.
    EXPECT_EQ(text.find("<img=divider/>First\n\nSecond\n\nBONUS"), 0u) << text;
    EXPECT_EQ(text.find("Hidden"), std::string::npos);
    EXPECT_TRUE(text.ends_with("\n\nAlways"));
    EXPECT_EQ(text.find("BLACK_MARKET_EVENT_TITLE"), std::string::npos);
}

TEST_F(NewsTest, TiersOfOneMissionComeOnOneLineInTheirOrder) {
    set("news.bonus", "Crypt - <c=#FFD700FF>II</c>");
    set("news.bonus", "Crypt - <c=#FFD700FF>I</c>");
    set("news.bonus", "Crypt - <c=#FFD700FF>III</c>");
    set("news.bonus", "Old Mine");
    const std::string text = News::assembleText();
    // The tiers were set as II, I, III and come out sorted by value. The mission's name is written
    // once, without its dash, and the last tier is joined with a comma and an "and".
    EXPECT_NE(text.find("\n-    Crypt <c=#FFD700FF>I</c>, <c=#FFD700FF>II</c>, and "
                        "<c=#FFD700FF>III</c>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n-    Old Mine\n"), std::string::npos) << text;
}

TEST_F(NewsTest, WhileContentDownloadsOnlyTheStandingNewsShowUntilMissionFive) {
    set("news.item", "Current");
    set("news.standing", "Always");
    set("dlc-due", "on");
    set("highest-mission", "4");
    // Full equality, so no heading, bonus line or separator may remain around the standing news.
    // Mission 4 is the last value that holds the rest back; at 5 they show although the download
    // is still due.
    EXPECT_EQ(News::assembleText(), "Always");
    set("highest-mission", "5");
    EXPECT_NE(News::assembleText().find("Current"), std::string::npos);
}

TEST_F(NewsTest, TheNewsCountsAsSeenOnceOnlyAndTheBadgeFollows) {
    set("news-updated", "on");
    go("GOTOMENU", "Menu");
    go("TRANSITION", "from_menu_to_news");
    EXPECT_EQ(TransitionManager::currentMenu(), "News");
    EXPECT_EQ(callsNamed("viewedNews").size(), 1u);
    EXPECT_FALSE(state().newsUpdated);
    // A second show while the menu is open must neither report the news as viewed again nor build
    // a second News object. Both counts below stay at one.
    eng::RunIndyCoroutine(News::show());  // already shown: nothing
    settle();
    EXPECT_EQ(callsNamed("viewedNews").size(), 1u);
    EXPECT_EQ(objectsTagged("News"), 1);
}

TEST_F(NewsTest, ChestAndBagNamesGoIntoTheNewsAsText) {
    state().set("text.RED", "<c=#FF0000FF>");
    game::BlackMarketPackageRecord chest, bag;
    chest.name = "<p font=\"battle\">Chest</p>";
    bag.name = "LOC[RED]Bag";
    state().tavern.newsChests = {chest};
    state().tavern.newsBags = {bag};
    const std::string text = News::assembleText();
    // Reads the text with a lookup that knows no key, so a block found here could come only from
    // the names themselves. The chest's name carries a p tag for this.
    for (const auto& e : NewsMarkup::read(
             text, [](std::string_view) -> std::optional<std::string> { return std::nullopt; })) {
        EXPECT_FALSE(e.block) << "a name opened a " << e.kind << " block";
    }
    EXPECT_NE(text.find("Chest"), std::string::npos);
    EXPECT_EQ(text.find("<p"), std::string::npos);
    // The second half uses a lookup that does know RED. The key in the bag's name has to be broken
    // up before this point, or the name would bring in a colour span.
    const std::string expanded =
        NewsMarkup::expandKeys(text, [](std::string_view k) -> std::optional<std::string> {
            if (k == "RED") return "<c=#FF0000FF>";
            return std::nullopt;
        });
    EXPECT_EQ(expanded.find("<c=#FF0000FF>"), std::string::npos) << "a name's key is not expanded";
    EXPECT_NE(expanded.find("Bag"), std::string::npos);
}

}  // namespace
