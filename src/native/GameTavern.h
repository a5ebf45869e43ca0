#pragma once
// What the tavern's screens ask of the native game layer: the daily login
// bonus, the weekly team treasure, news, friends, mail and the options.

#include <string>
#include <string_view>
#include <vector>

#include "native/Game.h"
#include "native/GameFlow.h"

namespace game {

/// Today's login rewards. The awards are award texts: "g:250" names 250
/// gold, "d:5" five diamonds (either case, anywhere in the text).
struct LoginBonusRecord {
    std::string cumulativeAward;
    std::string consecutiveAward;
    int cumulativeDays = 0;
    int consecutiveDays = 0;
    int maxConsecutive = 7;
};
LoginBonusRecord getLoginBonus();

/// The day's report of the weekly team treasure.
struct TreasureReportRecord {
    int myDailyContribution = 0;
    int friendsDailyContribution = 0;
    /// The prize won in the closing week; empty: none.
    std::string prizeItemID;
    bool endOfWeek = false;
    int endOfWeekTotal = 0;
};
TreasureReportRecord getTreasureReport();

/// Where a week standing at some TP is on the ladder of prizes.
struct TreasureProgressRecord {
    double nextProgress = 0;  // TP gathered in the step towards the next prize
    double nextTotal = 0;     // TP that step takes
    int prizeID = 0;          // above 0: the prize last reached
    std::string prizeName;
    int nextPrizeID = 0;  // above 0: there is a next prize
    std::string nextPrizeName;
};
TreasureProgressRecord getTreasureProgress(double tp);
/// The running week's TP, the day's contributions included.
double getWeeklyTP();
double getSecsUntilNewWeek();

/// The text shown after a last-login label.
std::string getTimeString(double lastLogin);
/// The height of the HUD's top band.
double getTopHudHeight();

// Friends. The requests (`sendFriendRequest`, `removeFriend`,
// `sendFriendMessage`) are answered by `MsgRequestSuccess` or
// `MsgRequestError` on `receiver()`.
std::vector<FriendRecord> getFriends();
int getMaxFriends();
void resetNewFriends();
double getDailyTP();
bool playerNameChanged();
void sendFriendRequest(std::string_view code);
void removeFriend(std::string_view id);
void sendFriendMessage(std::string_view id, std::string_view text);
/// Sets up a fight against that friend.
void challengeFriend(std::string_view id);
void removeFriendRecommendation(std::string_view id);

}  // namespace game
