// A name asked for as a scenario: the keyboard's answers posted the way the
// native layer delivers them, a refused name explained and asked again.
// Until the controller's "INPUT" command exists, a test-only module opens it.

#include <sstream>

#include "Modules.h"
#include "Runner.h"
#include "TestSupport.h"
#include "ui/Input.h"

namespace {

using eng::Task;

// "NameInput": asks for the player's name; the answer reaches `game`.
Task<> nameInputModule(std::vector<std::string>) {
    auto r = Input::request("Change name", 12);
    Input* raw = r.get();
    r->onSuccess = [raw]() -> Task<> {
        game::setPlayerName(raw->text.value_or(""));
        co_return;
    };
    r->onCancel = []() -> Task<> {
        game::tutorialSignal("NAME_CANCELLED");
        co_return;
    };
    co_return;
}

class InputScenarioTest : public StandinTest {
  protected:
    void SetUp() override {
        StandinTest::SetUp();
        runner::addModule({"NameInput", "", &nameInputModule});
    }
    int play(const std::string& script) {
        out.str({});
        err.str({});
        return runner::runScript(script, "input.scn", {}, out, err);
    }
    std::ostringstream out, err;
};

TEST_F(InputScenarioTest, ARefusedNameIsExplainedThenAnAcceptedOneIsTaken) {
    const char* script = R"(
set invalid-name Rude
run NameInput
expect Input
expect-call showTextKeyboard "Change name"

post MsgKeyboardEntryResult cancelled=false text=Rude
settle
expect GenericPopupInputReason
expect-text That name cannot be used.
tap GENERIC_POPUP_CONFIRM
settle
expect-not GenericPopupInputReason
expect-call showTextKeyboard "Change name"

post MsgKeyboardEntryResult cancelled=false text=Aria
settle
expect-call setPlayerName Aria
expect-not Input

# The native layer may refuse on its own, on the game-wide receiver.
run NameInput
post MsgInvalidInput reason=Taken
settle
expect-text Taken
tap GENERIC_POPUP_CONFIRM
settle
expect-not GenericPopupInputReason
post MsgKeyboardEntryResult cancelled=true
settle
expect-call tutorialSignal NAME_CANCELLED
expect-not Input
)";
    EXPECT_EQ(play(script), 0) << err.str() << out.str();
}

}  // namespace
