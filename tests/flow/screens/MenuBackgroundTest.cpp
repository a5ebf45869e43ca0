/*
 * Covers the menu background, with its cross-fades between named pictures, and the title screen
 * with its idle story. showBG has to come first, as it builds the root and the logo background
 * that showCustomBG later replaces. A new named background appears at once while the one before
 * fades out in front of it. The title tests build on this: showLogo adds the prompt, wind and idle
 * timer, a tap asks the game to start, and a long wait plays the story, which returns to the
 * title.
 */
#include "TestSupport.h"
#include "flow/screens/MenuBackground.h"
#include "native/GameBoot.h"

namespace {

using MenuBackground::Options;

class MenuBackgroundTest : public StandinTest {
  protected:
    // Lists every named background still alive. During a cross-fade there are two with the same
    // tag, and a lookup by tag gives the newer one.
    std::vector<eng::GameObject> backgrounds() {
        std::vector<eng::GameObject> out;
        for (auto& [id, n] : engine().nodes) {
            if (n->tag == "bgCustomObj") out.emplace_back(id);
        }
        return out;
    }
    /// The animation names drawn by the current named background.
    std::vector<std::string> anims(eng::GameObject bg) {
        // An overlay without an animation still adds an entry, an empty string, so positions in
        // the list stay fixed.
        std::vector<std::string> out;
        for (auto d : bg.drawables()) {
            if (d.kind() == eng::DrawableKind::Anim)
                out.push_back(eng::AEAnim(d.id()).currentName());
        }
        return out;
    }
};

TEST_F(MenuBackgroundTest, StartsOnTheLogoBackgroundOverABlackUnderlay) {
    MenuBackground::showBG();
    eng::GameObject root = world().getObjectByTag("MainMenuBG");
    ASSERT_TRUE(root);
    EXPECT_TRUE(world().getObjectByTag("bgAnimObj"));
    // The logo background has no name, which is how it differs from a named one.
    EXPECT_EQ(MenuBackground::currentName(), std::nullopt);
    ASSERT_EQ(root.drawables().size(), 1u);
    // The black underlay lies behind everything else on the root, because higher priority numbers
    // are drawn further back.
    EXPECT_EQ(root.drawables().front().priority(), 100);

    MenuBackground::showCustomBG("bg_stone");
    EXPECT_FALSE(world().getObjectByTag("bgAnimObj")) << "the logo goes at once";
    EXPECT_EQ(MenuBackground::currentName(), "bg_stone");
}

TEST_F(MenuBackgroundTest, CrossFadesWithThePreviousInFront) {
    MenuBackground::showBG();
    MenuBackground::showCustomBG("bg_stone");
    eng::GameObject stone = world().getObjectByTag("bgCustomObj");
    // The options ask for the grey look and two overlays drawn over the base picture.
    MenuBackground::showCustomBG("bg_armory", Options{true, "fog", "embers"});
    eng::GameObject armory = world().getObjectByTag("bgCustomObj");
    ASSERT_NE(stone, armory);

    std::vector<double> front;
    for (auto d : stone.drawables()) front.push_back(d.priority());
    // Lower numbers are in front. The outgoing picture and its two overlay slots move forward
    // together and keep their order among themselves.
    EXPECT_EQ(front, (std::vector<double>{47, 46, 45}));
    EXPECT_EQ(anims(armory), (std::vector<std::string>{"bg_armory", "fog", "embers"}));
    EXPECT_EQ(armory.colour(), game::GetColour(game::COLOUR_GREY));
    EXPECT_EQ(armory.drawables()[2].layer(), "Combat");

    // The fade lasts 0.5 * 0.7 = 0.35 s. Half of it is 0.175 s, where alpha must lie strictly
    // between 0 and 1. The second step ends at 0.4 s, past the fade.
    advance(0.5 * 0.7 / 2);
    EXPECT_TRUE(stone.alive());
    EXPECT_GT(stone.alpha(), 0);
    EXPECT_LT(stone.alpha(), 1);
    advance(0.5 * 0.7 / 2 + 0.05);
    EXPECT_FALSE(stone.alive());
    EXPECT_EQ(backgrounds(), std::vector<eng::GameObject>{armory});
    EXPECT_EQ(engine().taskCount(), 0u);
}

TEST_F(MenuBackgroundTest, NamesItLacksAndOverlaysItLacks) {
    MenuBackground::showBG();
    MenuBackground::showCustomBG("bg_nowhere", Options{false, "no_such_overlay", ""});
    eng::GameObject bg = world().getObjectByTag("bgCustomObj");
    // An unknown name draws bg_01 in its place, and both the unknown and the empty overlay keep
    // their slots without an animation. The name reported below is still the one asked for.
    EXPECT_EQ(anims(bg), (std::vector<std::string>{"bg_01", "", ""}));
    EXPECT_EQ(MenuBackground::currentName(), "bg_nowhere");

    MenuBackground::showCustomBG("black");
    eng::GameObject black = world().getObjectByTag("bgCustomObj");
    // "black" is a single plain nine-slice without animation or overlay slots.
    ASSERT_EQ(black.drawables().size(), 1u);
    EXPECT_EQ(black.drawables().front().kind(), eng::DrawableKind::NineSlice);
}

TEST_F(MenuBackgroundTest, TheSameBackgroundTwiceDoesNothing) {
    MenuBackground::showBG();
    MenuBackground::showCustomBG("bg_stone");
    eng::GameObject stone = world().getObjectByTag("bgCustomObj");
    advance(1);
    // Only the name is compared. The grey option is ignored, so the object stays the same and
    // stays white.
    MenuBackground::showCustomBG("bg_stone", Options{true, "", ""});
    EXPECT_EQ(world().getObjectByTag("bgCustomObj"), stone);
    EXPECT_EQ(stone.colour(), game::GetColour(game::COLOUR_WHITE));
    advance(1);
    EXPECT_TRUE(stone.alive());
    EXPECT_EQ(backgrounds().size(), 1u);
}

TEST_F(MenuBackgroundTest, BackAndForthWithinTheFadeDropsTheHalfFadedOneOnce) {
    MenuBackground::showBG();
    MenuBackground::showCustomBG("bg_stone");
    advance(1);
    // Taken once the first fade is over, so the later counts show only what the quick changes add.
    const std::size_t tasksAtRest = engine().taskCount();
    eng::GameObject stone = world().getObjectByTag("bgCustomObj");
    MenuBackground::showCustomBG("bg_armory");
    eng::GameObject armory = world().getObjectByTag("bgCustomObj");
    // Three frames are a small part of the 0.35 s fade, so stone is still half visible when it is
    // asked for again.
    frames(3);
    MenuBackground::showCustomBG("bg_stone");
    EXPECT_FALSE(stone.alive()) << "the half-faded background goes at once";
    EXPECT_TRUE(armory.alive());
    // The two are armory, now fading, and a newly made stone. The old stone object is not brought
    // back.
    EXPECT_EQ(backgrounds().size(), 2u);
    EXPECT_EQ(engine().taskCount(), tasksAtRest + 1) << "the dropped fade's task ended with it";
    advance(1);
    EXPECT_FALSE(armory.alive());
    EXPECT_EQ(backgrounds().size(), 1u);
    EXPECT_EQ(engine().taskCount(), tasksAtRest);
}

}  // namespace

namespace {

class TitleTest : public MenuBackgroundTest {
  protected:
    void SetUp() override {
        // The base set-up goes first, as showBG needs the fresh world it prepares.
        MenuBackgroundTest::SetUp();
        MenuBackground::showBG();
    }
    bool storyShown() { return world().getObjectByTag("Cutscene").alive(); }
    // Counts whole lines that match exactly, where called only tells whether there was one.
    int count(const std::string& line) {
        int n = 0;
        for (auto& c : state().calls) n += c.str() == line;
        return n;
    }
};

TEST_F(TitleTest, ShowsThePromptTheWindAndTellsTheTutorial) {
    MenuBackground::showLogo();
    EXPECT_TRUE(world().getObjectByTag("MainMenuLogo"));
    EXPECT_TRUE(world().getObjectByTag("INTRO_START_BUTTON"));
    // The list is exact, so the order matters too: music, then wind, then the signal. The last
    // number of the wind call is its handle, which stopSfxRef gets back when the title is hidden.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{
                               "playMusic audio/music/theme_main",
                               "playSfxRef audio/sfx/wind_ambiant.wav 0.5 true 1",
                               "tutorialSignal INTRO_START",
                           }));
    // Showing the title again while it is up must not start a second wind, whose handle would be
    // 2.
    MenuBackground::showLogo();
    EXPECT_FALSE(called("playSfxRef audio/sfx/wind_ambiant.wav 0.5 true 2"))
        << "one wind at a time";
    MenuBackground::hideLogo();
    EXPECT_FALSE(world().getObjectByTag("MainMenuLogo"));
    EXPECT_TRUE(called("stopSfxRef 1"));
    takeCalls();
    // Hiding twice is harmless: with no title there is no wind to stop and no call is made.
    MenuBackground::hideLogo();
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(TitleTest, ATapStartsTheGameAndANewTitleTakesATapAgain) {
    MenuBackground::showLogo();
    advance(0.2);
    ASSERT_TRUE(tap("INTRO_START_BUTTON"));
    EXPECT_TRUE(called("requestInit"));
    EXPECT_TRUE(called("playSfx audio/sfx/menu_click_03.wav"));
    EXPECT_FALSE(world().getObjectByTag("MainMenuLogo"));
    EXPECT_FALSE(tap("INTRO_START_BUTTON")) << "the zone went with the title";

    takeCalls();
    MenuBackground::showLogo();
    advance(0.2);
    tap("INTRO_START_BUTTON");
    // The record was emptied after the first tap, so this one request comes from the second title.
    // Having started once does not block a title shown later.
    EXPECT_EQ(count("requestInit"), 1);
}

TEST_F(TitleTest, ARestartMovesOnByItself) {
    // Set before showLogo, which reads it. The start request and the removal of the title both
    // happen inside that call, with no tap and no time passing.
    state().wasReset = true;
    MenuBackground::showLogo();
    EXPECT_EQ(count("requestInit"), 1);
    EXPECT_FALSE(world().getObjectByTag("MainMenuLogo"));
    EXPECT_TRUE(called("tutorialSignal INTRO_START"));
}

TEST_F(TitleTest, IdleStoryAfterTenSecondsThenThirty) {
    MenuBackground::showLogo();
    // 9.8 s is just short of the 10 s limit, and the next step reaches 10.2 s.
    advance(9.8);
    EXPECT_FALSE(storyShown());
    advance(0.4);
    ASSERT_TRUE(storyShown());
    EXPECT_FALSE(world().getObjectByTag("MainMenuLogo"));
    EXPECT_TRUE(called("playMusic audio/narration/story_audio"));
    EXPECT_TRUE(MenuBackground::storyRunning());

    // The story plays to its end and closes itself.
    for (int i = 0; i < 40 * 60 && storyShown(); ++i) frames();
    // The clock reads about 40 s: 10 s of idling plus a story of about 30 s. The loop before it
    // also stops after 2400 frames, so a story that does not end fails here instead of hanging the
    // test.
    EXPECT_NEAR(engine().now(), 10 + 30, 0.5);
    EXPECT_FALSE(MenuBackground::storyRunning());
    ASSERT_TRUE(world().getObjectByTag("MainMenuLogo")) << "back to the title";
    // The hero choice belongs to the story requested with true and must not follow the idle one.
    EXPECT_FALSE(called("queueMenuCommand POPUP avatar_select"));
    // After a story the limit is 30 s instead of 10: nothing at 29.8 s, the story again at 30.2 s.
    advance(29.8);
    EXPECT_FALSE(storyShown());
    advance(0.4);
    EXPECT_TRUE(storyShown());
}

TEST_F(TitleTest, TouchingTheTitleDoesNotResetTheIdleTime) {
    MenuBackground::showLogo();
    advance(6);
    engine().applyTouch(eng::TouchEvent::Down, 500, 400);
    // A cancel instead of an up, so the touch does not count as a tap and start the game.
    engine().applyTouch(eng::TouchEvent::Cancel, 500, 400);
    // 6 + 4.2 = 10.2 s since the title appeared. Had the touch restarted the timer, the story
    // would come only at about 16 s.
    advance(4.2);
    EXPECT_TRUE(storyShown());
}

TEST_F(TitleTest, ATapSkipsTheStoryAndDoesNotStartTheGame) {
    MenuBackground::showLogo();
    advance(10.5);
    ASSERT_TRUE(storyShown());
    advance(0.5);
    // Tries the story's own tag first and then the screen centre. The comma makes the condition
    // true after the fallback, so the checks that follow decide the result.
    ASSERT_TRUE(tap("Cutscene") || (tapAt(512, 384), true));
    EXPECT_FALSE(storyShown());
    EXPECT_TRUE(world().getObjectByTag("MainMenuLogo"));
    // The title comes back under the finger that closed the story, and the same tap must not reach
    // its start button.
    EXPECT_FALSE(called("requestInit"));
    advance(0.2);
    tap("INTRO_START_BUTTON");
    EXPECT_TRUE(called("requestInit"));
}

TEST_F(TitleTest, WithoutTheStoryFileTheTitleWaitsForever) {
    // Has to be set before showLogo, because the title decides at that point whether to watch for
    // idling.
    state().missingFiles.push_back("xml_bin/anim_story.bin");
    MenuBackground::showLogo();
    advance(60);
    EXPECT_FALSE(storyShown());
    EXPECT_TRUE(world().getObjectByTag("MainMenuLogo"));

    // Nothing to play: no idle watcher wakes every frame for nothing.
    const std::size_t tasks = engine().taskCount();
    standin::Engine::reset();
    // The list belongs to the game state, which the engine reset does not touch, so it is emptied
    // by hand. The one extra task is then the idle watcher.
    state().missingFiles.clear();
    MenuBackground::showLogo();
    EXPECT_EQ(engine().taskCount(), tasks + 1);
}

TEST_F(TitleTest, TheRequestedStoryEndsInTheFirstHeroChoice) {
    MenuBackground::showLogo();
    // With true the story was asked for and does not come from idling. It takes the title down and
    // leads on to the hero choice instead of back to the title.
    eng::RunIndyCoroutine(MenuBackground::showIntroStory(true));
    EXPECT_FALSE(world().getObjectByTag("MainMenuLogo"));
    advance(0.5);
    takeCalls();
    tapAt(512, 384);
    EXPECT_FALSE(storyShown());
    std::vector<std::string> calls = takeCalls();
    // Keeps only the music and queue calls, so their order can be compared without the sounds and
    // signals in between.
    std::erase_if(calls, [](const std::string& c) {
        return !c.starts_with("playMusic") && !c.starts_with("queue");
    });
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "playMusic audio/music/theme_main",
                         "queueMenuCommand POPUP avatar_select",
                     }));
    EXPECT_FALSE(world().getObjectByTag("MainMenuLogo"));
}

}  // namespace

#include "ui/PopupHelper.h"

namespace {

TEST_F(TitleTest, TheBackKeySkipsTheStoryLikeATap) {
    MenuBackground::showLogo();
    advance(10.5);
    ASSERT_TRUE(storyShown());
    bool closed = false;
    // The result of g_CloseTopmostPopup tells whether something was closed. The story therefore
    // has to count as a popup while it runs.
    auto backKey = [&closed]() -> eng::Task<> { closed = co_await g_CloseTopmostPopup(); };
    eng::RunIndyCoroutine(backKey);
    advance(0.1);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(storyShown());
    EXPECT_FALSE(MenuBackground::storyRunning());
    EXPECT_TRUE(world().getObjectByTag("MainMenuLogo"));
    // The back key ends the story only and must not act on the title that returns beneath it.
    EXPECT_FALSE(called("requestInit"));
}

}  // namespace
