// The armory hub: its three buttons, the arsenal badge and the back key.

#include "../flow/ControllerFixture.h"

namespace {

// Opens the armory hub through the fixture and checks what it sends and what it draws. A tapped
// button must send exactly one goto command, end on that screen and take the hub away. The arsenal
// badge, found by walking the button's children for a visible drawable, must reflect the limit
// flag as it stood when the hub was shown.
class ArmoryMenuTest : public ControllerTest {};

bool badgeShown(eng::World w) {
    eng::GameObject arsenal = w.getObjectByTag("MenuButtonMENU_ARSENAL");
    for (auto c : arsenal.children()) {
        if (c.tag() != "BADGE") continue;
        for (auto d : c.drawables()) {
            if (d.visible()) return true;
        }
    }
    return false;
}

TEST_F(ArmoryMenuTest, EachButtonSendsOneGotoOfItsScreen) {
    const std::pair<const char*, const char*> cases[] = {
        {"MENU_CHARACTER", "Character"}, {"MENU_ARSENAL", "Arsenal"}, {"MENU_FUSE", "Fuse"}};
    for (auto [title, menu] : cases) {
        at("Armory");
        ASSERT_TRUE(tap(title)) << title;
        EXPECT_EQ(callsNamed("sendMenuCommand"),
                  std::vector<std::string>{std::string("sendMenuCommand GOTOMENU ") + menu});
        settle();
        EXPECT_EQ(TransitionManager::currentMenu(), menu);
        EXPECT_FALSE(exists("ArmoryMenu")) << "hidden on the way out";
        back();
    }
}

TEST_F(ArmoryMenuTest, TheBadgeFollowsTheArsenalAtShowOnly) {
    state().flow.exceedsArsenalLimit = true;
    at("Armory");
    EXPECT_TRUE(badgeShown(world()));
    state().flow.exceedsArsenalLimit = false;
    // The flag is already off, yet ten frames later the badge is still up. Leaving for Menu and
    // showing the hub again is what makes it read the flag afresh.
    frames(10);
    EXPECT_TRUE(badgeShown(world()));
    go("GOTOMENU", "Menu");
    at("Armory");
    EXPECT_FALSE(badgeShown(world()));
}

}  // namespace
