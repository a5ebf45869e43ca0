// The floor map on the stand-in floor: taps and drags, the walk and what
// follows it, the refresh around the player, the camera, the questions and
// the floor change; and the stand-in floor model itself.

#include "../flow/ControllerFixture.h"
#include "native/GameTower.h"
#include "tower/FloorMap.h"
#include "ui/PopupHelper.h"

namespace {

using eng::TouchEvent;

// A floor whose cells sit in a row: the entry at (1, 1), then ground, a key
// chest, gold and the exit; a second floor to climb to.
const char* kRow = "#######/#<.KG>#/#.....#/#######";
const char* kRow2 = "#######/#<...>#/#.....#/#######";

class FloorMapTest : public ControllerTest {
  protected:
    void SetUp() override {
        ControllerTest::SetUp();
        state().set("text.CONFIRM_CLIMB_FLOOR", "Climb?");
        state().set("text.CONFIRM_COMPLETE_MISSION", "Complete?");
    }
    // Floors and flags that shape the map are set before this call, since the transition builds
    // it. The calls recorded on the way in are dropped at the end, so a test sees only what it
    // causes itself. A failed ASSERT in here leaves this helper, not the test that called it.
    void enter() {
        at("Menu");
        go("TRANSITION", "from_floorSelect_to_tower");
        ASSERT_EQ(TransitionManager::currentMenu(), "Tower");
        ASSERT_TRUE(exists("FloorMap"));
        takeCalls();
        trace();
    }
    std::string tileTag(int x, int y) {
        return "BUTTON_FLOOR_TILE_" + std::to_string(x) + "_" + std::to_string(y);
    }
    // The target has to be a direct neighbour of the player. Settling lets the walk end, because
    // the model ignores a press made while the player is still walking.
    void step(int x, int y) {
        ASSERT_TRUE(tap(tileTag(x, y)));
        settle();
    }
    eng::GameObject tile(int x, int y) { return world().getObjectByTag(tileTag(x, y)); }
    // Gives an empty handle when the tile has no such child. The same object carries other tile
    // animations too, so its alpha tells of fog only where fog is what the tile shows.
    eng::GameObject fogOf(int x, int y) {
        for (auto c : tile(x, y).children()) {
            if (c.tag() == "FMTanimObj") return c;
        }
        return {};
    }
    eng::ScrollObject camera() {
        return world().getObjectByTag("MinigamePan").CastToScrollObject();
    }
    int countOf(const std::string& line) {
        return int(std::count_if(state().calls.begin(), state().calls.end(),
                                 [&](const standin::Call& c) { return c.str() == line; }));
    }
    // Neither decline() nor confirm() settles. The caller does, or acts first while the answer is
    // still being worked off.
    void decline() { ASSERT_TRUE(tap("btn_confirmation_redbutton")); }
    void confirm() { ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM")); }
};

// ---------------------------------------------------------------- taps

TEST_F(FloorMapTest, ATapSendsTheTileButADragOfTheMapEndingOnATileDoesNot) {
    enter();
    const double x = tile(2, 1).wx(), y = tile(2, 1).wy();
    // A drag from another tile that ends on this one.
    engine().applyTouch(TouchEvent::Down, x, y + 96);
    engine().applyTouch(TouchEvent::Move, x, y + 40);
    engine().applyTouch(TouchEvent::Up, x, y + 40);
    engine().drain();
    // The finger goes down over (2, 2) and comes up over (2, 1), so neither the tile it started on
    // nor the one it ended on may report a press.
    EXPECT_FALSE(called("tilePressed 2 2")) << "a drag is no tap";
    EXPECT_FALSE(called("tilePressed 2 1"));
    settle();
    // Taps without a drag count, one right after the other.
    takeCalls();
    // The drag has moved the map, so the tile's place on the screen is read again; the old point
    // may lie over something else.
    const double nx = tile(2, 1).wx(), ny = tile(2, 1).wy();
    tapAt(nx, ny);
    tapAt(nx, ny);
    // Counts the calls made to the native layer, not the moves that follow. Both taps have to
    // arrive there, although a press during a walk moves nobody.
    EXPECT_EQ(countOf("tilePressed 2 1"), 2);
    EXPECT_TRUE(called("tutorialSignal TILE_PRESSED"));
    EXPECT_EQ(world().getObjectByTag("MinigamePan").kind(), "ScrollObject")
        << "the tag finds the camera, not its touch area";
}

// ---------------------------------------------------------------- the walk

TEST_F(FloorMapTest, TheWalkTakesItsTimeAndTheNativeLayerHearsOfItAfterTheReveal) {
    state().set("floor.1", kRow);
    enter();
    ASSERT_TRUE(tap(tileTag(2, 1)));
    engine().drain();
    EXPECT_TRUE(called("setPlayerMoving true"));
    // The two advances bracket the end of the walk: it must come later than 0.7 seconds after the
    // tap and no later than 0.8.
    advance(0.7);
    EXPECT_FALSE(called("playerMovementOver")) << "still walking";
    EXPECT_TRUE(game::playerMoving());
    advance(0.1);
    EXPECT_TRUE(called("playerMovementOver"));
    EXPECT_FALSE(game::playerMoving()) << "the walk has ended on screen";
    settle();

    // Onto the key chest: the key flies up before the walk and the native
    // layer hears of the arrival only after both.
    takeCalls();
    ASSERT_TRUE(tap(tileTag(3, 1)));
    engine().drain();
    EXPECT_TRUE(exists("keyAnim"));
    EXPECT_TRUE(called("enableFloorMap false"));
    advance(1.5);
    EXPECT_FALSE(called("playerMovementOver"));
    settle();
    const auto calls = takeCalls();
    const auto idx = [&](const std::string& s) { return pos(calls, s); };
    ASSERT_GE(idx("playerMovementOver"), 0);
    // Places in one list of calls give the order: the key is signalled, the walk starts, the map
    // is switched on again, and only then is the arrival reported. That report can set off the
    // tile's event, which may switch the map off anew.
    EXPECT_LT(idx("tutorialSignal CHEST_KEY_COLLECT"), idx("setPlayerMoving true"));
    EXPECT_LT(idx("enableFloorMap true"), idx("playerMovementOver"));
    EXPECT_EQ(state().hud.keys, 1);
    EXPECT_FALSE(exists("keyAnim"));
}

TEST_F(FloorMapTest, TheRefreshLiftsTheFogOfTheNineCellsAroundThePlayerWithStableRecords) {
    state().set("floor.1", "#######/#<....#/#.....#/#.....#/#######");
    enter();
    // Seen from (1, 1) the nine cells end at column 2, so (3, 2) is still dark. One step to the
    // right brings it in.
    const game::MapTileRecord before = game::getTile(3, 2);
    EXPECT_EQ(fogOf(3, 2).alpha(), 1) << "fog at first sight shows at once";
    step(2, 1);
    // Around (2, 1): columns 1 to 3, rows 0 to 2; (4, 2) stays dark.
    advance(0.5);
    EXPECT_EQ(fogOf(3, 2).alpha(), 0);
    EXPECT_EQ(fogOf(4, 2).alpha(), 1);
    EXPECT_EQ(fogOf(3, 3).alpha(), 1);
    // A refresh must not replace the records. The handle taken before the step, the one the model
    // gives now and the one the tile holds all have to name the same record.
    EXPECT_TRUE(game::getTile(3, 2) == before);
    EXPECT_TRUE(FloorMap::getTile(3, 2)->ref == before);
}

TEST_F(FloorMapTest, CameraAndTorchFollowThePlayerWithinThePanLimits) {
    state().set("floor.1", "#######/#<....>/#.....#/#######");
    enter();
    auto tile0 = FloorMap::getTile(0, 0);
    const double tw = tile0->backIcon->getWidth(), th = tile0->backIcon->getHeight();
    // The player at (1, 1): the camera's lower limit is one tile in.
    EXPECT_DOUBLE_EQ(camera().scrollX(), tw);
    EXPECT_DOUBLE_EQ(camera().scrollY(), th);
    step(2, 1);
    step(3, 1);
    const auto torch = world().getObjectByTag("torchObj");
    EXPECT_DOUBLE_EQ(torch.x(), 3 * tw);
    EXPECT_DOUBLE_EQ(camera().scrollX(), 3 * tw);
    // The footprints on the tile left, turned the way walked.
    const auto marker = world().getObjectByTag("playerIndicator");
    EXPECT_DOUBLE_EQ(marker.x(), 2 * tw);
    EXPECT_DOUBLE_EQ(marker.rotation(), -90);
    // The floor has columns 0 to 6. The camera stops at column 5, one short of the edge, while the
    // torch goes on with the player to 6.
    for (int x : {4, 5, 6}) step(x, 1);
    EXPECT_DOUBLE_EQ(torch.x(), 6 * tw);
    EXPECT_DOUBLE_EQ(camera().scrollX(), 5 * tw) << "never the outer ring";
}

TEST_F(FloorMapTest, APanRangeNeverTurnsOverOnNarrowFloors) {
    struct Case {
        const char* grid;
        int columns, rows;
    };
    const Case cases[] = {
        {"<", 1, 1},
        {"<./..", 2, 2},
        {"<../.../...", 3, 3},
    };
    for (const auto& c : cases) {
        // SetUp and TearDown are called by hand around a case so that no floor or open map is
        // carried into the next one. The framework still runs its own pair around the whole test,
        // so both have to bear being run again.
        SetUp();
        state().set("floor.1", c.grid);
        enter();
        const double tw = FloorMap::getTile(0, 0)->backIcon->getWidth();
        // The camera may go from column 1 to column columns - 2. For three columns both limits are
        // 1. For two they would be 1 and 0, the wrong way round, so the middle is used instead:
        // half a tile for two columns, 0 for one.
        const double mid = c.columns < 3 ? (c.columns - 1) * tw / 2 : tw;
        EXPECT_DOUBLE_EQ(camera().scrollX(), mid) << c.grid;
        // A drag far either way keeps the camera where the floor is.
        engine().applyTouch(TouchEvent::Down, 500, 600);
        engine().applyTouch(TouchEvent::Move, 100, 600);
        engine().applyTouch(TouchEvent::Up, 100, 600);
        EXPECT_DOUBLE_EQ(camera().scrollX(), mid) << c.grid;
        TearDown();
    }
}

// ---------------------------------------------------------------- questions

TEST_F(FloorMapTest, TheClimbQuestionIsAskedOncePerFloorAndHasItsOwnId) {
    state().set("floor.1", kRow);
    state().set("floor.2", kRow2);
    enter();
    for (int x : {2, 3, 4, 5}) step(x, 1);
    ASSERT_TRUE(exists("GenericPopupCLIMB_FLOOR"));
    // The popup flag and the map's switch go together: an open question turns the map off, and its
    // closing clears the flag and turns the map on. Without that the steps further down would have
    // no effect.
    EXPECT_TRUE(FloorMap::popupShowing());
    EXPECT_FALSE(game::floorMapEnabled());
    decline();
    settle();
    EXPECT_FALSE(FloorMap::popupShowing());
    EXPECT_TRUE(game::floorMapEnabled());
    // Back onto the exit: not asked again on this floor.
    step(4, 1);
    step(5, 1);
    EXPECT_FALSE(exists("GenericPopupCLIMB_FLOOR"));
}

TEST_F(FloorMapTest, AnotherQuestionUnderTheDefaultIdDoesNotSwallowTheClimb) {
    state().set("floor.1", kRow);
    state().set("floor.2", kRow2);
    enter();
    for (int x : {2, 3, 4}) step(x, 1);
    // The tavern's question is open under the default id as the exit is reached.
    ASSERT_TRUE(tap("TAVERN_BUTTON"));
    settle();
    ASSERT_TRUE(exists("GenericPopup1"));
    // Its dimmer takes the taps; the native layer still takes the move.
    game::tilePressed(5, 1);
    settle();
    EXPECT_TRUE(exists("GenericPopupCLIMB_FLOOR"));
}

TEST_F(FloorMapTest, TheClimbChangesTheFloorWithItsTitle) {
    state().set("floor.1", kRow);
    state().set("floor.2", kRow2);
    enter();
    for (int x : {2, 3, 4, 5}) step(x, 1);
    takeCalls();
    confirm();
    settle();
    EXPECT_TRUE(called("climbFloor"));
    EXPECT_TRUE(called("playSfx audio/sfx/climb_floor.wav"));
    EXPECT_EQ(game::getCurrentFloorNumber(), 2);
    EXPECT_TRUE(showsText("FLOOR 2 / 2"));
    EXPECT_TRUE(game::floorMapEnabled());
    // This is the map's own answer, not that of game::canClimbFloor(): it is true again on arrival
    // at floor 2 of 2, where no further floor follows.
    EXPECT_TRUE(FloorMap::canClimb());
    // The new floor's records are drawn: the gold of floor 1 is gone.
    EXPECT_TRUE(FloorMap::getTile(4, 1)->ref == game::getTile(4, 1));
    // The exit just used was at (5, 1) and the new entry is at (1, 1), so the torch has to jump
    // back with the player.
    EXPECT_DOUBLE_EQ(world().getObjectByTag("torchObj").x(),
                     FloorMap::getTile(1, 1)->backIcon->gameobject.x());
}

TEST_F(FloorMapTest, TheMissionIsOfferedForCompletionOnceNothingIsLeft) {
    // Only floor.1 is set, so its exit is the end of the mission and completion is offered in
    // place of a climb.
    state().set("floor.1", kRow);
    enter();
    for (int x : {2, 3, 4, 5}) step(x, 1);
    ASSERT_TRUE(exists("GenericPopupMISSION_COMPLETE"));
    EXPECT_TRUE(called("setFloorMapAutoUnlock false"));
    // A map event meanwhile opens nothing: one question at a time.
    go("HEAL_SHRINE");
    EXPECT_FALSE(exists("GenericPopupHEAL_SHRINE"));
    decline();
    settle();
    EXPECT_TRUE(game::floorMapEnabled());
    step(4, 1);
    step(5, 1);
    EXPECT_FALSE(exists("GenericPopupMISSION_COMPLETE")) << "asked once per showing";
    // The tavern button now completes it without a question.
    takeCalls();
    // Having declined the offer does not undo the completed state. On an unfinished floor the same
    // button opens a question first.
    ASSERT_TRUE(tap("TAVERN_BUTTON"));
    settle();
    EXPECT_TRUE(called("completeMission"));
}

TEST_F(FloorMapTest, ClimbWhileAQuestionIsOpenChangesTheFloorOnceItCloses) {
    state().set("text.BOOK_PAGE_FOUND", "Read?");
    state().set("floor.1", kRow);
    state().set("floor.2", kRow2);
    enter();
    for (int x : {2, 3, 4, 5}) step(x, 1);
    decline();  // not now
    settle();
    go("LORE_PIECE", "7");
    ASSERT_TRUE(FloorMap::popupShowing());
    takeCalls();
    // The native layer builds the next floor while the question is up.
    game::climbFloor();
    settle();
    // The model already stands on floor 2, while sound, title and tiles wait for the question to
    // close. The count of one further down shows that the postponed change is made once and not
    // again.
    EXPECT_FALSE(called("playSfx audio/sfx/climb_floor.wav")) << "not under the question";
    EXPECT_FALSE(showsText("FLOOR 2 / 2"));
    decline();
    settle();
    EXPECT_EQ(countOf("playSfx audio/sfx/climb_floor.wav"), 1);
    EXPECT_TRUE(showsText("FLOOR 2 / 2"));
    EXPECT_TRUE(FloorMap::getTile(4, 1)->ref == game::getTile(4, 1));
    EXPECT_TRUE(game::floorMapEnabled());
}

TEST_F(FloorMapTest, BackFromAFightThePlayerIsPlacedOnceBeforeTheLootAndTheTracksGo) {
    state().set("floor.1", "#######/#<.M.>#/#.....#/#######");
    enter();
    step(2, 1);
    ASSERT_TRUE(tap(tileTag(3, 1)));
    settle();
    ASSERT_EQ(TransitionManager::currentMenu(), "Combat");
    EXPECT_EQ(FloorMap::getTile(3, 1)->animName, "enemy");
    // The fight won: the native layer clears it and sends the player back.
    state().tower.monsterFound = false;
    state().flow.inCombat = false;
    takeCalls();
    menu("TRANSITION", "from_combat_to_tower");
    settle();
    // Keeps just the two kinds of call whose order matters, so other calls in between do no harm.
    // Comparing the whole list also catches a placement that is made twice.
    std::vector<std::string> seen;
    for (const auto& c : state().calls) {
        const std::string line = c.str();
        if (line == "playerMovementOver" || line.starts_with("collectLoot")) seen.push_back(line);
    }
    // The loot's own refresh ends with a movement's end of its own.
    EXPECT_EQ(seen, (std::vector<std::string>{"playerMovementOver", "collectLoot 3 1",
                                              "playerMovementOver"}));
    EXPECT_EQ(FloorMap::getTile(3, 1)->animName, "") << "the monster's tracks are gone";
}

TEST_F(FloorMapTest, HidingTheMapClearsTheFlagTheMissionsEndLeftSet) {
    state().set("floor.1", kRow);
    enter();
    go("POPUP", "mission_complete");
    ASSERT_TRUE(FloorMap::popupShowing());
    eng::RunIndyCoroutine(FloorMap::hide());
    settle();
    // The flag is asked of the class and not of one map, so left set it would outlive this map and
    // hold back the questions of the next.
    EXPECT_FALSE(FloorMap::popupShowing());
}

// ---------------------------------------------------------------- reveals

TEST_F(FloorMapTest, ARevealLeavesTheMapOffWhileTheControllerHoldsItOff) {
    state().set("floor.1", kRow);
    enter();
    step(2, 1);
    ASSERT_TRUE(tap(tileTag(3, 1)));
    engine().drain();
    ASSERT_TRUE(exists("keyAnim"));
    // The key's flight has already turned the map off, and this turns it off a second time on
    // behalf of the controller. The end of the flight may not undo that; only the enable() further
    // down does.
    FloorMap::disable(false);
    settle();
    EXPECT_FALSE(game::floorMapEnabled()) << "the reveal's end leaves it off";
    eng::RunIndyCoroutine(FloorMap::enable(false));
    settle();
    EXPECT_TRUE(game::floorMapEnabled());
}

TEST_F(FloorMapTest, PendingCoinsEndWithTheirMapAndSurviveAGoneRecord) {
    state().set("floor.1", kRow);
    enter();
    for (int x : {2, 3}) step(x, 1);
    ASSERT_TRUE(tap(tileTag(4, 1)));
    // As the walk test shows, 0.8 seconds are enough for the walk to end. The coins are still to
    // come at this point.
    advance(0.8);
    // The mission is left before the coins appear: the record goes.
    state().tower.leave();
    advance(1);
    EXPECT_TRUE(exists("FloorMap"));
    settle();
    // A map taken down before the coins play: nothing of it is touched.
    state().set("floor.1", kRow);
    enter();
    for (int x : {2, 3}) step(x, 1);
    takeCalls();
    ASSERT_TRUE(tap(tileTag(4, 1)));
    advance(0.8);
    eng::RunIndyCoroutine(FloorMap::hide());
    settle();
    // This command would be the sign that the coins had gone on playing after hide() took their
    // map down.
    EXPECT_FALSE(called("sendMenuCommand PLAYER UPDATE_PLAYER"));
}

TEST_F(FloorMapTest, AMapTakenDownWhileItIsShownLetsItsCallerGo) {
    enter();
    bool ended = false;
    // The flag is set only once show() has returned, so it tells whether the waiting coroutine was
    // resumed, which the missing map alone would not prove.
    auto showing = [&ended]() -> eng::Task<> {
        co_await FloorMap::show();
        ended = true;
    };
    eng::RunIndyCoroutine(showing);
    advance(0.3);  // within the first placement
    eng::RunIndyCoroutine(FloorMap::hide());
    settle();
    EXPECT_TRUE(ended) << "the show's caller is not held for good";
    EXPECT_FALSE(exists("FloorMap"));
}

// ---------------------------------------------------------------- the tiles

TEST_F(FloorMapTest, TilesRedrawOnlyWhatChanged) {
    enter();
    auto t = FloorMap::getTile(3, 3);
    const std::string smoke = "xml_bin/anim_floor_smoke.bin";
    const std::string items = "xml_bin/anim_map_items.bin";
    takeCalls();
    // As used here, the arguments are an animation and its sheet, a sprite with its angle, an
    // overlay, whether the cell is unreachable, and a sound. A call describes the whole tile, so
    // what it leaves empty is taken away if the call before had drawn it.
    t->updateGfx("chest_appear_closed", items, "", 0, "", false, "audio/sfx/chest_appear.wav");
    EXPECT_TRUE(called("playSfx audio/sfx/chest_appear.wav"));
    // Keeping the handle lets the lines below tell a drawable that was reused from one that was
    // replaced.
    const eng::AEAnim chest = t->anim;
    takeCalls();
    t->updateGfx("chest_appear_closed", items, "", 0, "", false, "audio/sfx/chest_appear.wav");
    EXPECT_FALSE(called("playSfx audio/sfx/chest_appear.wav")) << "nothing changed";
    t->updateGfx("chest_open", items, "", 0, "", false, "");
    EXPECT_TRUE(t->anim == chest) << "one sheet, one drawable";
    t->updateGfx("enemy", "xml_bin/anim_footprints.bin", "", 0, "", false, "");
    EXPECT_FALSE(chest.alive()) << "another sheet replaces it";
    // Unreachable cells are black; reachable again, a fresh floor frame.
    t->updateGfx("", "", "", 0, "", true, "");
    EXPECT_EQ(t->floorFrame, "visible_black");
    t->updateGfx("", "", "", 0, "", false, "");
    EXPECT_TRUE(t->floorFrame.starts_with("floor_00"));
    // The fog coming back fades in; lifting it fades out.
    t->updateGfx("floor_smoke", smoke, "", 0, "", false, "");
    EXPECT_EQ(t->animObj.alpha(), 0);
    // Fog that returns to a tile already shown fades in and is full within 1.1 seconds, unlike fog
    // at first sight. Lifting is quicker: something is left after 0.2 seconds and nothing after
    // 0.4.
    advance(1.1);
    EXPECT_EQ(t->animObj.alpha(), 1);
    t->updateGfx("", "", "", 0, "", false, "");
    advance(0.2);
    EXPECT_GT(t->animObj.alpha(), 0);
    advance(0.2);
    EXPECT_EQ(t->animObj.alpha(), 0);
    // A sprite brings its overlay object, turned against the record.
    t->updateGfx("", "", "wall_01", 90, "door_exit_fog", false, "");
    ASSERT_TRUE(t->underFog.alive());
    EXPECT_DOUBLE_EQ(t->underFog.rotation(), -90);
    EXPECT_TRUE(t->overlaySprite.alive());
    t->updateGfx("", "", "", 0, "", false, "");
    EXPECT_FALSE(t->underFog.alive());
}

TEST_F(FloorMapTest, ADebugBuildDrawsNoFog) {
    state().set("debug-build", "on");
    enter();
    auto far = FloorMap::getTile(4, 4);
    EXPECT_NE(far->animName, "floor_smoke");
    // The record still calls the cell dark. A debug build leaves the fog out of the drawing and
    // does not change the model.
    EXPECT_EQ(game::getTile(4, 4).getFrontIcon(), int(FrontTileIcon::DARK));
}

// ---------------------------------------------------------------- warnings

TEST_F(FloorMapTest, WizardWarningsDimTheTorchAndTheChantLoops) {
    enter();
    const auto torch = world().getObjectByTag("torchObj");
    EXPECT_DOUBLE_EQ(torch.scaleX(), 3.5);
    // A warning takes 0.95 off the scale: 3.5, then 2.55, then 1.6. The third one given while the
    // map is up leaves it at 1.6.
    const double scales[] = {2.55, 1.6, 1.6};
    for (double want : scales) {
        go("FLOORMAP", "wizard_warning");
        EXPECT_TRUE(exists("WizardWarn"));
        EXPECT_FALSE(exists("MinigameText")) << "the warning replaces the title";
        EXPECT_NEAR(torch.scaleX(), want, 1e-9);
    }
    EXPECT_TRUE(called("playSfx audio/sfx/peak-a-boo.wav"));
    EXPECT_TRUE(called("playSfxRef audio/sfx/chant.wav 1 true 1"));
    // Beyond the allowed warnings the chant starts again, the last one stopped.
    go("FLOORMAP", "wizard_warning");
    // The last number of the playSfxRef line is the reference that stopSfxRef gets. Chant 1 has to
    // end before chant 2 replaces it, and hiding the wizard must then stop 2, or the loop would go
    // on.
    EXPECT_TRUE(called("stopSfxRef 1"));
    EXPECT_TRUE(called("playSfxRef audio/sfx/chant.wav 1 true 2"));
    go("FLOORMAP", "hide_wizard");
    EXPECT_TRUE(called("stopSfxRef 2"));
    EXPECT_DOUBLE_EQ(torch.scaleX(), 3.5);
    EXPECT_TRUE(called("playMusic audio/music/tower_ambient 1"));
}

TEST_F(FloorMapTest, AMapShownWithEveryWarningGivenStillHasALowTorch) {
    state().set("floor-warnings", "3");
    enter();
    // 3.5 less three times 0.95 is 0.65. A map built after three warnings takes off all three
    // steps, lower than the 1.6 reached when they come one by one, but still above zero.
    EXPECT_NEAR(world().getObjectByTag("torchObj").scaleX(), 0.65, 1e-9);
}

// ---------------------------------------------------------------- PVP

TEST_F(FloorMapTest, PVPFloorsShowTheirMarksAndScoreAndAskNothing) {
    state().set("in-pvp", "on");
    state().set("floor.1", kRow);
    state().set("floor.2", kRow2);
    state().set("floor-opponent.1", "Rival");
    state().set("text.WAIT_IN_SHADOWS", "%s waits in the shadows");
    state().set("floor-battle.1", "win");
    state().set("mission-score", "120");
    state().set("kill-streak", "2");
    enter();
    EXPECT_TRUE(showsText("Rival waits in the shadows"));
    EXPECT_TRUE(showsText("SCORE: 120"));
    EXPECT_TRUE(showsText("x2"));
    const auto marks = world().getObjectByTag("pvp_scores").drawables();
    // One mark for each of the two floors, in their order: floor 1 is set as won and has the
    // check, floor 2 has no result yet and has the dot.
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(eng::Sprite(marks[0].id()).name(), "pvp_check");
    EXPECT_EQ(eng::Sprite(marks[1].id()).name(), "pvp_dot");
    for (int x : {2, 3, 4, 5}) step(x, 1);
    EXPECT_FALSE(exists("GenericPopupCLIMB_FLOOR"));
    EXPECT_FALSE(FloorMap::popupShowing());
}

TEST_F(FloorMapTest, ALostBattleResetsCooldownsAgainstTheHeroSkillsOwnSetting) {
    state().set("in-pvp", "on");
    state().set("floor.1", kRow);
    state().set("floor.2", kRow);
    state().set("skill-figures", "7:80:1:1:0:2:on");
    state().set("pvp-avatar-skill", "7");
    enter();
    takeCalls();
    game::BattleStateRecord lost;
    lost.state = game::PVP_LOSS;
    auto play = [lost]() -> eng::Task<> { co_await FloorMap::showPVPAnim(lost); };
    eng::RunIndyCoroutine(play);
    settle();
    // A skill that starts on cooldown is reset the other way round.
    EXPECT_TRUE(called("resetPlayerCooldowns false"));
}

TEST_F(FloorMapTest, ALostBattleOnTheLastFloorCompletesTheMissionAndLeavesTheMapOff) {
    state().set("in-pvp", "on");
    // A single floor makes this loss one on the last floor, which is what leads to
    // completeMission.
    state().set("floor.1", kRow);
    // A streak is set so that the check on killstreakTextObj at the end concerns a text that had
    // reason to be there.
    state().set("kill-streak", "3");
    enter();
    takeCalls();
    game::BattleStateRecord lost;
    lost.state = game::PVP_LOSS;
    bool done = false;
    auto play = [&done, lost]() -> eng::Task<> {
        co_await FloorMap::showPVPAnim(lost);
        done = true;
    };
    eng::RunIndyCoroutine(play);
    settle();
    EXPECT_TRUE(done);
    EXPECT_TRUE(called("resetPlayerCooldowns true"));
    EXPECT_TRUE(called("healPlayerToFull"));
    EXPECT_TRUE(called("completeMission"));
    EXPECT_FALSE(game::floorMapEnabled());
    EXPECT_FALSE(exists("killstreakTextObj"));
    EXPECT_FALSE(exists("pvpAnim"));
}

// ---------------------------------------------------------------- resting

TEST_F(FloorMapTest, RestingAsksOnlyWithAnAdvertLoaded) {
    struct Case {
        const char* ad;
        const char* network;
        const char* answer;  // "yes", "no", "beside" or "" (no question)
        std::vector<std::string> sleeps;
    };
    // Without a loaded advert the player sleeps unasked. Declining sleeps as well, with false,
    // while a tap beside the question does not sleep at all. Only the adcolony row with "yes"
    // passes true; the same answer for tapjoy gives false.
    const Case cases[] = {
        {"off", "adcolony", "", {"attemptSleep false"}},
        {"unloaded", "adcolony", "", {"attemptSleep false"}},
        {"loaded", "adcolony", "no", {"attemptSleep false"}},
        {"loaded", "adcolony", "beside", {}},
        {"loaded", "tapjoy", "yes", {"attemptSleep false"}},
        {"loaded", "adcolony", "yes", {"attemptSleep true"}},
    };
    for (const auto& c : cases) {
        SetUp();
        state().set("sleep-ad", c.ad);
        state().set("ad-network", c.network);
        enter();
        state().set("verify", "manual");
        ASSERT_TRUE(tap("GO_TO_SLEEP"));
        settle();
        const std::string answer = c.answer;
        if (answer == "no") {
            decline();
        } else if (answer == "beside") {
            tapAt(20, 300);
        } else if (answer == "yes") {
            confirm();
            // Only adcolony gets a dismissal message, posted by the test three seconds after the
            // answer. It has to arrive before the settle below for attemptSleep to be called with
            // true.
            if (std::string(c.network) == "adcolony") {
                advance(3);
                engine().post(game::engineReceiver().id(),
                              game::MsgAdDidDismiss(game::ADCOLONY, "true"));
            }
        }
        settle();
        EXPECT_EQ(callsNamed("attemptSleep"), c.sleeps)
            << c.ad << " " << c.network << " " << answer;
        EXPECT_FALSE(exists("dream"));
        TearDown();
    }
}

// ---------------------------------------------------------------- the stand-in

class FloorModelTest : public StandinTest {};

// The model tests run without map or controller. Nothing ends a walk for them, so they call
// playerMovementOver() themselves wherever an arrival is needed.
TEST_F(FloorModelTest, MalformedGridsAreRefused) {
    struct Case {
        const char* value;
        bool ok;
    };
    // One grid is whole. The others are empty, have rows of unequal length, hold an unknown sign,
    // lack an entry, or have two.
    const Case cases[] = {
        {"###/#<#/###", true},  {"", false},      {"###/#<", false}, {"###/#<?/###", false},
        {"###/#.#/###", false}, {"<</..", false},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(state().set("floor.1", c.value, &why), c.ok) << c.value << ": " << why;
    }
    // Floor numbers are counted from 1 and have to be numbers.
    EXPECT_FALSE(state().set("floor.0", "<"));
    EXPECT_FALSE(state().set("floor.x", "<"));
    ASSERT_TRUE(state().set("floor.1", "<./.."));
    // Three columns by one row against the two by two of floor 1: later floors must match its
    // size.
    EXPECT_FALSE(state().set("floor.2", "<.."));
    EXPECT_TRUE(state().set("floor.2", "<./.."));
}

TEST_F(FloorModelTest, TapsMoveThePlayerOnlyOneStepOntoOpenGround) {
    struct Case {
        const char* name;
        int x, y;
        bool moves;
    };
    // The player starts at (1, 1).
    const Case cases[] = {
        {"right", 2, 1, true},          {"down", 1, 2, true},  {"diagonal", 2, 2, false},
        {"two away", 3, 1, false},      {"wall", 0, 1, false}, {"obstacle", 1, 0, false},
        {"off the floor", 9, 9, false},
    };
    for (const auto& c : cases) {
        // Resetting puts the player back on (1, 1), so a case does not start from where the one
        // before it ended.
        standin::Engine::reset();
        state().set("floor.1", ".O../#<../....");
        game::tilePressed(c.x, c.y);
        // The position changes with the press itself; playerMovementOver() only ends the walk. No
        // target equals the start, so a refused press always compares unequal.
        const auto p = game::getPlayerPosition();
        EXPECT_EQ(p == (game::MapPosition{c.x, c.y}), c.moves) << c.name;
    }
    // Neither while the map is off nor while the player walks.
    standin::Engine::reset();
    state().set("floor.1", ".O../#<../....");
    game::getPlayerPosition();  // the floor is entered, its switch on
    // Must come after the query above, since entering the floor turns the map on and would undo
    // this.
    game::enableFloorMap(false);
    game::tilePressed(2, 1);
    EXPECT_EQ(game::getPlayerPosition(), (game::MapPosition{1, 1}));
    game::enableFloorMap(true);
    game::tilePressed(2, 1);
    // (3, 1) is open and next to the player, but the walk to (2, 1) has not been ended, so the
    // press is ignored.
    game::tilePressed(3, 1);
    EXPECT_EQ(game::getPlayerPosition(), (game::MapPosition{2, 1}));
}

TEST_F(FloorModelTest, TheEventOfATileFollowsTheArrivalOnly) {
    struct Case {
        char cell;
        std::vector<std::string> commands;
    };
    const Case cases[] = {
        {'L', {"LORE_PIECE 1"}},
        {'+', {"HEAL_SHRINE "}},
        {'V', {"PARAM avatar_id=2", "UNLOCK_AVATAR found_avatar"}},
        {'A', {"FOUND_ALTAR place_altar_item"}},
        {'M', {"TRANSITION from_tower_to_combat"}},
        {'.', {}},
    };
    for (const auto& c : cases) {
        standin::Engine::reset();
        state().set("floor.1", std::string("<") + c.cell + ".");
        std::vector<std::string> got;
        // Started before the first press so that it is already waiting when a command is sent. It
        // loops because one arrival can send two commands, as the V cell does.
        auto listen = [&got]() -> eng::Task<> {
            while (true) {
                eng::Message m = co_await eng::waitFor(game::receiver(), eng::MsgType::Menu);
                // Joined with one space, so a command without a parameter keeps a trailing space,
                // as in "HEAL_SHRINE ".
                got.push_back(m.text("command_") + " " + m.text("param_"));
            }
        };
        eng::RunIndyCoroutine(listen);
        game::playerMovementOver();  // no arrival yet: nothing
        game::tilePressed(1, 0);
        frames(2);
        // The press itself only asks for a redraw. The tile's event is held back until the walk is
        // reported as over.
        ASSERT_EQ(got, (std::vector<std::string>{"FLOORMAP update"})) << c.cell;
        got.clear();
        game::playerMovementOver();
        game::playerMovementOver();  // once only
        frames(2);
        EXPECT_EQ(got, c.commands) << c.cell;
        if (c.cell == 'M') {
            EXPECT_TRUE(game::monsterFound());
            EXPECT_TRUE(game::inCombat());
        }
    }
}

TEST_F(FloorModelTest, FogLiftsAroundThePlayerAndFloorsCompleteAtTheirExit) {
    state().set("floor.1", "<...>");
    state().set("floor.2", "<...>");
    auto dark = [](int x) { return game::getTile(x, 0).getFrontIcon() == 8; };
    // From the entry at (0, 0) the lifted cells reach column 1, so column 2 stays dark until the
    // first step.
    EXPECT_FALSE(dark(1));
    EXPECT_TRUE(dark(2));
    // Kept to see what becomes of a record: a refresh leaves it in place, a climb ends it.
    const game::MapTileRecord far = game::getTile(4, 0);
    for (int x = 1; x <= 4; ++x) {
        game::tilePressed(x, 0);
        // Without this the player would count as still walking and the next press would be
        // ignored.
        game::playerMovementOver();
    }
    EXPECT_FALSE(dark(2));
    EXPECT_TRUE(game::isFloorComplete());
    // The exit of floor 1 completes the floor and allows the climb, but the mission needs the exit
    // of floor 2 as well. There it is the other way round: the mission is complete and no climb is
    // left.
    EXPECT_TRUE(game::canClimbFloor());
    EXPECT_FALSE(game::isMissionFullyComplete());
    game::climbFloor();
    EXPECT_FALSE(far.alive()) << "the records of the floor left behind go";
    EXPECT_EQ(game::getCurrentFloorNumber(), 2);
    EXPECT_FALSE(game::isFloorComplete());
    for (int x = 1; x <= 4; ++x) {
        game::tilePressed(x, 0);
        game::playerMovementOver();
    }
    EXPECT_TRUE(game::isMissionFullyComplete());
    EXPECT_FALSE(game::canClimbFloor()) << "the last floor";
}

}  // namespace
