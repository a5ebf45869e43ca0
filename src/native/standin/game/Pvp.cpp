// The stand-in game layer for PVP: answers from `GameState::pvp`, every
// action recorded.

#include "native/Pvp.h"

#include <algorithm>

#include "native/standin/game/GameState.h"
#include "native/standin/game/Parse.h"
#include "native/standin/scene/Engine.h"

namespace standin {

namespace {

// Gives a reference to the live section of the game state, not a copy, so what is written through
// it stays. The functions in `game` further down reach the same section through their
// using-declaration.
PvpState& pvp() {
    return gameState().pvp;
}

/// "ID:REST" split at the first ':'; false without one or with an empty id.
bool idAndRest(std::string_view v, std::string_view& id, std::string_view& rest) {
    const auto at = v.find(':');
    if (at == std::string_view::npos || at == 0) return false;
    id = v.substr(0, at);
    rest = v.substr(at + 1);
    return true;
}

// The sizes and animations the PVP screens' layouts and pictures read.
const bool kPvpGraphics = [] {
    setImageSize("pvp_meter_back", 400, 40);
    setImageSize("pvp_meter_fill", 390, 30);
    setImageSize("pvp_meter_circle", 60, 60);
    setImageSize("gfx/menu/nine_slice_floor_complete", 650, 560);
    setImageSize("gfx/menu/nine_slice_info", 625, 495);
    for (const char* name : {"result_win", "result_lose"})
        setImageAnim("xml_bin/anim_pvp_results.bin", name, 0.5, false, 90, 40);
    setImageAnim("xml_bin/anim_menu_elements.bin", "torch", 1, true, 60, 120);
    setImageAnim("xml_bin/anim_avatar_attacks.bin", "attack_burning", 0.8, false, 120, 120);
    for (const char* name : {"chest_in", "gold_in", "diamond_in"}) {
        // The first letter of the name picks the file: "chest_in" is registered under
        // xml_bin/anim_chest.bin, "gold_in" under anim_gold.bin, and "diamond_in" falls to the
        // last case.
        setImageAnim(std::string("xml_bin/anim_") +
                         (name[0] == 'c'   ? "chest"
                          : name[0] == 'g' ? "gold"
                                           : "diamond") +
                         ".bin",
                     name, 0.6, false, 100, 100);
    }
    for (const char* name : {"renowned", "illustrious", "exalted"})
        setImageAnim("xml_bin/anim_reveal_text.bin", name, 1.5, false, 500, 150);
    // The value only lets the lambda initialise a constant, which makes the calls above run once
    // during static initialisation, with no explicit setup call.
    return true;
}();

}  // namespace

// Both `opponents` and `current` have their initial values before this body runs, so the default
// id gets an entry here and the lookups by `current` find one from the start. The skills keep the
// defaults that `opponent` gives.
PvpState::PvpState() {
    // The opponent met when a scenario names none.
    PvpOpponent& o = opponent(current);
    o.record.avatar = 2;
    o.record.avatar_ability = 0;
    o.record.display_name = "Rival";
}

// Finds or creates, so the scenario keys may name an opponent in any order. The map's references
// stay valid when further opponents are added. Code that must not create an entry uses `find` on
// the map, as `getPVPPlayerByID` does.
PvpOpponent& PvpState::opponent(std::string_view id) {
    auto it = opponents.find(id);
    if (it != opponents.end()) return it->second;
    PvpOpponent o;
    o.record.id = std::string(id);
    o.record.avatar = 1;
    o.record.avatar_ability = 1;
    o.record.display_name = std::string(id);
    // A new opponent's attack skills are 101, 102 and 103, the same on every run.
    for (int i = 0; i < 3; ++i) o.skills[i] = 101 + i;
    return opponents.emplace(std::string(id), std::move(o)).first->second;
}

// Assignment replaces whatever is stored under these names, so a differing value has to be written
// after this call.
void seedPvpConstants(GameState& s) {
    s.constants["POINTS_PVP_WIN"] = 10;
    s.constants["POINTS_PVP_COMPLETED"] = 25;
    s.constants["POINTS_PVP_NO_LOSSES"] = 15;
    s.constants["PVP_TRAINING_MISSION_ID"] = 900;
}

// Built on the first call and kept until the program ends, so the reference stays valid. The table
// only describes the keys; `PvpState::set` does the parsing, so a new key needs an entry here and
// a branch there.
const std::vector<std::pair<std::string, std::string>>& pvpStateKeys() {
    static const std::vector<std::pair<std::string, std::string>> keys = {
        {"pvp-event ID:MISSION|none", "the running PVP event and its tournament mission"},
        {"pvp-tiers P,P,...", "the points at which the event's tiers start, from 0"},
        {"pvp-points N", "the player's tournament points (-1: none yet)"},
        {"pvp-points-last N", "the points when the standing was last shown"},
        {"pvp-reward POINTS:PRIZES|none", "adds the rewards of the tier starting at POINTS"},
        {"pvp-results-waiting on|off", "results of an ended tournament wait to be collected"},
        {"pvp-results RANK:PRIZES", "what `checkTournamentResults` answers"},
        {"pvp-news TEXT", "the arena's news (news markup)"},
        {"pvp-training-cost N", "the action points a training run costs"},
        {"pvp-player ID:AVATAR:SKILL:NAME:TITLE", "an opponent record"},
        {"pvp-player-loadout ID:ITEMS", "the item list of an opponent's PVP loadout"},
        {"pvp-player-skills ID:S1,S2,S3", "an opponent's three attack skills"},
        {"pvp-player-cooldown ID:MOVE:TURNS",
         "turns left on an opponent's move (0-2 attacks, 3 hero skill)"},
        {"pvp-player-passive ID:TITLE_ID:NAME_ID:STACK", "adds a passive of an opponent"},
        {"pvp-player-stats ID:STR:CON:DEX", "an opponent's base stats"},
        {"pvp-player-hp ID:HP:TOTAL", "an opponent's health as the monster"},
        {"pvp-current ID", "the current opponent (createMonster also sets it)"},
        {"pvp-opponent AVATAR:TITLE:NAME", "dresses the current opponent: hero, PVP title, name"},
        {"pvp-skills ID,ID,...|none", "the hero skills PVP offers"},
    };
    return keys;
}

// Compares the key with the exact names first, then handles the opponent keys, which share the
// "ID:" prefix in their value. Values with several parts are checked before they are stored, so a
// malformed part does not leave a half-changed record.
KeyResult PvpState::set(std::string_view key, const ValueReader& read) {
    const std::string_view value = read.value;
    auto numberAt = [](std::string_view v, double& out) { return parseNumber(v, out); };
    if (key == "pvp-event") {
        if (value == "none") {
            event.id = -1;
            return true;
        }
        auto p = pieces(value, ':');
        int id = 0, mission = 0;
        // "7:900" gives event 7 with mission 900. Negative ids are refused because -1 stands for
        // no event.
        if (p.size() != 2 || !parseWhole(p[0], id) || !parseWhole(p[1], mission) || id < 0)
            return read.fail("pvp-event takes ID:MISSION or none");
        event.id = id;
        event.missionId = mission;
        // The tournament takes the event's id, so the two records name the same event.
        tournament.id_ = id;
        return true;
    }
    if (key == "pvp-tiers") {
        std::vector<double> starts;
        for (auto piece : pieces(value, ',')) {
            double n = 0;
            // The first start must be 0 and each later one strictly larger: "0,100,250" is
            // accepted, "0,100,100" and "50,100" are not. `getTierForPoints` relies on this order.
            // An empty value yields one empty piece, which is no number, so it is refused too.
            if (!numberAt(piece, n) || (!starts.empty() && n <= starts.back()) ||
                (starts.empty() && n != 0))
                return read.fail("pvp-tiers takes ascending points from 0");
            starts.push_back(n);
        }
        event.tierStarts = std::move(starts);
        return true;
    }
    if (key == "pvp-points") return read.number(tournament.points);
    if (key == "pvp-points-last") return read.number(tournament.pointsLast);
    if (key == "pvp-reward") {
        if (value == "none") {
            rewards.clear();
            return true;
        }
        std::string_view points, prizes;
        game::PVPRewardRecord r;
        // Only the first ':' separates, so the prizes may hold colons themselves: "100:g:250"
        // gives 100 points and the prizes "g:250".
        if (!idAndRest(value, points, prizes) || !numberAt(points, r.points))
            return read.fail("pvp-reward takes POINTS:PRIZES or none");
        r.prizes = std::string(prizes);
        // Rewards are appended in the order given, without sorting or replacing one with equal
        // points; "none" empties the list.
        rewards.push_back(std::move(r));
        return true;
    }
    if (key == "pvp-results-waiting") return read.flag(resultsAvailable);
    if (key == "pvp-results") {
        std::string_view rank, prizes;
        // The rank is parsed straight into its field, which works because this is the last check
        // and `parseWhole` writes only on success.
        if (!idAndRest(value, rank, prizes) || !parseWhole(rank, resultsRank))
            return read.fail("pvp-results takes RANK:PRIZES");
        resultsPrizes = std::string(prizes);
        return true;
    }
    if (key == "pvp-news") return read.text(news);
    if (key == "pvp-training-cost") return read.number(trainingCost);
    if (key == "pvp-current") {
        if (value.empty()) return read.fail("pvp-current takes an id");
        // Called for its side effect: the entry must exist, or the lookups by `current` would find
        // no opponent.
        opponent(value);
        current = std::string(value);
        return true;
    }
    if (key == "pvp-opponent") {
        auto p = pieces(value, ':');
        // A reference into the map, so only the hero, title and name change; the id, hero skill
        // and loadout stay. A name with a ':' makes a fourth piece and is refused.
        game::PVPPlayerRecord& r = opponent(current).record;
        int avatar = 0, title = 0;
        if (p.size() != 3 || !parseWhole(p[0], avatar) || !parseWhole(p[1], title))
            return read.fail("pvp-opponent takes AVATAR:TITLE:NAME");
        r.avatar = avatar;
        r.pvp_title = title;
        r.display_name = std::string(p[2]);
        return true;
    }
    if (key == "pvp-skills") {
        std::vector<int> ids;
        // With "none" the list stays empty, which makes `getPlayerAvatarSkills` fall back to the
        // hero's own skills.
        if (value != "none") {
            for (auto piece : pieces(value, ',')) {
                int id = 0;
                if (!parseWhole(piece, id)) return read.fail("pvp-skills takes ID,ID,... or none");
                ids.push_back(id);
            }
        }
        avatarSkills = std::move(ids);
        return true;
    }
    // Must come before the split below, or another section's key would be reported as a malformed
    // value instead of being passed on.
    if (!key.starts_with("pvp-player")) return std::nullopt;

    // The opponent keys: "ID:..." with the rest split at ':'.
    std::string_view id, rest;
    if (!idAndRest(value, id, rest)) return read.fail(std::string(key) + " takes ID:...");
    // The id is already cut off, so the counts checked below are one less than the fields in the
    // messages: "pvp-player" expects 4 pieces after the id.
    auto p = pieces(rest, ':');
    if (key == "pvp-player") {
        game::PVPPlayerRecord r;
        r.id = std::string(id);
        if (p.size() != 4 || !parseWhole(p[0], r.avatar) || !parseWhole(p[1], r.avatar_ability) ||
            !parseWhole(p[3], r.pvp_title))
            return read.fail("pvp-player takes ID:AVATAR:SKILL:NAME:TITLE");
        r.display_name = std::string(p[2]);
        PvpOpponent& o = opponent(id);
        // The loadout has its own key and is missing from this value, so it is carried over before
        // the record is replaced. The two keys can thus come in either order.
        r.pvp_loadout = o.record.pvp_loadout;
        o.record = std::move(r);
        return true;
    }
    if (key == "pvp-player-loadout") {
        opponent(id).record.pvp_loadout = std::string(rest);
        return true;
    }
    if (key == "pvp-player-skills") {
        // The skills are separated by commas, so this splits `rest` again instead of using `p`.
        auto s = pieces(rest, ',');
        int ids[3] = {};
        if (s.size() != 3 || !parseWhole(s[0], ids[0]) || !parseWhole(s[1], ids[1]) ||
            !parseWhole(s[2], ids[2]))
            return read.fail("pvp-player-skills takes ID:S1,S2,S3");
        // Copied only once all three ids have parsed; a bad third id leaves the old skills whole.
        std::copy(ids, ids + 3, opponent(id).skills);
        return true;
    }
    if (key == "pvp-player-cooldown") {
        int move = 0, turns = 0;
        // The range check protects the index into the four cooldowns; 3 is the hero skill.
        if (p.size() != 2 || !parseWhole(p[0], move) || move < 0 || move > 3 ||
            !parseWhole(p[1], turns))
            return read.fail("pvp-player-cooldown takes ID:MOVE:TURNS (MOVE 0-3)");
        opponent(id).cooldowns[move] = turns;
        return true;
    }
    if (key == "pvp-player-passive") {
        game::ActivePassiveRecord r;
        if (p.size() != 3 || !parseWhole(p[2], r.stack) || r.stack < 1)
            return read.fail("pvp-player-passive takes ID:TITLE_ID:NAME_ID:STACK");
        r.title_textID = std::string(p[0]);
        r.name_textID = std::string(p[1]);
        // Each use adds one more passive, even one with the same text ids. The ids are taken as
        // plain text; only the stack is checked.
        opponent(id).passives.push_back(std::move(r));
        return true;
    }
    if (key == "pvp-player-stats") {
        game::MonsterStatsRecord s;
        if (p.size() != 3 || !numberAt(p[0], s.str) || !numberAt(p[1], s.con) ||
            !numberAt(p[2], s.dex))
            return read.fail("pvp-player-stats takes ID:STR:CON:DEX");
        opponent(id).stats = s;
        return true;
    }
    if (key == "pvp-player-hp") {
        double hp = 0, total = 0;
        if (p.size() != 2 || !numberAt(p[0], hp) || !numberAt(p[1], total))
            return read.fail("pvp-player-hp takes ID:HP:TOTAL");
        opponent(id).hp = hp;
        opponent(id).hpTotal = total;
        return true;
    }
    // Reached by a key that begins with "pvp-player" but matches no branch, which counts as not
    // belonging to this section.
    return std::nullopt;
}

}  // namespace standin

namespace game {

using standin::gameState;
using standin::pvp;

// With starts 0, 100 and 250, 99 points give tier 0, 100 give tier 1 and 300 give tier 2. The
// starts ascend, so the last match is the highest tier reached. Negative points or an empty table
// give tier 0.
int PVPEventRecord::getTierForPoints(double points) const {
    int tier = 0;
    for (std::size_t i = 1; i < tierStarts.size(); ++i) {
        if (points >= tierStarts[i]) tier = int(i);
    }
    return tier;
}

// Points gained since the current tier began: with starts 0, 100 and 250, 130 points give 30. The
// lower bound turns negative points into 0.
double PVPEventRecord::getTierProgress(double points) const {
    return std::max(0.0, points - getRequiredPointsForTier(getTierForPoints(points)));
}

// The width of the current tier, not its end: with starts 0, 100 and 250, 130 points give 150. In
// the last tier there is no next start and the result is 0, so a caller must not divide by it
// unchecked.
double PVPEventRecord::getTierMaxPoints(double points) const {
    const auto next = std::size_t(getTierForPoints(points)) + 1;
    if (next >= tierStarts.size()) return 0;
    return tierStarts[next] - tierStarts[next - 1];
}

// The sign is tested before the cast, since a negative tier would become a huge index. Tiers
// outside the table give 0, which also covers an empty table.
double PVPEventRecord::getRequiredPointsForTier(int tier) const {
    if (tier < 0 || std::size_t(tier) >= tierStarts.size()) return 0;
    return tierStarts[std::size_t(tier)];
}

PVPEventRecord getPVPEvent() {
    return pvp().event;
}

PVPTournamentRecord getPVPTournamentInfo() {
    // The native layer keeps the tier fields in step with the points.
    PVPTournamentRecord t = pvp().tournament;
    const PVPEventRecord& e = pvp().event;
    // Only the tier figures use the raised value; `t.points` still carries -1 for a player without
    // points.
    const double points = std::max(0.0, t.points);
    t.tier = e.getTierForPoints(points);
    t.tierProgress = e.getTierProgress(points);
    t.tierMax = e.getTierMaxPoints(points);
    return t;
}

std::vector<PVPRewardRecord> getPVPRewards() {
    return pvp().rewards;
}

bool tournamentResultsAvailable() {
    return pvp().resultsAvailable;
}

void checkTournamentResults() {
    gameState().record("checkTournamentResults");
    // Cleared at once, while the answer follows a frame later, so `tournamentResultsAvailable` is
    // already false when the message arrives.
    pvp().resultsAvailable = false;
    standin::Engine::get().postNextFrame(gameState().receiverId,
                                         eng::Message(MsgType::TournamentResults)
                                             .set("rank", pvp().resultsRank)
                                             .set("prizes", pvp().resultsPrizes));
}

std::string getPVPNews() {
    return pvp().news;
}
double getCostofPVPTraining() {
    return pvp().trainingCost;
}
void setInTraining(bool on) {
    gameState().record("setInTraining", on);
    // The training flag is kept in the tower's state, not in the PVP section.
    gameState().tower.training = on;
}

// Returns a copy, or a default record when `current` has no entry.
PVPPlayerRecord getCurrentPVPPlayer() {
    auto it = pvp().opponents.find(pvp().current);
    return it == pvp().opponents.end() ? PVPPlayerRecord{} : it->second.record;
}

std::optional<PVPPlayerRecord> getPVPPlayerByID(std::string_view id) {
    auto it = pvp().opponents.find(id);
    if (it == pvp().opponents.end()) return std::nullopt;
    return it->second.record;
}

namespace {
// Points at the live entry in the map, without creating one; null when `current` names no
// opponent, which each caller below has to handle.
const standin::PvpOpponent* currentOpponent() {
    auto it = pvp().opponents.find(pvp().current);
    return it == pvp().opponents.end() ? nullptr : &it->second;
}
}  // namespace

SkillRecord getCurrentPVPPlayerSkill(int move) {
    const auto* o = currentOpponent();
    // Only the three attacks have a skill id here. Move 3 gives an empty record, although the
    // cooldown lookup below accepts it.
    if (!o || move < 0 || move > 2) return {};
    return getSkillById(o->skills[move]);
}
int getCurrentPVPPlayerAttackCooldown(int move) {
    const auto* o = currentOpponent();
    if (!o || move < 0 || move > 3) return 0;
    return o->cooldowns[move];
}
std::vector<ActivePassiveRecord> getCurrentPVPPlayerPassiveAbilities() {
    const auto* o = currentOpponent();
    return o ? o->passives : std::vector<ActivePassiveRecord>{};
}
MonsterStatsRecord getMonsterStats() {
    const auto* o = currentOpponent();
    return o ? o->stats : MonsterStatsRecord{};
}
// The monster fought: on a PVP floor the current opponent, else the combat
// engine's monster (standin/GameCombat.cpp).
double getCurrentMonsterHp() {
    // The opponent's health counts on a PVP floor and also outside combat; only a fight off the
    // PVP floors, or a missing opponent, leads to the combat engine's figure.
    const auto* o = currentOpponent();
    if (o && (gameState().flow.inPVP || !gameState().flow.inCombat)) return o->hp;
    return gameState().combat.monsterHp;
}
double getTotalMonsterHp() {
    const auto* o = currentOpponent();
    // Has to stay the same condition as in `getCurrentMonsterHp`, or the health and its total
    // would come from different monsters.
    if (o && (gameState().flow.inPVP || !gameState().flow.inCombat)) return o->hpTotal;
    return gameState().combat.monsterHpTotal;
}
void deleteMonster() {
    // Only the call is recorded; the opponent's entry and health stay as they are.
    gameState().record("deleteMonster");
}

std::vector<int> getPlayerAvatarSkills() {
    if (!pvp().avatarSkills.empty()) return pvp().avatarSkills;
    const int own = getPlayerAvatar().skill_id;
    // Three ids derived from the hero's own skill: 7 gives 7, 107 and 207.
    return {own, own + 100, own + 200};
}
void setPVPAvatarSkill(int skillId) {
    gameState().record("setPVPAvatarSkill", skillId);
    // The choice is stored in the HUD's state; the list of offered skills does not change, and the
    // id is not checked against it.
    gameState().hud.pvpAvatarSkill = skillId;
}

}  // namespace game
