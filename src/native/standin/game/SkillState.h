#pragma once
// The stand-in game layer's attack-skill figures (GameArmory.h): hit chance,
// damage and block multipliers, heal modifier, cooldown, whether a skill
// starts on cooldown, and the item-slot abilities tied to it. Part of
// `GameState` as `skills`.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "native/GameHud.h"
#include "native/standin/game/Parse.h"

namespace standin {

struct SkillFigures {
    double hit = 0;
    double damage = 0;
    double block = 0;
    double heal = 0;
    double cooldown = 0;
    bool reverseCooldown = false;
};

struct SkillState {
    /// Given figures by skill id; a skill without any has figures of its own id.
    std::map<int, SkillFigures> figures;
    std::map<int, std::vector<std::string>> abilities;

    /// The figures `getSkillById` gives the skill.
    SkillFigures figuresOf(int id) const;
    KeyResult set(std::string_view key, const ValueReader& read);
};

/// Writes the skill's figures into its record.
void applySkillFigures(game::SkillRecord& record);
const std::vector<std::pair<std::string, std::string>>& skillStateKeys();

}  // namespace standin
