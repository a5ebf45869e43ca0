// A confirm popup played as a scenario: opened by the runner's ConfirmPopup
// module, answered by taps and by the back key, checked against the popup
// stack. Until the controller exists, a test-only module applies its
// back-key rule (the switch, then the topmost popup).

#include <sstream>

#include "Modules.h"
#include "Runner.h"
#include "TestSupport.h"
#include "ui/GenericPopup.h"
#include "ui/PopupHelper.h"

namespace {

using eng::Task;

// "BackKeyRule": the controller's back-key rule as far as popups go.
Task<> backKeyRuleModule(std::vector<std::string>) {
    while (true) {
        eng::Message m = co_await eng::waitFor(game::receiver(), eng::MsgType::Menu,
                                               eng::whereText("param_", "previous_menu"));
        if (!game::isBackButtonEnabled()) continue;
        if (!co_await g_CloseTopmostPopup()) game::tutorialSignal("BACK_NOT_TAKEN");
    }
}

class PopupScenarioTest : public StandinTest {
  protected:
    void SetUp() override {
        StandinTest::SetUp();
        runner::addModule({"BackKeyRule", "", &backKeyRuleModule});
    }
    int play(const std::string& script) {
        out.str({});
        err.str({});
        return runner::runScript(script, "popup.scn", {}, out, err);
    }
    std::ostringstream out, err;
};

TEST_F(PopupScenarioTest, AConfirmPopupIsAnsweredAndTheBackKeyFollowsThePopupStack) {
    const char* script = R"(
set text.MENU_CONFIRM Yes
set text.MENU_CANCEL No
set image-load-frames 3
run BackKeyRule

# The back key does nothing while the popup slides in: the switch is off.
run ConfirmPopup Leave the tower?
wait 0.1
expect-call enableBackButton false
back
wait 0.1
expect GenericPopup1
settle
expect-call enableBackButton true
expect-text Leave the tower?
expect-text Yes
expect-text No

# A second popup of the same id is not opened.
run ConfirmPopup Twice?
settle
expect-no-text Twice?

# Once in, the back key cancels it.
back
settle
expect-call tutorialSignal POPUP_CANCELLED
expect-not GenericPopup1

# With nothing on the stack the back key is not taken by a popup.
back
settle
expect-call tutorialSignal BACK_NOT_TAKEN

# Confirm by tapping.
run ConfirmPopup Really?
settle
tap GENERIC_POPUP_CONFIRM
settle
expect-call tutorialSignal POPUP_CONFIRMED
expect-not GenericPopup1
)";
    EXPECT_EQ(play(script), 0) << err.str() << out.str();
    EXPECT_TRUE(gPopups.empty());
    int cancels = 0, confirms = 0;
    for (const auto& c : state().calls) {
        if (c.str() == "tutorialSignal POPUP_CANCELLED") ++cancels;
        if (c.str() == "tutorialSignal POPUP_CONFIRMED") ++confirms;
    }
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(confirms, 1);
}

}  // namespace
