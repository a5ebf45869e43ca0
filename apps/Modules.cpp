#include "Modules.h"

#include "ArmoryModules.h"
#include "flow/controller/TransitionManager.h"
#include "flow/overlays/LoadingBar.h"
#include "flow/overlays/NetworkPopups.h"
#include "flow/overlays/TutorialPopup.h"
#include "flow/overlays/VideoAdPopup.h"
#include "native/Game.h"
#include "native/standin/scene/Engine.h"
#include "ui/GenericPopup.h"

namespace runner {

namespace {

// "ConfirmPopup WORD...": a confirm popup with a cancel button, its message
// the words, as a handler opens one. The answer reaches the game as a
// tutorial signal, so a script can tell which one the player gave.
eng::Task<> confirmPopup(std::vector<std::string> words) {
    std::string message;
    for (const auto& w : words) message += (message.empty() ? "" : " ") + w;
    GenericPopup::Params params;
    params.cancel = "MENU_CANCEL";
    auto popup = co_await GenericPopup::New(message, "Popups", 10, {}, params);
    popup->onConfirm = []() -> eng::Task<> {
        game::tutorialSignal("POPUP_CONFIRMED");
        co_return;
    };
    popup->onCancel = []() -> eng::Task<> {
        game::tutorialSignal("POPUP_CANCELLED");
        co_return;
    };
}

// "TransitionManager": the controller's entry, as the native layer runs it
// first; nothing when it runs already.
eng::Task<> startController(std::vector<std::string>) {
    TransitionManager::start();
    co_return;
}

std::vector<Module>& table() {
    // name, arguments, entry.
    static std::vector<Module> t = {
        {"ConfirmPopup", "MESSAGE...", &confirmPopup},
        {"TransitionManager", "", &startController},
        {"LoadingBar", "", &LoadingBar::run},
        {"NetworkWait", "", &NetworkWait::run},
        {"NetworkError", "", &NetworkError::run},
        {"NetworkTimeout", "", &NetworkTimeout::run},
        {"TutorialPopup",
         "MESSAGE[|LAYER] X Y BUTTON(1) DIRECTION PARENT[|Layer] ARROW_X ARROW_Y LAYER "
         "(\"\" or nil for none)",
         &TutorialPopup::run},
        {"VideoAdPopup", "", &VideoAdPopup::run},
        {"ItemInfoPopup", "ID [reinforce] [view] [change] [frontmost]", &armory::itemInfoPopup},
        {"ItemDetails", "ID [reveal]", &armory::itemDetails},
        {"InventoryList",
         "show|refresh CATEGORY PARAM SORT [skills] [no-empty] [last-item] [fuse-effect] "
         "[remove=SLOT] | hide | recycle | idle | dismantle",
         &armory::inventoryList},
        {"ItemSelect",
         "show CATEGORY PARAM SORT [count] [back] [confirm] [fixed] [no-empty] [no-materials] "
         "[fade] [last-item] [remove=SLOT] | hide | refresh | recycle | idle",
         &armory::itemSelect},
        {"ExceedInventoryPopup", "[MESSAGE...]", &armory::exceedInventoryPopup},
        {"IncreaseArsenalPopup", "", &armory::increaseArsenalPopup},
    };
    return t;
}
}  // namespace

const std::vector<Module>& modules() {
    return table();
}

void addModule(Module m) {
    for (Module& k : table()) {
        if (k.name == m.name) {
            k = m;
            return;
        }
    }
    table().push_back(m);
}

const Module* findModule(std::string_view name) {
    for (const Module& m : modules()) {
        if (m.name == name) return &m;
    }
    return nullptr;
}

void startFrontEnd() {
    // The native layer starts the controller first; it shows the background
    // and waits for the native layer's first menu command.
    TransitionManager::start();
}

void sendNativeMenuCommand(std::string_view command, std::string_view param, bool queueable) {
    standin::Engine::get().post(game::receiver().id(), eng::Message(eng::MsgType::Menu)
                                                           .set("command_", command)
                                                           .set("param_", param)
                                                           .set("queueable_", queueable));
}

void backKey() {
    // The controller applies the back-key switch and the transition lock; the
    // native layer only reports the key.
    sendNativeMenuCommand("TRANSITION", "previous_menu");
}

bool frontEndBusy() {
    return TransitionManager::processing() || TransitionManager::queuedCommands() > 0;
}

eng::MessageReceiver receiverFor(eng::MsgType type) {
    switch (type) {
        case eng::MsgType::Update:
        case eng::MsgType::DoneImageLoading:
        case eng::MsgType::KeyboardEntryResult:
        case eng::MsgType::AdDidDismiss:
        case eng::MsgType::BoughtItem:    // the store's answer
        case eng::MsgType::DownloadedDB:  // the diamond store's packages
        case eng::MsgType::AdResult:      // an advert that could not be shown
            return game::engineReceiver();
        // `MsgInvalidInput` explains a refused name on the game-wide receiver.
        default:
            return game::receiver();
    }
}

}  // namespace runner
