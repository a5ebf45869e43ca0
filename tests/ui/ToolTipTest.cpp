// ToolTip and ToolTipPopup: bubbles on hold, their timing, placement, rows,
// and closing from every side.

#include "TestSupport.h"
#include "ui/Button.h"
#include "ui/ToolTip.h"

using eng::TouchEvent;

namespace {

// Presses, lifts and cancels fingers on a tooltip, moves the clock by hand and checks the bubble
// after each step. Most tests go through touch(), then look at tip->bubble() for the open bubble
// and at log for the callbacks that ran. The others build a ToolTipPopup directly, to check its
// closing, placement and rows without a zone. A test that keeps its own pointer to a bubble can
// still ask about its game object after the tooltip has let go of it.
class ToolTipTest : public StandinTest {
  protected:
    // The tag shows up again in the zone's tag: "Tile" gives "buttonZone_Tile".
    eng::GameObject parentAt(double x, double y) {
        eng::GameObject p = world().createGameObject();
        p.setTag("Tile");
        p.setPos(x, y);
        return p;
    }
    // Drains the engine after the touch, so a test can check the log and the bubble on its next
    // line without advancing the clock.
    void touch(TouchEvent e, double x, double y) {
        engine().applyTouch(e, x, y);
        engine().drain();
    }
    // The shared pointer outlives the game object, so a bubble that is not null may still be
    // closed. Null counts as not alive.
    static bool alive(const std::shared_ptr<ToolTipPopup>& b) { return b && b->gameobject.alive(); }
    std::vector<std::string> log;
    // The callbacks finish without waiting, so the log is complete once touch() returns. They
    // write through the fixture, in the order they run.
    void logCallbacks(ToolTip& t) {
        t.onDown = [this]() -> eng::Task<> {
            log.push_back("down");
            co_return;
        };
        t.onClick = [this]() -> eng::Task<> {
            log.push_back("click");
            co_return;
        };
        t.onCancel = [this]() -> eng::Task<> {
            log.push_back("cancel");
            co_return;
        };
    }
};

TEST_F(ToolTipTest, AHeldFingerShowsTheBubbleAtOnceAndItsTimerClosesIt) {
    auto tip = ToolTip::New("Strength", 20, parentAt(200, 200), 0, 0, 100, 100);
    logCallbacks(*tip);
    EXPECT_EQ(tip->zone->gameobject.tag(), "buttonZone_Tile");
    EXPECT_EQ(tip->zone->touch.layer(), "Popups");

    touch(TouchEvent::Down, 200, 200);
    auto bubble = tip->bubble();
    ASSERT_TRUE(alive(bubble));
    EXPECT_EQ(log, (std::vector<std::string>{"down"}));
    EXPECT_TRUE(called("playSfx audio/sfx/menu_click_01.wav"));
    EXPECT_EQ(bubble->gameobject.tag(), "ToolTipPopup1");
    EXPECT_EQ(bubble->layer, "Popups");
    // Priorities step down by one from the 20 given to the tooltip: bubble 19, background 18, text
    // 17.
    EXPECT_EQ(bubble->priority, 19);
    EXPECT_EQ(bubble->bgSprite.priority(), 18);
    EXPECT_EQ(bubble->textObjs.at(0).priority(), 17);
    EXPECT_EQ(bubble->textObjs.at(0).text(), "Strength");
    advance(0.5);
    EXPECT_DOUBLE_EQ(bubble->gameobject.alpha(), 1) << "faded in over 0.4 s";

    // With the 0.5 s before it, 3.5 s pass since the press and no Up is sent, so the finger cannot
    // be what closes the bubble.
    advance(3);  // the finger stays down
    EXPECT_FALSE(alive(bubble)) << "closed by its timer";
    EXPECT_EQ(tip->bubble(), nullptr) << "the tooltip lets go of a bubble its timer closed";

    // Lifting the finger after the timer closed the bubble still counts as a click.
    touch(TouchEvent::Up, 200, 200);
    EXPECT_EQ(log, (std::vector<std::string>{"down", "click"}));

    touch(TouchEvent::Down, 200, 200);
    EXPECT_TRUE(alive(tip->bubble())) << "the next press opens a new bubble";
    // A cancel runs onCancel, not onClick, and closes the bubble too. The 0.5 s that follow leave
    // time for its fade.
    touch(TouchEvent::Cancel, 200, 200);
    EXPECT_EQ(log.back(), "cancel");
    advance(0.5);
    EXPECT_EQ(tip->bubble(), nullptr);
    // A lookup by tag that finds nothing gives an empty GameObject, so this shows that no bubble
    // is left in the world.
    EXPECT_EQ(world().getObjectByTag("ToolTipPopup1"), eng::GameObject());
}

TEST_F(ToolTipTest, ATapShorterThanTheDelayNeverShowsTheBubble) {
    ToolTip::Options o;
    o.delay = 0.2;
    auto tip = ToolTip::New("Pass", 20, parentAt(200, 200), 0, 0, 100, 100, "TopHud", "Popups", o);
    logCallbacks(*tip);
    touch(TouchEvent::Down, 200, 200);
    // The bubble exists from the press on; the delay holds back only its showing.
    auto bubble = tip->bubble();
    ASSERT_TRUE(alive(bubble));
    advance(0.1);
    touch(TouchEvent::Up, 200, 200);
    EXPECT_EQ(log, (std::vector<std::string>{"down", "click"}));
    EXPECT_TRUE(called("playSfx audio/sfx/menu_click_01.wav"));
    EXPECT_FALSE(alive(bubble)) << "closed at once: it never showed, so no fade";
    // Runs well past the 0.2 s delay that was pending at the Up, so a show still waiting would
    // have had its chance to raise the alpha.
    advance(1);
    EXPECT_EQ(bubble->gameobject.alpha(), 0);
    EXPECT_EQ(tip->bubble(), nullptr);

    // Held past the delay, it shows.
    touch(TouchEvent::Down, 200, 200);
    // At 0.1 s the 0.2 s delay is not over and alpha is 0. At 0.7 s both the delay and the 0.4 s
    // fade are, since 0.2 + 0.4 = 0.6.
    advance(0.1);
    EXPECT_EQ(tip->bubble()->gameobject.alpha(), 0);
    advance(0.6);
    EXPECT_GT(tip->bubble()->gameobject.alpha(), 0.9);
}

TEST_F(ToolTipTest, APressWhileABubbleIsOpenOnlyClosesIt) {
    auto tip = ToolTip::New("Gold", 20, parentAt(200, 200), 0, 0, 100, 100);
    logCallbacks(*tip);
    // The finger left without an up reaching the zone: the bubble stays.
    touch(TouchEvent::Down, 200, 200);
    advance(0.5);
    auto first = tip->bubble();
    // Stands for the lost Up: the zone can take a new press while the bubble is still open.
    tip->zone->isDown = false;
    log.clear();
    // The first press played the sound too, so its record must go before the check that the second
    // press plays none.
    state().calls.clear();
    touch(TouchEvent::Down, 200, 200);
    EXPECT_TRUE(log.empty()) << "no onDown for a press that closes";
    EXPECT_FALSE(called("playSfx audio/sfx/menu_click_01.wav"));
    advance(0.5);
    EXPECT_FALSE(alive(first));
    EXPECT_EQ(tip->bubble(), nullptr);
}

TEST_F(ToolTipTest, WhileDisabledATouchDoesNothing) {
    auto tip = ToolTip::New("Gold", 20, parentAt(200, 200), 0, 0, 100, 100);
    logCallbacks(*tip);
    // Set after New, so the flag has to be looked at when the touch comes, not when the tooltip is
    // built.
    tip->disable = true;
    touch(TouchEvent::Down, 200, 200);
    touch(TouchEvent::Up, 200, 200);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(tip->bubble(), nullptr);
    EXPECT_FALSE(called("playSfx audio/sfx/menu_click_01.wav"));
}

TEST_F(ToolTipTest, CloseTwiceOrAfterTheTimerIsSafe) {
    eng::GameObject parent = parentAt(0, 0);
    auto b = ToolTipPopup::New("Hi", "Popups", 10, parent, {});
    int closed = 0;
    b->onClose = [&closed]() -> eng::Task<> {
        ++closed;
        co_return;
    };
    eng::RunIndyCoroutine(b->setVisible(true));
    advance(0.5);
    bool firstDone = false, secondDone = false;
    // The flag is a parameter, which the coroutine keeps in its own frame, so one lambda serves
    // three closes that each report to a different flag.
    auto closeInto = [b](bool* done) -> eng::Task<> {
        co_await b->close();
        *done = true;
    };
    eng::RunIndyCoroutine(closeInto, &firstDone);
    // hidden turns true as soon as the close starts, while the object lives on until its fade
    // ends.
    EXPECT_TRUE(b->hidden);
    EXPECT_TRUE(b->gameobject.alive()) << "fading out";
    eng::RunIndyCoroutine(closeInto, &secondDone);
    EXPECT_TRUE(secondDone) << "a second close returns at once";
    EXPECT_TRUE(b->gameobject.alive()) << "and leaves the fade to the first";
    advance(0.5);
    EXPECT_TRUE(firstDone);
    EXPECT_FALSE(b->gameobject.alive());
    EXPECT_EQ(closed, 1);
    // The game object is gone by now, but b still holds the popup, so a late close must return at
    // once and not run onClose again.
    bool thirdDone = false;
    eng::RunIndyCoroutine(closeInto, &thirdDone);
    EXPECT_TRUE(thirdDone);
    EXPECT_EQ(closed, 1);
    frames(2);
    EXPECT_EQ(engine().taskCount(), 0u);
}

TEST_F(ToolTipTest, CloseDuringAHideLetsItsFadeEndFirst) {
    auto b = ToolTipPopup::New("Hi", "Popups", 10, parentAt(0, 0), {});
    eng::RunIndyCoroutine(b->setVisible(true));
    advance(0.5);
    bool hideDone = false, closeDone = false;
    auto hideInto = [b](bool* done) -> eng::Task<> {
        co_await b->hide();
        *done = true;
    };
    auto closeInto = [b](bool* done) -> eng::Task<> {
        co_await b->close();
        *done = true;
    };
    eng::RunIndyCoroutine(hideInto, &hideDone);
    // The close finds a fade already running. It must wait for that fade, not cut it short, and
    // both coroutines must still reach their end.
    eng::RunIndyCoroutine(closeInto, &closeDone);
    EXPECT_TRUE(b->gameobject.alive()) << "still fading out";
    advance(0.5);
    EXPECT_TRUE(hideDone);
    EXPECT_TRUE(closeDone);
    EXPECT_FALSE(b->gameobject.alive());
    EXPECT_EQ(engine().taskCount(), 0u);
}

TEST_F(ToolTipTest, BubblesSitBesideThePointOrInsideTheBand) {
    // 640 x 1136 screen; the bubble's size from its rows.
    struct Case {
        // 1 puts the bubble beside the point, on the side with more room. 0 keeps it around the
        // point but inside a band maxWidth wide in the middle of the screen.
        int centered;
        std::optional<double> maxWidth;
        double x, y;
        double minX, maxX;
        bool below;
    };
    // Half the bubble is 160 and the gap is 15. A band of 448 around the middle, 320, runs from 96
    // to 544, so the centre stays between 96 + 175 = 271 and 544 - 175 = 369; 300 lies between
    // them and is kept.
    const std::vector<Case> cases = {
        {1, {}, 100, 100, 100 + 160 + 15, 100 + 160 + 15, true},  // left, upper
        {1, {}, 600, 100, 600 - 160 - 15, 600 - 160 - 15, true},  // right, upper
        {1, {}, 100, 1000, 275, 275, false},                      // left, lower
        {1, {}, 600, 1000, 425, 425, false},                      // right, lower
        {0, 448, 0, 100, 271, 271, true},                         // band: 96..544
        {0, 448, 640, 100, 369, 369, true},
        {0, 448, 300, 100, 300, 300, true},
    };
    // Away from the origin on purpose: offsets are screen positions, so adding the parent's 40 and
    // 30 would fail the checks.
    eng::GameObject parent = parentAt(40, 30);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.centered << " at " << c.x << "," << c.y);
        ToolTipPopup::Options o;
        o.centered = c.centered;
        o.maxWidth = c.maxWidth;
        o.xOffset = c.x;
        o.yOffset = c.y;
        auto b = ToolTipPopup::New("Some text", "Popups", 10, parent, o);
        EXPECT_EQ(b->width, 320);
        const double cx = b->gameobject.wx(), cy = b->gameobject.wy();
        EXPECT_GE(cx, c.minX);
        EXPECT_LE(cx, c.maxX);
        EXPECT_DOUBLE_EQ(cy, c.below ? c.y + b->height / 2 + 15 : c.y - b->height / 2 - 15);
        EXPECT_EQ(b->gameobject.alpha(), 0);
        world().destroyGameObject(b->gameobject);
    }
}

TEST_F(ToolTipTest, RowsForTitleStarsAndKeys) {
    eng::GameObject parent = parentAt(0, 0);
    parent.setColour({0.5, 0.5, 0.5, 1});
    ToolTipPopup::Options o;
    o.title = "Helm";
    o.stars = 3;
    o.id = "Item";
    auto b = ToolTipPopup::New("A sturdy helm", "Popups", 10, parent, o);
    EXPECT_EQ(b->gameobject.tag(), "ToolTipPopupItem");
    EXPECT_EQ(b->popupObj.tag(), "popupObjItem");
    ASSERT_EQ(b->textObjs.size(), 2u);
    EXPECT_EQ(b->textObjs[0].font(), game::getTextFont());
    EXPECT_EQ(b->textObjs[1].font(), game::getWhiteTextFont());
    ASSERT_EQ(b->starSprites.size(), 3u);
    // Three stars 21 apart, centred on the bubble: -21, 0 and 21.
    EXPECT_EQ(b->starSprites[0].x(), -21);
    EXPECT_EQ(b->starSprites[2].x(), 21);
    EXPECT_EQ(b->starSprites[0].priority(), 8);
    EXPECT_EQ(b->gameobject.colour(), eng::Colour{}) << "a tinted parent does not tint it";
    // Title 30 - 10, text 30, stars 12 + 21: frame height 10 + 83 + 10.
    EXPECT_EQ(b->height, 103);
    EXPECT_EQ(b->bgSprite.height(), 103);

    // Keys outside the tower: no key row.
    state().missionKeys = {{1, "gold", false}, {2, "silver", false}};
    // Clears the title, stars and id, so that the keys alone decide whether a second row appears.
    o = {};
    o.keys = true;
    auto outside = ToolTipPopup::New("Keys", "Popups", 10, parent, o);
    EXPECT_EQ(outside->textObjs.size(), 1u);
    EXPECT_TRUE(outside->keySprites.empty());

    // In the tower, but neither key has its flag set, so the row shows the NONE text in place of
    // key sprites.
    state().inTower = true;
    state().texts["NONE"] = "None yet";
    auto none = ToolTipPopup::New("Keys", "Popups", 10, parent, o);
    ASSERT_EQ(none->textObjs.size(), 2u);
    EXPECT_EQ(none->textObjs[1].text(), "None yet");

    state().missionKeys.clear();
    // Seven keys, of which number 3 lacks the flag: six sprites, and 57.5 * 6 + 20 = 365, wider
    // than the usual 320.
    for (int i = 0; i < 7; ++i) state().missionKeys.push_back({i, "gold", i != 3});
    auto many = ToolTipPopup::New("Keys", "Popups", 10, parent, o);
    ASSERT_EQ(many->keySprites.size(), 6u);
    EXPECT_EQ(many->width, 57.5 * 6 + 20) << "widened to fit the keys";
    EXPECT_EQ(eng::Sprite(many->keySprites[0].id()).name(), "key_gold");
    EXPECT_EQ(many->keySprites[0].scale(), 0.5);
}

TEST_F(ToolTipTest, DestroyingTheWidgetUnderAnOpenBubbleLeavesNothingBehind) {
    eng::GameObject parent = parentAt(200, 200);
    {
        auto tip = ToolTip::New("Gold", 20, parent, 0, 0, 100, 100);
        touch(TouchEvent::Down, 200, 200);
        // Stops halfway through the 0.4 s fade, so the tooltip and its parent go while the bubble
        // still has work running.
        advance(0.2);
    }
    world().destroyGameObject(parent);
    frames(2);
    EXPECT_EQ(engine().taskCount(), 0u);
    EXPECT_EQ(world().getObjectByTag("ToolTipPopup1"), eng::GameObject());
}

}  // namespace
