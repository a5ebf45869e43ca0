#pragma once
// What the combat screen and its command feed ask of the native game layer:
// the monster, the player's attack slots and their numbers, the buffs in
// force, the combat moves, the hits and heals the screen applies to the
// monster, running away and the revive after a death.
//
// A combat move (`useCombatMove`) is answered by the native combat engine
// as a run of menu commands (the combat feed), ended by "COMBAT"
// "DONE_COMBAT". Hit points change only through the calls the screens make
// while they play that feed (`monsterHit`, `monsterHeal`, and the player
// panel's hits and heals), so the screens read the points before they call.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "native/Game.h"
#include "native/GameHud.h"
#include "native/Pvp.h"

namespace game {

/// The combat moves (`CombatMove`): the three attack slots are BIG 0,
/// MEDIUM 1 and SMALL 2, the hero skill `Formulas_CombatMove_Avatar`.
inline constexpr int CombatMove_PASS = -2;
inline constexpr int CombatMove_RUN = -1;
// The equipped attack skills by slot (`getEquippedSkill`) are
// `Formulas_CombatMove_Attack1` to `3` of Pvp.h.

/// A buff or debuff in force. `turns` -1: not limited by turns.
struct BuffRecord {
    int id_ = 0;
    int index_ = 0;
    std::string name_;
    bool done_ = false;
    double turns = -1;
    double stack = 1;
    bool isActive = true;
    bool remove = false;

    int id() const { return id_; }
    int getIndex() const { return index_; }
    const std::string& name() const { return name_; }
    bool isDone() const { return done_; }
};

// The monster.
std::string getMonsterName();
// The monster's hit points: `getCurrentMonsterHp`, `getTotalMonsterHp` of Pvp.h.
int getMonsterLevel();
/// 0 slashing ... 5 demonic.
int getMonsterDamageType();
/// The screen point of the monster's texts and effects.
double getMonsterTextX();
double getMonsterTextY();
void animateMonsterEntrance();
void hideMonsterAnim();

// The player in the fight.
bool isPlayerAmbushed();
bool isPlayerDead();
bool canPlayerAttack();
bool playerHasBuff(std::string_view name);
/// The attack skill in a slot (`Formulas_CombatMove_Attack1` ...).
SkillRecord getEquippedSkill(int slot);
/// Turns left before a combat move can be used again; 0: ready.
int getAttackCooldown(int move);
double getAttackDamage(int slot);
double getAttackHitChance(int slot);
double getAttackBlock(int slot);
/// Percent.
double getRunChance();
/// Turns left before a PVP fight ends in a stalemate; 0 or less: none counted.
int pvpTurnsUntilStalemate();

/// The buffs in force, in the order they show; none when there is no list.
std::optional<std::vector<BuffRecord>> getPlayerBuffs();
std::optional<std::vector<BuffRecord>> getMonsterBuffs();

// Moves and their effects.
/// Makes a combat move; the exchange then arrives as combat commands.
void useCombatMove(int move);
/// Applies the player's hit to the monster.
void monsterHit(double damage, bool dead);
void monsterHeal(double amount);
/// The player leaves the fight; the native layer sends the transition.
void monsterRun();
/// Revives the dead player for diamonds; answered by `MsgReviveResponse`
/// (`result`), or a `MsgRequestError`.
void reviveRequest();
void logFlurryReviveEvent();
/// An analytics event with one parameter.
void logFlurryEvent(std::string_view event, std::string_view key, std::string_view value);

}  // namespace game
