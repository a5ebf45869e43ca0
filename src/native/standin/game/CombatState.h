#pragma once
// The stand-in game layer's combat engine state (GameCombat.h): the monster
// met, the player's attack slots, the buffs in force, and how the small
// combat engine plays an exchange. Part of `GameState` as `combat`.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "native/GameCombat.h"
#include "native/standin/game/Parse.h"

namespace standin {

struct CombatState {
    std::string monsterName = "Goblin";
    double monsterHp = 30;
    double monsterHpTotal = 30;
    double monsterDamage = 10;
    int monsterLevel = 1;
    int monsterDamageType = 1;
    /// Played by the monster before its hit in every exchange; "" none.
    std::string monsterSkill;
    /// Healed by the monster after its hit in every exchange; 0 none.
    double monsterHeal = 0;
    /// The monster's hit on the player is blocked by this much.
    double monsterBlock = 0;

    struct Slot {
        double damage = 10;
        int cooldownTurns = 0;  // turns the slot rests after use
        int cooldown = 0;       // turns left now
        double block = 0;       // shown as blocked on the monster's number and its tooltip
    };
    std::array<Slot, 3> slots{Slot{12, 2, 0, 2}, Slot{8, 1, 0, 4}, Slot{5, 0, 0, 6}};
    std::array<game::SkillRecord, 3> skills{game::SkillRecord{101, "Cleave", "", "skill_cleave"},
                                            game::SkillRecord{102, "Strike", "", "skill_strike"},
                                            game::SkillRecord{103, "Jab", "", "skill_jab"}};
    double avatarDamage = 20;

    bool ambushed = false;
    bool canAttack = true;
    double runChance = 75;
    int pvpTurns = 0;

    std::optional<std::vector<game::BuffRecord>> playerBuffs = std::vector<game::BuffRecord>{};
    std::optional<std::vector<game::BuffRecord>> monsterBuffs = std::vector<game::BuffRecord>{};

    /// How `reviveRequest` answers: "auto" (a revive costs one diamond;
    /// too few gives result false), "timeout" (a time-out error, then the
    /// auto answer a frame later), "api" (an API error), "manual" (none).
    std::string reviveAnswer = "auto";
    /// Off: `useCombatMove` only records the move.
    bool autoPlay = true;

    /// Handles the keys of this section ("monster.hp", "attack.0", ...).
    KeyResult set(std::string_view key, const ValueReader& read);
};

/// The scenario keys of this section, with a line on each.
const std::vector<std::pair<std::string, std::string>>& combatStateKeys();

/// Reads a buff list: blank-separated entries NAME,ID,INDEX,TURNS,STACK with
/// an optional sixth field of flags (i inactive, r being removed, d done);
/// "none" for no list at all. False for a malformed entry.
bool parseBuffList(std::string_view text, std::optional<std::vector<game::BuffRecord>>& out,
                   std::string* error);

}  // namespace standin
