// The stand-in's attack skills: their figures and abilities, and putting a
// skill into a move of the loadout in use.

#include <algorithm>

#include "native/GameArmory.h"
#include "native/Pvp.h"
#include "native/standin/game/GameState.h"
#include "native/standin/game/SkillState.h"
#include "native/standin/scene/Engine.h"

namespace standin {

namespace {
/// "A:B:C..." split at each colon.
std::vector<std::string_view> fields(std::string_view v) {
    std::vector<std::string_view> out;
    while (true) {
        const auto at = v.find(':');
        // With no colon left, `at` is npos and `substr` takes all that remains, so the last piece
        // is added before the return. Empty text gives one empty piece, and "1:2:" gives three.
        // The pieces point into the caller's text and must not outlive it.
        out.push_back(v.substr(0, at));
        if (at == std::string_view::npos) return out;
        v.remove_prefix(at + 1);
    }
}
}  // namespace

SkillFigures SkillState::figuresOf(int id) const {
    // Figures that were set win as a whole, cooldown included, and nothing below is mixed into
    // them.
    if (auto it = figures.find(id); it != figures.end()) return it->second;
    // Figures of its own id, so that the lists and their sorts differ.
    const int k = ((id % 60) + 60) % 60;
    SkillFigures f;
    f.hit = 60 + (k % 5) * 5;
    f.damage = 1 + (k % 4) * 0.25;
    f.block = 0.5 + (k % 3) * 0.25;
    f.cooldown = k % 4;
    for (const ArmorySkill& s : gameState().armory.skills) {
        // A cooldown from the armory replaces the derived one, so both places show the same
        // number.
        if (s.id == id) f.cooldown = s.cooldown;
    }
    return f;
}

// Needs `r.id` to be filled in beforehand, and overwrites only the six figures.
void applySkillFigures(game::SkillRecord& r) {
    const SkillFigures f = gameState().skills.figuresOf(r.id);
    r.baseHit = f.hit;
    r.baseDamage = f.damage;
    r.baseBlock = f.block;
    r.baseHeal = f.heal;
    r.cooldown = f.cooldown;
    r.reverse_cooldown = f.reverseCooldown;
}

const std::vector<std::pair<std::string, std::string>>& skillStateKeys() {
    static const std::vector<std::pair<std::string, std::string>> keys = {
        {"skill-figures ID:HIT:DAMAGE:BLOCK:HEAL:COOLDOWN:REVERSE",
         "a skill's hit chance (%), damage and block multipliers, heal modifier (a fraction), "
         "cooldown in moves, and whether it starts on cooldown (on|off)"},
        {"skill-ability ID:TEXT",
         "adds an ability line to a skill: TEXT starts with the item slot's digit (0-9)"},
        {"skill-abilities ID none", "takes a skill's ability lines away"},
    };
    return keys;
}

KeyResult SkillState::set(std::string_view key, const ValueReader& read) {
    const std::string_view value = read.value;
    if (key == "skill-figures") {
        const auto p = fields(value);
        int id = 0;
        SkillFigures f;
        // Everything is parsed into locals, so a bad part leaves the skill's earlier figures in
        // place.
        if (p.size() != 7 || !parseWhole(p[0], id) || !parseNumber(p[1], f.hit) ||
            !parseNumber(p[2], f.damage) || !parseNumber(p[3], f.block) ||
            !parseNumber(p[4], f.heal) || !parseNumber(p[5], f.cooldown) ||
            !parseFlag(p[6], f.reverseCooldown))
            return read.fail("skill-figures takes ID:HIT:DAMAGE:BLOCK:HEAL:COOLDOWN:REVERSE");
        figures[id] = f;
        return true;
    }
    if (key == "skill-ability") {
        const auto at = value.find(':');
        int id = 0;
        if (at == std::string_view::npos || !parseWhole(value.substr(0, at), id))
            return read.fail("skill-ability takes ID:TEXT");
        // Only the first colon divides, so "12:3Burns: 5" adds "3Burns: 5" to skill 12. Repeated
        // lines are kept.
        abilities[id].emplace_back(value.substr(at + 1));
        return true;
    }
    if (key == "skill-abilities") {
        const auto sp = value.find(' ');
        int id = 0;
        if (sp == std::string_view::npos || value.substr(sp + 1) != "none" ||
            !parseWhole(value.substr(0, sp), id))
            return read.fail("skill-abilities takes ID none");
        abilities.erase(id);
        return true;
    }
    return std::nullopt;
}

}  // namespace standin

namespace game {

using standin::gameState;

int intToCombatMove(int slot) {
    // Slots 0 to 2 map onto three consecutive attack moves; others give -1.
    return slot >= 0 && slot <= 2 ? Formulas_CombatMove_Attack1 + slot : -1;
}

void equipSkillById(int move, int skillId) {
    gameState().record("equipSkillById", move, skillId);
    standin::Loadout* l = gameState().loadouts.find(gameState().flow.currentLoadout.id);
    // The call is already recorded here, but without a current loadout or with a move that is no
    // attack nothing changes and no message is sent. The range check also keeps the index below
    // within 0 to 2.
    if (!l || move < Formulas_CombatMove_Attack1 || move > Formulas_CombatMove_Attack3) return;
    l->skills[std::size_t(move - Formulas_CombatMove_Attack1)] = skillId;
    standin::Engine::get().postNextFrame(
        gameState().receiverId, eng::Message(eng::MsgType::EquipmentUpdate).set("refresh", true));
}

// Returns a copy, empty for a skill without lines, and looks it up without adding an entry.
std::vector<std::string> getAbilitiesForSkill(const SkillRecord& skill) {
    const auto& all = gameState().skills.abilities;
    auto it = all.find(skill.id);
    return it == all.end() ? std::vector<std::string>{} : it->second;
}

}  // namespace game
