#pragma once
// The stand-in native game layer's state. Tests and scenarios set it
// directly; the `game::` queries read it and every `game::` action is
// recorded in `calls`, in order, with its arguments as texts.

#include <cstdint>
#include <deque>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "native/Message.h"
#include "native/Pvp.h"
#include "native/standin/game/ArmoryState.h"
#include "native/standin/game/CombatState.h"
#include "native/standin/game/DustState.h"
#include "native/standin/game/FlowState.h"
#include "native/standin/game/FuseState.h"
#include "native/standin/game/HudState.h"
#include "native/standin/game/LoadoutState.h"
#include "native/standin/game/MarketState.h"
#include "native/standin/game/MissionState.h"
#include "native/standin/game/Parse.h"
#include "native/standin/game/PvpState.h"
#include "native/standin/game/RoadState.h"
#include "native/standin/game/SkillState.h"
#include "native/standin/game/StashState.h"
#include "native/standin/game/TavernState.h"
#include "native/standin/game/TowerState.h"

namespace standin {

struct Call {
    std::string name;
    std::vector<std::string> args;
    std::string str() const;
};

/// How the stand-in answers a request action (rename, purchases, ...).
struct RequestAnswer {
    bool success = true;
    int errorType = 0;  // MsgRequestError type when !success
    std::string reason;
};

struct GameState {
    std::uint64_t receiverId = 0;
    std::uint64_t engineReceiverId = 0;

    // Player.
    int level = 1;
    double gold = 0;
    double diamonds = 0;
    std::string playerName = "Player";

    // Tutorial: steps in the order the tutorial engine passes them; the
    // current step is both the engine's and the player's stored one.
    std::vector<std::string> tutorialOrder;
    std::string tutorialStep = "TUT_END";
    /// Tags the tutorial engine greys; empty: every tag is allowed.
    std::vector<std::string> tutorialBlockedTags;
    bool tutorialBlocksAll = false;
    std::vector<std::string> tutorialAllowedTags;  // exceptions while blocking all

    std::map<std::string, std::string, std::less<>> texts;
    /// Tuning numbers; the tavern's limits are set as the native layer has them.
    std::map<std::string, double, std::less<>> constants = {{"MAX_MAIL", 500},
                                                            {"MAX_MESSAGE_LENGTH", 140},
                                                            {"MAX_FRIEND_CODE_LENGTH", 6},
                                                            {"BELT_SIZE", 8}};
    std::map<std::string, std::string, std::less<>> settings;

    bool backButtonEnabled = true;
    double musicVolume = 1;
    int nextSfxRef = 0;
    std::vector<std::string> invalidNames;  // names `verifyName` refuses

    /// Answers for the next request actions, in order; when empty, requests
    /// are answered by success (or left unanswered with `answerRequests` off).
    std::deque<RequestAnswer> requestAnswers;
    bool answerRequests = true;

    // UI kit: the native shader store (program ids by name) and the
    // ticker's texts per menu name.
    std::map<std::string, std::uint64_t, std::less<>> shaderStore;
    std::map<std::string, std::vector<std::string>, std::less<>> tickerMessages;
    /// The reason `MsgInvalidInput` gives after `verifyName` refused a name.
    std::string invalidNameReason = "That name cannot be used.";

    std::vector<Call> calls;

    // Boot screens (title, terms, main menu badges, content download).
    std::vector<std::string> missingFiles;  // data files this build lacks
    bool wasReset = false;
    bool newsUpdated = false;
    int newFriends = 0;
    int newMail = 0;
    bool dlcError = false;
    bool backgroundTransfer = false;

    // The controller and the main road (GameFlow.h).
    FlowState flow;

    // The HUD, the player panel and sheet, hero portraits (GameHud.h).
    HudState hud;

    // The arsenal, attack skills and the storage purchase (GameArmory.h).
    ArmoryState armory;
    // Dust: reinforcing and recycling (GameArmory.h).
    DustState dust;
    // The fight and its combat engine (GameCombat.h).
    CombatState combat;
    // The tavern: login bonus, team treasure, news, friends, mail, options (GameTavern.h).
    TavernState tavern;

    // Heroes, the market, the diamond store and the black market (GameMarket.h).
    MarketState market;
    // The mission lists, the treasure room and the end of a mission (GameMissions.h).
    MissionState missions;
    // The tower: the floors of the mission and the player's walk (GameTower.h).
    TowerState tower;
    // The mission road: lore, altars, the hero skill, the monster (GameMissionRoad.h).
    RoadState road;
    // Loadouts: the tower and PVP sets, slots, skills, heroes (GameLoadouts.h).
    LoadoutState loadouts;
    // The backpack of a running mission (GameLoadouts.h, `getItems` "BELT").
    StashState stash;
    // The forge: how fusing answers (GameArmory.h).
    FuseState fuse;

    // PVP: the event, the standing, the opponents and the run (Pvp.h).
    PvpState pvp;
    // Attack skills' figures and abilities (GameArmory.h).
    SkillState skills;

    // UI kit: the menu scale, whether a mission runs, and its keys.
    struct MissionKey {
        int itemId = 0;
        std::string kind;  // "gold", "silver", ...
        bool found = false;
    };
    double menuScale = 1;
    bool inTower = false;
    std::vector<MissionKey> missionKeys;

    // Sound: the last pitch set on each playing sound reference.
    std::map<int, double> sfxPitch;

    /// Sets a value by its scenario key ("level", "gold", "text.KEY", ...);
    /// false for an unknown key or a malformed value.
    bool set(std::string_view key, std::string_view value, std::string* error = nullptr);
    /// Records an action.
    template <class... A>
    void record(std::string_view name, const A&... args) {
        Call c{std::string(name), {}};
        (c.args.push_back(toText(args)), ...);
        calls.push_back(std::move(c));
    }
    /// Queues the answer of a request action for a later frame.
    void answerRequest(std::string_view action);
    int tutorialIndex(std::string_view step) const;

    template <class T>
    static std::string toText(const T& v) {
        if constexpr (std::is_same_v<T, bool>) {
            return v ? "true" : "false";
        } else if constexpr (std::is_convertible_v<T, std::string_view>) {
            return std::string(std::string_view(v));
        } else {
            std::ostringstream o;
            o << v;
            return o.str();
        }
    }
};

GameState& gameState();
void resetGameState();
/// Every key `GameState::set` takes, with a line on each, for the docs and `--help`.
const std::vector<std::pair<std::string, std::string>>& stateKeys();

/// The boot screens' keys (standin/GameBoot.cpp).
KeyResult setBootState(GameState& s, std::string_view key, const ValueReader& read);
const std::vector<std::pair<std::string, std::string>>& bootStateKeys();

}  // namespace standin
