// Start-up, the menu-command pump and the frame every command runs in.

#include "flow/controller/TransitionManager.h"

#include "flow/controller/Listeners.h"
#include "flow/controller/MenuCommands.h"
#include "flow/hud/Hud.h"
#include "flow/screens/MenuBackground.h"
#include "native/Game.h"
#include "native/Sys.h"
#include "ui/Button.h"
#include "ui/Globals.h"

namespace TransitionManager {

namespace detail {

namespace {
// Enough to follow a whole flow; older entries go first.
constexpr std::size_t kTraceLimit = 4096;
}  // namespace

State& state() {
    return eng::worldState<State>();
}

bool oneOf(std::string_view s, std::initializer_list<std::string_view> set) {
    for (auto x : set) {
        if (s == x) return true;
    }
    return false;
}

void note(std::string_view operation) {
    auto& t = state().trace;
    if (t.size() >= kTraceLimit) t.pop_front();
    t.emplace_back(operation);
}

void sendGameEvent(std::string_view name, eng::GameObject object) {
    eng::Message m(eng::MsgType::GameObjectEvent);
    m.set("eventMessage", name);
    if (object.alive()) m.set("object", eng::Value{object.ref()});
    game::receiver().Send(std::move(m));
}

}  // namespace detail

using detail::state;

namespace {

// Longer parameters than any command carries are not acted on; the
// command still takes its turn so nothing behind it is held up.
constexpr std::size_t kMaxParamLength = 4096;

void setZone(bool on) {
    auto& z = state().zone;
    if (!z) return;
    if (on) {
        z->enable();
    } else {
        z->disable();
    }
}

bool blocksTouches(std::string_view word, std::string_view param) {
    return detail::oneOf(word, {"TRANSITION", "GOTOMENU", "LOAD", "POPULATE", "INPUT",
                                "BLACK_MARKET_PACKAGE_REVEAL", "BLACK_MARKET_CHEST_REVEAL",
                                "BLACK_MARKET_AVATAR_REVEAL"}) ||
           (word == "POPUP" && param == "avatar_select_2");
}

void processMessageNoQueue(std::string_view word, std::string_view param) {
    // Only the hero skill button may cut in; it must answer during long
    // screen changes and combat commands.
    if (word != "AVATAR_SKILL_BUTTON") return;
    detail::note("Hud.handleAvatarSkillButton");
    Hud::handleAvatarSkillButton(param);
}

/// Handles one command and then, in the same task, every command queued
/// behind it, so no other handler can start in between.
eng::Task<> waitForMenuMessage(std::string word, std::string param) {
    auto& st = state();
    while (true) {
        st.processing = true;
        st.handling = word + " " + param.substr(0, 40);
        if (blocksTouches(word, param)) setZone(true);
        if (param.size() <= kMaxParamLength) {
            co_await MenuCommands::handle(word, param);
        } else {
            eng::debugLog("menu command skipped: parameter too long");
        }
        st.processing = false;
        st.handling.clear();
        setZone(false);
        if (word == "PLAYER" && param == "UPDATE_PLAYER") {
            while (!st.msgQueue.empty() && st.msgQueue.front().first == "UPDATE_PLAYER" &&
                   st.msgQueue.front().second == "PLAYER") {
                st.msgQueue.pop_front();
            }
        }
        if (st.msgQueue.empty()) co_return;
        param = std::move(st.msgQueue.front().first);
        word = std::move(st.msgQueue.front().second);
        st.msgQueue.pop_front();
    }
}

/// The pump: never waits except for the next command, so it misses none.
eng::Task<> queueMessage() {
    while (true) {
        eng::Message m = co_await eng::waitFor(game::receiver(), game::M_MsgMenu_GetMsgTypeId());
        std::string word = m.text("command_");
        std::string param = m.text("param_");
        if (!m.flag("queueable_", true)) {
            processMessageNoQueue(word, param);
            continue;
        }
        auto& st = state();
        if (st.processing) {
            if (param != "previous_menu")
                st.msgQueue.emplace_back(std::move(param), std::move(word));
            continue;
        }
        // Runs at once up to its first wait, so `processing` is already set
        // when the next command arrives.
        eng::RunIndyCoroutine(waitForMenuMessage(std::move(word), std::move(param)));
    }
}

}  // namespace

void start() {
    auto& st = state();
    if (st.started) return;
    st.started = true;
    gTransitionSpeed = 0.7;

    const double w = sys::screenWidth();
    const double h = sys::screenHeight();
    st.root = eng::GetGameWorld().createGameObject();
    st.root.setTag("TransitionManager");
    st.root.setPos(w / 2, h / 2);
    st.zone = Button::zone("Tutorial", 0, st.root, 0, 0, w, h);
    st.zone->setTag("TransitionManagerDisablerZone");
    st.zone->disable();

    detail::note("MenuBackground.showBG");
    MenuBackground::showBG();

    st.root.addCoroutine(queueMessage());
    Listeners::startAll(st.root);
}

bool started() {
    return state().started;
}
const std::string& currentMenu() {
    return state().currentMenu;
}
bool transitionLock() {
    return state().transitionLock;
}
bool processing() {
    return state().processing;
}
std::size_t queuedCommands() {
    return state().msgQueue.size();
}
const std::string& handling() {
    return state().handling;
}
const std::map<std::string, std::string, std::less<>>& params() {
    return state().params;
}
eng::GameObject root() {
    return state().root;
}
bool zoneOn() {
    auto& z = state().zone;
    return z && z->touch.alive() && z->touch.enabled();
}

void seedRandom(std::uint32_t seed) {
    state().random.seed(seed);
}

std::vector<std::string> takeTrace() {
    auto& t = state().trace;
    std::vector<std::string> out(t.begin(), t.end());
    t.clear();
    return out;
}

std::vector<std::string> split(std::string_view text, std::string_view sep) {
    std::vector<std::string> out;
    if (sep.empty()) {
        out.emplace_back(text);
        return out;
    }
    std::size_t from = 0;
    while (true) {
        const std::size_t at = text.find(sep, from);
        if (at == std::string_view::npos) break;
        out.emplace_back(text.substr(from, at - from));
        from = at + sep.size();
    }
    out.emplace_back(text.substr(from));
    return out;
}

}  // namespace TransitionManager
