#include "native/GameLoadouts.h"

#include <algorithm>

#include "native/standin/game/GameState.h"
#include "native/standin/game/LoadoutState.h"
#include "native/standin/scene/Engine.h"

namespace standin {

namespace {
/// "A:B:C..." into numbers; false unless exactly `n` of them.
bool numbers(std::string_view v, std::size_t n, std::vector<double>& out) {
    // Clearing first lets a caller reuse one vector. After a failure `out` may hold the numbers
    // parsed so far, so read it only when the result is true.
    out.clear();
    while (true) {
        const auto colon = v.find(':');
        double d = 0;
        // With no colon left, substr(0, npos) is the whole remainder, so the last number takes the
        // same path as the others.
        if (!parseNumber(v.substr(0, colon), d)) return false;
        out.push_back(d);
        if (colon == std::string_view::npos) break;
        v.remove_prefix(colon + 1);
    }
    return out.size() == n;
}

// The receiver id is read at the moment of posting, so the message goes to whichever receiver is
// current then.
void post(eng::Message m) {
    Engine::get().post(gameState().receiverId, std::move(m));
}
}  // namespace

LoadoutState::LoadoutState() {
    fill(false, 3);
    fill(true, 2);
}

// Searches both sets, which works because their id ranges stay apart. The pointer leads into a
// vector, so a later fill() of that set makes it invalid.
Loadout* LoadoutState::find(int id) {
    for (auto* set : {&tower, &pvp}) {
        for (Loadout& l : *set) {
            if (l.id == id) return &l;
        }
    }
    return nullptr;
}
const Loadout* LoadoutState::find(int id) const {
    // The non-const find only reads, so casting const away here changes nothing, and the result is
    // const again on return.
    return const_cast<LoadoutState*>(this)->find(id);
}

// Replaces a whole set with values derived from the position, so the same n gives the same set
// again. For the second PVP loadout (i = 1): id 102, hero 2, skills 4, 5, 6, str 11, max_hp 120,
// damage type 1, def 6 to 11, atk[1] = 30, points 15. With n = 0 the set is empty and nothing is
// active.
void LoadoutState::fill(bool pvpSet, int n) {
    auto& set = pvpSet ? pvp : tower;
    set.clear();
    for (int i = 0; i < n; ++i) {
        Loadout l;
        l.id = (pvpSet ? 101 : 1) + i;
        l.pvp = pvpSet;
        l.hero = i + 1;
        l.active = i == 0;
        l.skills = {3 * i + 1, 3 * i + 2, 3 * i + 3};
        l.stats.str = 10 + i;
        l.stats.con = 12 + i;
        l.stats.dex = 8 + i;
        l.stats.max_hp = 100 + 20 * i;
        // The remainder keeps the type within 0..5, so a seventh loadout starts again at type 0.
        l.stats.damage_type = i % 6;
        for (int t = 0; t < 6; ++t) {
            l.stats.def[std::size_t(t)] = 5 + t + i;
        }
        // Only the attack of the loadout's own damage type is raised, while every block value is
        // filled above.
        l.stats.atk[std::size_t(i % 6)] = 20 + 10 * i;
        l.points = 10 + 5 * i;
        set.push_back(l);
    }
}

// An unknown id changes nothing. Otherwise the whole set is rewritten, which leaves one loadout
// active in it and the other set untouched.
void LoadoutState::activate(int id) {
    Loadout* l = find(id);
    if (!l) return;
    for (Loadout& other : l->pvp ? pvp : tower) other.active = other.id == id;
}

// Empty when the set has no loadouts, or when its active one was switched off by key.
std::optional<game::LoadoutRecord> LoadoutState::activeOf(bool pvpSet) const {
    const auto& set = pvpSet ? pvp : tower;
    for (const Loadout& l : set) {
        if (l.active) return toRecord(l);
    }
    return std::nullopt;
}

game::LoadoutRecord toRecord(const Loadout& l) {
    return game::LoadoutRecord{l.id, l.hero, l.pvp};
}

const std::vector<std::pair<std::string, std::string>>& loadoutStateKeys() {
    static const std::vector<std::pair<std::string, std::string>> keys = {
        {"loadouts N", "N tower loadouts (ids 1..N, heroes 1..N), the first active"},
        {"pvp-loadouts N", "N PVP loadouts (ids 101..), the first active"},
        {"loadout.ID.active on|off", "the loadout is the one in use of its set"},
        {"loadout.ID.valid on|off", "a mission may start with the loadout"},
        {"loadout.ID.hero N", "the loadout's hero"},
        {"loadout.ID.item.SLOT ITEM", "the item id in an equipment slot 0..7 (-1: empty)"},
        {"loadout.ID.skill.MOVE SKILL", "the skill id of attack move 0..2 (0: none)"},
        {"loadout.ID.stats STR:CON:DEX:HP:TYPE",
         "the loadout's attributes, hit points, damage type"},
        {"loadout.ID.atk A0:..:A5", "its attack per damage type"},
        {"loadout.ID.def D0:..:D5", "its block per damage type"},
        {"loadout.ID.points N", "the equip points it uses"},
        {"max-loot-points N", "the equip points a loadout may use"},
        {"equip-on-swipe none|tower|pvp|both", "which sets `shouldEquipLoadout` equips at once"},
        {"belt-room on|off", "the running mission's belt has room"},
        {"mission-start TRANSITION",
         "what `requestMissionData` starts the mission with (none: no answer)"},
    };
    return keys;
}

// std::nullopt means the key is not one of these, while a known key with a bad value ends in an
// error. The general keys come first, then those that name a loadout.
KeyResult LoadoutState::set(std::string_view key, const ValueReader& read) {
    const std::string_view value = read.value;
    if (key == "loadouts" || key == "pvp-loadouts") {
        int n = 0;
        // The limit of 20 also keeps tower ids (1..20) clear of the PVP ids (101..120).
        if (!read.count(n) || n > 20) return read.fail(std::string(key) + " takes 0 to 20");
        // Refilling drops all earlier `loadout.ID` edits of that set, so this key has to come
        // before them.
        fill(key == "pvp-loadouts", n);
        return true;
    }
    if (key == "max-loot-points") return read.number(maxPoints);
    if (key == "belt-room") return read.flag(beltRoom);
    if (key == "mission-start") return read.text(startTransition);
    if (key == "equip-on-swipe") {
        if (value != "none" && value != "tower" && value != "pvp" && value != "both")
            return read.fail("equip-on-swipe takes none, tower, pvp or both");
        // Both flags are written each time, so "none" clears them and "tower" also switches PVP
        // off.
        equipTower = value == "tower" || value == "both";
        equipPvp = value == "pvp" || value == "both";
        return true;
    }
    if (!key.starts_with("loadout.")) return std::nullopt;
    // 8 is the length of "loadout.". The key "loadout.102.item.3" leaves "102.item.3", which gives
    // id 102 and field "item.3".
    std::string_view rest = key.substr(8);
    const auto dot = rest.find('.');
    int id = 0;
    if (dot == std::string_view::npos || !parseWhole(rest.substr(0, dot), id))
        return read.fail("loadout.ID.FIELD takes a loadout id");
    Loadout* l = find(id);
    if (!l) return read.fail("no loadout " + std::to_string(id));
    const std::string_view field = rest.substr(dot + 1);
    // Matches a field such as "item.3" and puts 3 into `index`, provided it is below `limit`.
    // "skill.3" fails the limit of 3 and falls through to the unknown-field error.
    auto indexed = [&](std::string_view prefix, int limit, int& index) {
        return field.starts_with(prefix) && parseWhole(field.substr(prefix.size()), index) &&
               index >= 0 && index < limit;
    };
    int index = 0;
    std::vector<double> v;
    if (field == "active") {
        bool on = false;
        if (!read.flag(on)) return false;
        // Switching on has to clear the rest of the set, hence activate(). Switching off touches
        // this loadout alone and may leave the set without an active one.
        if (on) activate(id);
        l->active = on;
        return true;
    }
    if (field == "valid") return read.flag(l->valid);
    if (field == "hero") return read.whole(l->hero);
    if (field == "points") return read.number(l->points);
    if (indexed("item.", game::kLoadoutSlots, index))
        return read.whole(l->items[std::size_t(index)]);
    if (indexed("skill.", 3, index)) return read.whole(l->skills[std::size_t(index)]);
    if (field == "stats") {
        // v[4] is read only once five numbers are known to exist. A fractional type such as
        // "10:12:8:100:2.5" is refused.
        if (!numbers(value, 5, v) || v[4] != int(v[4]))
            return read.fail("stats take STR:CON:DEX:HP:TYPE");
        l->stats.str = v[0];
        l->stats.con = v[1];
        l->stats.dex = v[2];
        l->stats.max_hp = v[3];
        l->stats.damage_type = int(v[4]);
        return true;
    }
    if (field == "atk" || field == "def") {
        if (!numbers(value, 6, v)) return read.fail(std::string(field) + " takes six numbers");
        auto& to = field == "atk" ? l->stats.atk : l->stats.def;
        std::copy(v.begin(), v.end(), to.begin());
        return true;
    }
    return read.fail("unknown loadout field: " + std::string(field));
}

}  // namespace standin

namespace game {

using standin::gameState;

namespace {
// Null when the id no longer exists, for instance a record of loadout 3 after "loadouts 1". Each
// caller has its own fallback for that.
const standin::Loadout* rec(const LoadoutRecord& l) {
    return gameState().loadouts.find(l.id);
}
}  // namespace

double LoadoutStatsRecord::getAtk(int t) const {
    return t >= 0 && t < 6 ? atk[std::size_t(t)] : 0;
}
double LoadoutStatsRecord::getDef(int t) const {
    return t >= 0 && t < 6 ? def[std::size_t(t)] : 0;
}

// The live hero wins over the one stored in the record, which serves only when the loadout is
// gone.
int LoadoutRecord::getAvatarId() const {
    const auto* l = rec(*this);
    return l ? l->hero : avatarId;
}
bool LoadoutRecord::active() const {
    const auto* l = rec(*this);
    return l && l->active;
}
bool LoadoutRecord::isValid() const {
    const auto* l = rec(*this);
    return l && l->valid;
}
// A missing loadout or a slot out of range reads the same as an empty slot, -1.
int LoadoutRecord::itemIdInSlot(int slot) const {
    const auto* l = rec(*this);
    if (!l || slot < 0 || slot >= kLoadoutSlots) return -1;
    return l->items[std::size_t(slot)];
}
// A skill id of 0 or less means no skill, so it gives a default record without a lookup.
SkillRecord LoadoutRecord::getSkill(int move) const {
    const auto* l = rec(*this);
    if (!l || move < 0 || move > 2 || l->skills[std::size_t(move)] <= 0) return SkillRecord{};
    return getSkillById(l->skills[std::size_t(move)]);
}
LoadoutStatsRecord LoadoutRecord::getStats() const {
    const auto* l = rec(*this);
    return l ? l->stats : LoadoutStatsRecord{};
}
double LoadoutRecord::getLootPoints() const {
    const auto* l = rec(*this);
    return l ? l->points : 0;
}

std::vector<LoadoutRecord> getLoadouts() {
    std::vector<LoadoutRecord> out;
    for (const auto& l : gameState().loadouts.tower) out.push_back(standin::toRecord(l));
    return out;
}
std::vector<LoadoutRecord> getPVPLoadouts() {
    std::vector<LoadoutRecord> out;
    for (const auto& l : gameState().loadouts.pvp) out.push_back(standin::toRecord(l));
    return out;
}
// Every kind other than "pvp" is answered with the tower setting.
bool shouldEquipLoadout(std::string_view kind) {
    return kind == "pvp" ? gameState().loadouts.equipPvp : gameState().loadouts.equipTower;
}
void slotSelected(int slot) {
    gameState().record("slotSelected", slot);
    standin::post(eng::Message(eng::MsgType::SlotSelected).set("slot", slot));
}
double getMaxLootPoints() {
    return gameState().loadouts.maxPoints;
}
double getBestLoadoutDamage(int t) {
    double best = 0;
    for (const auto& l : gameState().loadouts.tower) best = std::max(best, l.stats.getAtk(t));
    return best;
}
// Looks at the tower set only. The three default loadouts have 5, 6 and 7 at type 0, so the answer
// is 7. An empty set or a type out of range gives 0.
double getBestLoadoutBlock(int t) {
    double best = 0;
    for (const auto& l : gameState().loadouts.tower) best = std::max(best, l.stats.getDef(t));
    return best;
}
bool hasRoomInBelt() {
    return gameState().loadouts.beltRoom;
}
Mission getSelectedMission() {
    return Mission(gameState().missions.selected);
}
void requestMissionData() {
    gameState().record("requestMissionData");
    // The request is already recorded, but with "none" the tower is not entered and no message
    // follows.
    if (gameState().loadouts.startTransition == "none") return;
    // The mission starts here: the player is in the tower, and in a mission
    // until its hand-in.
    gameState().tower.enter();
    // Posted after tower.enter(), so the handler of the transition finds the tower state already
    // entered.
    standin::post(eng::Message(eng::MsgType::Menu)
                      .set("command_", "TRANSITION")
                      .set("param_", gameState().loadouts.startTransition)
                      .set("queueable_", true));
}

}  // namespace game
