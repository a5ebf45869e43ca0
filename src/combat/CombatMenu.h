#pragma once
// The combat screen (menu "Combat") and the combat command feed. The screen
// owns no rules: the native layer plays each exchange as menu commands that
// the controller routes to the operations below, one at a time, so an
// operation that waits (a number counting, a special skill's pause, a run
// away) holds the commands behind it. The player's controls go off when a
// move starts and come on again only at "COMBAT" "DONE_COMBAT".
//
// Parts: three attack slots with cooldowns and element looks, pass, run and
// tavern, the monster touch zone, the two buff columns, the enemy HUD (name,
// level, health bar; in PVP the opponent's rank stars round its portrait
// and the stalemate counter), floating numbers at the monster, the combat
// log line.

#include <optional>
#include <string>
#include <utility>

#include "native/Task.h"

namespace CombatMenu {

/// The combat moves: the attack slots 0..2 are BIG, MEDIUM, SMALL.
enum CombatMove { PASS = -2, RUN = -1, BIG = 0, MEDIUM = 1, SMALL = 2 };

/// Builds the screen, slides its HUD in and starts the fight. Waits 0.6 s.
[[nodiscard]] eng::Task<> show();
/// Tears the screen down. Waits 0.6 s; nothing when it is not built.
[[nodiscard]] eng::Task<> hide();
/// Whether the screen is built (from `show` to `hide`).
bool built();

/// The end of an exchange: buffs refreshed, the controls on again (or, when
/// the player cannot attack, an automatic pass 2 s later).
[[nodiscard]] eng::Task<> finishedCombatExchange();
void enableButtons();
void disableButtons();
void updateCooldownVisual();
/// Redraws the enemy HUD from the screen's copy of the monster's points.
void update();
/// Takes the monster's points from the native layer and redraws, animated.
void updateMonsterInfo();
/// The confirmed way out to the tavern (the tavern button, and the back
/// key in combat): exchange ends are ignored from here on and the mission
/// is handed in.
void leaveForTavern();

// The combat feed: each takes its command's parameter.
void refreshBuffs();
/// A log line: a text becomes the last line; an empty text shows the last
/// line again, and outside PVP both refresh the buffs. No text at all (the
/// monster zone's tap) shows the last line and refreshes nothing.
void addCombatLog(std::optional<std::string> text);
[[nodiscard]] eng::Task<> doCombatMove();
[[nodiscard]] eng::Task<> runAway(std::string text);
[[nodiscard]] eng::Task<> monsterHit(std::string attackInfo);
[[nodiscard]] eng::Task<> monsterHitLog(std::string attackInfo);
[[nodiscard]] eng::Task<> monsterHeal(std::string healInfo);
[[nodiscard]] eng::Task<> specialPlayerSkill(std::string word);
[[nodiscard]] eng::Task<> specialMonsterSkill(std::string word);
[[nodiscard]] eng::Task<> playerHit(std::string attackInfo);

/// The name of a monster hit effect ("burning_hard", "slashing_critical"):
/// a damage type outside 0..5 gives the suffix alone, a strength outside
/// 0..2 the light one.
std::string hitAnimation(double damageType, double strength, bool critical);
/// The buff-row key of a buff: its id and instance index as a pair.
using RowKey = std::pair<int, int>;

}  // namespace CombatMenu
