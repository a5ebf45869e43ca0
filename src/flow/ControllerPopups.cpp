// Interim bodies until the confirm popups and the text input of the UI kit
// land: each notice is a tagged object that stands until the engine resets.

#include "flow/ControllerPopups.h"

#include <string_view>

#include "flow/Hud.h"
#include "flow/ScreenStub.h"
#include "flow/TransitionManager.h"

namespace ControllerPopups {

using TransitionManager::detail::note;

namespace {
// The tag is "GenericPopup" plus the id, the form isStopPlayNotice takes apart.
eng::Task<> open(std::string id) {
    note("GenericPopup.new " + id);
    // The temporary stub lives until the awaited show ends, since a temporary lasts for its whole
    // full expression.
    co_await ScreenStub("GenericPopup" + id).show();
}
}  // namespace

eng::Task<> newContent() { co_await open("DLC_POPUP"); }
// With n = 5 the tag is "GenericPopup_REQ_ERR_5".
eng::Task<> banned(std::string, int n) { co_await open("_REQ_ERR_" + std::to_string(n)); }
eng::Task<> reEnterMission(std::string) { co_await open("CONFIRM_REENTER_MISSION"); }
eng::Task<> leaveTower() { co_await open("1"); }
eng::Task<> changeNameError(std::string) { co_await open("CHANGE_NAME_ERROR"); }
void requestName() {}
eng::Task<> dlcError() {
    note("Hud.showDLCErrorPopup");
    co_await Hud::showDLCErrorPopup();
}
void dlcTooltip(eng::GameObject) {}

bool isStopPlayNotice(eng::GameObject popup) {
    static constexpr std::string_view kIds[] = {
        "DLC_POPUP",    "NEW_DAY_POPUP",   "CORRUPT_DATA",      "DB_DATA_UPDATE",
        "CLIENT_VERSION_ERROR", "DLC_ERROR_POPUP", "DLC_WARNING_POPUP", "NETWORK_ERROR",
        "NETWORK_TIMEOUT",
    };
    const std::string tag = popup.tag();
    const std::string_view prefix = "GenericPopup";
    if (!tag.starts_with(prefix)) return false;
    // The id is a view into the local tag string, so tag must stay in scope while id is used.
    const std::string_view id = std::string_view(tag).substr(prefix.size());
    // Request errors carry a number at the end, so a prefix match is needed; the other ids must
    // match exactly.
    if (id.starts_with("_REQ_ERR_")) return true;
    for (auto k : kIds) {
        if (id == k) return true;
    }
    return false;
}

}  // namespace ControllerPopups
