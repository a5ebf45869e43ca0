/*
 * Checks the full-screen item presentation in its two forms: a reveal (second argument true),
 * where one tap opens the panel and the next closes it, and a plain view (false), which closes on
 * one tap or on the back key. The current presentation, its onClose callback and the popup list
 * gPopups are static or global, so the tests close what they open. Several then check that the
 * music volume, the looping sound and the popup list are back as they were before.
 */
#include "TestSupport.h"
#include "armory/ItemDetails.h"
#include "native/standin/scene/Engine.h"
#include "ui/PopupHelper.h"

namespace {

class ItemDetailsTest : public StandinTest {
  protected:
    void SetUp() override {
        StandinTest::SetUp();
        // Item 1 leads to the caustic animation and the legendary banner, item 2 to the slashing
        // animation.
        ASSERT_TRUE(state().set("item", "1 slot=0 rarity=4 damage=3"));
        ASSERT_TRUE(state().set("item", "2 slot=6 rarity=1 damage=0"));
    }
    // Two frames are enough for the tap to be handled but not for a fade to finish, so a test can
    // look at the presentation while it is still closing.
    void tapScreen() {
        advance(0.2);
        tapAt(500, 400);
        frames(2);
    }
    bool backKey() {
        bool closed = false;
        // The answer is read as soon as RunIndyCoroutine returns, so the close has to give it
        // before its first wait.
        auto press = [&closed]() -> eng::Task<> { closed = co_await g_CloseTopmostPopup(); };
        eng::RunIndyCoroutine(press);
        return closed;
    }
    int count(const std::string& prefix) {
        int n = 0;
        // A prefix "playSfx" also matches "playSfxRef"; a caller that wants the plain sound adds
        // the space and the path.
        for (auto& c : state().calls) n += c.str().starts_with(prefix);
        return n;
    }
};

TEST_F(ItemDetailsTest, ARevealIgnoresEarlyTapsThenOpensThePanelThenCloses) {
    int closed = 0;
    auto r = ItemDetails::New(game::Item(1), true);
    ItemDetails::onClose = [&closed]() -> eng::Task<> {
        ++closed;
        co_return;
    };
    EXPECT_EQ(r->anim.file(), "xml_bin/anim_reveal_caustic.bin");
    EXPECT_EQ(r->anim.currentName(), "reveal");
    EXPECT_TRUE(called("playSfx audio/sfx/item_reveal_04.wav"));
    EXPECT_FALSE(backKey()) << "the back key does nothing over a reveal";
    tapScreen();
    EXPECT_FALSE(r->hasBeenOpened) << "taps before the banner do nothing";
    advance(0.6);
    EXPECT_TRUE(r->finishedLoading);
    EXPECT_EQ(r->textAnim.currentName(), "legendary");
    // Taken before the opening tap, so that the smaller y afterwards shows the panel has moved up.
    const double below = r->detailsObj.wy();
    tapScreen();
    settle();
    EXPECT_TRUE(r->hasBeenOpened);
    EXPECT_LT(r->detailsObj.wy(), below);
    tapScreen();
    EXPECT_EQ(closed, 0) << "runs at the black point";
    settle();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(world().getObjectByTag("ItemDetails").alive());
    EXPECT_DOUBLE_EQ(state().musicVolume, 1);
    // One looping sound started and one stopped: the close has to end what the reveal began.
    EXPECT_EQ(count("playSfxRef audio/sfx/chest_new_reveal.wav"), 1);
    EXPECT_EQ(count("stopSfxRef"), 1);
    EXPECT_TRUE(gPopups.empty());
}

TEST_F(ItemDetailsTest, ACloseCallbackChainsTheNextReveal) {
    std::vector<int> log;
    ItemDetails::New(game::Item(1), true);
    // This callback sets onClose again while it is itself running. A close that cleared onClose
    // after the callback returned would lose the second one, and the log would stay at {1}.
    ItemDetails::onClose = [&log]() -> eng::Task<> {
        log.push_back(1);
        ItemDetails::New(game::Item(2), true);
        ItemDetails::onClose = [&log]() -> eng::Task<> {
            log.push_back(2);
            co_return;
        };
        co_return;
    };
    ItemDetails::hide();
    settle();
    EXPECT_EQ(log, std::vector<int>{1});
    ASSERT_TRUE(ItemDetails::current());
    EXPECT_EQ(ItemDetails::current()->anim.file(), "xml_bin/anim_reveal_slashing.bin");
    ItemDetails::hide();
    settle();
    EXPECT_EQ(log, (std::vector<int>{1, 2}));

    // A caller that sets none gets none: nothing of the last one is left.
    ItemDetails::New(game::Item(2), true);
    ItemDetails::hide();
    settle();
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
}

TEST_F(ItemDetailsTest, AViewClosesOnTheBackKeyEvenDuringItsOpeningFade) {
    ItemDetails::New(game::Item(1), false);
    frames(2);
    EXPECT_TRUE(backKey()) << "the view is above its fade";
    settle();
    EXPECT_FALSE(ItemDetails::current());
    EXPECT_FALSE(world().getObjectByTag("ItemDetails").alive());
    EXPECT_EQ(count("playSfxRef"), count("stopSfxRef")) << "no looping sound left playing";
    EXPECT_DOUBLE_EQ(state().musicVolume, 1);
    EXPECT_TRUE(gPopups.empty());
}

TEST_F(ItemDetailsTest, ATakeDownGoesAtOnceAndLeavesTheNextPresentationAlone) {
    // One pass takes down a fully open view, the other a view already fading out. The test
    // framework calls SetUp() once per test, not per pass, so the loop calls it by hand.
    for (bool closing : {false, true}) {
        SCOPED_TRACE(closing);
        SetUp();
        auto view = ItemDetails::New(game::Item(1), false);
        settle();
        int closes = 0;
        ItemDetails::onClose = [&closes]() -> eng::Task<> {
            ++closes;
            co_return;
        };
        if (closing) tapScreen();  // its closing fade under way

        ItemDetails::takeDown();
        EXPECT_FALSE(ItemDetails::current());
        EXPECT_FALSE(view->gameobject.alive());
        // An entry left in the list would make the back key act on an object that is gone.
        for (const auto& e : gPopups)
            EXPECT_FALSE(eng::swig_equals(e.gameobject, view->gameobject));
        EXPECT_DOUBLE_EQ(state().musicVolume, 1);
        EXPECT_EQ(count("playSfxRef"), count("stopSfxRef")) << "no looping sound left playing";
        // A repeated take-down with nothing open has to do nothing.
        ItemDetails::takeDown();

        // Shown in the same step: a closing fade that was under way leaves it be.
        auto next = ItemDetails::New(game::Item(2), true);
        // Gives a leftover fade of the first view time to reach its end, where it could hide the
        // new presentation.
        settle();
        EXPECT_EQ(ItemDetails::current(), next);
        EXPECT_TRUE(next->gameobject.alive());
        ItemDetails::hide();
        settle();
        EXPECT_FALSE(ItemDetails::current());
        EXPECT_EQ(closes, 0) << "the close callback went with the presentation taken down";
        EXPECT_TRUE(gPopups.empty());
    }
}

TEST_F(ItemDetailsTest, AViewShowsTheInfoFormWithoutBannerAndClosesOnATap) {
    auto r = ItemDetails::New(game::Item(1), false);
    settle();
    EXPECT_EQ(r->anim.currentName(), "info");
    EXPECT_FALSE(r->textAnim.alive());
    EXPECT_EQ(count("playSfx audio/sfx/item_reveal_"), 0);
    EXPECT_DOUBLE_EQ(state().musicVolume, 0.2);
    // A view has its information on show from the start, so it skips the opening step and the
    // first tap closes it.
    EXPECT_FALSE(r->hasBeenOpened);
    tapScreen();
    settle();
    EXPECT_FALSE(ItemDetails::current());
    EXPECT_DOUBLE_EQ(state().musicVolume, 1);
}

TEST_F(ItemDetailsTest, TheRampTintsOnlyTheBackgroundAndThePictureTakesBothItemLayers) {
    for (bool reveal : {true, false}) {
        SCOPED_TRACE(reveal);
        auto r = ItemDetails::New(game::Item(1), reveal);
        settle();
        const auto* d = engine().drawable(r->anim.id());
        ASSERT_TRUE(d);
        // Shader 0 on the drawable means none for the whole animation; the tint sits in the
        // per-layer table, under "background" alone.
        EXPECT_EQ(d->shader, 0u) << "not on the whole animation, the picture with it";
        ASSERT_EQ(d->layerShaders.count("background"), 1u);
        EXPECT_EQ(eng::ShaderProgram(d->layerShaders.at("background")).name(),
                  "gradient_caustic_sky");
        EXPECT_EQ(d->layerShaders.size(), 1u);
        // Both layers are mapped to the same picture; what differs is the flag, off for "item" and
        // on for "item_2".
        EXPECT_EQ(d->remaps.at("item"), d->remaps.at("item_2"));
        EXPECT_FALSE(d->remapFlags.at("item"));
        EXPECT_TRUE(d->remapFlags.at("item_2"));
        ItemDetails::hide();
        settle();
    }
}

TEST_F(ItemDetailsTest, PreloadedPartsWaitInvisiblyUntilTheClose) {
    ItemDetails::preload(game::Item(1));
    // The handle is kept from before the close, so the last check asks about this very object and
    // not about a new one with the same tag.
    eng::GameObject hold = world().getObjectByTag("ItemDetailsPreload");
    ASSERT_TRUE(hold.alive());
    EXPECT_FALSE(hold.worldVisible());
    ItemDetails::New(game::Item(1), true);
    ItemDetails::hide();
    settle();
    EXPECT_FALSE(hold.alive());
}

}  // namespace
