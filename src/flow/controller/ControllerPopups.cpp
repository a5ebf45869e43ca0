#include "flow/controller/ControllerPopups.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "combat/CombatMenu.h"
#include "flow/controller/MenuCommands.h"
#include "flow/controller/TransitionManager.h"
#include "flow/hud/Hud.h"
#include "native/GameFlow.h"
#include "ui/ActionHelper.h"
#include "ui/GenericPopup.h"
#include "ui/Input.h"
#include "ui/ToolTip.h"

namespace ControllerPopups {

using TransitionManager::detail::note;
using TransitionManager::detail::state;

namespace {

GenericPopup::Params notice(std::string id, std::string confirm) {
    GenericPopup::Params p;
    p.id = std::move(id);
    p.confirm = std::move(confirm);
    p.quickDismiss = false;
    return p;
}

/// A notice that stops play: only its own button answers it, so no tutorial
/// step may block that button.
GenericPopup::Params stopPlayNotice(std::string id, std::string confirm) {
    GenericPopup::Params p = notice(std::move(id), std::move(confirm));
    p.tutorialExempt = true;
    return p;
}

eng::Task<> reopenNameKeyboard() {
    co_await ActionHelper::wait(state().root, 0.5);
    game::sendMenuCommand("INPUT", "name");
}

}  // namespace

eng::Task<> newContent() {
    note("GenericPopup.new DLC_POPUP");
    auto popup = co_await GenericPopup::New(LOC("NEW_DLC"), "Network", 60, {},
                                            stopPlayNotice(kNewContentNotice, LOC("OK")));
    popup->onConfirm = []() -> eng::Task<> {
        game::resetGame();
        co_return;
    };
}

eng::Task<> banned(std::string reason, int n) {
    note("GenericPopup.new _REQ_ERR_");
    // The reason is the server's text: shown as it stands, but cut to the
    // rows that leave the notice's only button on the screen, whatever its
    // length or number of lines (the notice takes no other answer).
    std::string shown = GenericPopup::fitMessage(std::move(reason));
    auto popup = co_await GenericPopup::New(
        std::move(shown), "Network", 60, {},
        stopPlayNotice(kBannedNoticePrefix + std::to_string(n), LOC("OK")));
    popup->onConfirm = []() -> eng::Task<> {
        game::retryConnection();
        co_return;
    };
}

namespace {
/// A two-answer question of the continue-mission flow: the text and id are
/// `key`; `answered` hears whether it was confirmed, after the popup has gone
/// out (a cancel, the back key and the cancel button all say no).
eng::Task<> question(std::string key, std::string confirm, std::string cancel,
                     eng::Callback<bool> answered) {
    note("GenericPopup.new " + key);
    GenericPopup::Params p = notice(key, LOC(confirm));
    p.cancel = LOC(cancel);
    auto popup = co_await GenericPopup::New(LOC(key), "Popups", 60, {}, p);
    GenericPopup* raw = popup.get();
    popup->onClose = [raw, answered]() -> eng::Task<> {
        co_await eng::call(answered, raw->confirming);
    };
}

eng::Task<> leaveMissionQuestion(std::string initialTarget) {
    eng::Callback<bool> answered = [initialTarget](bool leave) -> eng::Task<> {
        if (leave) {
            game::verifyMissionData("from_start_to_menu");
        } else {
            co_await reEnterMission(initialTarget);
        }
    };
    co_await question("CONFIRM_LEAVE_TOWER", "YES", "NO", answered);
}
}  // namespace

eng::Task<> reEnterMission(std::string initialTarget) {
    eng::Callback<bool> answered = [initialTarget](bool goOn) -> eng::Task<> {
        if (goOn) {
            // Entered as on a fresh start, this time without the question.
            state().currentMenu = "Start";
            game::sendMenuCommand("GOTOMENU", initialTarget);
        } else {
            co_await leaveMissionQuestion(initialTarget);
        }
    };
    co_await question("CONFIRM_REENTER_MISSION", "MENU_CONTINUE", "MENU_TAVERN", answered);
}

eng::Task<> leaveTower() {
    note("GenericPopup.new CONFIRM_LEAVE_TOWER");
    GenericPopup::Params p;
    p.confirm = LOC("YES");
    p.cancel = LOC("NO");
    auto popup = co_await GenericPopup::New(LOC("CONFIRM_LEAVE_TOWER"), "Popups", 20, {}, p);
    popup->onConfirm = []() -> eng::Task<> {
        // In a fight the way out is the tavern button's (a friend fight goes
        // back to the friends).
        if (CombatMenu::built()) {
            CombatMenu::leaveForTavern();
            co_return;
        }
        game::logFlurryEvent("RETURN_TO_TAVERN");
        game::verifyMissionData("from_tower_to_menu");
        co_return;
    };
}

eng::Task<> changeNameError(std::string reason) {
    note("GenericPopup.new CHANGE_NAME_ERROR");
    auto popup = co_await GenericPopup::New(game::getLocalizedText(reason), "Popups", 60, {},
                                            notice("CHANGE_NAME_ERROR", LOC("OK")));
    popup->onConfirm = []() -> eng::Task<> {
        eng::RunIndyCoroutine(reopenNameKeyboard());
        co_return;
    };
}

namespace {
eng::Task<> nameCancelled() {
    game::setPlayerName("");
    game::tutorialSignal("TEAM_START");
    co_return;
}

}  // namespace

int nameMaxLength() {
    const double n = game::getConstant("MAX_NAME_LENGTH", 16);
    return std::isfinite(n) ? int(std::clamp(n, 1.0, 256.0)) : 16;
}

void requestName() {
    const std::string title = LOC("CHANGE_NAME");
    auto request = Input::request(title, nameMaxLength());
    Input* raw = request.get();
    request->onSuccess = [raw]() -> eng::Task<> {
        std::string name = raw->text.value_or("");
        co_await MenuCommands::submitName(std::move(name));
    };
    request->onCancel = nameCancelled;
}

eng::Task<> dlcError() {
    note("Hud.showDLCErrorPopup");
    co_await Hud::showDLCErrorPopup();
}

void dlcTooltip(eng::GameObject icon) {
    ToolTip::New(LOC("TOOLTIP_DLC"), 5, icon, 0, 0, 150, 150, "Loading");
}

bool isStopPlayNotice(eng::GameObject popup) {
    static constexpr std::string_view kIds[] = {
        kNewContentNotice,    kNewDayNotice,        kCorruptDataNotice,     kDataUpdateNotice,
        kClientVersionNotice, kDownloadErrorNotice, kDownloadWarningNotice, kNetworkRetryNotice,
    };
    const std::string tag = popup.tag();
    const std::string_view prefix = "GenericPopup";
    if (!tag.starts_with(prefix)) return false;
    const std::string_view id = std::string_view(tag).substr(prefix.size());
    if (id.starts_with(kBannedNoticePrefix)) return true;
    for (auto k : kIds) {
        if (id == k) return true;
    }
    return false;
}

}  // namespace ControllerPopups
