// The stand-in game layer for the mission lists, the treasure room and the
// end of a mission: answers from `GameState::missions`, actions recorded.

#include "native/GameMissions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "native/standin/game/GameState.h"
#include "native/standin/game/Parse.h"
#include "native/standin/scene/Engine.h"

namespace standin {

namespace {

// Turns each character that is not a letter or digit into an underscore, one for one, so the
// length stays the same: "Crypt - 1" becomes "Crypt___1". The cast to unsigned char is needed
// because `std::isalnum` is undefined for negative values, which a plain char may hold.
std::string tagSafe(std::string_view name) {
    std::string out;
    for (char c : name) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
}

// Builds a mission whose remaining figures follow from its id and type. Mission 79 of a type other
// than tower gets cost 4, tile set 79 % 20 + 1 = 20 and lowest floor 79. The fields not set here
// keep the defaults of `StandinMission`.
StandinMission mission(int id, int type, std::string name, int floorType, int group = -1) {
    StandinMission m;
    m.id = id;
    m.type = type;
    // Must run before the next line, which moves `name` away and leaves nothing dependable to
    // build the tag from.
    m.nameId = tagSafe(name);
    m.name = std::move(name);
    m.cost = type == game::Mission_TOWER ? 2 : 4;
    m.tileSet = id % 20 + 1;
    m.floorType = floorType;
    m.minFloor = id;
    m.group = group;
    return m;
}

/// A "T:N" pair of whole numbers.
bool pair(std::string_view v, int& a, int& b) {
    // The size is checked before the pieces are read, so "3" or "1:2:3" is refused without an
    // index out of range. `a` may already be overwritten when `b` fails to parse, so callers use
    // the two only on success.
    auto p = pieces(v, ':');
    return p.size() == 2 && parseWhole(p[0], a) && parseWhole(p[1], b);
}

// Collects into a local list and hands it over at the end, so one bad id leaves `out` as it was.
// An empty value is valid and gives an empty list, which is how a list is cleared.
bool idList(std::string_view v, std::vector<int>& out) {
    std::vector<int> ids;
    if (!v.empty()) {
        for (auto p : pieces(v, ',')) {
            int id = 0;
            if (!parseWhole(p, id)) return false;
            ids.push_back(id);
        }
    }
    out = std::move(ids);
    return true;
}

/// "FIELD=VALUE;FIELD=VALUE..." onto a mission; false with the reason.
bool missionFields(StandinMission& m, std::string_view value, std::string& why) {
    // Fields are applied one after another straight onto `m`, and a failure halfway leaves the
    // earlier ones changed. `MissionState::set` therefore passes a copy and stores it only on
    // success.
    for (auto field : pieces(value, ';')) {
        if (field.empty()) continue;
        // Only the first '=' divides the field, so a value may hold more of them. A ';' cannot be
        // part of a value, as it has already ended the field.
        const auto eq = field.find('=');
        if (eq == std::string_view::npos) return why = "no '=' in " + std::string(field), false;
        const std::string_view k = field.substr(0, eq), v = field.substr(eq + 1);
        bool ok = true;
        if (k == "type") {
            ok = parseWhole(v, m.type);
        } else if (k == "name") {
            m.name = std::string(v);
            // A new name also replaces the tag, so "id-name" has to come after "name" to last:
            // "name=Old Mill;id-name=mill" ends with the tag "mill", while the reverse order ends
            // with "Old_Mill".
            m.nameId = tagSafe(v);
        } else if (k == "id-name") {
            m.nameId = std::string(v);
        } else if (k == "cost") {
            ok = parseWhole(v, m.cost);
        } else if (k == "tiles") {
            ok = parseWhole(v, m.tileSet);
        } else if (k == "floor") {
            ok = parseWhole(v, m.floorType);
        } else if (k == "min-floor") {
            ok = parseWhole(v, m.minFloor);
        } else if (k == "active") {
            ok = parseFlag(v, m.active);
        } else if (k == "listed") {
            ok = parseFlag(v, m.listed);
        } else if (k == "group") {
            ok = parseWhole(v, m.group);
        } else if (k == "played") {
            ok = parseFlag(v, m.played);
        } else if (k == "event") {
            m.event.name = std::string(v);
            // The event has no flag of its own in the text form: naming one switches it on, and
            // "event=" with nothing after it switches it off.
            m.event.active = !v.empty();
        } else if (k == "event-ms") {
            ok = parseNumber(v, m.event.timeRemainingMs);
        } else if (k == "bonus-ms") {
            // Creates the bonus part only when it is absent, as "texts" does too, so the two
            // fields can come in either order without wiping each other.
            if (!m.bonus) m.bonus.emplace();
            ok = parseNumber(v, m.bonus->timeRemainingMs);
        } else if (k == "texts") {
            if (!m.bonus) m.bonus.emplace();
            // The given texts replace the old ones instead of adding to them. "texts=A|B" leaves
            // exactly two, and "texts=" leaves none.
            m.bonus->alternateTexts.clear();
            if (!v.empty()) {
                for (auto t : pieces(v, '|')) m.bonus->alternateTexts.emplace_back(t);
            }
        } else {
            return why = "unknown mission field " + std::string(k), false;
        }
        if (!ok) return why = "bad value in " + std::string(field), false;
    }
    return true;
}

// Works like `missionFields`, with the same rules for separators and partial changes. The "floor"
// field is stored in `type`, which for a folder holds the floor type, and "missions" replaces the
// whole list.
bool groupFields(game::MissionGroupRecord& g, std::string_view value, std::string& why) {
    for (auto field : pieces(value, ';')) {
        if (field.empty()) continue;
        const auto eq = field.find('=');
        if (eq == std::string_view::npos) return why = "no '=' in " + std::string(field), false;
        const std::string_view k = field.substr(0, eq), v = field.substr(eq + 1);
        bool ok = true;
        if (k == "name") {
            g.name = std::string(v);
        } else if (k == "floor") {
            ok = parseWhole(v, g.type);
        } else if (k == "missions") {
            ok = idList(v, g.missions);
        } else {
            return why = "unknown group field " + std::string(k), false;
        }
        if (!ok) return why = "bad value in " + std::string(field), false;
    }
    return true;
}

// The sizes and animations the tower's lists, the treasure room and the
// end-of-mission popups lay out and play.
const bool kMissionGraphics = [] {
    for (const char* f :
         {"burning", "caustic", "crushing", "demonic", "radiant", "slashing", "pvp", "all"}) {
        // Every name is registered twice, plain and with "_complete", with the same size and
        // length, so a folder keeps its layout when it switches between the two.
        setImageAnim("xml_bin/anim_tower_select.bin", f, 1, true, 600, 170);
        setImageAnim("xml_bin/anim_tower_select.bin", std::string(f) + "_complete", 1, true, 600,
                     170);
        setImageSize(std::string("folder_bg_") + f, 560, 140);
        setImageSize(std::string("arrow_") + f, 40, 40);
    }
    setImageAnim("xml_bin/anim_tower_select.bin", "new", 1, true, 200, 80);
    // Steps by one up to 30, then jumps by 969 straight to 999, where the loop ends after one more
    // pass. That registers "floor_000" to "floor_030" and "floor_999", 32 pictures in all.
    // Changing the bound of 30 means changing the jump as well, or 999 is missed.
    for (int i = 0; i <= 999; i += (i < 30 ? 1 : 969)) {
        char name[32];
        // The mission pictures' sheet: the floor map's tiles share their names.
        std::snprintf(name, sizeof name, "floor_%03d", i % 1000);
        setImageSize(std::string("xml_resources/sprite_tower_backgrounds.xml:") + name, 560, 140);
    }
    setImageSize("floor_999", 560, 140);
    setImageSize("frame_special", 320, 50);
    setImageSize("reinforce_frame", 200, 80);
    setImageSize("btn_reinforce_right", 60, 70);
    setImageSize("btn_reinforce_right_over", 60, 70);
    setImageSize("gfx/menu/chain", 20, 400);
    const char* kinds[] = {"ultimate", "legendary", "mythical", "fabled", "rare", "common", "hero"};
    for (const char* k : kinds) {
        const std::string file = std::string("xml_bin/anim_chest_") + k + ".bin";
        setImageAnim(file, "closed", 1, false, 328, 235);
        setImageAnim(file, "with_key", 1, false, 328, 235);
        setImageAnim(file, "opening_small", 1, false, 328, 235);
        setImageAnim(file, "opening_large", 1, true, 328, 235);
        setImageAnim(file, "open", 1, false, 328, 235);
        setImageAnim("xml_bin/anim_keys.bin", std::string("idle_") + k, 1, true, 115, 115);
        setImageAnim("xml_bin/anim_keys.bin", std::string("used_") + k, 0.5, false, 115, 115);
        setImageSize(std::string("key_") + k, 115, 115);
    }
    for (const char* a : {"background", "wall_back", "coins_back", "coins_front", "overlay_middle",
                          "overlay_foreground"}) {
        // The whole scroll range of the vault (the screen's width and twice
        // the outermost chest's x), the screen's height.
        setImageAnim("xml_bin/anim_vault_background.bin", a, 2, true, 3520, 1136);
    }
    setImageSize("btn_purple", 300, 80);
    setImageSize("hud_frame", 420, 110);
    setImageAnim("xml_bin/anim_text.bin", "level_up_in", 0.5, false, 400, 100);
    setImageAnim("xml_bin/anim_text.bin", "level_up_out", 0.5, false, 400, 100);
    // "diamond_in" is the prizes' (Pvp.cpp).
    setImageAnim("xml_bin/anim_diamond.bin", "diamond_out", 0.5, false, 200, 200);
    setImageAnim("xml_bin/anim_avatar_attacks.bin", "attack_caustic", 0.9, false, 120, 120);
    // The panels' torch is the PVP panels' (Pvp.cpp).
    setImageSize("info_bar_empty", 380, 40);
    setImageSize("info_bar_xp", 360, 30);
    return true;
}();

// The functions below in `game` reach the mission state through this one accessor, so what
// `MissionState::set` changes is seen by the next call.
MissionState& ms() {
    return gameState().missions;
}
// Looks the type up without inserting it, and answers -1 for a type that has no entry. A stored -1
// therefore reads the same as no entry at all, which the floor limits take as no limit.
int limitOf(const std::map<int, int>& m, int type) {
    auto it = m.find(type);
    return it == m.end() ? -1 : it->second;
}

}  // namespace

MissionState::MissionState() {
    using namespace game;
    // A default set of several types: an adventure list with a folder, a
    // heroic list, and bonus missions with a countdown, without an end, and
    // one whose event is over.
    for (auto m :
         {mission(1, Mission_TOWER, "Cellar", 0), mission(2, Mission_TOWER, "Crypt - 1", 1, 1),
          mission(3, Mission_TOWER, "Crypt - 2", 1, 1), mission(4, Mission_TOWER, "Barracks", 2),
          mission(5, Mission_TOWER, "Spire", 3), mission(6, Mission_TOWER, "Summit", 4),
          mission(79, Mission_HEROIC, "Black Gate", 3), mission(80, Mission_HEROIC, "Ash Hall", 0),
          mission(100, Mission_BONUS, "Harvest Moon", 4),
          mission(101, Mission_BONUS, "Frost Vault", 5), mission(102, Mission_BONUS, "Old Fair", 2),
          mission(150, Mission_TUTORIAL, "First Steps", 0)}) {
        // The id is the key, so it must be unique over all types and not just within one. A second
        // mission with the same id would replace the first.
        missions[m.id] = m;
    }
    // The time is in milliseconds, so 3600 * 1000 is one hour. Below, -1 stands for a bonus
    // without an end and 0 for one that has run out, which is why mission 102 is also made
    // inactive.
    missions[100].bonus = BonusDataRecord{3600 * 1000, {"Double gold"}};
    missions[101].bonus = BonusDataRecord{-1, {}};
    missions[102].bonus = BonusDataRecord{0, {}};
    missions[102].active = false;
    // Membership is kept twice: here as the list 2, 3 and in each of those missions as group 1.
    // Nothing keeps the two in step, so a change to one needs the same change to the other.
    groups[1] = MissionGroupRecord{"", 1, {2, 3}};
    // The lowest floor of a default mission equals its id, so with a limit of 4 the tower missions
    // 1 to 4 lie within it and 5 and 6 lie above.
    maxFloor[Mission_TOWER] = 4;
    newestId[Mission_TOWER] = 4;
    maxFloor[Mission_HEROIC] = 1;
    newestId[Mission_HEROIC] = 80;
}

// Filters the whole collection on each call and returns pointers to the stored missions, not
// copies. They must not be kept past a change that removes missions. `getNumMissions` and
// `getMission` both build on this list, so an index counted with one fits the other as long as
// nothing changes in between.
std::vector<const StandinMission*> MissionState::ofType(int type) const {
    std::vector<const StandinMission*> out;
    for (const auto& [id, m] : missions) {
        if (m.type == type) out.push_back(&m);
    }
    return out;
}

const StandinMission* MissionState::find(int id) const {
    auto it = missions.find(id);
    return it == missions.end() ? nullptr : &it->second;
}

// Pays the running mission's result into the player's totals and then empties it. Getters such as
// `getXPGained` and `getGoldCollected` read that same result, so whatever shows the winnings has
// to read them before this runs.
void MissionState::settle() {
    GameState& s = gameState();
    HudState& h = s.hud;
    // Once the top level is reached, experience is no longer added, while gold, shards and
    // diamonds still are.
    if (!h.maxLevel) {
        h.xp += result.xp;
        const int top = int(game::getConstant("PLAYER_MAX_LEVEL", 1e9));
        // Several levels can be gained at once. With the default targets, level 3 with 250 of 300
        // and 500 won makes 750: minus 300 leaves 450 at level 4, minus 400 leaves 50 of 500 at
        // level 5. Experience equal to the target does not yet raise the level. A target of 0
        // stops the loop, which would otherwise go on raising levels without using anything up.
        while (h.xpTotal > 0 && h.xp > h.xpTotal && s.level < top) {
            h.xp -= h.xpTotal;
            ++s.level;
            h.xpTotal = game::getTargetXP(s.level);
        }
        if (s.level >= top) {
            h.maxLevel = true;
            // Leaves the bar exactly full at the top level and drops any surplus.
            h.xp = h.xpTotal;
        }
    }
    s.gold += result.gold;
    h.shards += result.shards;
    s.diamonds += result.diamonds;
    // Found keys become won items and lost ones simply disappear. This has to happen before the
    // list is cleared below.
    for (const auto& k : s.missionKeys) {
        if (k.found) wonItems.push_back(k.itemId);
    }
    s.missionKeys.clear();
    h.keys = 0;
    // Without this reset a second call would pay the same winnings again.
    result = MissionResult{};
}

// Pairs of a key's usage and its explanation, built on the first call and kept for the rest of the
// run, so the reference stays valid. `MissionState::set` does not read this table: a new key needs
// an entry here and a branch there.
const std::vector<std::pair<std::string, std::string>>& missionStateKeys() {
    static const std::vector<std::pair<std::string, std::string>> keys = {
        {"mission.ID FIELD=VALUE;...|none",
         "adds or changes mission ID (fields type, name, id-name, cost, tiles, floor, min-floor, "
         "active, listed, group, played, event, event-ms, bonus-ms, texts A|B); none removes it"},
        {"mission-group.ID FIELD=VALUE;...", "a folder (fields name, floor, missions 1,2,...)"},
        {"missions none", "removes every mission and folder"},
        {"floor-limit TYPE:N", "the highest floor unlocked of a type (-1: no limit)"},
        {"global-floor-limit TYPE:N", "the limit over all players (-1: no limit)"},
        {"last-floor-limit TYPE:N", "the limit when a mission of the type was last chosen"},
        {"newest-mission TYPE:ID", "the newest mission unlocked of a type"},
        {"last-mission ID:TYPE", "the mission chosen last and its type (0: any)"},
        {"bonus-done ID", "a bonus mission finished before"},
        {"mission-lists auto|manual",
         "answer list requests with \"POPULATE\" \"MISSIONS\", or not"},
        {"mission-select ok|refuse", "whether `selectMission` takes the mission"},
        {"mission-afford yes|no|never", "whether the action points pay for the chosen mission"},
        {"dlc-reset on|off", "the downloaded content needs a restart"},
        {"dlc-processing on|off", "a content download runs"},
        {"disk-full on|off", "no room for the content"},
        {"mission-key ITEM:KIND:found|lost", "adds a key of the running mission (none: clears)"},
        {"result.xp N", "the experience the running mission won"},
        {"result.gold N", "the gold it won"},
        {"result.shards N", "the shards it won"},
        {"result.dust N", "the dust it won"},
        {"result.tp N", "the team points it won"},
        {"result.diamonds N", "the diamonds it won"},
        {"result.tip TEXT", "the tip the verified popup shows"},
        {"target-xp.LEVEL N", "the experience a level needs (default 100 x level)"},
        {"level-up-text.LEVEL TEXT", "the reward text of a level"},
        {"level-up-skills.LEVEL ID,ID", "the reward skills of a level"},
        {"item-viewed ID", "the kind of item ID has been seen"},
    };
    return keys;
}

// Tries the keys one by one and returns `std::nullopt` when none matches, which differs from the
// failure given for a known key with a bad value.
KeyResult MissionState::set(std::string_view key, const ValueReader& read) {
    const std::string_view value = read.value;
    std::string why;
    int a = 0, b = 0;
    // Shared by the four keys that map a type to a number. It overwrites the entry of that type
    // and leaves the other types alone, so "floor-limit 0:4" touches type 0 only.
    auto limit = [&](std::map<int, int>& m, const char* usage) {
        if (!pair(value, a, b)) return read.fail(std::string(key) + " takes " + usage);
        m[a] = b;
        return true;
    };
    // The dot matters: it keeps keys such as "mission-group." and "mission-lists" out of this
    // branch. The 8 below is the length of the prefix and has to change with it.
    if (key.starts_with("mission.")) {
        int id = 0;
        if (!parseWhole(key.substr(8), id)) return read.fail("mission.ID takes a whole id");
        // Checked before the fields are parsed, since "none" has no '=' and would be refused
        // there. Removing an id that does not exist also succeeds.
        if (value == "none") {
            missions.erase(id);
            return true;
        }
        // Edits a copy, so a bad field leaves the stored mission untouched. An unknown id starts
        // from a default: "mission.7 cost=5" makes the tower mission "Mission 7" with tag
        // "Mission_7", tile set 8, lowest floor 7 and cost 5.
        StandinMission m = missions.count(id) ? missions[id]
                                              : mission(id, game::Mission_TOWER,
                                                        "Mission " + std::to_string(id), 0);
        if (!missionFields(m, value, why)) return read.fail(why);
        missions[id] = m;
        return true;
    }
    if (key.starts_with("mission-group.")) {
        int id = 0;
        if (!parseWhole(key.substr(14), id)) return read.fail("mission-group.ID takes a whole id");
        game::MissionGroupRecord g = groups[id];
        if (!groupFields(g, value, why)) return read.fail(why);
        groups[id] = g;
        return true;
    }
    if (key == "missions") {
        if (value != "none") return read.fail("missions takes none");
        missions.clear();
        groups.clear();
        return true;
    }
    if (key == "floor-limit") return limit(maxFloor, "TYPE:N");
    if (key == "global-floor-limit") return limit(globalMaxFloor, "TYPE:N");
    if (key == "last-floor-limit") return limit(lastFloorLimit, "TYPE:N");
    if (key == "newest-mission") return limit(newestId, "TYPE:ID");
    if (key == "last-mission") {
        // The id comes first here, unlike the limit keys, where the type comes first.
        if (!pair(value, a, b)) return read.fail("last-mission takes ID:TYPE");
        lastMissionId = a;
        lastMissionType = b;
        return true;
    }
    if (key == "bonus-done") {
        if (!parseWhole(value, a)) return read.fail("bonus-done takes an id");
        bonusCompleted.insert(a);
        return true;
    }
    if (key == "mission-lists") {
        if (value != "auto" && value != "manual")
            return read.fail("mission-lists takes auto or manual");
        answerLists = value == "auto";
        return true;
    }
    if (key == "mission-select") {
        if (value != "ok" && value != "refuse")
            return read.fail("mission-select takes ok or refuse");
        selectSucceeds = value == "ok";
        return true;
    }
    if (key == "mission-afford") {
        if (value != "yes" && value != "no" && value != "never")
            return read.fail("mission-afford takes yes, no or never");
        // Kept as text because there are three answers: "yes" satisfies `canAffordCurrentMission`,
        // "never" satisfies `canNeverAffordCurrentMission`, and "no" makes both false.
        afford = std::string(value);
        return true;
    }
    if (key == "dlc-reset") return read.flag(needsReset);
    if (key == "dlc-processing") return read.flag(processingDLC);
    if (key == "disk-full") return read.flag(diskFull);
    if (key == "mission-key") {
        auto& keys = gameState().missionKeys;
        if (value == "none") {
            keys.clear();
            return true;
        }
        auto p = pieces(value, ':');
        GameState::MissionKey k;
        // The count is tested first, which makes the indexes after it valid. Any whole item id and
        // any kind that is not empty pass. Each accepted key is appended, so giving the same item
        // twice adds two keys.
        if (p.size() != 3 || !parseWhole(p[0], k.itemId) || p[1].empty() ||
            (p[2] != "found" && p[2] != "lost")) {
            return read.fail("mission-key takes ITEM:KIND:found|lost");
        }
        k.kind = std::string(p[1]);
        k.found = p[2] == "found";
        keys.push_back(k);
        return true;
    }
    if (key == "result.xp") return read.number(result.xp);
    if (key == "result.gold") return read.number(result.gold);
    if (key == "result.shards") return read.number(result.shards);
    if (key == "result.dust") return read.number(result.dust);
    if (key == "result.tp") return read.number(result.tp);
    if (key == "result.diamonds") return read.number(result.diamonds);
    if (key == "result.tip") return read.text(result.tip);
    // A level that is not a whole number counts as no match, so "target-xp.x" runs on to the end
    // and is reported as an unknown key and not as a bad value.
    auto perLevel = [&](std::string_view prefix, int& level) {
        return key.starts_with(prefix) && parseWhole(key.substr(prefix.size()), level);
    };
    int level = 0;
    if (perLevel("target-xp.", level)) {
        // Read into a local first, because `targetXp[level]` would create an entry even when the
        // number is bad, and `getTargetXP` would then return it in place of the default.
        double n = 0;
        if (!read.number(n)) return false;
        targetXp[level] = n;
        return true;
    }
    if (perLevel("level-up-text.", level)) return read.text(levelUpTexts[level]);
    if (perLevel("level-up-skills.", level)) {
        std::vector<int> ids;
        if (!idList(value, ids)) return read.fail("level-up-skills takes ID,ID,...");
        // An empty list is stored too, and it still counts as a reward for `getLevelUpRewardType`.
        rewardSkills[level] = ids;
        return true;
    }
    if (key == "item-viewed") {
        if (!parseWhole(value, a)) return read.fail("item-viewed takes an id");
        viewedKinds.insert(a);
        return true;
    }
    return std::nullopt;
}

}  // namespace standin

namespace game {

using standin::gameState;
using standin::ms;

namespace {
const standin::StandinMission* rec(int id) {
    return ms().find(id);
}
}  // namespace

// A `Mission` is looked up by its id on every call, so it shows later changes at once and becomes
// null when its mission is removed. The getters below then fall back to fixed values and do not
// fail.
bool Mission::isNull() const {
    return !rec(id_);
}
int Mission::getType() const {
    auto* m = rec(id_);
    return m ? m->type : Mission_UNKNOWN;
}
std::string Mission::getName() const {
    auto* m = rec(id_);
    return m ? m->name : std::string();
}
std::string Mission::getNameID() const {
    auto* m = rec(id_);
    return m ? m->nameId : std::string();
}
int Mission::getCost() const {
    auto* m = rec(id_);
    return m ? m->cost : 0;
}
int Mission::getTileSet() const {
    auto* m = rec(id_);
    return m ? m->tileSet : 999;
}
int Mission::getFloorType() const {
    auto* m = rec(id_);
    return m ? m->floorType : 0;
}
int Mission::minFloor() const {
    auto* m = rec(id_);
    return m ? m->minFloor : 0;
}
bool Mission::isActive() const {
    auto* m = rec(id_);
    return m && m->active;
}
EventInfoRecord Mission::getEventInfo() const {
    // Counts every call, including those for a mission that does not exist.
    ++ms().eventInfoReads;
    auto* m = rec(id_);
    return m ? m->event : EventInfoRecord{};
}
std::optional<BonusDataRecord> Mission::getBonusData() const {
    auto* m = rec(id_);
    return m ? m->bonus : std::nullopt;
}

void requestMissionInfo(int missionType) {
    gameState().record("requestMissionInfo", missionType);
    gameState().flow.lastMissionListType = missionType;
    // In manual mode the request is still recorded and its type remembered above; only the answer
    // is left out.
    if (!ms().answerLists) return;
    // The answer is posted for the next frame, so the caller finishes its own work before the
    // message reaches the receiver.
    standin::Engine::get().postNextFrame(gameState().receiverId, eng::Message(MsgType::Menu)
                                                                     .set("command_", "POPULATE")
                                                                     .set("param_", "MISSIONS")
                                                                     .set("queueable_", true));
}
int getNumMissions(int missionType) {
    return int(ms().ofType(missionType).size());
}
Mission getMission(int missionType, int index) {
    auto list = ms().ofType(missionType);
    // An index out of range, negative ones included, gives a default `Mission` in place of an
    // error.
    if (index < 0 || index >= int(list.size())) return Mission();
    return Mission(list[std::size_t(index)]->id);
}
Mission getMissionById(int missionType, int missionId) {
    auto* m = rec(missionId);
    // The id alone would find the mission, but one of another type is treated as not found.
    return m && m->type == missionType ? Mission(missionId) : Mission();
}
std::vector<int> getActiveMissionIds(int missionType) {
    std::vector<int> out;
    for (auto* m : ms().ofType(missionType)) {
        // Goes by the `listed` flag, not by `active`, which `isActive` reports. The two are set
        // separately, so a listed mission can be inactive.
        if (m->listed) out.push_back(m->id);
    }
    return out;
}
int getMissionGroupId(const Mission& mission) {
    auto* m = rec(mission.getId());
    return m ? m->group : -1;
}
// The mission type is ignored, as folders are stored by group id alone. An unknown id gives an
// empty record.
MissionGroupRecord getMissionGroup(int, int groupId) {
    auto it = ms().groups.find(groupId);
    return it == ms().groups.end() ? MissionGroupRecord{} : it->second;
}
int getMaxFloorUnlocked(int missionType) {
    return standin::limitOf(ms().maxFloor, missionType);
}
// The flag switches to a different map: true gives the id of the newest mission, false the highest
// floor. Both answer -1 for a type without an entry.
int getMaxFloorUnlocked(int missionType, bool newestId) {
    return newestId ? standin::limitOf(ms().newestId, missionType)
                    : getMaxFloorUnlocked(missionType);
}
int getGlobalMaxFloorUnlocked(int missionType) {
    return standin::limitOf(ms().globalMaxFloor, missionType);
}
int getLastFloorLimit(int missionType) {
    return standin::limitOf(ms().lastFloorLimit, missionType);
}
void setLastFloorLimit(int missionType, int limit) {
    gameState().record("setLastFloorLimit", missionType, limit);
    ms().lastFloorLimit[missionType] = limit;
}
int getLastMissionId() {
    return ms().lastMissionId;
}
int getLastMissionType() {
    return ms().lastMissionType;
}
std::vector<int> getBonusFloorsCompleted() {
    return {ms().bonusCompleted.begin(), ms().bonusCompleted.end()};
}
bool playedMission(int missionId) {
    auto* m = rec(missionId);
    return m && m->played;
}
bool playedBonusMission(int missionId) {
    return playedMission(missionId);
}
void setHideHeroicBadge(bool hide) {
    gameState().record("setHideHeroicBadge", hide);
    gameState().flow.heroicBadgeHidden = hide;
}
void setHideBonusBadge(bool hide) {
    gameState().record("setHideBonusBadge", hide);
    gameState().flow.bonusBadgeHidden = hide;
}

// The call is recorded even when it is refused, and a refusal changes nothing else. The given type
// is stored as it comes, without comparing it to the mission's own.
bool selectMission(int missionType, int missionId) {
    gameState().record("selectMission", missionType, missionId);
    if (!ms().selectSucceeds || !rec(missionId)) return false;
    ms().selected = missionId;
    ms().lastMissionId = missionId;
    ms().lastMissionType = missionType;
    return true;
}
bool canAffordCurrentMission() {
    return ms().afford == "yes";
}
bool canNeverAffordCurrentMission() {
    return ms().afford == "never";
}

bool needsToReset() {
    return ms().needsReset;
}
bool processingDLC() {
    return ms().processingDLC;
}
bool insuffiecientDiskSpace() {
    return ms().diskFull;
}

std::string formatTimeSecs(double seconds, bool) {
    // Drops the fraction and turns zero or less into 0. For 3725.9 that is 3725, or 1 hour, 3725 /
    // 60 % 60 = 2 minutes and 5 seconds: "01:02:05". Hours are not wrapped into days, so 100 hours
    // print as "100:00:00".
    const long s = seconds > 0 ? long(std::floor(seconds)) : 0;
    char out[32];
    std::snprintf(out, sizeof out, "%02ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    return out;
}
void resetTextColor(eng::TextRaster text) {
    text.setColour({1, 1, 1, 1});
}
void setClipping(std::string_view layer, double x, double y, double w, double h) {
    gameState().record("setClipping", layer, x, y, w, h);
    // One rectangle is kept per layer, and a later call replaces the earlier one.
    standin::Engine::get().layerClips[std::string(layer)] = {x, y, w, h};
}

void updateKey(int itemId) {
    gameState().record("updateKey", itemId);
}
bool itemKindViewed(int itemId) {
    return ms().viewedKinds.count(itemId) > 0;
}
void setItemKindViewed(int itemId) {
    // The recorded name is "setItemViewed", without "Kind", so a search through the recorded
    // actions has to use that spelling.
    gameState().record("setItemViewed", itemId);
    ms().viewedKinds.insert(itemId);
}
void setSfxVolume(int ref, double volume) {
    // Counters change it every step; only the latest is kept.
    ms().sfxVolume[ref] = volume;
}

double getXPGained() {
    return ms().result.xp;
}
// A level without a target of its own needs 100 times its number, so level 5 needs 500. `settle`
// asks again after each level gained, so a changed target applies from the next level on.
double getTargetXP(int level) {
    auto it = ms().targetXp.find(level);
    return it == ms().targetXp.end() ? 100.0 * level : it->second;
}
std::string getLevelUpText(int level) {
    auto it = ms().levelUpTexts.find(level);
    return it == ms().levelUpTexts.end() ? std::string() : it->second;
}
std::string getLevelUpRewardType(int level) {
    // Only the presence of an entry counts, not what it holds.
    return ms().rewardSkills.count(level) ? "SKILL" : "NONE";
}
// `std::nullopt` means that no reward was set, while an empty list means that one was set without
// skills.
std::optional<std::vector<int>> getRewardSkills(int level) {
    auto it = ms().rewardSkills.find(level);
    if (it == ms().rewardSkills.end()) return std::nullopt;
    return it->second;
}
double getShardsCollected() {
    return ms().result.shards;
}
double getGoldCollected() {
    return ms().result.gold;
}
double getDustCollected() {
    return ms().result.dust;
}
double getTPEarned() {
    return ms().result.tp;
}
double getGemReward() {
    return ms().result.diamonds;
}
std::string getProTip() {
    return ms().result.tip;
}

}  // namespace game
