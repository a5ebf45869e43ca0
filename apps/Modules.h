#pragma once
// What the native layer does to the front end, as the scenario runner plays
// it: start-up, its own menu commands, the back key, the stand-alone modules
// it starts by name, and where its messages arrive. Each subsystem adds its
// entries here as it lands.

#include <string>
#include <string_view>
#include <vector>

#include "native/Message.h"
#include "native/Task.h"

namespace runner {

/// A stand-alone module's entry; the runner starts it in a free-standing
/// task of its own, with the words that followed its name.
using ModuleEntry = eng::Task<> (*)(std::vector<std::string> args);

struct Module {
    std::string_view name;
    std::string_view usage;  // its arguments, for `--help`
    ModuleEntry entry;
};

/// Every module `run` can start.
const std::vector<Module>& modules();
const Module* findModule(std::string_view name);
/// Adds a module for the rest of the program (tests add small ones of their
/// own); one of the same name is replaced.
void addModule(Module m);

/// Starts the front end as the native layer does when the game launches,
/// after the state is set and before the script's first step.
void startFrontEnd();

/// A menu command of the native layer's own (delivered as `MsgMenu` on
/// `game::receiver()`; not one of the front end's recorded actions).
void sendNativeMenuCommand(std::string_view command, std::string_view param, bool queueable = true);

/// The device back key.
void backKey();

/// True while the front end is still handling something `settle` cannot see
/// in the engine (a menu command being handled, a queued command).
bool frontEndBusy();

/// Where the native layer delivers a message of this type that a script posts.
eng::MessageReceiver receiverFor(eng::MsgType type);

}  // namespace runner
