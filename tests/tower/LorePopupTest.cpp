// The lore page: its texts, its size from them, and a close that acts once.

#include "TestSupport.h"
#include "native/GameMissionRoad.h"
#include "tower/LorePopup.h"
#include "ui/PopupHelper.h"

namespace {

// Opens the lore page on texts set in native state and checks its size and its closing. open()
// runs the coroutine that builds the page, lets it settle and returns the shared pointer, so texts
// and page range have to be set before it. Closing destroys the scene object and empties gPopups,
// while the test's pointer keeps the C++ object readable afterwards.
class LorePopupTest : public StandinTest {
  protected:
    std::shared_ptr<LorePopup> open(const std::string& book) {
        std::shared_ptr<LorePopup> out;
        // Book and result slot go in as parameters because the coroutine frame keeps its own
        // copies of them, while captures would die with the temporary lambda. The slot is a local,
        // so New has to finish within settle().
        eng::RunIndyCoroutine(
            [](std::string b, std::shared_ptr<LorePopup>* into) -> eng::Task<> {
                *into = co_await LorePopup::New(b);
            },
            book, &out);
        settle();
        return out;
    }
};

TEST_F(LorePopupTest, OnePageBookAndALongPageThatWrapsAndGrowsTheParchment) {
    state().set("text.LORE_TITLE_1", "Letters");
    state().set("lore-book", "1:1");
    state().set("text.LORE_PAGE_1", "Short.");
    auto shortPage = open("1");
    ASSERT_TRUE(shortPage);
    EXPECT_EQ(shortPage->footer.text(), "Letters : 1/1");
    EXPECT_DOUBLE_EQ(shortPage->gameobject.alpha(), 1);
    const double shortHeight = shortPage->parchment.height() * shortPage->parchment.scale();
    shortPage->close();
    settle();
    ASSERT_FALSE(shortPage->gameobject.alive());

    std::string longText;
    for (int i = 0; i < 60; ++i) longText += "word ";
    state().set("text.LORE_PAGE_1", longText);
    // Three hundred letters without a space offer no place to wrap, so the footer can only fit by
    // being drawn smaller.
    state().set("text.LORE_TITLE_1", std::string(300, 'L'));
    auto longPage = open("1");
    ASSERT_TRUE(longPage);
    const double longHeight = longPage->parchment.height() * longPage->parchment.scale();
    EXPECT_GT(longHeight, shortHeight);
    // The page text wraps inside the parchment, the footer stays on one line.
    const double inner = sys::screenWidth() - 4 * 75;
    EXPECT_LE(longPage->pageText.width() * longPage->pageText.drawnScale(), inner + 0.5);
    EXPECT_LE(longPage->footer.width() * longPage->footer.drawnScale(), inner + 0.5);
    EXPECT_EQ(longPage->footer.text().find('\n'), std::string::npos);
}

TEST_F(LorePopupTest, TapsAndTheBackKeyCloseItOnce) {
    auto page = open("9");
    ASSERT_TRUE(page);
    ASSERT_EQ(gPopups.size(), 1u);
    int closes = 0;
    page->onClose = [&closes]() -> eng::Task<> {
        ++closes;
        co_return;
    };
    // The back key first, then taps while it fades out.
    eng::RunIndyCoroutine([]() -> eng::Task<> { (void)co_await g_CloseTopmostPopup(); }());
    // Four close requests overlap here: back key, two taps and back key again. The taps still find
    // LoreZone because the page stays in the scene until its fade ends, so only the popup itself
    // can keep onClose from running again.
    ASSERT_TRUE(tap("LoreZone"));
    frames(3);
    ASSERT_TRUE(tap("LoreZone"));
    eng::RunIndyCoroutine([]() -> eng::Task<> { (void)co_await g_CloseTopmostPopup(); }());
    settle();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(world().getObjectByTag("LoreObj").alive());
    EXPECT_TRUE(gPopups.empty());
}

}  // namespace
