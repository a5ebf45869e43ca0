// The stand-in's tavern: the login bonus, the team treasure and its ladder
// of prizes, news, friends, mail and the options.

#include <algorithm>

#include "native/GameTavern.h"
#include "native/standin/GameState.h"

namespace standin {
namespace {
/// "SIZE:ID:NAME,SIZE:ID:NAME,...": the treasure ladder's steps.
bool readLadder(std::string_view value, std::vector<TavernState::TreasureStep>& out) {
    // The steps gather in a local list and reach `out` only once the whole text has parsed, so a
    // malformed ladder leaves the old one as it was. An empty text gives an empty ladder and
    // counts as a success.
    std::vector<TavernState::TreasureStep> steps;
    while (!value.empty()) {
        const std::size_t comma = value.find(',');
        std::string_view item = value.substr(0, comma);
        // Past the last comma the rest becomes empty and ends the loop. A trailing comma therefore
        // adds no step, while an empty item between two commas has no colon and fails.
        value = comma == std::string_view::npos ? std::string_view{} : value.substr(comma + 1);
        const std::size_t a = item.find(':');
        // A missing first colon is passed on as a missing second one, so the one test below covers
        // both. In "100:7:Gem" a is 3 and b is 5.
        const std::size_t b = a == std::string_view::npos ? a : item.find(':', a + 1);
        if (b == std::string_view::npos) return false;
        TavernState::TreasureStep step;
        if (!parseNumber(item.substr(0, a), step.size) || step.size < 0) return false;
        if (!parseWhole(item.substr(a + 1, b - a - 1), step.prizeId)) return false;
        // The name is all that follows the second colon, so it may be empty or hold more colons,
        // but not a comma.
        step.prizeName = std::string(item.substr(b + 1));
        steps.push_back(std::move(step));
    }
    out = std::move(steps);
    return true;
}
}  // namespace

// Stores one setting in the field its key names. An unknown key gives nullopt, which keeps "not a
// tavern key" apart from a known key whose value could not be read.
KeyResult TavernState::set(std::string_view key, const ValueReader& read) {
    if (key == "login.total-award") return read.text(loginBonus.cumulativeAward);
    if (key == "login.streak-award") return read.text(loginBonus.consecutiveAward);
    if (key == "login.days") return read.count(loginBonus.cumulativeDays);
    if (key == "login.streak") return read.count(loginBonus.consecutiveDays);
    if (key == "login.max-streak") return read.count(loginBonus.maxConsecutive);
    if (key == "treasure.mine") return read.count(treasureReport.myDailyContribution);
    if (key == "treasure.friends") return read.count(treasureReport.friendsDailyContribution);
    if (key == "treasure.prize") {
        treasureReport.prizeItemID = read.value == "none" ? "" : std::string(read.value);
        return true;
    }
    if (key == "treasure.end-of-week") return read.flag(treasureReport.endOfWeek);
    if (key == "treasure.week-total") return read.count(treasureReport.endOfWeekTotal);
    if (key == "treasure.weekly-tp") return read.number(weeklyTP);
    if (key == "treasure.secs-left") return read.number(secsUntilNewWeek);
    if (key == "treasure.ladder") {
        return readLadder(read.value, treasureLadder) ||
               read.fail("treasure.ladder takes SIZE:ID:NAME,...: " + std::string(read.value));
    }
    return std::nullopt;
}

// One row for each key that `set` accepts, so a key added there needs a row here too. The list is
// built at the first call and shared by reference after that.
const std::vector<std::pair<std::string, std::string>>& tavernStateKeys() {
    static const std::vector<std::pair<std::string, std::string>> keys = {
        {"login.total-award TEXT", "the login bonus's award for the count of days (\"g:250 d:5\")"},
        {"login.streak-award TEXT", "the login bonus's award for the streak"},
        {"login.days N", "the count of login days"},
        {"login.streak N", "the current streak of login days (0: none)"},
        {"login.max-streak N", "the streak from which the streak text takes its maximum form"},
        {"treasure.mine N", "TP the player gave the team treasure on the reported day"},
        {"treasure.friends N", "TP the friends gave on that day"},
        {"treasure.prize ID|none", "the item won in the closing week"},
        {"treasure.end-of-week on|off", "the report closes a week"},
        {"treasure.week-total N", "the closing week's final TP"},
        {"treasure.weekly-tp N", "the running week's TP"},
        {"treasure.secs-left N", "seconds until the new week"},
        {"treasure.ladder SIZE:ID:NAME,...", "the week's prize steps, each its size, prize id and name"},
    };
    return keys;
}

}  // namespace standin

namespace game {
namespace {
standin::TavernState& tavern() {
    return standin::gameState().tavern;
}
}  // namespace

LoginBonusRecord getLoginBonus() {
    return tavern().loginBonus;
}

TreasureReportRecord getTreasureReport() {
    return tavern().treasureReport;
}

// Walks the ladder with `start` as the total of the steps already passed. With steps of 100 and
// 200, 150 TP passes the first, so the result names its prize and shows 50 of 200 towards the
// second.
TreasureProgressRecord getTreasureProgress(double tp) {
    TreasureProgressRecord r;
    double start = 0;
    tp = std::max(0.0, tp);
    for (const auto& step : tavern().treasureLadder) {
        // The comparison is strict, so reaching a step's end exactly wins its prize: 100 TP stands
        // at 0 of the second step. A step of size 0 is passed at once.
        if (tp < start + step.size) {
            r.nextProgress = tp - start;
            r.nextTotal = step.size;
            r.nextPrizeID = step.prizeId;
            r.nextPrizeName = step.prizeName;
            return r;
        }
        r.prizeID = step.prizeId;
        r.prizeName = step.prizeName;
        start += step.size;
    }
    // Past the last prize: the last step stands full.
    const auto& ladder = tavern().treasureLadder;
    r.nextTotal = ladder.empty() ? 0 : ladder.back().size;
    r.nextProgress = r.nextTotal;
    return r;
}

double getWeeklyTP() {
    return tavern().weeklyTP;
}

double getSecsUntilNewWeek() {
    return tavern().secsUntilNewWeek;
}

}  // namespace game
