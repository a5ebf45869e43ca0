#pragma once
// The controller of the front end. The native layer starts it first; it
// prepares the shared screens, creates its root object and a full-screen
// touch-blocking zone, shows the menu background and starts its standing
// tasks. From then on it acts only on menu commands: its pump hands them,
// one at a time and in the order they came, to the command handlers, which
// change screens, open popups and pass the combat feed on.
//
// Other modules reach it only through menu commands; the queries below are
// for the native layer's tools, the scenario runner and tests.

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "native/Scene.h"
#include "native/Task.h"

class Button;

namespace TransitionManager {

/// The entry the native layer runs once, before any other module.
void start();
/// Whether `start` has run in this world.
bool started();

// What the controller knows.
const std::string& currentMenu();
bool transitionLock();
bool processing();
std::size_t queuedCommands();
/// The word and parameter (cut short) of the command being handled; empty when idle.
const std::string& handling();
/// The controller parameters set by "PARAM".
const std::map<std::string, std::string, std::less<>>& params();
eng::GameObject root();
/// Whether the touch-blocking zone takes touches now.
bool zoneOn();

// The handlers, as the command words reach them.
/// A screen change to a menu name, "Updates" or "FloorSelect_" and a number.
[[nodiscard]] eng::Task<> dynamicGoTo(std::string target);
/// Whether `dynamicGoTo` knows the name: the menus, "Updates" and the
/// mission road's screens. The set is fixed; a "GOTOMENU" to any other
/// name changes nothing.
bool isMenu(std::string_view name);
/// A transition name of "TRANSITION": a change, the sleep, or the back key.
[[nodiscard]] eng::Task<> processMessage(std::string transition);
/// Starts the tutorials the player has become ready for; no wait.
void checkTutorials(std::string_view target);
[[nodiscard]] eng::Task<> sleep(bool success);

/// The friend-recommendation draw takes its numbers from here.
void seedRandom(std::uint32_t seed);

/// The operations of other modules the controller called, oldest first,
/// since the last call ("Hud.showMenuBot", "MainMenu.show", ...).
std::vector<std::string> takeTrace();

/// Pieces of `text` between occurrences of `sep`, empty pieces kept and the
/// rest after the last occurrence always appended.
std::vector<std::string> split(std::string_view text, std::string_view sep);

namespace detail {

/// The controller's module state; one for the whole run.
struct State {
    bool started = false;
    std::string currentMenu = "Start";
    bool transitionLock = false;
    bool reEnterMissionPromptShown = false;
    std::deque<std::pair<std::string, std::string>> msgQueue;  // (parameter, word)
    bool processing = false;
    std::string handling;  // the word of the command being handled, for diagnostics
    std::map<std::string, std::string, std::less<>> params;
    eng::GameObject root;
    std::shared_ptr<Button> zone;
    int bannedPopups = 0;
    std::mt19937 random{std::random_device{}()};
    std::deque<std::string> trace;
};

State& state();
/// Whether `s` is one of `set` (menu and word lists).
bool oneOf(std::string_view s, std::initializer_list<std::string_view> set);
/// Records a call into another module (see `takeTrace`).
void note(std::string_view operation);
/// Posts a game-object event on the game-wide receiver, delivered at once.
void sendGameEvent(std::string_view name, eng::GameObject object = {});

}  // namespace detail

}  // namespace TransitionManager
