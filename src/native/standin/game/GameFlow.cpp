// The stand-in game layer for the controller and the main road: answers
// from `GameState::flow`, every action recorded.

#include "native/GameFlow.h"

#include "native/standin/game/GameState.h"
#include "native/standin/scene/Engine.h"

namespace standin {

// The words are matched again by hand in FlowState::set, so a key added or renamed here needs the
// same change there.
const std::vector<std::pair<std::string, std::string>>& flowStateKeys() {
    static const std::vector<std::pair<std::string, std::string>> keys = {
        {"in-tower on|off", "the player is in a mission"},
        {"in-combat on|off", "the player is in a fight"},
        {"in-pvp on|off", "the running mission is a PVP run"},
        {"friend-fight on|off", "a friend challenge is under way"},
        {"highest-mission N", "the highest mission id reached"},
        {"arsenal-over on|off", "the arsenal is over its limit"},
        {"pvp-unlocked on|off", "the PVP dungeon is unlocked"},
        {"network-ready on|off", "the network is up"},
        {"new-day on|off", "a new game day is due"},
        {"dlc-due on|off", "new downloadable content is due"},
        {"data-update on|off", "a data update is due"},
        {"login-bonus on|off", "the login bonus is due"},
        {"treasure-report on|off", "the team-treasure report is due"},
        {"recommend NAME|none", "the friend recommendation"},
        {"tutorial-menu FROM=TO", "the tutorial replaces target FROM with TO"},
        {"last-mission-list N", "the mission type of the list shown last"},
        {"heroic-unlocked on|off",
         "the heroic dungeon is newly unlocked (its badge not dismissed)"},
        {"bonus-unlocked on|off", "the bonus dungeon is newly unlocked (its badge not dismissed)"},
        {"tutorial-active on|off", "a tutorial script runs"},
        {"tutorial-done FILE", "a tutorial script already completed"},
        {"contexts auto|manual", "answer context loads a frame later, or leave them to `post`"},
        {"verify auto|manual", "hand missions in and send their transition, or leave it"},
        {"pvp-loadout on|off", "the current loadout is a PVP one"},
    };
    return keys;
}

// Most keys write a single flag or number that a query in the game namespace below reads back. An
// empty result means the key is not one of the flow's, as opposed to a known key with a bad value.
KeyResult FlowState::set(std::string_view key, const ValueReader& read) {
    const std::string_view value = read.value;
    // Reads a two-way switch: the given word turns the field on, manual turns it off, and anything
    // else is refused with the key's own name in the message, such as "verify takes auto or
    // manual".
    auto mode = [&](bool& field, std::string_view on) {
        if (value != on && value != "manual")
            return read.fail(std::string(key) + " takes " + std::string(on) + " or manual");
        field = value == on;
        return true;
    };
    // This flag lives in the game state itself, not in the flow, and verifyMissionData clears it
    // when a mission is handed in.
    if (key == "in-tower") return read.flag(gameState().inTower);
    if (key == "in-combat") return read.flag(inCombat);
    if (key == "in-pvp") return read.flag(inPVP);
    if (key == "friend-fight") return read.flag(challengingFriend);
    if (key == "highest-mission") return read.whole(highestMissionId);
    if (key == "arsenal-over") return read.flag(exceedsArsenalLimit);
    if (key == "pvp-unlocked") return read.flag(pvpDungeonUnlocked);
    if (key == "network-ready") return read.flag(networkReady);
    if (key == "new-day") return read.flag(newDay);
    if (key == "dlc-due") return read.flag(checkDLC);
    if (key == "data-update") return read.flag(updateData);
    if (key == "login-bonus") return read.flag(loginBonus);
    if (key == "treasure-report") return read.flag(treasureReport);
    if (key == "last-mission-list") return read.whole(lastMissionListType);
    if (key == "heroic-unlocked") return read.flag(heroicUnlocked);
    if (key == "bonus-unlocked") return read.flag(bonusUnlocked);
    if (key == "tutorial-active") return read.flag(tutorialActive);
    if (key == "pvp-loadout") return read.flag(currentLoadout.pvp);
    if (key == "contexts") return mode(answerContexts, "auto");
    if (key == "verify") return mode(answerVerify, "auto");
    if (key == "recommend") {
        if (value == "none") {
            recommendation.reset();
        } else {
            // The record is made up from the name alone: recommend Ann gives the name Ann and the
            // id friend_Ann. A later recommend replaces it.
            game::FriendRecord r;
            r.id = "friend_" + std::string(value);
            r.name = std::string(value);
            recommendation = r;
        }
        return true;
    }
    if (key == "tutorial-menu") {
        const auto eq = value.find('=');
        // A missing or leading equals sign is refused, so FROM can't be empty. TO may be, and only
        // the first equals sign splits: A=B=C maps A to B=C. Giving the same FROM again overwrites
        // its target.
        if (eq == std::string_view::npos || eq == 0)
            return read.fail("tutorial-menu takes FROM=TO");
        tutorialMenus[std::string(value.substr(0, eq))] = std::string(value.substr(eq + 1));
        return true;
    }
    if (key == "tutorial-done") {
        // Adds a script to the completed ones; no key here takes one out again.
        completedTutorials.emplace(value);
        return true;
    }
    return std::nullopt;
}

}  // namespace standin

namespace game {

namespace {
standin::FlowState& flow() {
    return standin::gameState().flow;
}
// Sends through Engine::post to the receiver named in the game state at the time of the call.
void post(eng::Message m) {
    standin::Engine::get().post(standin::gameState().receiverId, std::move(m));
}
// Builds the menu command that verifyMissionData sends for its transition and popups. The
// queueable_ mark lets a later command wait behind an earlier one instead of acting at once.
void queue(std::string_view word, std::string_view param) {
    post(eng::Message(MsgType::Menu)
             .set("command_", word)
             .set("param_", param)
             .set("queueable_", true));
}
}  // namespace

bool inCombat() {
    return flow().inCombat;
}
bool inPVP() {
    return flow().inPVP;
}
bool challengingFriend() {
    return flow().challengingFriend;
}
// Ends the challenge for challengingFriend; the friend's name held in the HUD state stays.
void clearChallengeFriend() {
    standin::gameState().record("clearChallengeFriend");
    flow().challengingFriend = false;
}
// Only recorded: no flow field changes, so a later query answers as before.
void clearSelectedMission() {
    standin::gameState().record("clearSelectedMission");
}
int getHighestMissionId() {
    return flow().highestMissionId;
}
bool exceedsArsenalLimit() {
    return flow().exceedsArsenalLimit;
}
bool pvpDungeonUnlocked() {
    return flow().pvpDungeonUnlocked;
}
bool networkReady() {
    return flow().networkReady;
}

bool shouldProcessNewDay() {
    return flow().newDay;
}
bool shouldCheckDLC() {
    return flow().checkDLC;
}
bool reallyNeedToUpdateData() {
    return flow().updateData;
}
void resetGame() {
    standin::gameState().record("resetGame");
}

bool shouldShowLoginBonus() {
    return flow().loginBonus;
}
bool shouldShowTreasureReport() {
    return flow().treasureReport;
}
// Clearing the flag makes shouldShowLoginBonus answer false from here on, until the login-bonus
// key turns it on again.
void doneShowingLoginBonus() {
    standin::gameState().record("doneShowingLoginBonus");
    flow().loginBonus = false;
}
// Works like the login bonus: the report is due until this call, then not until its key is set
// again.
void doneShowingTreasureReport() {
    standin::gameState().record("doneShowingTreasureReport");
    flow().treasureReport = false;
}
// Empty when none was set or when recommend none cleared it, so the caller has to test before
// reading.
std::optional<FriendRecord> getFriendRecommendation() {
    return flow().recommendation;
}

// Looks the target up once and doesn't follow chains: with A=B and B=C, asking for A gives B. A
// target without a replacement comes back unchanged.
std::string tutorialPreferedMenu(std::string_view menu) {
    auto& m = flow().tutorialMenus;
    auto it = m.find(menu);
    return it == m.end() ? std::string(menu) : it->second;
}
bool tutorialIsActive() {
    return flow().tutorialActive;
}
bool tutorialCompleted(std::string_view file) {
    return flow().completedTutorials.count(file) > 0;
}
// Counts the script as completed as soon as it is asked to run. The active flag is not touched, so
// tutorialIsActive still answers what its key set.
void tutorialRunThis(std::string_view file) {
    standin::gameState().record("tutorialRunThis", file);
    flow().completedTutorials.emplace(file);
}
void sendTutorialState() {
    standin::gameState().record("sendTutorialState");
}

void loadContext(int context) {
    standin::gameState().record("loadContext", context);
    // In manual mode the call stops after being recorded: the context keeps its old value and no
    // message goes out.
    if (!flow().answerContexts) return;
    // Set before the message is posted, so a handler that looks at the flow finds the new context.
    flow().context = context;
    post(eng::Message(MsgType::ContextChanged).set("state", context));
}

int getLastMissionListType() {
    return flow().lastMissionListType;
}
bool heroicDungeonUnlocked() {
    return flow().heroicUnlocked;
}
// Kept apart from the unlock flag: the dungeon can still count as newly unlocked while its badge
// is already hidden. The HUD state's heroic-badge-hidden key sets it.
bool hideHeroicBadge() {
    return flow().heroicBadgeHidden;
}
bool bonusDungeonUnlocked() {
    return flow().bonusUnlocked;
}
bool hideBonusBadge() {
    return flow().bonusBadgeHidden;
}

// Asks the loadout state first and falls back to the flow's own tower loadout when that has no
// active one, so the caller gets a record either way.
LoadoutRecord activeTowerLoadout() {
    return standin::gameState().loadouts.activeOf(false).value_or(flow().towerLoadout);
}
LoadoutRecord getCurrentLoadout() {
    return flow().currentLoadout;
}
// Two places hold the choice and both must change together: the flow keeps a copy for
// getCurrentLoadout, and the loadout state marks the active one by id for activeTowerLoadout.
void equipLoadout(const LoadoutRecord& loadout) {
    standin::gameState().record("equipLoadout", loadout.id);
    flow().currentLoadout = loadout;
    standin::gameState().loadouts.activate(loadout.id);
}
// The send flag is recorded but has no effect here; the avatar changes either way.
void setPlayerAvatar(int avatarId, bool send) {
    standin::gameState().record("setPlayerAvatar", avatarId, send);
    // The hero the HUD and the sheet read back.
    standin::gameState().hud.avatarId = avatarId;
}
void editPVPLoadouts(bool on) {
    standin::gameState().record("editPVPLoadouts", on);
}

// Hands the mission in and ends it. In auto mode the result is settled, the mission and fight
// flags are cleared and the tower is left, and only then are the menu commands queued, so the next
// screen finds the player out of the mission. In manual mode nothing but the record happens.
void verifyMissionData(std::string_view transition) {
    standin::gameState().record("verifyMissionData", transition);
    if (!flow().answerVerify) return;
    // The result is settled before the transition goes out.
    standin::gameState().missions.settle();
    standin::gameState().inTower = false;
    // inMission reads this HUD flag while other code reads inTower, so both have to be cleared or
    // the two would disagree about the mission.
    standin::gameState().hud.inMission = false;
    // A training run ends with its hand-in; the next run is a tournament one.
    standin::gameState().tower.training = false;
    flow().inCombat = false;
    standin::gameState().tower.leave();
    queue("TRANSITION", transition);
    // A fight given up after death (a friend fight whose rematch was
    // refused) is handed in under its black curtain, which stays until the
    // native layer takes it down: queued behind the transition, the close
    // comes once the screen it leads to stands.
    if (transition == "from_combat_to_menu") queue("POPUP", "close_player_death");
    // The curtain depends on the transition: the menu and the friends screen each have their own,
    // and other transitions queue no close.
    if (transition == "from_combat_to_friends") queue("POPUP", "close_challenge_player_death");
}
void resetPlayerHealth() {
    standin::gameState().record("resetPlayerHealth");
}
std::string getMissionTileSet() {
    return flow().missionTileSet;
}
std::string getBGAnim() {
    return flow().bgAnim;
}
std::string getFGAnim() {
    return flow().fgAnim;
}
// Keeps the id as the current PVP opponent; no monster is built here.
void createMonster(std::string_view id) {
    standin::gameState().record("createMonster", id);
    standin::gameState().pvp.current = std::string(id);
}
void setPVPTournamentInfoSeen() {
    standin::gameState().record("setPVPTournamentInfoSeen");
    auto& t = standin::gameState().pvp.tournament;
    // Levels the last seen points with the present ones, so a comparison of the two shows no
    // change until points move again.
    t.pointsLast = t.points;
}
void missionCompleted() {
    standin::gameState().record("missionCompleted");
}

// Records the name and answers the pending request; the name itself is not stored here.
void updateName(std::string_view name) {
    standin::gameState().record("updateName", name);
    standin::gameState().answerRequest("updateName");
}

// Path and volume are only recorded, so a run can be checked for its music without sound.
void playMusic(std::string_view path, double volume) {
    standin::gameState().record("playMusic", path, volume);
}

}  // namespace game
