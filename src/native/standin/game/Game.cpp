// The stand-in native game layer: answers queries from `GameState` and
// records every action.

#include "native/Game.h"

#include <algorithm>

#include "native/standin/game/GameState.h"
#include "native/standin/game/Parse.h"
#include "native/standin/scene/Engine.h"

namespace standin {

namespace {
// Keeps the one `GameState` of the process and puts the `game` functions over it: queries read its
// fields, while actions go into its log, change its fields or post messages through `Engine`.
// Scenario text enters by `GameState::set`, which handles the general keys itself and offers
// others to the sections in turn. Requests end in `answerRequest`, which picks an outcome and
// posts it to the state's receiver. The state is made on the first `gameState()` call and replaced
// by `resetGameState`, so a reference or pointer into it must not be kept across a reset.
GameState* gState = nullptr;

// The order carries the meaning: a step's position is what `tutorialHasReachedStep` compares, so a
// new step must go in at the point where the player meets it. Positions start at 0, which puts
// TUT_REINFORCE at 2 and TUT_END_02 at 4.
const std::vector<std::string> kTutorialOrder = {
    "TUT_START",           "TUT_END_01", "TUT_REINFORCE",
    "TUT_START_LEVEL_TEN", "TUT_END_02", "TUT_BUY_BM_PACKAGE",
    "TUT_CHOOSE_CHEST",    "TUT_PVP",    "TUT_END",
};
}  // namespace

// One log line: the name, then the arguments parted by blanks. An empty argument or one with a
// blank is quoted, since otherwise it would vanish or look like two; playSfx with the arguments "a
// b" and "" reads playSfx "a b" "".
std::string Call::str() const {
    std::string s = name;
    for (const auto& a : args) {
        s += ' ';
        const bool quote = a.empty() || a.find(' ') != std::string::npos;
        s += quote ? "\"" + a + "\"" : a;
    }
    return s;
}

GameState& gameState() {
    if (!gState) resetGameState();
    return *gState;
}

// Frees the old state first, which is harmless on the first call because deleting null does
// nothing. Settings that `set` writes into `Engine`, such as the screen size, are not put back
// here.
void resetGameState() {
    delete gState;
    gState = new GameState();
    gState->tutorialOrder = kTutorialOrder;
    // Comes before a scenario can set anything on the new state, so a later "constant.KEY"
    // overrides a number of the same name.
    seedPvpConstants(*gState);
    gState->receiverId = Engine::get().newReceiver();
    gState->engineReceiverId = Engine::get().newReceiver();
}

// Returns -1 for a step that is not in the order; `set` refuses such a step and
// `tutorialHasReachedStep` answers false for it.
int GameState::tutorialIndex(std::string_view step) const {
    auto it = std::find(tutorialOrder.begin(), tutorialOrder.end(), step);
    return it == tutorialOrder.end() ? -1 : int(it - tutorialOrder.begin());
}

// Help text only: a key listed here works because `GameState::set` or a section handles it, so a
// new key needs a change in both places. The list is built once and the returned reference stays
// good for the rest of the run.
const std::vector<std::pair<std::string, std::string>>& stateKeys() {
    static const std::vector<std::pair<std::string, std::string>> keys = {
        {"tutorial STEP", "the tutorial's step, also the player's stored step (e.g. TUT_END_02)"},
        {"level N", "the player's level"},
        {"gold N", "gold"},
        {"diamonds N", "diamonds"},
        {"name TEXT", "the player's name"},
        {"text.KEY TEXT", "the localized text of KEY"},
        {"constant.KEY N", "a tuning number"},
        {"setting.KEY VALUE", "a native setting"},
        {"back-button on|off", "the back-key switch"},
        {"tutorial-block TAG",
         "the tutorial engine greys every button but TAG (\"none\" lifts it)"},
        {"invalid-name TEXT", "a name `verifyName` refuses"},
        {"requests auto|manual", "answer request actions with success, or leave them to `post`"},
        {"request-answer success|api|timeout|error [REASON]",
         "the answer of the next request action"},
        {"image-load-frames N", "frames a newly used image takes to load"},
        {"screen W H", "the screen's size in pixels (640 1136 at start); in the state file only"},
    };
    // Joined on the first call, the general keys first and then each section's. A new section has
    // to be added here and also to the chain in `GameState::set`.
    static const auto all = [] {
        auto k = keys;
        k.insert(k.end(), bootStateKeys().begin(), bootStateKeys().end());
        k.insert(k.end(), flowStateKeys().begin(), flowStateKeys().end());
        k.insert(k.end(), hudStateKeys().begin(), hudStateKeys().end());
        k.insert(k.end(), armoryStateKeys().begin(), armoryStateKeys().end());
        k.insert(k.end(), dustStateKeys().begin(), dustStateKeys().end());
        k.insert(k.end(), combatStateKeys().begin(), combatStateKeys().end());
        k.insert(k.end(), tavernStateKeys().begin(), tavernStateKeys().end());
        k.insert(k.end(), marketStateKeys().begin(), marketStateKeys().end());
        k.insert(k.end(), pvpStateKeys().begin(), pvpStateKeys().end());
        k.insert(k.end(), missionStateKeys().begin(), missionStateKeys().end());
        k.insert(k.end(), towerStateKeys().begin(), towerStateKeys().end());
        k.insert(k.end(), roadStateKeys().begin(), roadStateKeys().end());
        k.insert(k.end(), loadoutStateKeys().begin(), loadoutStateKeys().end());
        k.insert(k.end(), stashStateKeys().begin(), stashStateKeys().end());
        k.insert(k.end(), skillStateKeys().begin(), skillStateKeys().end());
        k.insert(k.end(), fuseStateKeys().begin(), fuseStateKeys().end());
        return k;
    }();
    return all;
}

// True when the key was known and its value taken; otherwise false, with the reason handed to
// `error` through `read`. The first handler that knows a key wins, so a general key tested above
// the sections hides one of the same name in a section.
bool GameState::set(std::string_view key, std::string_view value, std::string* error) {
    const ValueReader read{value, error};
    if (key == "tutorial") {
        if (tutorialIndex(value) < 0)
            return read.fail("unknown tutorial step: " + std::string(value));
        tutorialStep = std::string(value);
        return true;
    }
    // Whole numbers read as such: a huge or fractional value cast to int is
    // undefined, not just wrong.
    if (key == "level") return read.whole(level);
    if (key == "gold") return read.number(gold);
    if (key == "diamonds") return read.number(diamonds);
    if (key == "name") return read.text(playerName);
    // The size test makes a bare "text." no key of this kind, so no text is stored under an empty
    // name; the two prefixes below do the same.
    if (key.starts_with("text.") && key.size() > 5) {
        texts[std::string(key.substr(5))] = std::string(value);
        return true;
    }
    if (key.starts_with("constant.") && key.size() > 9) {
        // Read into a local first, so a malformed number neither changes the constant nor creates
        // an entry that would hide the caller's default in `getConstant`.
        double n = 0;
        if (!read.number(n)) return false;
        constants[std::string(key.substr(9))] = n;
        return true;
    }
    if (key.starts_with("setting.") && key.size() > 8) {
        settings[std::string(key.substr(8))] = std::string(value);
        return true;
    }
    if (key == "back-button") return read.flag(backButtonEnabled);
    if (key == "tutorial-block") {
        // Three cases: "none" blocks nothing, a tag blocks every button but that one, and an empty
        // value blocks all with no exception. The allowed tags are cleared each time, so only the
        // latest tag counts.
        tutorialBlocksAll = value != "none";
        tutorialAllowedTags.clear();
        if (tutorialBlocksAll && !value.empty()) tutorialAllowedTags.emplace_back(value);
        return true;
    }
    if (key == "invalid-name") {
        // Names add up over repeated keys; one does not replace the last.
        invalidNames.emplace_back(value);
        return true;
    }
    if (key == "requests") {
        if (value != "auto" && value != "manual") return read.fail("requests takes auto or manual");
        answerRequests = value == "auto";
        return true;
    }
    if (key == "request-answer") {
        RequestAnswer a;
        // Splits at the first blank only, so "api no funds" gives the kind "api" and the reason
        // "no funds". Without a blank, `substr` with npos takes the whole value as the kind.
        const auto sp = value.find(' ');
        const std::string_view kind = value.substr(0, sp);
        if (sp != std::string_view::npos) a.reason = std::string(value.substr(sp + 1));
        if (kind == "success") {
            a.success = true;
        } else if (kind == "api") {
            a.success = false;
            a.errorType = game::MsgRequestError_API_ERROR;
        } else if (kind == "timeout") {
            a.success = false;
            a.errorType = game::MsgRequestError_TIMEOUT_ERROR;
        } else if (kind == "error") {
            a.success = false;
            a.errorType = game::MsgRequestError_NETWORK_ERROR;
        } else {
            return read.fail("request-answer takes success, api, timeout or error");
        }
        // Queued at the back, so several of these keys in a row script the outcomes of the next
        // requests in the order written. An unknown kind has returned before this and leaves the
        // queue as it was.
        requestAnswers.push_back(std::move(a));
        return true;
    }
    // A result that tests false means the section does not know the key, and the next one is
    // asked. Otherwise the search ends with the section's own verdict, so a bad value is reported
    // as such and not as an unknown key.
    if (const KeyResult r = flow.set(key, read)) return *r;
    if (const KeyResult r = hud.set(key, read)) return *r;
    if (const KeyResult r = armory.set(key, read)) return *r;
    if (const KeyResult r = dust.set(key, read)) return *r;
    if (const KeyResult r = combat.set(key, read)) return *r;
    if (const KeyResult r = tavern.set(key, read)) return *r;
    if (const KeyResult r = market.set(key, read)) return *r;
    if (const KeyResult r = pvp.set(key, read)) return *r;
    if (const KeyResult r = missions.set(key, read)) return *r;
    if (const KeyResult r = tower.set(key, read)) return *r;
    if (const KeyResult r = road.set(key, read)) return *r;
    if (const KeyResult r = loadouts.set(key, read)) return *r;
    if (const KeyResult r = stash.set(key, read)) return *r;
    if (const KeyResult r = skills.set(key, read)) return *r;
    if (const KeyResult r = fuse.set(key, read)) return *r;
    if (key == "image-load-frames") {
        // Parsed into a local so that a refused value leaves the engine's setting alone; 0 is
        // accepted, a negative count is not.
        int frames = 0;
        if (!parseWhole(value, frames) || frames < 0)
            return read.fail("not a frame count: " + std::string(value));
        Engine::get().imageLoadFrames = frames;
        return true;
    }
    if (key == "screen") {
        const auto sp = value.find(' ');
        double w = 0, h = 0;
        // Both numbers are checked before either is stored, so a bad height cannot leave a new
        // width behind. The ranges are written as a negated "inside" test because NaN fails every
        // comparison and is refused this way, while a plain "w < 1 || w > 16384" would let it
        // through.
        if (sp == std::string_view::npos || !parseNumber(value.substr(0, sp), w) ||
            !parseNumber(value.substr(sp + 1), h) || !(w >= 1 && w <= 16384) ||
            !(h >= 1 && h <= 16384))
            return read.fail("screen takes a width and a height in pixels (1 to 16384), not " +
                             std::string(value));
        Engine::get().screenWidth = w;
        Engine::get().screenHeight = h;
        return true;
    }
    // Asked last; a key that gets past this is known to nobody and fails.
    if (const KeyResult r = setBootState(*this, key, read)) return *r;
    return read.fail("unknown state key: " + std::string(key));
}

// A queued answer is used up even when requests are set to manual; only manual with an empty queue
// stays silent. With manual and one queued "timeout", the first request gets that error and the
// second gets nothing. In auto with an empty queue a default `RequestAnswer` decides.
void GameState::answerRequest(std::string_view action) {
    if (!answerRequests && requestAnswers.empty()) return;
    RequestAnswer a;
    if (!requestAnswers.empty()) {
        a = requestAnswers.front();
        requestAnswers.pop_front();
    }
    eng::Message m(a.success ? eng::MsgType::RequestSuccess : eng::MsgType::RequestError);
    // The action's name goes along so that a listener can tell which request is being answered.
    // Type and reason are sent with errors only, so a reason queued with "success" is dropped.
    m.set("request", action);
    if (!a.success) {
        m.set("type", double(a.errorType));
        m.set("reason", a.reason);
    }
    Engine::get().postNextFrame(receiverId, std::move(m));
}

}  // namespace standin

namespace game {

using standin::gameState;

// Reads the id on every call, so it follows a reset; a receiver kept from before one still carries
// the old state's id.
MessageReceiver receiver() {
    return MessageReceiver(gameState().receiverId);
}
MessageReceiver engineReceiver() {
    return MessageReceiver(gameState().engineReceiverId);
}

eng::Colour GetColour(ColourId id) {
    switch (id) {
        case COLOUR_WHITE:
            return {1, 1, 1, 1};
        case COLOUR_GREY:
            return {0.5, 0.5, 0.5, 1};
        case COLOUR_BLACK:
            return {0, 0, 0, 1};
    }
    return {};
}

double getCurrentTime() {
    return standin::Engine::get().now();
}

// Shared by the two menu commands below, which post the same message at once and differ only in
// the name they leave in the log.
static void postMenu(std::string_view command, std::string_view param, bool queueable) {
    standin::Engine::get().post(gameState().receiverId, eng::Message(MsgType::Menu)
                                                            .set("command_", command)
                                                            .set("param_", param)
                                                            .set("queueable_", queueable));
}

void sendMenuCommand(std::string_view command, std::string_view param, bool queueable) {
    gameState().record("sendMenuCommand", command, param);
    postMenu(command, param, queueable);
}
void queueMenuCommand(std::string_view command, std::string_view param, bool queueable) {
    gameState().record("queueMenuCommand", command, param);
    postMenu(command, param, queueable);
}

int getPlayerLevel() {
    return gameState().level;
}
double getGold() {
    return gameState().gold;
}
double getDiamonds() {
    return gameState().diamonds;
}
std::string getPlayerName() {
    return gameState().playerName;
}
void setPlayerName(std::string_view name) {
    gameState().record("setPlayerName", name);
    gameState().playerName = std::string(name);
}

// A missing key comes back as its own text, so the gap shows on screen instead of a blank.
// `hasLocalizedText` tells the two apart; a text set to empty counts as present.
std::string getLocalizedText(std::string_view key) {
    auto& t = gameState().texts;
    auto it = t.find(key);
    return it == t.end() ? std::string(key) : it->second;
}
bool hasLocalizedText(std::string_view key) {
    return gameState().texts.count(key) > 0;
}
std::string getTextFont() {
    return "font_text";
}
std::string getWhiteTextFont() {
    return "font_text_white";
}
std::string getBattleFont() {
    return "font_battle";
}

double getConstant(std::string_view key, double def) {
    auto& c = gameState().constants;
    auto it = c.find(key);
    return it == c.end() ? def : it->second;
}

std::string tutorialCurrentID() {
    return gameState().tutorialStep;
}
// The same field as `tutorialCurrentID`, so the running step and the player's stored step cannot
// differ here.
std::string playerTutorialCurrentID() {
    return gameState().tutorialStep;
}
// True for the current step and those before it: at TUT_END_02 (4), TUT_REINFORCE (2) is reached
// and TUT_PVP (7) is not. Without the test on `want`, an unknown step, at -1, would count as
// reached.
bool tutorialHasReachedStep(std::string_view step) {
    auto& s = gameState();
    const int want = s.tutorialIndex(step);
    return want >= 0 && s.tutorialIndex(s.tutorialStep) >= want;
}
// True when the button may be used. The blocked tags are looked at first and win even over an
// allowed tag; the allowed tags matter only while everything is blocked.
bool tutorialButtonExceptionCheck(std::string_view tag) {
    auto& s = gameState();
    if (std::find(s.tutorialBlockedTags.begin(), s.tutorialBlockedTags.end(), tag) !=
        s.tutorialBlockedTags.end()) {
        return false;
    }
    if (!s.tutorialBlocksAll) return true;
    return std::find(s.tutorialAllowedTags.begin(), s.tutorialAllowedTags.end(), tag) !=
           s.tutorialAllowedTags.end();
}
void tutorialButtonExceptionClicked(std::string_view tag) {
    gameState().record("tutorialButtonExceptionClicked", tag);
}
void tutorialSignal(std::string_view signal) {
    gameState().record("tutorialSignal", signal);
}

// The usual volume of 1 is left out of the log, so a script that checks the log must expect a
// second argument only for other volumes.
void playSfx(std::string_view path, double volume) {
    if (volume == 1) {
        gameState().record("playSfx", path);
    } else {
        gameState().record("playSfx", path, volume);
    }
}
int playSfxRef(std::string_view path, double volume, bool loop) {
    // Counted up before use, so each sound started in one state gets its own handle. It is logged
    // last, which lets a later `stopSfxRef` line be matched to its sound.
    const int ref = ++gameState().nextSfxRef;
    gameState().record("playSfxRef", path, volume, loop, ref);
    return ref;
}
void setSfxPitch(int ref, double pitch) {
    // Pitch changes every step of a bar; recording them would drown the log,
    // so only the latest is kept.
    gameState().sfxPitch[ref] = pitch;
}
void stopSfxRef(int ref) {
    gameState().record("stopSfxRef", ref);
}
void playMusic(std::string_view path) {
    gameState().record("playMusic", path);
}
void setMusicVolume(double volume) {
    gameState().record("setMusicVolume", volume);
    gameState().musicVolume = volume;
}
double musicVolume() {
    return gameState().musicVolume;
}

// Shares its field with the "back-button" key, but only this call leaves a line in the log.
void enableBackButton(bool on) {
    gameState().record("enableBackButton", on);
    gameState().backButtonEnabled = on;
}
bool isBackButtonEnabled() {
    return gameState().backButtonEnabled;
}
void showExitDialog() {
    gameState().record("showExitDialog");
}
void showTextKeyboard(std::string_view title, std::string_view text, int maxLength) {
    gameState().record("showTextKeyboard", title, text, maxLength);
}
// Refuses an empty name or an exact match with a listed one, capitals included. A refusal shows
// twice: as the false returned and as an `InvalidInput` message with the reason.
bool verifyName(std::string_view name) {
    auto& s = gameState();
    auto& bad = s.invalidNames;
    const bool ok = !name.empty() && std::find(bad.begin(), bad.end(), name) == bad.end();
    // Like the native layer, explain a refusal once the caller waits again.
    if (!ok) {
        standin::Engine::get().post(
            s.receiverId, eng::Message(MsgType::InvalidInput).set("reason", s.invalidNameReason));
    }
    return ok;
}

// Only logs a failed condition and returns, so the caller runs on past it; a condition that holds
// leaves no trace.
void Assert(bool condition, std::string_view text) {
    if (!condition) gameState().record("Assert", text);
}
void alertError(std::string_view text) {
    gameState().record("alertError", text);
}
void logFlurryEvent(std::string_view event) {
    gameState().record("logFlurryEvent", event);
}

}  // namespace game
