#include "flow/overlays/NetworkPopups.h"

#include "flow/controller/ControllerPopups.h"
#include "flow/screens/MenuBackground.h"
#include "native/Game.h"
#include "native/GameBoot.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/GenericPopup.h"

using eng::GameObject;
using eng::MsgType;
using eng::Task;

namespace NetworkWait {

namespace {
constexpr const char* kLayer = "Network";

Task<> closeOnAnswer(GameObject obj, eng::Action fadeIn) {
    eng::WaitRequest answer;
    answer.add(game::receiver(), MsgType::RequestSuccess)
        .add(game::receiver(), MsgType::RequestError);
    co_await eng::waitFor(answer);
    // An answer during the fade-in lets the fade-in finish first.
    while (!fadeIn.done()) co_await ActionHelper::wait(obj, 0.5);
    eng::Action fadeOut = obj.moveAlpha(0, 0.4, sys::Quadratic_EASEOUT);
    fadeOut.start();
    game::playSfx("audio/sfx/network_popup_close.wav");
    co_await ActionHelper::waitForAction(fadeOut);
    game::receiver().Send(eng::Message(MsgType::NetworkPopupClosed));
    eng::GetGameWorld().destroyGameObject(obj);
}
}  // namespace

Task<> run(std::vector<std::string> /*args*/) {
    eng::World world = eng::GetGameWorld();
    if (world.getObjectByTag("NetworkWait")) co_return;

    const double w = sys::screenWidth(), h = sys::screenHeight();
    GameObject obj = world.createGameObject();
    obj.setTag("NetworkWait");
    obj.setPos(w / 2, h / 2);
    MenuBackground::addScreenBlack(obj, kLayer, 50, MenuBackground::kDimAlpha);

    GameObject spinner = world.createGameObject();
    spinner.setTag("NetworkWaitRot");
    spinner.setParent(obj);
    eng::Sprite wheel = spinner.addSpriteFrame("xml_resources/sprite_main_menu@2x.xml", "spinner");
    wheel.SetLayerByName(kLayer);
    wheel.SetPriority(49);
    spinner.addCoroutine(MenuBackground::spin(spinner));

    // Swallows every touch, so nothing behind the spinner can be touched.
    Button::zone(kLayer, 50, obj, 0, 0, w, h);

    obj.setAlpha(0);
    eng::Action fadeIn = obj.moveAlpha(1, 0.5, sys::Quadratic_EASEOUT);
    obj.addCoroutine(closeOnAnswer(obj, fadeIn));
    fadeIn.start();
    game::playSfx("audio/sfx/network_popup_open.wav");
    co_await ActionHelper::waitForAction(fadeIn);
}

}  // namespace NetworkWait

namespace {
Task<> openRetryPopup(const char* textKey, double disableTime, const char* event) {
    GenericPopup::Params params;
    // The error and time-out popups share one id of their own: one retry offer
    // at a time, and never refused because some other notice holds the shared
    // default id (the request would then never be retried).
    params.id = ControllerPopups::kNetworkRetryNotice;
    params.confirm = "MENU_RETRY";
    params.quickDismiss = false;
    params.disable_time = disableTime;
    // It stops play: a tutorial step pointing elsewhere must not block the retry.
    params.tutorialExempt = true;
    params.extra.emplace_back("<c=#ff0000ff>" + LOC("BAD_CONNECTION_WARNING") + "</c>", "", 0.8);
    // The call is named first: GCC 12 frees temporaries of a co_await twice.
    Task<std::shared_ptr<GenericPopup>> opening =
        GenericPopup::New(LOC(textKey), "Network", 50, {}, std::move(params));
    std::shared_ptr<GenericPopup> popup = co_await std::move(opening);
    GenericPopup* raw = popup.get();
    popup->onConfirm = [raw, event]() -> Task<> {
        co_await raw->hide();
        game::logFlurryEvent(event);
        game::retryConnection();
    };
}
}  // namespace

namespace NetworkError {
Task<> run(std::vector<std::string> /*args*/) {
    co_await openRetryPopup("NETWORK_ERROR", 10, "REQUEST_ERROR");
}
}  // namespace NetworkError

namespace NetworkTimeout {
Task<> run(std::vector<std::string> /*args*/) {
    co_await openRetryPopup("NETWORK_TIMEOUT", 0, "REQUEST_TIMED_OUT");
}
}  // namespace NetworkTimeout
