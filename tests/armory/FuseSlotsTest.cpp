// The fuse-slot marker: its frame by slot count and its row of markers.

#include "../TestSupport.h"
#include "armory/FuseSlots.h"

namespace {

class FuseSlotsTest : public StandinTest {};

TEST_F(FuseSlotsTest, TheFrameFollowsTheSlotCountAndTheMarkersStayWithinIt) {
    struct Case {
        bool carrying;
        int slots, active;
        const char* frame;  // empty: hidden
        std::vector<double> xs;
    };
    // The slot count picks the frame, with 9 held to the four-slot one, and also caps the markers:
    // 5 active in 2 slots gives two. Marker i of n stands at (i - (n - 1) / 2) * 36, so three give
    // -36, 0 and 36.
    const Case cases[] = {
        // At scale 2: markers 36 px apart, centred, 98 px below the centre.
        {false, 3, 2, "armory_icon_fuse_slots_3", {-18, 18}},
        {true, 2, 5, "armory_icon_fuse_slots_2_carrying", {-18, 18}},
        {false, 9, 3, "armory_icon_fuse_slots_4", {-36, 0, 36}},
        {false, 0, 2, "", {}},
        {false, -3, 1, "", {}},
    };
    for (const Case& c : cases) {
        auto f = FuseSlots::New(c.carrying, "GameHud", 20, {}, 100, 100, 2);
        // Before any count is set the plain four-slot frame shows, even when carrying.
        EXPECT_EQ(f->frame.name(), "armory_icon_fuse_slots_4");
        f->setNumSlots(c.slots);
        f->setActiveFuseSlots(c.active);
        EXPECT_EQ(f->frame.visible(), *c.frame != 0) << c.slots;
        if (*c.frame) {
            EXPECT_EQ(f->frame.name(), c.frame);
        }
        // Stops the test on a mismatch, since the loop below indexes the markers by the expected
        // count.
        ASSERT_EQ(f->markers.size(), c.xs.size()) << c.slots << " " << c.active;
        for (std::size_t i = 0; i < c.xs.size(); ++i) {
            EXPECT_DOUBLE_EQ(f->markers[i].x(), c.xs[i]);
            EXPECT_DOUBLE_EQ(f->markers[i].y(), 98);
            // One less than the 20 given to New; lower priorities draw in front.
            EXPECT_EQ(f->markers[i].priority(), 19) << "in front of the frame";
        }
        world().destroyGameObject(f->gameobject);
    }
}

}  // namespace
