// The scenario runner played in-process: its parser, its exit codes and the
// steps whose rules a script relies on (call order, taps through the hit
// test, pictures).

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Modules.h"
#include "Runner.h"
#include "Script.h"
#include "Steps.h"
#include "TestSupport.h"

namespace {

using eng::MsgType;

// Signals its tag to the tutorial engine on every touch up it takes, so a
// script can see which area a tap reached.
eng::Task<> signalOnUp(eng::GameObject o) {
    while (true) {
        eng::Message m = co_await eng::waitFor(o.receiver(), MsgType::GameObjectTouchEvent);
        // The event arrives as a number, so the enum goes through int to double before the
        // comparison. A tap sends a down first; that message is received here and dropped, so one
        // tap gives one signal.
        if (m.number("event") == double(int(eng::TouchEvent::Up))) game::tutorialSignal(o.tag());
    }
}

// Builds one touch area that signals its own tag. The callers in areasModule pass the same layer
// or different ones but share position and size, so a point inside one area is inside its siblings
// too, and just layer and priority decide who gets the touch.
eng::GameObject area(const char* tag, const char* layer, double priority) {
    eng::GameObject o = eng::GetGameWorld().createGameObject();
    o.setTag(tag);
    o.setPos(500, 400);
    // The area is centred on the object: 200 x 100 at (500, 400) covers x 400 to 600 and y 350 to
    // 450.
    o.addTouch(200, 100, priority).setLayer(layer);
    o.addCoroutine(signalOnUp(o));
    return o;
}

// "Areas": three overlapping areas; "Front" on the tutorial layer lies in
// front of the two popups, "Near" in front of "Far" by priority.
eng::Task<> areasModule(std::vector<std::string>) {
    // Within "Popups" the lower number lies in front, so 1 beats 5. "Front" has the highest number
    // of the three and still wins, because the layer is compared before the priority.
    area("Far", "Popups", 5);
    area("Near", "Popups", 1);
    area("Front", "Tutorial", 9);
    // The label has a sprite and a text but no touch area. That lets the error cases tell "no such
    // object" from "the object has no touch area".
    eng::GameObject label = eng::GetGameWorld().createGameObject();
    label.setTag("Label");
    label.setPos(100, 50);
    label.addSprite("gfx/menu/frame");
    // The colour tags are markup, while <Chips> is plain text that merely looks like a tag. Checks
    // therefore see "Fish & <Chips>", and a picture has to escape both the ampersand and the angle
    // brackets.
    label.addTextRaster("font_text", "Fish & <c=#FF0000FF><Chips></c>");
    // Nothing is awaited here; the co_return is what makes the function a coroutine, as the module
    // signature requires.
    co_return;
}

// "Listen": keeps what the native layer sends to the front end.
std::vector<eng::Message>* gHeard = nullptr;
// Writes through gHeard, so a test must point it at a vector before it plays "run Listen". The
// loop has no end of its own.
eng::Task<> listenModule(std::vector<std::string>) {
    while (true) {
        // The request is moved into the wait, so a new one is built for every round. Waiting on
        // the three sources at once keeps the messages in one list in their order of arrival.
        eng::WaitRequest req;
        req.add(game::receiver(), MsgType::Menu)
            .add(game::receiver(), MsgType::RequestError)
            .add(game::engineReceiver(), MsgType::KeyboardEntryResult);
        gHeard->push_back(co_await eng::waitFor(std::move(req)));
    }
}

// "Hear TYPE": signals to the tutorial engine "engine" or "game" for the
// receiver each message of the type arrives on.
eng::Task<> signalEach(eng::MessageReceiver on, eng::MsgType type, std::string name) {
    while (true) {
        (void)co_await eng::waitFor(on, type);
        game::tutorialSignal(name);
    }
}
eng::Task<> hearModule(std::vector<std::string> args) {
    eng::MsgType type{};
    // Without a word, or with a type name that is not known, the module ends with no listener
    // started, and a test then finds neither signal.
    if (args.empty() || !eng::msgTypeByName(args[0], type)) co_return;
    // Both receivers are watched for the same type, so a test can check that a message came on the
    // right one and also that it stayed away from the other.
    eng::RunIndyCoroutine(signalEach(game::engineReceiver(), type, "engine"));
    eng::RunIndyCoroutine(signalEach(game::receiver(), type, "game"));
}

// "Record A B ...": one `playSfx A 0.5` per word.
eng::Task<> recordModule(std::vector<std::string> args) {
    // "Record intro.wav click.wav" leaves the actions "playSfx intro.wav 0.5" and "playSfx
    // click.wav 0.5", in that order. The fixed 0.5 gives the call checks a second argument to
    // match or miss.
    for (const auto& a : args) game::playSfx(a, 0.5);
    co_return;
}

// "Stray X Y": a button tagged "Stray" centred at (X, Y), with its caption.
eng::Task<> strayModule(std::vector<std::string> args) {
    eng::GameObject o = eng::GetGameWorld().createGameObject();
    o.setTag("Stray");
    // Both at() and stod() throw, on a missing word and on one that is not a number, so a script
    // has to give both coordinates.
    o.setPos(std::stod(args.at(0)), std::stod(args.at(1)));
    // The touch area and the caption share a position and a layer, so a misplaced button is
    // reported twice in a dump: once for its touch, once for its text.
    o.addTouch(150, 100, 25).setLayer("TopHud");
    o.addTextRaster("font_text", "MENU_TAVERN").SetLayerByName("TopHud");
    co_return;
}

// "Reach": areas a finger can and cannot press, each signalling its tag.
eng::Task<> reachModule(std::vector<std::string>) {
    eng::World w = eng::GetGameWorld();
    // Gives every area the same sprite, size, layer and signal, and hands back the object. The
    // calls below change a single property of it, so a refused tap can be put down to that
    // property.
    auto make = [&](const char* tag, double x, double y) {
        eng::GameObject o = w.createGameObject();
        o.setTag(tag);
        o.setPos(x, y);
        o.addSprite("gfx/menu/frame");
        o.addTouch(200, 100, 1).setLayer("Popups");
        o.addCoroutine(signalOnUp(o));
        return o;
    };
    make("Shown", 100, 100);
    make("Hidden", 300, 300).setVisible(false);
    make("Clear", 300, 500).setAlpha(0);
    eng::GameObject parent = w.createGameObject();
    // The parent draws nothing itself. It has a tag because the message for a tap on its child
    // names the ancestor that makes the child invisible.
    parent.setTag("Veil");
    parent.setAlpha(0);
    make("UnderVeil", 300, 700).setParent(parent);
    make("Beside", 900, 300);   // wholly right of the 640-wide screen
    // The area covers x 540 to 740, of which 540 to 640 is on the screen. The middle of that
    // visible part is x 590, the point the raw touches in the tap test use.
    make("HalfOff", 640, 900);  // its left half on the screen
    // An object of its own alpha under a transparent parent is drawn.
    eng::GameObject own = make("OwnAlpha", 100, 1000);
    own.setParent(parent);
    own.inheritAlpha(false);
    // Placed on the screen and neither hidden nor transparent, but with no sprite or text. It
    // shows that being there is not enough for expect-visible.
    eng::GameObject noDrawable = w.createGameObject();
    noDrawable.setTag("Bare");
    noDrawable.setPos(100, 300);
    co_return;
}

// "Clipped": a text on a layer a clip object cuts to a 100 x 100 window.
eng::Task<> clippedModule(std::vector<std::string>) {
    eng::World w = eng::GetGameWorld();
    eng::GameObject root = w.createGameObject();
    root.setTag("ListRoot");
    root.setPos(200, 200);
    // The object is created by its class name and then cast, since setClipping belongs to the clip
    // type and not to the plain object.
    eng::ClipObject clip = w.createGameObject("ClipObject").CastToClipObject();
    clip.setParent(root);
    // The window is tied to a layer name, and the rows come under it by joining that layer.
    // Centred on the root at (200, 200), it runs from 150 to 250 both ways.
    clip.setClipping("SubPopupsClipping", 100, 100);
    eng::GameObject row = w.createGameObject();
    row.setTag("RowInside");
    row.setParent(root);
    row.addTextRaster("font_text", "Inside").SetLayerByName("SubPopupsClipping");
    eng::GameObject below = w.createGameObject();
    below.setTag("RowBelow");
    below.setParent(root);
    // Relative to the root this puts the row at (200, 600), far under the window's lower edge at
    // 250, so it exists and has a text but cannot be seen.
    below.setPos(0, 400);
    below.addTextRaster("font_text", "Below").SetLayerByName("SubPopupsClipping");
    co_return;
}

// Registers the modules that several tests share and plays scripts into two string streams.
// "Listen" and "Hear" are registered by the tests that use them.
class RunnerTest : public StandinTest {
  protected:
    void SetUp() override {
        StandinTest::SetUp();
        runner::addModule({"Areas", "", &areasModule});
        runner::addModule({"Record", "SOUND...", &recordModule});
        runner::addModule({"Stray", "X Y", &strayModule});
        runner::addModule({"Reach", "", &reachModule});
        runner::addModule({"Clipped", "", &clippedModule});
    }
    // Empties both streams first, so a check made after a call sees the output of that run alone,
    // also inside a loop over cases. The name "test.scn" matters: it is the source of
    // "test-01.svg" and of "test.scn:6" in the picture index.
    int play(const std::string& script, runner::Options o = {}) {
        out.str({});
        err.str({});
        return runner::runScript(script, "test.scn", o, out, err);
    }
    std::ostringstream out, err;
};

TEST(ScriptParse, SplitsWordsQuotesAndComments) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    };
    // The raw strings hand their backslashes to the splitter untouched. Quotes may open in the
    // middle of a word and are dropped, escapes work inside them, and "" gives an empty word. A #
    // later in a line is an ordinary word, which colour markup depends on.
    const Case cases[] = {
        {"tap  Button\t", {"tap", "Button"}},
        {R"(expect-text "Hello  world")", {"expect-text", "Hello  world"}},
        {R"(post MsgKeyboardEntryResult text="Sir Lance" ok=true)",
         {"post", "MsgKeyboardEntryResult", "text=Sir Lance", "ok=true"}},
        {R"(set text.A "say \"hi\"\nnow" "")", {"set", "text.A", "say \"hi\"\nnow", ""}},
        {"set text.C <c=#FF0000FF>red</c> # not a comment",
         {"set", "text.C", "<c=#FF0000FF>red</c>", "#", "not", "a", "comment"}},
    };
    for (const auto& c : cases) {
        runner::Step s;
        std::string why;
        // Stops the test here on failure, since the words of a line that was refused mean nothing.
        ASSERT_TRUE(runner::splitWords(c.line, s, why)) << c.line << ": " << why;
        EXPECT_EQ(s.words, c.words) << c.line;
    }

    std::vector<runner::Step> steps;
    runner::ParseError pe;
    // A dump's note is the last comment block above it; a divider heads a
    // section and says nothing of a picture.
    ASSERT_TRUE(
        runner::parseScript("# about the flow\ndump\n# ---- part two\ndump\n"
                            "# -------------------- fled\n# The flight.\nwait 1\ndump\n"
                            "# --\ndump\n",
                            steps, pe));
    // The five steps are dump, dump, wait, dump, dump, so index 2 is the wait and the notes are
    // read at 0, 1, 3 and 4.
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0].note, "about the flow");
    // The note of the first dump is not carried on to the second, and the divider between them
    // does not count as one.
    EXPECT_EQ(steps[1].note, "");
    // The step between the comment and the dump does not use the note up: "The flight." stands
    // above the wait and still belongs to the dump after it.
    EXPECT_EQ(steps[3].note, "The flight.");
    // Two dashes with no heading are too little for a divider, so they are kept as a note.
    EXPECT_EQ(steps[4].note, "--");

    ASSERT_TRUE(
        runner::parseScript("# a tour\n\n   # indented comment\nwait 1\r\n  settle\n", steps, pe));
    // The same vector held five steps before this call, so parsing replaces the earlier contents
    // and does not append.
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].line, 4);
    EXPECT_EQ(steps[1].line, 5);
    EXPECT_EQ(steps[1].name(), "settle");

    EXPECT_FALSE(runner::parseScript("wait 1\nexpect-text \"open\n", steps, pe));
    EXPECT_EQ(pe.line, 2);
    EXPECT_NE(pe.message.find("not closed"), std::string::npos);
}

// Separates scripts that cannot be played as written (kMalformed) from scripts that were played
// and whose check or tap did not hold (kFailed).
TEST_F(RunnerTest, ErrorsStopAtTheirLineWithTheirExitCode) {
    using runner::kFailed;
    using runner::kMalformed;
    struct Case {
        const char* script;
        int code;
        const char* message;
    };
    const Case cases[] = {
        // Malformed: the step itself.
        {"wait 0\nfly away\n", kMalformed, "line 2: unknown step \"fly\""},
        {"wait 0\ntap\n", kMalformed, "line 2: usage: tap TAG"},
        {"wait 0\nsettle now\n", kMalformed, "line 2: usage: settle"},
        {"wait 0\nset gold\n", kMalformed, "line 2: usage: set KEY VALUE"},
        {"wait 0\nexpect-text \"x\n", kMalformed, "line 2: quote opened at column 13"},
        // Malformed: its values.
        {"wait 0\nwait soon\n", kMalformed, "line 2: wait needs seconds"},
        {"wait 0\nwait -1\n", kMalformed, "line 2: wait needs seconds"},
        {"wait 0\nwait 1e9\n", kMalformed, "line 2: wait takes at most 3600 seconds"},
        {"wait 0\nset colour blue\n", kMalformed, "line 2: unknown state key: colour"},
        {"wait 0\nset gold lots\n", kMalformed, "line 2: not a number"},
        {"wait 0\nset level 1e300\n", kMalformed, "line 2: not a whole number"},
        {"wait 0\nset image-load-frames 1e300\n", kMalformed, "line 2: not a frame count"},
        {"wait 0\npost MsgNothing\n", kMalformed, "line 2: unknown message type MsgNothing"},
        {"wait 0\npost MsgMenu command_\n", kMalformed, "line 2: a field is written name=value"},
        {"wait 0\ntouch press 1 2\n", kMalformed, "line 2: touch takes down"},
        {"wait 0\ntouch down 1 two\n", kMalformed, "line 2: touch needs a position in pixels"},
        {"wait 0\nrun Nobody\n", kMalformed, "line 2: unknown module Nobody"},
        // The screen is the state file's: set under built screens it would half apply.
        {"wait 0\nset screen 1024 768\n", kMalformed,
         "line 2: set screen: the screen's size is set before start-up, in the state file"},
        // Failed checks.
        {"run Areas\nexpect Far\nexpect Gone\n", kFailed, "line 3: expect Gone"},
        {"run Areas\nexpect-not Label\n", kFailed, "line 2: expect-not Label"},
        {"run Areas\nexpect-text Fish & <Chips>\nexpect-text Chips\n", kFailed,
         "line 3: expect-text \"Chips\""},
        {"run Areas\nexpect-no-text Fish & <Chips>\n", kFailed, "line 2: expect-no-text"},
        {"run Areas\ntap Nobody\n", kFailed, "line 2: tap Nobody: no living object"},
        {"run Areas\ntap Label\n", kFailed, "line 2: tap Label: the object has no touch area"},
        {"expect-call playSfx\n", kFailed, "line 1: expect-call playSfx: not recorded"},
    };
    for (const auto& c : cases) {
        // Uses EXPECT and streams the script, so one wrong case is named and the rest are still
        // tried.
        EXPECT_EQ(play(c.script), c.code) << c.script;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << c.script << err.str();
    }

    // A misspelt step near the end is found before the first step runs.
    EXPECT_EQ(play("calls\nsettle\nsetle\n"), kMalformed);
    // The script opens with `calls`, a step that prints. Empty output shows that it was never
    // reached.
    EXPECT_EQ(out.str(), "");
}

TEST_F(RunnerTest, ExpectCallMatchesLeadingArgumentsInOrder) {
    // Records three actions in the order intro, click, outro. Each play of this prefix starts its
    // matching from the beginning again.
    const std::string recorded = "run Record intro.wav click.wav outro.wav\n";
    EXPECT_EQ(play(recorded + "expect-call playSfx intro.wav\nexpect-call playSfx outro.wav 0.5\n"),
              runner::kOk)
        << err.str();
    // Matching outro.wav moves the search past click.wav, which was recorded earlier, so the
    // second check has nothing left to find.
    EXPECT_EQ(play(recorded + "expect-call playSfx outro.wav\nexpect-call playSfx click.wav\n"),
              runner::kFailed);
    EXPECT_NE(
        err.str().find("line 3: expect-call playSfx click.wav: not recorded after the previous"),
        std::string::npos)
        << err.str();
    // The sound matches but the next argument is 0.5, not 1. Arguments that are given must agree;
    // those left out at the end are not compared.
    EXPECT_EQ(play(recorded + "expect-call playSfx intro.wav 1\n"), runner::kFailed);

    // `calls` prints each action once.
    EXPECT_EQ(play(recorded + "calls\nrun Record again.wav\ncalls\n"), runner::kOk);
    // The first `calls` reports three actions and the second just the one added since, so the
    // printing keeps its own place in the record.
    EXPECT_NE(out.str().find("calls: 3\n  playSfx intro.wav 0.5\n"), std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("calls: 1\n  playSfx again.wav 0.5\n"), std::string::npos)
        << out.str();
}

TEST_F(RunnerTest, ExpectNoCallLooksWhereExpectCallWouldAndMovesNothing) {
    const std::string recorded = "run Record intro.wav click.wav outro.wav\n";
    const struct {
        std::string script;
        int code;
    } cases[] = {
        {"expect-no-call playSfx\n", runner::kOk},  // nothing recorded yet
        {recorded + "expect-no-call playMusic\nexpect-no-call playSfx fanfare.wav\n", runner::kOk},
        {recorded + "expect-no-call playSfx intro.wav 1\n", runner::kOk},
        {recorded + "expect-no-call playSfx click.wav\n", runner::kFailed},
        {recorded + "expect-no-call playSfx\n", runner::kFailed},
        // After a match only later actions count: intro.wav came before.
        {recorded + "expect-call playSfx click.wav\nexpect-no-call playSfx intro.wav\n",
         runner::kOk},
        {recorded + "expect-call playSfx click.wav\nexpect-no-call playSfx outro.wav\n",
         runner::kFailed},
        // It moves no cursor: an expect-call after it looks from the same place.
        {recorded + "expect-no-call playMusic\nexpect-call playSfx intro.wav\n", runner::kOk},
    };
    // A case with nothing recorded passes, because an absent action is what the step asks for.
    for (const auto& c : cases) EXPECT_EQ(play(c.script), c.code) << c.script << err.str();
    EXPECT_EQ(play(recorded + "expect-call playSfx intro.wav\nexpect-no-call playSfx outro.wav\n"),
              runner::kFailed);
    // The message prints the whole recorded action, with the 0.5 the script did not mention, so a
    // reader sees what was in the way.
    EXPECT_NE(err.str().find("line 3: expect-no-call playSfx outro.wav: recorded after the "
                             "previous expect-call's match: playSfx outro.wav 0.5"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(play("expect-no-call\n"), runner::kMalformed);
}

TEST_F(RunnerTest, TapGoesToWhateverLiesInFront) {
    // The tap is aimed at "Far" and still succeeds as a step: it presses the point, as a finger
    // would, and whatever lies in front takes it. A script has to check the signal to know who
    // did.
    EXPECT_EQ(play("run Areas\ntap Far\nexpect-call tutorialSignal Front\ncalls\n"), runner::kOk)
        << err.str();
    EXPECT_NE(out.str().find("line 2: tap Far: taken by Front"), std::string::npos) << out.str();
    // No signal from "Far" means the touch went to a single area and was not passed on to those
    // behind it.
    EXPECT_EQ(out.str().find("tutorialSignal Far"), std::string::npos) << out.str();

    // Raw touches go through the same hit test.
    EXPECT_EQ(play("run Areas\ntouch down 500 400\ntouch up 500 400\n"
                   "expect-call tutorialSignal Front\n"),
              runner::kOk)
        << err.str();
}

TEST_F(RunnerTest, TapPressesOnlyWhatAFingerCan) {
    const struct {
        const char* tag;
        const char* failure;  // null: the tap reaches the tagged area
    } cases[] = {
        {"Shown", nullptr},
        {"HalfOff", nullptr},
        {"OwnAlpha", nullptr},
        {"Hidden", "tap Hidden: not drawn: the object is hidden"},
        {"Clear", "tap Clear: not drawn: the object is fully transparent"},
        {"UnderVeil", "tap UnderVeil: not drawn: its ancestor Veil is fully transparent"},
        {"Beside", "tap Beside: no part of its touch area is on the screen"},
    };
    for (const auto& c : cases) {
        const std::string script =
            std::string("run Reach\ntap ") + c.tag + "\nexpect-call tutorialSignal " + c.tag + "\n";
        EXPECT_EQ(play(script), c.failure ? runner::kFailed : runner::kOk) << c.tag << err.str();
        if (c.failure) {
            EXPECT_NE(err.str().find(std::string("line 2: ") + c.failure), std::string::npos)
                << err.str();
        }
    }
    // The part on the screen is pressed: the middle of the area's left half.
    EXPECT_EQ(play("run Reach\ntouch down 590 900\ntouch up 590 900\n"
                   "expect-call tutorialSignal HalfOff\n"),
              runner::kOk);
}

TEST_F(RunnerTest, ExpectVisibleNeedsADrawableOfALivingObjectOnTheScreen) {
    const struct {
        const char* tag;
        bool visible;
    } cases[] = {
        {"Shown", true},   {"HalfOff", true},    {"OwnAlpha", true},  {"Hidden", false},
        {"Clear", false},  {"UnderVeil", false}, {"Beside", false},   {"Bare", false},
        {"Nobody", false}, {"RowInside", true},  {"RowBelow", false},
    };
    for (const auto& c : cases) {
        const std::string tag = c.tag;
        // Both modules are run for every case, so the same script serves the areas and the clipped
        // rows. "Nobody" is in neither, and counts as not visible rather than as an error.
        const std::string run = "run Reach\nrun Clipped\n";
        EXPECT_EQ(play(run + "expect-visible " + tag + "\n"),
                  c.visible ? runner::kOk : runner::kFailed)
            << tag << err.str();
        // The two steps must be exact opposites, so every tag is tried with both and the expected
        // codes are swapped.
        EXPECT_EQ(play(run + "expect-not-visible " + tag + "\n"),
                  c.visible ? runner::kFailed : runner::kOk)
            << tag << err.str();
    }
}

// The friend recommendation's one in two is drawn from the runner's seed:
// a script plays the same on every run, and another seed may draw otherwise.
TEST_F(RunnerTest, TheSeedDecidesTheFrontEndsDraws) {
    // The last line is the draw itself: the script passes if the recommendation popup is up after
    // the second menu change, and fails if it is not.
    const std::string script =
        "set recommend Ann\nmenu TRANSITION from_start_to_tower\nsettle\n"
        "tap GENERIC_POPUP_CONFIRM\nsettle\nmenu GOTOMENU FloorSelect\nsettle\n"
        "expect RECOMMEND_FRIEND_POPUP_CONFIRM\n";
    // A run that fails for another reason also reads as "not offered". The bounds on the total
    // below guard against a script that fails every time.
    auto offered = [&](std::uint32_t seed) {
        runner::Options o;
        o.seed = seed;
        return play(script, o) == runner::kOk;
    };
    int yes = 0;
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        const bool first = offered(seed);
        // The same seed is played a second time, and a different answer would mean that something
        // besides the seed decides.
        EXPECT_EQ(offered(seed), first) << "seed " << seed;
        // The bool adds 0 or 1, so yes counts the seeds that drew the offer.
        yes += first;
    }
    // Eight seeds have to give both answers. A total of 0 or 8 would mean that the seed makes no
    // difference.
    EXPECT_GT(yes, 0);
    EXPECT_LT(yes, 8);
}

TEST_F(RunnerTest, MenuBackAndPostArriveAsTheNativeLayerSendsThem) {
    std::vector<eng::Message> got;
    // Must be set before the play, since the module stores every message through this pointer.
    gHeard = &got;
    runner::addModule({"Listen", "", &listenModule});
    EXPECT_EQ(play("run Listen\nmenu POPUP some text | 2\nback\n"
                   "post MsgRequestError type=4 reason=\"12\" retry=true\n"
                   "post MsgKeyboardEntryResult text=\"Sir Lance\"\n"),
              runner::kOk)
        << err.str();
    // Stops the test on a wrong count, because the checks below index the vector up to 3.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].text("command_"), "POPUP");
    // The words after the command name arrive as one parameter, bar and spaces included.
    EXPECT_EQ(got[0].text("param_"), "some text | 2");
    EXPECT_TRUE(got[0].flag("queueable_"));
    // `back` has no message type of its own: it arrives as a TRANSITION command to
    // "previous_menu".
    EXPECT_EQ(got[1].text("command_"), "TRANSITION");
    EXPECT_EQ(got[1].text("param_"), "previous_menu");
    EXPECT_EQ(got[2].number("type"), 4);
    EXPECT_EQ(got[2].text("reason"), "12");
    EXPECT_TRUE(got[2].flag("retry"));
    EXPECT_EQ(got[3].text("text"), "Sir Lance");
    // The native layer's own commands are not actions of the front end (the
    // controller's answers to them are).
    for (const auto& c : state().calls) {
        EXPECT_NE(c.name, "sendMenuCommand") << c.str();
        EXPECT_NE(c.name, "queueMenuCommand") << c.str();
    }
}

// A posted message reaches the receiver the native layer sends it to, where
// the front end waits for it.
TEST_F(RunnerTest, PostDeliversEachMessageWhereTheNativeLayerSendsIt) {
    runner::addModule({"Hear", "TYPE", &hearModule});
    const struct {
        const char* post;
        const char* on;
    } cases[] = {
        {"MsgDownloadedDB", "engine"},
        {"MsgAdResult placement=free_shards_btn success=false", "engine"},
        {"MsgAdDidDismiss type=1 param=true", "engine"},
        {"MsgBoughtItem success_=true", "engine"},
        {"MsgKeyboardEntryResult cancelled=true", "engine"},
        {"MsgRequestSuccess", "game"},
        {"MsgContextChanged state=2", "game"},
        {"MsgInvalidInput reason=x", "game"},
    };
    for (const auto& c : cases) {
        const std::string post = c.post;
        // The type is the text up to the first space. "MsgDownloadedDB" has none, so find gives
        // npos and substr keeps the whole string.
        const std::string type = post.substr(0, post.find(' '));
        // The listeners are started before the post, so that they are already waiting when the
        // message comes.
        EXPECT_EQ(play("run Hear " + type + "\npost " + post + "\ncalls\n"), runner::kOk)
            << err.str();
        EXPECT_NE(out.str().find(std::string("tutorialSignal ") + c.on), std::string::npos)
            << post << "\n"
            << out.str();
        // Looks for the opposite receiver's name: a message delivered to both would pass the check
        // above and is caught here.
        EXPECT_EQ(out.str().find(std::string("tutorialSignal ") +
                                 (c.on == std::string("game") ? "engine" : "game")),
                  std::string::npos)
            << post << "\n"
            << out.str();
    }
}

// The docs' example: with the store's data left to the script, the diamond
// store opens once the native layer posts it.
TEST_F(RunnerTest, TheDiamondStoreOpensWhenTheScriptPostsItsData) {
    // The order of the steps is the test: after the tap the data has been requested but the popup
    // is absent, and it appears once MsgDownloadedDB is posted.
    EXPECT_EQ(play("set store-data manual\nmenu GOTOMENU Market\nsettle\ntap MENU_CURRENCY\n"
                   "settle\nexpect-call requestNewStoreData\nexpect-not CurrencyPopup\n"
                   "post MsgDownloadedDB\nsettle\nexpect CurrencyPopup\n"),
              runner::kOk)
        << err.str();
}

TEST_F(RunnerTest, DumpWritesNumberedPicturesAndStateFilesApply) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's directory.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("frontend_runner_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // The state file lies beside the picture directory, not in it. The temporary stream is closed
    // at the end of this statement, so the text is on disk before the runner reads it.
    std::ofstream(dir.string() + ".state") << "# start rich\ngold 42\ntext.HELLO \"Hi  there\"\n";

    runner::Options o;
    o.svgDir = dir.string();
    o.stateFile = dir.string() + ".state";
    ASSERT_EQ(
        play("run Areas\nwait 0.1\ndump\nsettle\n# Settled, | too\ndump areas-settled\ndump\n", o),
        runner::kOk)
        << err.str();
    EXPECT_EQ(state().gold, 42);
    // The quotes in the state file keep the two spaces between the words.
    EXPECT_EQ(game::getLocalizedText("HELLO"), "Hi  there");
    EXPECT_NE(out.str().find("Label [GameObject"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("| text \"Fish & <c=#FF0000FF><Chips></c>\""), std::string::npos)
        << out.str();
    EXPECT_TRUE(std::filesystem::exists(dir / "areas-settled.svg"));
    // The third dump of the script gets number 02, so a dump with its own name does not use up a
    // number.
    EXPECT_TRUE(std::filesystem::exists(dir / "test-02.svg"));
    std::ifstream index(dir / "index.md");
    std::stringstream rows;
    rows << index.rdbuf();
    EXPECT_NE(rows.str().find("| areas-settled.svg | test.scn:6 | Start | Settled, / too |"),
              std::string::npos)
        << rows.str();

    std::ifstream f(dir / "test-01.svg");
    std::stringstream svg;
    svg << f.rdbuf();
    // rfind with start 0 can match at the very beginning alone, so this tests that the file starts
    // with the tag.
    EXPECT_EQ(svg.str().rfind("<svg ", 0), 0u);
    EXPECT_NE(
        svg.str().find(">Fish &amp; </tspan><tspan fill=\"#FF0000\">&lt;Chips&gt;</tspan></text>"),
        std::string::npos)
        << svg.str();
    EXPECT_NE(svg.str().find(">gfx/menu/frame</text>"), std::string::npos) << svg.str();

    // A clipped layer's texts are cut by its clip rectangle, as its images are.
    ASSERT_EQ(play("run Clipped\n# Rows in a window\ndump clipped\n", o), runner::kOk) << err.str();
    std::ifstream cf(dir / "clipped.svg");
    std::stringstream clipped;
    clipped << cf.rdbuf();
    // The root is at (200, 200) and the window is 100 wide and high, so its corner is at 200 - 50
    // = 150.
    EXPECT_NE(clipped.str().find("<clipPath id=\"clip1\"><rect x=\"150\" y=\"150\" width=\"100\" "
                                 "height=\"100\"/></clipPath>"),
              std::string::npos)
        << clipped.str();
    // The row outside the window is written to the picture too, and it is the clip rectangle that
    // hides it, so both rows must refer to it.
    for (const char* row : {"Inside", "Below"}) {
        const auto at = clipped.str().find(std::string(">") + row + "</tspan>");
        ASSERT_NE(at, std::string::npos) << row;
        // Steps back from the text to the nearest group opened before it. The clip reference must
        // stand between that tag and the text.
        const auto g = clipped.str().rfind("<g ", at);
        EXPECT_NE(clipped.str().substr(g, at - g).find("clip-path=\"url(#clip1)\""),
                  std::string::npos)
            << row;
    }

    // A name is a plain file name, used once.
    for (const char* bad : {"dump ../up\n", "dump Big\n", "dump a/b\n", "dump x\ndump x\n"}) {
        // The refusals cover a parent path, a capital letter, a subdirectory and a name used twice
        // in one script.
        EXPECT_EQ(play(bad, o), runner::kMalformed) << bad;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.parent_path() / "up.svg"));

    std::ofstream(dir.string() + ".state") << "gold\n";
    // A key without a value in the state file ends the run as malformed, and the message gives the
    // state file's own name and line rather than the script's.
    EXPECT_EQ(play("wait 0\n", o), runner::kMalformed);
    EXPECT_NE(err.str().find(".state:1: "), std::string::npos) << err.str();
    std::filesystem::remove_all(dir);
    std::filesystem::remove(dir.string() + ".state");
}

}  // namespace

namespace {

// The language has one reference; a step or state key added without a line
// there is one nobody can find.
// Every picture of the scenarios says in the index what it shows.
TEST(ScenarioDocs, EveryDumpSaysWhatItShows) {
    for (const auto& f :
         std::filesystem::directory_iterator(std::string(FRONTEND_SOURCE_DIR) + "/scenarios")) {
        if (f.path().extension() != ".scn") continue;
        std::ifstream in(f.path());
        std::stringstream text;
        text << in.rdbuf();
        std::vector<runner::Step> steps;
        runner::ParseError pe;
        // The scenarios are parsed here and not played; the notes and line numbers come from the
        // parser.
        ASSERT_TRUE(runner::parseScript(text.str(), steps, pe)) << f.path();
        for (const auto& s : steps) {
            if (s.name() != "dump") continue;
            EXPECT_FALSE(s.note.empty())
                << f.path().filename().string() << ":" << s.line << ": a dump without a comment";
        }
    }
}

TEST(ScenarioDocs, ListEveryStepAndStateKey) {
    std::ifstream f(std::string(FRONTEND_SOURCE_DIR) + "/docs/scenarios.md");
    ASSERT_TRUE(f) << "docs/scenarios.md is missing";
    std::stringstream doc;
    doc << f.rdbuf();
    // Looks for the start of a table row with the word in code quotes. The closing quote is left
    // out because arguments may follow the name inside it.
    auto documented = [&](std::string_view word) {
        return doc.str().find("| `" + std::string(word)) != std::string::npos;
    };
    for (const auto& s : runner::steps()) EXPECT_TRUE(documented(s.name)) << "step " << s.name;
    for (const auto& [key, what] : standin::stateKeys()) {
        // A key may be listed with its values after a space, and the part before the space is the
        // name. Without a space the whole key is used.
        const std::string name = key.substr(0, key.find(' '));
        EXPECT_TRUE(documented(name)) << "state key " << name;
    }
}

}  // namespace

// The touch area is 150 wide: centred at x 95 it covers 20 to 170 and passes, while at -40 it
// covers -115 to 35 and crosses the left edge. Being partly visible is therefore not enough for a
// dump.
TEST_F(RunnerTest, ADumpFailsNamingWhatLiesOffTheScreenAtRest) {
    EXPECT_EQ(play("run Stray 95 1046\ndump\n"), runner::kOk) << err.str();
    EXPECT_EQ(play("run Stray -40 1046\ndump\n"), runner::kFailed);
    EXPECT_NE(err.str().find("line 2: dump: off the screen at rest:\n"
                             "  Stray touch layer TopHud at (-40, 1046)\n"
                             "  Stray text \"MENU_TAVERN\" layer TopHud at (-40, 1046)"),
              std::string::npos)
        << err.str();
}

TEST_F(RunnerTest, IncludePlaysAScriptBesideThisOneInPlace) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("frontend_include_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "flow.scn") << "set gold 7\ninclude inner.scn\n";
    std::ofstream(dir / "inner.scn") << "set gold 9\nexpect-text nothing-shows-this\n";
    std::ofstream(dir / "loop.scn") << "include loop.scn\n";
    // This file is never written. The script's text is passed in directly, and its path serves to
    // locate the included files beside it.
    const std::string main = (dir / "main.scn").string();

    // The included steps run in place; a failure names the file it is in.
    EXPECT_EQ(runner::runScript("include flow.scn\n", main, {}, out, err), runner::kFailed);
    // The outer file sets 7 and the file it includes then sets 9. Reading 9 shows that the inner
    // steps ran, and ran after the outer one.
    EXPECT_EQ(state().gold, 9);
    EXPECT_NE(err.str().find("inner.scn: line 2: "), std::string::npos) << err.str();

    // Refused are a path through the parent directory, an absolute path, a missing name, a file
    // that does not exist and a file that includes itself.
    for (const char* bad : {"include ../flow.scn\n", "include /etc/passwd\n", "include\n",
                            "include missing.scn\n", "include loop.scn\n"}) {
        // These runs call runScript directly and not play(), so the error stream has to be emptied
        // by hand, or an earlier message would satisfy the check.
        err.str("");
        EXPECT_EQ(runner::runScript(bad, main, {}, out, err), runner::kMalformed) << bad;
        EXPECT_NE(err.str().find("include"), std::string::npos) << err.str();
    }
    std::filesystem::remove_all(dir);
}
