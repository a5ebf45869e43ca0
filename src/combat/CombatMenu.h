#pragma once
// The combat screen and the combat command feed.

#include <string>

#include "native/Task.h"

namespace CombatMenu {

[[nodiscard]] eng::Task<> show();
[[nodiscard]] eng::Task<> hide();
[[nodiscard]] eng::Task<> finishedCombatExchange();
void refreshBuffs();
void addCombatLog(std::string text);
[[nodiscard]] eng::Task<> doCombatMove();
[[nodiscard]] eng::Task<> runAway(std::string text);
[[nodiscard]] eng::Task<> monsterHit(std::string attackInfo);
[[nodiscard]] eng::Task<> monsterHitLog(std::string attackInfo);
[[nodiscard]] eng::Task<> monsterHeal(std::string healInfo);
[[nodiscard]] eng::Task<> specialPlayerSkill(std::string word);
[[nodiscard]] eng::Task<> specialMonsterSkill(std::string word);
[[nodiscard]] eng::Task<> playerHit(std::string attackInfo);

}  // namespace CombatMenu
