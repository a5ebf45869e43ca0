#include "flow/controller/Listeners.h"

#include "combat/PVPTierProgressPopup.h"
#include "flow/controller/BackKey.h"
#include "flow/controller/ControllerPopups.h"
#include "flow/controller/TransitionManager.h"
#include "flow/hud/Hud.h"
#include "flow/overlays/DlcPopup.h"
#include "native/GameFlow.h"
#include "native/Pvp.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/PopupHelper.h"

namespace Listeners {

using TransitionManager::detail::note;
using TransitionManager::detail::state;

namespace {

/// Bound to the progress text: a data update that never reports its end
/// leaves no task behind once the text is gone.
eng::Task<> followProgress(eng::GameObject o, eng::TextRaster text, std::string updating) {
    // The step count is outside data: shown as numbers, never as a format.
    auto progress = [text, updating](const eng::Message& m) {
        const int status = m.integer("status", -1);
        if (status == game::MsgUpdateStatus_Update_Processing) {
            text.changeText(updating + " " + std::to_string(long(m.number("current"))) + "/" +
                            std::to_string(long(m.number("total"))));
            return false;
        }
        return status == game::MsgUpdateStatus_Update_Done;
    };
    co_await eng::waitFor(game::receiver(), game::M_MsgUpdateStatus_GetMsgTypeId(), progress);
    eng::Action out = o.moveAlpha(-1, 0.2, sys::Quadratic_EASEOUT);
    out.start();
    co_await ActionHelper::waitForAction(out);
    eng::GetGameWorld().destroyGameObject(o);
}

void showProgressText() {
    eng::World world = eng::GetGameWorld();
    eng::GameObject o = world.createGameObject();
    o.setTag("updateObject");
    const std::string updating = game::getLocalizedText("UPDATING");
    eng::TextRaster text = o.addTextRaster(game::getWhiteTextFont(), updating + " 100/100", 0.6,
                                           eng::TextFormat::Center);
    text.SetLayerByName("Loading");
    text.SetPriority(0);
    text.setAnchor(0.5, 1);
    eng::NineSlice frame = o.addNineSlice("gfx/menu/tooltip", text.width() * 0.6 * 1.25,
                                          text.height() * 0.6 * 2.65, 15);
    frame.SetLayerByName("Loading");
    frame.SetPriority(1);
    text.changeText(updating);
    o.setPos(sys::screenWidth() / 2, sys::screenHeight() - 5);
    o.setAlpha(0);
    o.moveAlpha(1, 0.2, sys::Quadratic_EASEOUT).start();
    o.addCoroutine(followProgress(o, text, updating));
}

eng::Task<> listenForUpdates() {
    auto onStatus = [](const eng::Message& m) {
        if (m.integer("status", -1) == game::MsgUpdateStatus_Update_Start &&
            m.number("total") > 3) {
            showProgressText();
        }
        return false;
    };
    co_await eng::waitFor(game::receiver(), game::M_MsgUpdateStatus_GetMsgTypeId(), onStatus);
}

/// The new-day notice once built, then the empty screen behind it, which
/// waits its turn in the command queue.
eng::Task<> newDay() {
    note("Hud.showNewDayPopup");
    co_await Hud::showNewDayPopup();
    game::sendMenuCommand("TRANSITION", "to_empty");
}

eng::Task<> listenForNewDay(eng::GameObject root) {
    while (true) {
        eng::Message m =
            co_await eng::waitFor(game::receiver(), game::M_MsgRequestError_GetMsgTypeId());
        const int type = m.integer("type", -1);
        // Each notice is built in a task of its own, bound to the root like
        // the listener: an error that comes while one is still being built
        // (its images load) is heard, and gets its notice too.
        if (type == game::MsgRequestError_NEW_DAY) {
            root.addCoroutine(newDay());
        } else if (type == game::MsgRequestError_BANNED) {
            const int n = ++state().bannedPopups;
            root.addCoroutine(ControllerPopups::banned(m.text("reason"), n));
        }
    }
}

eng::Task<> listenForMissionComplete() {
    while (true) {
        co_await eng::waitFor(game::receiver(), game::M_MsgGameObjectEvent_GetMsgTypeId(),
                              eng::whereText("eventMessage", "MISSION_RESULT_VERIFIED"));
        if (!game::inPVP()) continue;
        const game::PVPTournamentRecord t = game::getPVPTournamentInfo();
        if (t.points - t.pointsLast > 0) {
            note("PVPTierProgressPopup.new");
            auto popup = co_await PVPTierProgressPopup::New("MidPopUps", 30, state().root);
            if (popup) {
                popup->onConfirm = []() -> eng::Task<> {
                    game::setPVPTournamentInfoSeen();
                    game::missionCompleted();
                    co_return;
                };
            }
        } else {
            game::setPVPTournamentInfoSeen();
            game::missionCompleted();
        }
    }
}

bool newDayCheckApplies() {
    auto& st = state();
    return !st.transitionLock && isSafeMenu(st.currentMenu) && !BackKey::topmostPopup().alive() &&
           game::networkReady() && game::tutorialHasReachedStep("TUT_END_01") &&
           game::tutorialCurrentID() != "TUT_BUY_BM_PACKAGE" && game::shouldProcessNewDay();
}

/// Two seconds on the frame clock. Not a wait action: the tick runs for the
/// whole game and must never count as pending work when the engine settles.
eng::Task<> twoSeconds() {
    const double until = game::getCurrentTime() + 2;
    auto due = [until](const eng::Message&) { return game::getCurrentTime() >= until - 1e-9; };
    co_await eng::waitFor(game::engineReceiver(), game::M_MsgUpdate_GetMsgTypeId(), due);
}

eng::Task<> checkNewDayTick() {
    while (true) {
        co_await twoSeconds();
        if (!newDayCheckApplies()) continue;
        note("Hud.showNewDayPopup");
        co_await Hud::showNewDayPopup();
        game::sendMenuCommand("TRANSITION", "to_empty");
    }
}

/// Bound to the icon: it goes when the download ends, either way.
eng::Task<> fadeStatusIconAtTheEnd(eng::GameObject icon) {
    auto ends = [](const eng::Message& m) {
        return m.type == eng::MsgType::DlcUpdateError || m.number("progress") >= 1;
    };
    eng::WaitRequest req;
    req.add(game::receiver(), game::M_MsgDlcUpdateStatus_GetMsgTypeId(), ends);
    req.add(game::receiver(), game::M_MsgDlcUpdateError_GetMsgTypeId());
    eng::Message m = co_await eng::waitFor(req);
    if (m.type == eng::MsgType::DlcUpdateError) {
        // A failed download must not look finished: the spinner alone would
        // just fade as on success, so the player also gets the retry notice.
        eng::RunIndyCoroutine(ControllerPopups::dlcError());
    }
    eng::Action out = icon.moveAlpha(-1, 1, sys::Quadratic_EASEIN);
    out.start();
    co_await ActionHelper::waitForAction(out);
    eng::GetGameWorld().destroyGameObject(icon);
}

void showStatusIcon(eng::GameObject root) {
    eng::World world = eng::GetGameWorld();
    eng::GameObject icon = world.createGameObject();
    icon.setTag("dlcStatusIconObj");
    icon.setParent(root);
    icon.setPos(-sys::screenWidth() / 2, -sys::screenHeight() / 2);
    icon.tickAnimsOffScreen(true);
    eng::AEAnim spinner =
        icon.addAEAnim("xml_bin/anim_menu_elements.bin", "dlc_background_spinner");
    spinner.SetLayerByName("Loading");
    spinner.SetPriority(10);
    spinner.play("dlc_background_spinner", true);
    icon.setAlpha(0);
    icon.moveAlpha(1, 1, sys::Quadratic_EASEOUT).start();
    ControllerPopups::dlcTooltip(icon);
    icon.addCoroutine(fadeStatusIconAtTheEnd(icon));
}

eng::Task<> listenForDLCUpdates(eng::GameObject root) {
    auto onStatus = [root](const eng::Message& m) {
        if (m.number("progress", -1) != 0) return false;
        eng::World world = eng::GetGameWorld();
        if (!world.getObjectByTag("DLCPopup").alive() && game::getHighestMissionId() >= 5) {
            note("DlcPopup.new");
            DlcPopup::New("MidPopUps", 20);
        } else if (!world.getObjectByTag("dlcStatusIconObj").alive()) {
            showStatusIcon(root);
        }
        return false;
    };
    auto onError = [](const eng::Message&) {
        if (eng::GetGameWorld().getObjectByTag("DLCPopup").alive()) {
            eng::RunIndyCoroutine(ControllerPopups::dlcError());
        }
        return false;
    };
    eng::WaitRequest req;
    req.add(game::receiver(), game::M_MsgDlcUpdateStatus_GetMsgTypeId(), onStatus);
    req.add(game::receiver(), game::M_MsgDlcUpdateError_GetMsgTypeId(), onError);
    co_await eng::waitFor(req);
}

}  // namespace

bool isSafeMenu(std::string_view menu) {
    return TransitionManager::detail::oneOf(
        menu, {"Menu", "News", "Mail", "Friends", "Options", "Armory", "Character", "Market",
               "BlackMarket", "FloorSelect", "CharacterTower"});
}

void startAll(eng::GameObject root) {
    root.addCoroutine(listenForUpdates());
    root.addCoroutine(listenForNewDay(root));
    root.addCoroutine(listenForMissionComplete());
    root.addCoroutine(checkNewDayTick());
    root.addCoroutine(listenForDLCUpdates(root));
}

}  // namespace Listeners
