// The HUD's system popups: the end of a floor and of a mission, death and
// the result of a friend fight, the two hero choosers, the arsenal-limit and
// premium offers, the notices that stop play, the one-button notice and the
// debug bubble.
//
// Every notice has an id of its own (its text key), so one notice on
// screen never swallows another and drops its callbacks.

#include <cmath>
#include <cstdlib>
#include <memory>

#include "armory/ExceedInventoryPopup.h"
#include "combat/ChallengeDeathPopup.h"
#include "combat/DeathPopup.h"
#include "combat/PVPVerifiedPopup.h"
#include "flow/controller/ControllerPopups.h"
#include "flow/hud/Hud.h"
#include "market/AvatarSelectPopup.h"
#include "market/AvatarSelectPopup2.h"
#include "market/CurrencyPopup.h"
#include "native/GameHud.h"
#include "native/Sys.h"
#include "tower/MissionCompletePopup.h"
#include "tower/MissionVerifiedPopup.h"
#include "ui/ActionHelper.h"
#include "ui/Color.h"
#include "ui/GenericPopup.h"
#include "ui/ToolTip.h"
#include "ui/Utils.h"

using eng::Task;

namespace Hud {

namespace {

struct PopupState {
    std::shared_ptr<MissionCompletePopup> missionComplete;
    bool missionCompleteOpening = false;
    std::shared_ptr<AvatarSelectPopup> avatarSelect;
    bool avatarSelectOpening = false;
};

/// Marks a popup as being built for as long as the building task runs, also
/// when that task is destroyed before the popup is ready.
struct Opening {
    bool& flag;
    explicit Opening(bool& f) : flag(f) { flag = true; }
    ~Opening() { flag = false; }
    Opening(const Opening&) = delete;
    Opening& operator=(const Opening&) = delete;
};

template <class P>
bool isOpen(const std::shared_ptr<P>& p) {
    return p && p->gameobject.alive();
}

PopupState& popups() {
    static PopupState s;
    static const bool hooked = (eng::onWorldReset([] { popups() = PopupState{}; }), true);
    (void)hooked;
    return s;
}

/// A notice of the table: text, layer "Network" or "Popups", its own id.
GenericPopup::Params notice(std::string id, std::string confirm, bool quickDismiss) {
    GenericPopup::Params p;
    p.id = std::move(id);
    p.confirm = std::move(confirm);
    p.quickDismiss = quickDismiss;
    return p;
}

/// A notice that stops play: only its own button answers it, so no tutorial
/// step may block that button.
GenericPopup::Params stopPlayNotice(std::string id, std::string confirm, bool quickDismiss) {
    GenericPopup::Params p = notice(std::move(id), std::move(confirm), quickDismiss);
    p.tutorialExempt = true;
    return p;
}

/// A YES / NO question of the table; a tap beside it counts as no.
GenericPopup::Params question(std::string id) {
    GenericPopup::Params p = notice(std::move(id), "YES", true);
    p.cancel = "NO";
    return p;
}

/// The notice once on screen, or none when one with its id already was.
Task<std::shared_ptr<GenericPopup>> openNotice(std::string text, std::string layer, double priority,
                                               GenericPopup::Params params,
                                               eng::Callback<> onConfirm = {},
                                               eng::Callback<> onClose = {}) {
    auto p = co_await GenericPopup::New(std::move(text), std::move(layer), priority, {},
                                        std::move(params));
    if (!p || !p->live()) co_return nullptr;
    p->onConfirm = std::move(onConfirm);
    p->onClose = std::move(onClose);
    co_return p;
}

eng::Callback<> act(void (*action)()) {
    return [action]() -> Task<> {
        action();
        co_return;
    };
}

/// The close of a rematch question: only a refused rematch hands the fight in.
eng::Callback<> refuseRematchOnClose(std::shared_ptr<const bool> accepted) {
    return [accepted]() -> Task<> {
        if (*accepted) co_return;
        game::verifyMissionData("from_combat_to_friends");
    };
}

}  // namespace

Task<> showCorruptDataPopup() {
    co_await openNotice(LOC("CORRUPT_DATA"), "Network", 60,
                        stopPlayNotice(ControllerPopups::kCorruptDataNotice, "OK", true),
                        []() -> Task<> {
                            game::sendMenuCommand("TRANSITION", "from_start_to_intro");
                            co_return;
                        });
}

Task<> showUpdateClientPopup() {
    GenericPopup::Params p = stopPlayNotice(ControllerPopups::kClientVersionNotice, "OK", false);
    p.noDismiss = true;
    const std::string text =
        Utils::FillText(LOC("CLIENT_VERSION_ERROR"), "XXX", game::latestVersionNumber());
    co_await openNotice(text, "Network", 60, std::move(p), act(game::updateClient));
}

Task<> showUpdateDBDataPopup() {
    co_await openNotice(LOC("DB_DATA_UPDATE"), "Network", 60,
                        stopPlayNotice(ControllerPopups::kDataUpdateNotice, "OK", false),
                        act(game::updateDBData));
}

Task<> showNewDayPopup() {
    co_await openNotice(LOC("NEW_DAY"), "Network", 60,
                        stopPlayNotice(ControllerPopups::kNewDayNotice, "OK", false),
                        act(game::requestInit));
}

Task<> showDLCErrorPopup() {
    auto p = co_await openNotice(
        LOC("DLC_ERROR"), "Network", 60,
        stopPlayNotice(ControllerPopups::kDownloadErrorNotice, "MENU_RETRY", false));
    if (!p) co_return;
    GenericPopup* raw = p.get();  // the confirm runs in the popup's own button task
    p->onConfirm = [raw]() -> Task<> {
        co_await raw->hide();
        game::requestDLC();
    };
}

Task<> showDLCWarningPopup() {
    co_await openNotice(
        LOC("DLC_WARNING"), "Network", 60,
        stopPlayNotice(ControllerPopups::kDownloadWarningNotice, "MENU_PROCEED", false),
        act(game::continueDLC));
}

Task<> showDiskSpacePopup(std::string text) {
    std::shared_ptr<GenericPopup> p;
    if (game::getHighestMissionId() >= 5) {
        // Shares its id with the content-download error: one of the two at a time.
        p = co_await openNotice(
            text, "Network", 60,
            stopPlayNotice(ControllerPopups::kDownloadErrorNotice, "MENU_RETRY", false));
    } else {
        GenericPopup::Params params = notice("DATA_DOWNLOAD", "MENU_RETRY", true);
        params.cancel = "MENU_CANCEL";
        params.extra.emplace_back(Color::span("ff0000ff", text), "", 0.8);
        p = co_await openNotice(LOC("DATA_DOWNLOAD"), "Network", 50, std::move(params));
    }
    if (!p) co_return;
    GenericPopup* raw = p.get();
    p->onClose = [raw]() -> Task<> {
        if (raw->confirming) game::requestDLC();
        co_return;
    };
}

Task<> showMissionCompleteConfirmation() {
    co_await openNotice(LOC("CONFIRM_LEAVE_TOWER_2"), "Popups", 20,
                        question("MissionCompleteConfirm"), act(game::completeMission));
}

Task<> showPremiumPopUp() {
    co_await openNotice(LOC("PREMIUM_POP_UP"), "Popups", 20, question("PREMIUM_POP_UP"),
                        []() -> Task<> {
                            CurrencyPopup::Options o;
                            o.diamonds = true;
                            co_await CurrencyPopup::New(o);
                        });
}

Task<> popup(std::string text) {
    // The text is the id too: the same notice is not stacked on itself, and
    // any other notice opens beside it.
    GenericPopup::Params p = notice(text, "OK", true);
    co_await openNotice(std::move(text), "Popups", 20, std::move(p));
}

Task<> showMissionComplete() {
    PopupState& s = popups();
    if (isOpen(s.missionComplete) || s.missionCompleteOpening) co_return;
    Opening opening(s.missionCompleteOpening);
    game::tutorialSignal("FLOOR_COMPLETE");
    game::playSfx("audio/sfx/clear_floor.wav");
    auto p = co_await MissionCompletePopup::New("Popups", 20, bottomRoot());
    popups().missionComplete = p;
    MissionCompletePopup* raw = p.get();
    p->onConfirm = [raw]() -> Task<> {
        popups().missionComplete.reset();
        if (raw->totalKeysCollected > 0) {
            game::sendMenuCommand("TRANSITION", "from_tower_to_treasure");
        } else {
            co_await showMissionVerified();
        }
    };
}

Task<> showMissionVerified() {
    // One results sequence at a time: a second would hand the mission in again.
    if (MissionVerifiedPopup::current() ||
        eng::GetGameWorld().getObjectByTag("PVPVerifiedPopup").alive())
        co_return;
    if (game::inPVP()) {
        if (game::challengingFriend()) co_return;
        auto pvp = co_await PVPVerifiedPopup::New("MidPopUps", 30, bottomRoot());
        pvp->onConfirm = []() -> Task<> {
            auto results = co_await MissionVerifiedPopup::New("Popups", 30, bottomRoot());
            results->onConfirm = []() -> Task<> {
                game::verifyMissionData("from_tower_to_floorSelect");
                co_return;
            };
        };
        co_return;
    }
    auto results = co_await MissionVerifiedPopup::New("Popups", 30, bottomRoot());
    results->onConfirm = []() -> Task<> {
        game::tutorialSignal("MISSION_VERIFICATION");
        game::verifyMissionData("from_tower_to_floorSelect");
        co_return;
    };
}

Task<> showPlayerDeath(bool transToCombat) {
    if (game::challengingFriend()) {
        co_await showFriendCombatResult(false);
        co_return;
    }
    auto p = co_await DeathPopup::New("DeathPopup", 40, transToCombat);
    p->onContinue = []() -> Task<> {
        if (game::inPVP()) {
            game::surrender();
        } else {
            game::verifyMissionData("from_combat_to_menu");
        }
        co_return;
    };
}

Task<> closePlayerDeath() {
    co_await DeathPopup::hide();
}
Task<> closeChallengePlayerDeath() {
    co_await ChallengeDeathPopup::hide();
}

Task<> showFriendCombatResult(bool isWin) {
    eng::GameObject o = eng::GetGameWorld().createGameObject();
    o.setTag("pvpAnim");
    o.setPos(sys::screenWidth() / 2, 0.6 * sys::screenHeight());
    eng::AEAnim anim = o.addAEAnim("xml_bin/anim_pvp_results.bin");
    anim.setPos(0, -100);
    anim.SetLayerByName("Foreground");
    anim.SetPriority(25);
    // Nothing refers to the animation once it has played: it goes then.
    eng::MessageReceiver animReceiver = anim.GetReceiver();
    o.addCoroutine([](eng::GameObject self, eng::MessageReceiver r) -> Task<> {
        co_await eng::waitFor(r, eng::MsgType::AnimationFinished);
        eng::GetGameWorld().destroyGameObject(self);
    }(o, animReceiver));
    anim.play(isWin ? "victory" : "fail");
    game::playSfx(std::string("audio/sfx/") + (isWin ? "pvp_win_battle" : "pvp_lose_battle") +
                  ".wav");

    // Accepting the rematch keeps the close from handing the fight in.
    auto accepted = std::make_shared<bool>(false);
    eng::Callback<> accept = [accepted]() -> Task<> {
        *accepted = true;
        game::resetChallenge();
        co_return;
    };
    if (isWin) {
        co_await eng::waitFor(animReceiver, eng::MsgType::AnimationFinished);
        const std::string text =
            Utils::FillText(LOC("PVP_REMATCH"), {game::getChallengeFriendName()});
        co_await openNotice(text, "Popups", 30, question("PVPRematchConfirmation"), accept,
                            refuseRematchOnClose(accepted));
    } else {
        auto popup = co_await ChallengeDeathPopup::New("DeathPopup", 40, {});
        popup->onConfirm = accept;
        popup->onClose = refuseRematchOnClose(accepted);
    }
}

Task<> showAvatarSelect() {
    PopupState& s = popups();
    if (isOpen(s.avatarSelect) || s.avatarSelectOpening) co_return;
    Opening opening(s.avatarSelectOpening);
    auto p = co_await AvatarSelectPopup::New("MidPopUps", 20);
    popups().avatarSelect = p;
    p->onConfirm = []() -> Task<> {
        popups().avatarSelect.reset();
        co_return;
    };
}

Task<> showAvatarSelect2(bool sendAvatar, bool showSkill) {
    const bool barWasShown = co_await hideMenuBot(true);
    auto p = co_await AvatarSelectPopup2::New("MidPopUps", 20, showSkill);
    p->sendAvatar = sendAvatar;
    p->onConfirm = [barWasShown]() -> Task<> {
        if (barWasShown) co_await showMenuBot();
    };
}

void showArsenalLimitPopup() {
    const int over = std::abs(game::getInvSize() - game::getMaxInvSize());
    const std::string text =
        Utils::FillText(LOC("EXCEED_ARSENAL_LIMIT"), "XXX", Utils::FillText("%02d", {over}));
    ExceedInventoryPopup::New(text, "PopupsBackground", 30, {});
}

void debugpopup(std::string text) {
    eng::GameObject root = bottomRoot();
    if (!root.alive()) return;
    auto bubble = ToolTipPopup::New(text, "Popups", 20, root, ToolTipPopup::Options{});
    root.addCoroutine([](eng::GameObject at, std::shared_ptr<ToolTipPopup> b) -> Task<> {
        co_await b->setVisible(true);
        co_await ActionHelper::wait(at, 1);
        co_await b->close();
    }(root, bubble));
}

}  // namespace Hud
