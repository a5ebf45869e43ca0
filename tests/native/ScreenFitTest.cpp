// Whether a screen at rest fits the phone screen: the query the runner asks
// at every dump, and the one size each image has.

#include <algorithm>

#include "TestSupport.h"
#include "native/standin/scene/ScreenFit.h"

using eng::GameObject;

namespace {

// Builds small scenes through the object helper and turns what standin::offScreen returns into
// text, so a test compares whole lists of descriptions, order included, and a mismatch shows the
// tag, layer and position of the stray object.
class ScreenFitTest : public StandinTest {
  public:
    // The position is set relative to the parent: a child at (10, 10) under a parent at (700, 0)
    // is reported at (710, 10). The default parent is a handle that is not alive, which leaves the
    // object without one.
    GameObject object(const std::string& tag, double x, double y, GameObject parent = {}) {
        GameObject o = world().createGameObject();
        o.setTag(tag);
        if (parent.alive()) o.setParent(parent);
        o.setPos(x, y);
        return o;
    }
    std::vector<std::string> reported() {
        std::vector<std::string> out;
        for (const auto& o : standin::offScreen()) out.push_back(standin::describe(o));
        return out;
    }
};

TEST_F(ScreenFitTest, ReportsLiveAreasAndVisibleTextsOffTheScreen) {
    struct Case {
        const char* name;
        std::function<void(ScreenFitTest&)> build;
        std::vector<std::string> reported;
    };
    // The centre of an area decides, not its extent, and the edge itself counts as on the screen.
    // The area at (640, 1136) passes although half of its width lies beyond the edge, while the
    // one at x -40 is reported although its 240 units still reach to x 80.
    const std::vector<Case> cases = {
        {"an area centred on the screen",
         [](ScreenFitTest& t) { t.object("A", 320, 568).addTouch(200, 80, 0); },
         {}},
        {"an area centred on the edge",
         [](ScreenFitTest& t) { t.object("A", 640, 1136).addTouch(200, 80, 0); },
         {}},
        {"an area centred left of the screen",
         [](ScreenFitTest& t) {
             t.object("A", -40, 1046).addTouch(240, 100, 0).setLayer("TopHud");
         },
         {"A touch layer TopHud at (-40, 1046)"}},
        {"an area whose offset puts its centre below the screen",
         [](ScreenFitTest& t) {
             auto a = t.object("A", 320, 1100).addTouch(100, 82, 0);
             // An anchor of 0 in y moves the centre down by half the height: 1100 + 82 / 2 = 1141,
             // which is past 1136 although the object's own position is not.
             a.setAnchor(0.5, 0);
         },
         {"A touch layer GameHud at (320, 1141)"}},
        {"a disabled area",
         [](ScreenFitTest& t) { t.object("A", 700, 10).addTouch(10, 10, 0).setEnabled(false); },
         {}},
        {"an area under a hidden parent",
         [](ScreenFitTest& t) {
             GameObject p = t.object("P", 0, 0);
             p.setVisible(false);
             // The area itself is enabled and lies past x 640, so the hidden parent is what keeps
             // it out of the report.
             t.object("A", 700, 10, p).addTouch(10, 10, 0);
         },
         {}},
        {"an area under a transparent parent",
         [](ScreenFitTest& t) {
             GameObject p = t.object("P", 0, 0);
             // Zero alpha on the parent counts for the child as hiding does, though the child's
             // own alpha is left alone.
             p.setAlpha(0);
             t.object("A", 700, 10, p).addTouch(10, 10, 0);
         },
         {}},
        {"an untagged area is named after its tagged parent",
         [](ScreenFitTest& t) { t.object("", 10, 10, t.object("P", 700, 0)).addTouch(10, 10, 0); },
         {"P/- touch layer GameHud at (710, 10)"}},
        {"a text anchored right of the screen",
         [](ScreenFitTest& t) { t.object("T", 790, 20).addTextRaster("font", "0"); },
         {"T text \"0\" layer GameHud at (790, 20)"}},
        {"a text whose own offset puts it off",
         [](ScreenFitTest& t) { t.object("T", 600, 20).addTextRaster("font", "0").setPos(50, 0); },
         {"T text \"0\" layer GameHud at (650, 20)"}},
        {"a hidden text",
         [](ScreenFitTest& t) {
             t.object("T", 790, 20).addTextRaster("font", "0").setVisible(false);
         },
         {}},
        {"an empty text",
         [](ScreenFitTest& t) { t.object("T", 790, 20).addTextRaster("font", ""); },
         {}},
        {"what a scroll box holds scrolls into view",
         [](ScreenFitTest& t) {
             GameObject box = eng::GetGameWorld().createGameObject("ScrollObject");
             box.setPos(320, 568);
             // The row's centre is at y 568 + 900 = 1468, far below the screen, and is still not
             // reported because of the box that holds it.
             t.object("ROW", 0, 900, box).addTouch(100, 100, 0);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Objects of the previous case would otherwise still be in the world and turn up in this
        // case's list.
        standin::Engine::reset();
        c.build(*this);
        EXPECT_EQ(reported(), c.reported);
    }
}

TEST_F(ScreenFitTest, TagsParkedOffScreenByDesignAreLeftOutWithWhatTheyHold) {
    // Stops the test here if the table is empty, since front() on an empty container is undefined.
    ASSERT_FALSE(standin::parkedOffScreen().empty());
    const std::string parked = standin::parkedOffScreen().front().tag;
    GameObject p = object(parked, 320, 1200);
    p.addTouch(100, 100, 0);
    // The child sits on its parent at (320, 1200), so it is off the screen too and is left out
    // through the parent's tag, not its own.
    object("CHILD", 0, 0, p).addTouch(10, 10, 0);
    EXPECT_TRUE(reported().empty());
    // Same place and same area under another tag: this one is reported, so the exclusion goes by
    // tag and not by position.
    object("OTHER", 320, 1200).addTouch(100, 100, 0);
    EXPECT_EQ(reported(), std::vector<std::string>{"OTHER touch layer GameHud at (320, 1200)"});
}

// A confirm bar or a panel that waits below the bottom edge is left out
// there; once slid up, what it holds is checked like anything else.
TEST_F(ScreenFitTest, WhatWaitsBelowTheScreenIsCheckedOnceItSlidesUp) {
    using While = standin::Parked::While;
    std::vector<std::string> tags;
    for (const auto& p : standin::parkedOffScreen())
        if (p.parkedWhile == While::BelowTheScreen) tags.push_back(p.tag);
    // Pins the exact tags in table order, so a new entry of this kind has to be added here. It
    // also keeps the loop below from passing with nothing to check.
    EXPECT_EQ(tags, (std::vector<std::string>{"ItemDetailsdetailsObj", "confirmHud"}));
    for (const std::string& tag : tags) {
        SCOPED_TRACE(tag);
        standin::Engine::reset();
        GameObject bar = object(tag, 320, 1136 + 50);
        // CANCEL ends up at x 320 - 400 = -80, off the screen wherever the bar stands, and CONFIRM
        // at x 565, inside it. Only the bar's height changes between the two checks.
        object("CANCEL", -400, 0, bar).addTouch(100, 100, 0);
        object("CONFIRM", 245, 0, bar).addTouch(100, 100, 0);
        EXPECT_EQ(reported(), std::vector<std::string>{});
        // With the bar at y 1086 both buttons are at a visible height, so CANCEL's x alone decides
        // and CONFIRM drops out of the expected list.
        bar.setPos(320, 1136 - 50);
        EXPECT_EQ(reported(),
                  std::vector<std::string>{"CANCEL touch layer GameHud at (-80, 1086)"});
    }
}

TEST(ImageSizes, EveryImageHasOneSize) {
    EXPECT_EQ(standin::imageSizeConflicts(), std::vector<std::string>{});
}

TEST(ImageSizes, WhatARunSetsGoesWithItsWorld) {
    // There is no fixture here, so the test starts from a fresh world itself.
    standin::Engine::reset();
    const standin::ImageSize frame = standin::imageSize("battle_bottom");
    // Kept as the baseline, so that the last check asks for the same list as before and does not
    // depend on it being empty.
    const std::vector<std::string> conflicts = standin::imageSizeConflicts();
    standin::setImageSize("battle_bottom", frame.w, frame.h + 60);
    standin::setImageSize("test_run_only", 10, 10);
    standin::setImageAnim("xml_bin/test_run_only.bin", "idle", 1, false, 10, 10);
    // Proves that the changed height was noticed. Without this, the comparison after the reset
    // would hold even if setting a size had no effect.
    ASSERT_NE(standin::imageSizeConflicts(), conflicts);
    standin::Engine::reset();
    EXPECT_EQ(standin::imageSize("battle_bottom").h, frame.h) << "the stand-in's own size";
    EXPECT_EQ(standin::imageSize("test_run_only").w, 64) << "the default again";
    EXPECT_EQ(standin::animDesc("xml_bin/test_run_only.bin", "idle"), nullptr);
    EXPECT_EQ(standin::imageSizeConflicts(), conflicts);
}

}  // namespace
