// Placeholder bodies until the HUD lands: the bars and popups are tagged
// objects that come and go a frame later, as the real ones wait for their
// slides and images.

#include "flow/Hud.h"

#include "flow/ScreenStub.h"

namespace Hud {

namespace {
// Both stubs are constant; whether the bar or panel is up is asked through shown() at each call
// and not kept in a flag here.
const ScreenStub kBar("HUD_MenuBot");
const ScreenStub kPanel("PlayerInfo");

// Uses the same "GenericPopup" prefix as ControllerPopups, so isStopPlayNotice recognises ids
// shown from here: "CORRUPT_DATA" stops play, "DeathPopup" does not.
eng::Task<> notice(std::string id) { co_await ScreenStub("GenericPopup" + id).show(); }
}  // namespace

void initObjects() {
    // Each call creates both objects anew; it does not look for earlier ones.
    for (const char* tag : {"HUD_HudBottom", "HUD_HudTop"}) {
        eng::GameObject o = eng::GetGameWorld().createGameObject();
        o.setTag(tag);
    }
}

eng::Task<> showMenuBot() {
    // A bar that is already up ends the task at once, without the wait in show.
    if (kBar.shown()) co_return;
    co_await kBar.show();
}
// The result tells whether there was a bar to hide: false at once when none is shown, true after
// the hide has finished.
eng::Task<bool> hideMenuBot(bool) {
    if (!kBar.shown()) co_return false;
    co_await kBar.hide();
    co_return true;
}
void updateBadges() {}
eng::Task<> showPlayerInfo(bool) {
    if (kPanel.shown()) co_return;
    co_await kPanel.show();
}
// With animate the caller waits for the hide; without it the panel is removed directly and nothing
// is awaited.
eng::Task<> hidePlayerInfo(bool animate) {
    if (animate) {
        co_await kPanel.hide();
    } else {
        kPanel.remove();
    }
}
void updatePlayerInfo() {}
void clearTickerMessages(std::string_view) {}
void loadTickerMessages(std::string_view) {}
void addTickerMessage(std::string_view) {}

void handleAvatarSkillButton(std::string_view) {}
void enableSkillButton() {}
void disableSkillButton(bool) {}
void showInventory() {}
void hideInventory() {}
void showTowerSelect() {}
void hideTowerSelect() {}
void overwriteTowerLabelMenu(int) {}
eng::Task<> playerHit(std::string) { co_await stubFrame(); }
eng::Task<> playerHitLog(std::string) { co_await stubFrame(); }
eng::Task<> playerHeal(std::string) { co_await stubFrame(); }

eng::Task<> showMissionComplete() { co_await notice("MissionComplete"); }
eng::Task<> showMissionCompleteConfirmation() { co_await notice("MissionCompleteConfirm"); }
eng::Task<> showMissionVerified() { co_await notice("MissionVerified"); }
eng::Task<> showPlayerDeath(bool) { co_await notice("DeathPopup"); }
// Finds the popup by the tag that showPlayerDeath gives it: notice puts "GenericPopup" before
// "DeathPopup". The two strings must change together.
eng::Task<> closePlayerDeath() { co_await ScreenStub("GenericPopupDeathPopup").hide(); }
eng::Task<> closeChallengePlayerDeath() { co_await ScreenStub("GenericPopupDeathPopup").hide(); }
eng::Task<> showFriendCombatResult(bool) { co_await stubFrame(); }
eng::Task<> showAvatarSelect() { co_await notice("AvatarSelect"); }
eng::Task<> showAvatarSelect2(bool, bool) { co_await notice("AvatarSelect2"); }
eng::Task<> showPremiumPopUp() { co_await notice("PREMIUM_POP_UP"); }
eng::Task<> showCorruptDataPopup() { co_await notice("CORRUPT_DATA"); }
eng::Task<> showUpdateClientPopup() { co_await notice("CLIENT_VERSION_ERROR"); }
eng::Task<> showUpdateDBDataPopup() { co_await notice("DB_DATA_UPDATE"); }
eng::Task<> showNewDayPopup() { co_await notice("NEW_DAY_POPUP"); }
eng::Task<> showDLCErrorPopup() { co_await notice("DLC_ERROR_POPUP"); }
eng::Task<> showDLCWarningPopup() { co_await notice("DLC_WARNING_POPUP"); }
// Shares its id, and so its tag, with showDLCErrorPopup; a lookup by tag cannot tell the two
// apart.
eng::Task<> showDiskSpacePopup(std::string) { co_await notice("DLC_ERROR_POPUP"); }
eng::Task<> popup(std::string) { co_await stubFrame(); }
void showArsenalLimitPopup() {}
void debugpopup(std::string) {}

}  // namespace Hud
