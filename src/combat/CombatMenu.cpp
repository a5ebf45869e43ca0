// Placeholder until the combat screen lands: every feed word waits a frame,
// as the real screen holds the queue while it plays.

#include "combat/CombatMenu.h"

#include "flow/ScreenStub.h"
#include "native/Game.h"

namespace CombatMenu {

namespace {
const ScreenStub kScreen("CombatMenu");
}

eng::Task<> show() {
    co_await kScreen.show();
    // The screen has come in: the back key works again.
    game::enableBackButton(true);
}
eng::Task<> hide() {
    co_await kScreen.hide();
}
eng::Task<> finishedCombatExchange() {
    co_await stubFrame();
}
void refreshBuffs() {}
void addCombatLog(std::string) {}
eng::Task<> doCombatMove() {
    co_await stubFrame();
}
eng::Task<> runAway(std::string) {
    co_await stubFrame();
}
eng::Task<> monsterHit(std::string) {
    co_await stubFrame();
}
eng::Task<> monsterHitLog(std::string) {
    co_await stubFrame();
}
eng::Task<> monsterHeal(std::string) {
    co_await stubFrame();
}
eng::Task<> specialPlayerSkill(std::string) {
    co_await stubFrame();
}
eng::Task<> specialMonsterSkill(std::string) {
    co_await stubFrame();
}
eng::Task<> playerHit(std::string) {
    co_await stubFrame();
}

}  // namespace CombatMenu
