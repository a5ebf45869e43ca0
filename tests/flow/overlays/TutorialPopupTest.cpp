/*
 * Drives the TutorialPopup::run coroutine with lists of string arguments, then checks the world,
 * the recorded calls and the moment the coroutine ends. The arguments carry a text key, an offset
 * from the screen centre, a mode number, an arrow direction, an arrow parent, an arrow offset and
 * a layer. A popup reports TUTORIAL_POPUP_OPEN once it is in place and TUTORIAL_POPUP_CLOSE when
 * it goes. It ends on a tap of its button, if it has one, or on a TutorialHidePopup message. Time
 * moves only when a test calls advance or frames.
 */
#include "TestSupport.h"
#include "flow/overlays/TutorialPopup.h"
#include "native/GameBoot.h"

namespace {

class TutorialPopupTest : public StandinTest {
  protected:
    /// Runs the module as the tutorial engine does, recording when it ends.
    void start(std::vector<std::string> args) {
        // The coroutine runs at once up to its first wait, so a test can look at the popup
        // straight after start without advancing time.
        eng::RunIndyCoroutine(runAndMark(std::move(args)));
    }
    // Takes the arguments by value so that they live in the coroutine's frame. A reference would
    // dangle once start has returned and the popup is still waiting.
    eng::Task<> runAndMark(std::vector<std::string> args) {
        co_await TutorialPopup::run(std::move(args));
        // Reached only when run has finished, so the flag covers the closing slide as well as the
        // order to close.
        ended = true;
    }
    void hideOrder() { game::receiver().Send(eng::Message(eng::MsgType::TutorialHidePopup)); }
    // Picks the tutorial signals out of the recorded calls in the order they were sent, so a test
    // can check order and duplicates with one comparison.
    std::vector<std::string> signals() {
        std::vector<std::string> out;
        for (auto& c : state().calls) {
            if (c.name == "tutorialSignal") out.push_back(c.args.at(0));
        }
        return out;
    }
    eng::Drawable arrowSprite() {
        // Without an arrow the list is empty and an empty Drawable comes back. Callers that need a
        // real sprite check alive() first.
        auto d = world().getObjectByTag("arrow").drawables();
        return d.empty() ? eng::Drawable() : d.front();
    }
    // The dimming is a nine-slice on the popup's root object. The panel's own pictures sit on
    // popupObj and are not looked at here.
    bool hasBackdrop() {
        for (auto d : world().getObjectByTag("TutorialPopup").drawables()) {
            if (d.kind() == eng::DrawableKind::NineSlice) return true;
        }
        return false;
    }
    bool ended = false;
};

TEST_F(TutorialPopupTest, ATapClosesTheFramedPanelWithBothSignals) {
    state().texts["TUT_HELLO"] = "Welcome, hero";
    start({"TUT_HELLO", "0", "-100", "1", "0", "", "0", "0", "Tutorial"});
    ASSERT_TRUE(world().getObjectByTag("TutorialPopup"));
    EXPECT_TRUE(showsText("Welcome, hero"));
    EXPECT_TRUE(hasBackdrop()) << "no arrow: the screen is dimmed";
    EXPECT_TRUE(signals().empty()) << "open only once slid in";
    tap("TUTORIAL_POPUP_CONFIRM");  // during the slide-in: swallowed
    // The slide-in takes 0.4 * 0.7 = 0.28 s, so 0.33 s is just past its end. The tap before this
    // line must leave no trace, or a close signal would show up too.
    advance(0.4 * 0.7 + 0.05);
    EXPECT_EQ(signals(), std::vector<std::string>{"TUTORIAL_POPUP_OPEN"});
    eng::GameObject panel = world().getObjectByTag("popupObj");
    // The third argument, -100, is added to the screen centre. As y grows downwards, the panel
    // rests 100 above the middle.
    EXPECT_DOUBLE_EQ(panel.wy(), sys::screenHeight() / 2 - 100);
    EXPECT_DOUBLE_EQ(panel.wx(), sys::screenWidth() / 2);

    tap("TUTORIAL_POPUP_CONFIRM");
    EXPECT_TRUE(called("tutorialButtonExceptionClicked TUTORIAL_POPUP_CONFIRM"));
    frames(2);
    tap("TUTORIAL_POPUP_CONFIRM");  // a second tap after the close started does nothing
    // The slide-out takes 0.3 * 0.7 = 0.21 s, and the 0.05 s on top carries the clock past it.
    advance(0.3 * 0.7 + 0.05);
    EXPECT_FALSE(world().getObjectByTag("TutorialPopup"));
    EXPECT_EQ(signals(), (std::vector<std::string>{"TUTORIAL_POPUP_OPEN", "TUTORIAL_POPUP_CLOSE"}));
    EXPECT_TRUE(ended);
    // No task may outlive the popup, whether it waits for the button or for the hide message.
    EXPECT_EQ(engine().taskCount(), 0u);
}

TEST_F(TutorialPopupTest, AHideOrderDuringTheSlideInIsNotLost) {
    start({"TUT_HELLO", "0", "0", "1", "0", "", "0", "0", "Tutorial"});
    // 0.1 s falls inside the 0.28 s slide-in, so the message arrives before the popup has reported
    // itself open. It has to be remembered, and both signals still go out in order.
    advance(0.1);
    hideOrder();
    advance(1);
    EXPECT_FALSE(world().getObjectByTag("TutorialPopup"));
    EXPECT_EQ(signals(), (std::vector<std::string>{"TUTORIAL_POPUP_OPEN", "TUTORIAL_POPUP_CLOSE"}));
    EXPECT_TRUE(ended);
}

TEST_F(TutorialPopupTest, NothingToShowStillSignalsAndWaitsForTheEngine) {
    // No text and no arrow direction: the root object exists but draws nothing. With nothing to
    // slide in, the open signal is already there when start returns.
    start({"", "0", "0", "0", "0", "", "0", "0", "Tutorial"});
    EXPECT_EQ(signals(), std::vector<std::string>{"TUTORIAL_POPUP_OPEN"});
    EXPECT_TRUE(world().getObjectByTag("TutorialPopup").drawables().empty());
    EXPECT_FALSE(world().getObjectByTag("arrow"));
    tapAt(sys::screenWidth() / 2, sys::screenHeight() / 2);
    // Neither the tap nor five seconds end the popup, because without a button only the hide
    // message does.
    advance(5);
    EXPECT_FALSE(ended);
    hideOrder();
    advance(0.5);
    EXPECT_TRUE(ended);
    EXPECT_EQ(signals().back(), "TUTORIAL_POPUP_CLOSE");
}

TEST_F(TutorialPopupTest, ABareTextOnItsOwnLayerOnlyTheEngineCloses) {
    state().texts["TUT_LOOK"] = "Look there";
    // The part after the bar names the text's layer, here Popups instead of the last argument,
    // Tutorial. Mode 2 shows the text alone, without backdrop or button.
    start({"TUT_LOOK|Popups", "0", "0", "2", "0", "", "0", "0", "Tutorial"});
    advance(1);
    eng::GameObject textObj = world().getObjectByTag("textObj");
    // Stops the test when there is no drawable, since front() on an empty list is undefined.
    ASSERT_EQ(textObj.drawables().size(), 1u);
    eng::TextRaster text(textObj.drawables().front().id());
    EXPECT_EQ(text.text(), "Look there");
    EXPECT_EQ(text.font(), game::getDialogFont());
    EXPECT_EQ(text.layer(), "Popups");
    EXPECT_FALSE(hasBackdrop());
    EXPECT_FALSE(world().getObjectByTag("TUTORIAL_POPUP_CONFIRM"));
    tapAt(sys::screenWidth() / 2, sys::screenHeight() / 2);
    advance(1);
    EXPECT_FALSE(ended);
    hideOrder();
    advance(1);
    EXPECT_TRUE(ended);
}

TEST_F(TutorialPopupTest, ABarWithNoLayerAfterItKeepsThePopupsLayer) {
    state().texts["TUT_LOOK"] = "Look there";
    // The bar is cut off the key, but the empty name after it is ignored, so the text falls back
    // to the layer in the last argument.
    start({"TUT_LOOK|", "0", "0", "2", "0", "", "0", "0", "Tutorial"});
    advance(1);
    eng::GameObject textObj = world().getObjectByTag("textObj");
    ASSERT_EQ(textObj.drawables().size(), 1u);
    eng::TextRaster text(textObj.drawables().front().id());
    EXPECT_EQ(text.text(), "Look there");
    EXPECT_EQ(text.layer(), "Tutorial");
    hideOrder();
    advance(1);
    EXPECT_TRUE(ended);
}

// The anchor follows the flips: ax is 0 when flipped in x and 1 otherwise, ay is 1 when flipped in
// y and 0 otherwise. SOUTH_WEST flips both and gets (0, 1). Directions may be names or numbers,
// and the unknown 77 looks the same as NORTH_EAST.
TEST_F(TutorialPopupTest, ArrowPlacementByDirection) {
    struct Case {
        std::string direction;
        bool flipX, flipY;
        double ax, ay;
    };
    for (const Case& c : {Case{"NORTH_WEST", true, false, 0, 0}, Case{"3", false, true, 1, 1},
                          Case{"SOUTH_WEST", true, true, 0, 1},
                          Case{"NORTH_EAST", false, false, 1, 0}, Case{"77", false, false, 1, 0}}) {
        // The popup of the previous round is still open, so the world is emptied first. Otherwise
        // the lookup by tag could find the old arrow.
        standin::Engine::reset();
        ended = false;
        start({"TUT_X", "0", "0", "1", c.direction, "", "40", "-30", "Tutorial"});
        eng::Sprite arrow(arrowSprite().id());
        ASSERT_TRUE(arrow.alive()) << c.direction;
        EXPECT_EQ(arrow.flippedX(), c.flipX) << c.direction;
        EXPECT_EQ(arrow.flippedY(), c.flipY) << c.direction;
        const auto* rec = engine().drawable(arrow.id());
        EXPECT_EQ(rec->ax, c.ax) << c.direction;
        EXPECT_EQ(rec->ay, c.ay) << c.direction;
        eng::GameObject holder = world().getObjectByTag("arrow");
        // The offset (40, -30) sits on the holder object, while flips and anchor sit on the sprite
        // inside it.
        EXPECT_EQ(holder.x(), 40);
        EXPECT_EQ(holder.y(), -30);
        EXPECT_EQ(arrow.layer(), "Tutorial");
        EXPECT_EQ(arrow.priority(), 1);
        EXPECT_FALSE(hasBackdrop()) << "the target the arrow points at stays visible";
    }
}

TEST_F(TutorialPopupTest, TheArrowPulsesAndKeepsItsColourOnAGreyedParent) {
    eng::GameObject button = world().createGameObject();
    button.setTag("ARMORY_BUTTON");
    // The parent is grey before the arrow is attached. The arrow must opt out of inherited colour
    // or it would be greyed with the button.
    button.setColour(game::GetColour(game::COLOUR_GREY));
    start({"", "0", "0", "0", "1", "ARMORY_BUTTON", "0", "0", "Tutorial"});
    eng::GameObject arrow = world().getObjectByTag("arrow");
    ASSERT_EQ(arrow.parent(), button);
    EXPECT_FALSE(engine().node(arrow.id())->inheritColour);
    // Both start outside the expected range of 0.85 to 1.15, so the first sample replaces them.
    // The 70 frames have to cover both ends of the pulse.
    double low = 2, high = 0;
    for (int i = 0; i < 70; ++i) {
        frames();
        low = std::min(low, arrow.scaleX());
        high = std::max(high, arrow.scaleX());
    }
    EXPECT_NEAR(low, 0.85, 0.01);
    EXPECT_NEAR(high, 1.15, 0.01);
}

TEST_F(TutorialPopupTest, AnArrowOnItsParentsOwnLayer) {
    eng::GameObject drawn = world().createGameObject();
    drawn.setTag("HUD_Armory");
    drawn.addSprite("gfx/icon").SetLayerByName("HUD");
    eng::GameObject bare = world().createGameObject();
    bare.setTag("HUD_Empty");

    // After the bar, the word Layer asks for the layer of the parent's own drawable. The arrow
    // then lands on HUD with priority 0 instead of the usual Tutorial and 1.
    start({"", "0", "0", "0", "1", "HUD_Armory|Layer", "0", "0", "Tutorial"});
    EXPECT_EQ(arrowSprite().layer(), "HUD");
    EXPECT_EQ(arrowSprite().priority(), 0);
    EXPECT_EQ(world().getObjectByTag("arrow").parent(), drawn);
    // Closes the first popup so that the tag "arrow" leads to the second one's arrow below.
    hideOrder();
    advance(0.5);

    start({"", "0", "0", "0", "1", "HUD_Empty|Layer", "0", "0", "Tutorial"});
    // This parent draws nothing and so has no layer to copy. The arrow keeps the popup's layer and
    // priority, and no assert is reported for it.
    EXPECT_EQ(arrowSprite().layer(), "Tutorial");
    EXPECT_EQ(arrowSprite().priority(), 1);
    for (const std::string& c : takeCalls()) EXPECT_FALSE(c.starts_with("Assert")) << c;
}

TEST_F(TutorialPopupTest, AMissingOrVanishedArrowParentIsReportedNotFatal) {
    start({"TUT_X", "0", "0", "1", "1", "NO_SUCH_BUTTON|Layer", "0", "0", "Tutorial"});
    // The report names the tag without its "|Layer" part. Only the arrow is dropped, and the panel
    // still opens and closes as usual.
    EXPECT_TRUE(called("Assert \"Tutorial arrow parent object does not exist: NO_SUCH_BUTTON\""));
    EXPECT_FALSE(world().getObjectByTag("arrow"));
    advance(1);
    hideOrder();
    advance(1);
    EXPECT_TRUE(ended);

    ended = false;
    eng::GameObject button = world().createGameObject();
    button.setTag("SHORT_LIVED");
    start({"TUT_X", "0", "0", "1", "1", "SHORT_LIVED", "0", "0", "Tutorial"});
    advance(0.1);
    // Destroyed 0.1 s in, while the panel still slides. The popup must cope with its arrow being
    // gone both then and when it closes.
    world().destroyGameObject(button);  // the arrow goes with it
    advance(1);
    tap("TUTORIAL_POPUP_CONFIRM");
    advance(1);
    EXPECT_TRUE(ended);
    EXPECT_EQ(engine().taskCount(), 0u);
}

TEST_F(TutorialPopupTest, MalformedArgumentsReadAsNothing) {
    // The ninth argument is absent and the others are unreadable in different ways: words, an
    // overflowing number and NaN. Each counts as zero or none, so the panel is centred without
    // arrow or button.
    start({"TUT_X", "left", "1e999", "yes", "NaN", "nil", "", "x"});
    advance(1);
    eng::GameObject panel = world().getObjectByTag("popupObj");
    EXPECT_DOUBLE_EQ(panel.wx(), sys::screenWidth() / 2);
    EXPECT_DOUBLE_EQ(panel.wy(), sys::screenHeight() / 2);
    EXPECT_FALSE(world().getObjectByTag("arrow"));
    EXPECT_FALSE(world().getObjectByTag("TUTORIAL_POPUP_CONFIRM"))
        << "only the number 1 asks for a button";
    hideOrder();
    advance(1);
    EXPECT_TRUE(ended);
}

TEST_F(TutorialPopupTest, TheButtonFlagIsTheNumberOne) {
    // The mode is compared as a number, so "1.0" gives a button just as "1" does.
    start({"TUT_X", "0", "0", "1.0", "0", "", "0", "0", "Tutorial"});
    advance(1);
    ASSERT_TRUE(world().getObjectByTag("TUTORIAL_POPUP_CONFIRM"));
    tap("TUTORIAL_POPUP_CONFIRM");
    advance(1);
    EXPECT_TRUE(ended);
}

}  // namespace
