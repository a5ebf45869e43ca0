// The bottom bar's ticker: scrolling on the clock, wrapping, rebuilds and
// fades, and a background and blocker that cover the same band.

#include "TestSupport.h"
#include "native/Sys.h"
#include "ui/Button.h"
#include "ui/Ticker.h"

namespace {

class TickerTest : public StandinTest {
  protected:
    void SetUp() override {
        StandinTest::SetUp();
        bar = world().createGameObject();
        // Centred on the screen, so in the ticker's local coordinates the screen's edges lie at
        // plus and minus half its width.
        bar.setPos(sys::screenWidth() / 2, 700);
    }
    std::shared_ptr<Ticker> make() { return Ticker::New("HUD", 5, bar, 0, 0); }

    /// The row's texts, left to right.
    static std::vector<std::string> row(const Ticker& t) {
        std::vector<std::string> out;
        // Relies on the texts being drawn in the order in which they were added.
        for (auto& d : t.textObj.drawables()) out.push_back(eng::TextRaster(d.id()).text());
        return out;
    }
    static double rightEdge() { return sys::screenWidth() / 2; }

    eng::GameObject bar;
};

TEST_F(TickerTest, BackgroundAndBlockerCoverTheSameBand) {
    auto t = make();
    EXPECT_EQ(t->gameobject.tag(), "Ticker");
    EXPECT_EQ(t->textObj.tag(), "TickerText");
    const double w = sys::screenHeight() + 30, h = 82;
    EXPECT_DOUBLE_EQ(t->background.width(), w);
    EXPECT_DOUBLE_EQ(t->background.height(), h);
    auto area = t->blocker->touch;
    EXPECT_DOUBLE_EQ(area.width(), w);
    EXPECT_DOUBLE_EQ(area.height(), h);
    // Both hang down from the ticker's top edge, centred on it.
    EXPECT_DOUBLE_EQ(area.centreX(), t->gameobject.wx());
    EXPECT_DOUBLE_EQ(area.centreY(), t->gameobject.wy() + h / 2);

    // A tap on the band reaches nothing behind it.
    eng::GameObject behind = world().createGameObject();
    behind.setPos(bar.wx(), 760);
    // Priority 100 puts this area behind the ticker, and its size covers the tapped point, so it
    // would be hit if the blocker let the touch through.
    behind.addTouch(2000, 200, 100).setLayer("HUD");
    EXPECT_EQ(engine().hitTest(bar.wx() + 200, 760), area.id());
}

TEST_F(TickerTest, RowScrollsAt80PxASecondAndRestartsOncePastTheLeftEdge) {
    auto t = make();
    t->addMessage("Hello");
    t->addMessage("World");
    EXPECT_EQ(row(*t), (std::vector<std::string>{"Hello", "World"}));
    // Each text starts 100 px after the end of the one before.
    auto texts = t->textObj.drawables();
    // The raster reports its unscaled width, while positions in the row are in scaled pixels.
    const double first = texts[0].width() * Ticker::kTextScale;
    EXPECT_DOUBLE_EQ(texts[1].x(), first + 100);
    EXPECT_DOUBLE_EQ(texts[0].y(), 2);
    EXPECT_DOUBLE_EQ(texts[0].priority(), 4);
    EXPECT_EQ(eng::TextRaster(texts[0].id()).font(), game::getWhiteTextFont());

    EXPECT_DOUBLE_EQ(t->textObj.x(), rightEdge());
    advance(1);
    EXPECT_NEAR(t->textObj.x(), rightEdge() - 80, 1e-6);

    // The whole row travels the screen and its own width, then starts over.
    const double travel = sys::screenWidth() + *t->rowWidth;
    // One second has already passed, so this stops 0.1 s, or 8 px, before the end of the travel:
    // the row has left the screen but has not restarted.
    advance(travel / 80 - 1 - 0.1);
    EXPECT_LT(t->textObj.x(), -rightEdge());
    advance(0.2);
    // 0.1 s into the new pass the row is about 8 px from the edge, within the 16 px allowed.
    EXPECT_GT(t->textObj.x(), rightEdge() - 80 * 0.2);
    EXPECT_EQ(row(*t), (std::vector<std::string>{"Hello", "World"}));
    // The list has not changed: the restart keeps the texts it had.
    auto again = t->textObj.drawables();
    ASSERT_EQ(again.size(), 2u);
    // The same ids show that the texts were kept and not built again.
    EXPECT_EQ(again[0].id(), texts[0].id());
    EXPECT_EQ(again[1].id(), texts[1].id());
}

TEST_F(TickerTest, AnEmptyRowDrawsNothingAndKeepsRestarting) {
    auto t = make();
    ASSERT_TRUE(t->rowWidth);
    // An empty row has a width of 0 rather than none, so its travel is still the screen's width
    // and the scroll keeps its rhythm.
    EXPECT_DOUBLE_EQ(*t->rowWidth, 0);
    advance(sys::screenWidth() / 80 + 0.5);
    EXPECT_TRUE(row(*t).empty());
    EXPECT_GT(t->textObj.x(), rightEdge() - 80);
}

TEST_F(TickerTest, AddMessageJumpsBackToTheRightEdgeWithTheNewTextLast) {
    auto t = make();
    t->addMessage("One");
    advance(2);
    t->addMessage("Two");
    // The row had moved 160 px in two seconds; adding a message rebuilds it and starts it from the
    // edge again.
    EXPECT_DOUBLE_EQ(t->textObj.x(), rightEdge());
    EXPECT_EQ(row(*t), (std::vector<std::string>{"One", "Two"}));
}

TEST_F(TickerTest, ClearThenLoadFadesTheOldRowOutAndStartsTheNewTexts) {
    state().tickerMessages["Armory"] = {"Forge open", "Sale"};
    auto t = make();
    t->addMessage("Old");
    advance(1);
    t->clearMessages("Menu");
    // Clearing and loading in the same frame must lead to one rebuild with the loaded list,
    // without an empty row in between.
    t->loadMessages("Armory");
    advance(0.25);
    EXPECT_EQ(row(*t), (std::vector<std::string>{"Old"}));
    EXPECT_LT(t->textObj.alpha(), 1);
    EXPECT_GT(t->textObj.alpha(), 0);
    advance(0.3);
    EXPECT_EQ(row(*t), (std::vector<std::string>{"Forge open", "Sale"}));
    EXPECT_DOUBLE_EQ(t->textObj.alpha(), 1);
    // The new row starts when the fade ends, so by now it may have moved a few pixels but less
    // than 8.
    EXPECT_GT(t->textObj.x(), rightEdge() - 80 * 0.1);
}

TEST_F(TickerTest, ResetsInQuickSuccessionRebuildOnceWithTheLatestList) {
    state().tickerMessages["A"] = {"a"};
    state().tickerMessages["B"] = {"b"};
    auto t = make();
    t->addMessage("Old");
    t->loadMessages("A");
    advance(0.3);
    t->loadMessages("B");
    advance(0.3);
    // 0.6 s after the first load the old row is still there, because the second load started the
    // wait afresh.
    EXPECT_EQ(row(*t), (std::vector<std::string>{"Old"}));
    advance(0.3);
    EXPECT_EQ(row(*t), (std::vector<std::string>{"b"}));
}

TEST_F(TickerTest, AMessageArrivingDuringAFadeShowsAtOnceAndStaysLit) {
    state().tickerMessages["Market"] = {"Sale"};
    auto t = make();
    t->addMessage("Old");
    t->loadMessages("Market");
    advance(0.2);
    t->addMessage("Hero found");
    // The loaded list was already in place when the message came, so the immediate rebuild shows
    // both texts without waiting for the fade.
    EXPECT_EQ(row(*t), (std::vector<std::string>{"Sale", "Hero found"}));
    advance(1);
    EXPECT_DOUBLE_EQ(t->textObj.alpha(), 1);
    EXPECT_NEAR(t->textObj.x(), rightEdge() - 80, 1e-6);  // not restarted by the old fade
    EXPECT_EQ(engine().taskCount(), 3u);                  // scroll, and the blocker's two
}

TEST_F(TickerTest, ClearAloneLetsTheRowRunOutThenShowsNothing) {
    auto t = make();
    t->addMessage("Leaving");
    t->clearMessages();
    advance(3);
    // Clearing without a load starts no fade. The row on screen finishes its pass, and the empty
    // list is picked up at the restart.
    EXPECT_EQ(row(*t), (std::vector<std::string>{"Leaving"}));
    advance((sys::screenWidth() + *t->rowWidth) / 80);
    EXPECT_TRUE(row(*t).empty());
}

TEST_F(TickerTest, DisableStopsWhereTheRowStandsAndEnableResumes) {
    auto t = make();
    t->addMessage("Text");
    advance(1);
    t->disable();
    // Disabling twice has to be harmless, just as enabling twice is below.
    t->disable();
    const double stood = t->textObj.x();
    advance(2);
    EXPECT_DOUBLE_EQ(t->textObj.x(), stood);
    t->enable();
    t->enable();  // one scroll task, not two
    advance(1);
    // A second scroll task would double the speed and move the row 160 px in this second.
    EXPECT_NEAR(t->textObj.x(), stood - 80, 1e-6);
}

TEST_F(TickerTest, ATickerDestroyedDuringAFadeIsNotRebuiltAndLeavesNoTask) {
    state().tickerMessages["Menu"] = {"x"};
    auto t = make();
    t->addMessage("Old");
    t->loadMessages("Menu");
    world().destroyGameObject(t->gameobject);
    advance(1);
    // Loading changed the list before the ticker was destroyed, and the record outlives its object
    // because the test still holds it.
    EXPECT_TRUE(t->messages == std::vector<std::string>{"x"});
    EXPECT_EQ(engine().taskCount(), 0u);
}

}  // namespace
