// A short monkey run per seed: whatever random input arrives, the
// controller ends free, with an empty queue and bounded objects and tasks;
// and where the monkey's finger lands on an area.

#include <gtest/gtest.h>

#include <sstream>

#include "Monkey.h"
#include "TestSupport.h"
#include "native/standin/scene/Engine.h"

namespace {

TEST(Monkey, InvariantsHoldAfterRandomInput) {
    for (std::uint32_t seed : {11u, 12u}) {
        std::ostringstream out, err;
        EXPECT_EQ(runner::runMonkey({300, seed}, out, err), 0) << out.str() << err.str();
        EXPECT_NE(out.str().find("lock free"), std::string::npos) << out.str();
        EXPECT_NE(out.str().find(", menus "), std::string::npos) << out.str();
        // The wind-down answered every popup, as a player and the native layer would.
        EXPECT_NE(out.str().find(", popups 0, "), std::string::npos) << out.str();
    }
    standin::Engine::reset();
}

class MonkeyFingerTest : public StandinTest {};

// A finger lands on the screen, on the part of the area that lies there,
// where the area itself takes the touch; an area no finger reaches is left.
TEST_F(MonkeyFingerTest, PressesTheMiddleOfThePartOfAnAreaOnTheScreen) {
    struct Case {
        const char* name;
        double x, y;  // the area's centre; it is 200 x 100
        bool shown, enabled;
        bool pressed;
        double fingerX, fingerY;
    };
    const Case cases[] = {
        {"wholly on the screen", 320, 568, true, true, true, 320, 568},
        {"half right of the screen", 640, 900, true, true, true, 590, 900},
        {"its centre above the screen", 100, -20, true, true, true, 100, 15},
        {"a corner below and left of the screen", -40, 1166, true, true, true, 30, 1126},
        {"wholly beside the screen", 900, 300, true, true, false, 0, 0},
        {"wholly below the screen", 320, 1250, true, true, false, 0, 0},
        {"hidden", 320, 568, false, true, false, 0, 0},
        {"switched off", 320, 568, true, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin::Engine::reset();
        eng::GameObject o = world().createGameObject();
        o.setPos(c.x, c.y);
        o.setVisible(c.shown);
        const eng::TouchArea area = o.addTouch(200, 100, 1);
        area.setEnabled(c.enabled);
        double x = -1, y = -1;
        ASSERT_EQ(runner::fingerPoint(area.id(), x, y), c.pressed);
        if (!c.pressed) continue;
        EXPECT_DOUBLE_EQ(x, c.fingerX);
        EXPECT_DOUBLE_EQ(y, c.fingerY);
        EXPECT_EQ(engine().hitTest(x, y), area.id());
    }
}

}  // namespace
