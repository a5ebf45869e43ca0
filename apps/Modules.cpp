#include "Modules.h"

#include "flow/LoadingBar.h"
#include "flow/NetworkPopups.h"
#include "flow/TutorialPopup.h"
#include "flow/VideoAdPopup.h"
#include "native/Game.h"
#include "native/standin/Engine.h"

namespace runner {

namespace {
std::vector<Module>& table() {
    // name, arguments, entry.
    static std::vector<Module> t = {
        {"LoadingBar", "", &LoadingBar::run},
        {"NetworkWait", "", &NetworkWait::run},
        {"NetworkError", "", &NetworkError::run},
        {"NetworkTimeout", "", &NetworkTimeout::run},
        {"TutorialPopup",
         "MESSAGE[|LAYER] X Y BUTTON(1) DIRECTION PARENT[|Layer] ARROW_X ARROW_Y LAYER "
         "(\"\" or nil for none)",
         &TutorialPopup::run},
        {"VideoAdPopup", "", &VideoAdPopup::run},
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
    // The native layer starts the controller first; until it exists there is
    // nothing to start.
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
    return false;
}

eng::MessageReceiver receiverFor(eng::MsgType type) {
    switch (type) {
        case eng::MsgType::Update:
        case eng::MsgType::DoneImageLoading:
        case eng::MsgType::KeyboardEntryResult:
        case eng::MsgType::InvalidInput:
        case eng::MsgType::AdDidDismiss:
            return game::engineReceiver();
        default:
            return game::receiver();
    }
}

}  // namespace runner
