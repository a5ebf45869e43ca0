#pragma once
// What the tavern's screens ask of the native game layer: the daily login
// bonus, the weekly team treasure, news, friends, mail and the options.

#include <string>
#include <string_view>
#include <vector>

#include "native/Game.h"
#include "native/GameArmory.h"
#include "native/GameFlow.h"
#include "native/GameHud.h"
#include "native/GameMarket.h"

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

/// The items an item-list text names (a friend's last loadout: item ids
/// separated by commas); what is not an item id is passed over.
NativeList getItemsFromList(std::string_view list);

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

// News.
/// A news item: its text is news markup from outside.
struct NewsItemRecord {
    std::string text;
    bool isActive = true;
};
std::vector<NewsItemRecord> getNewsItems();
std::vector<NewsItemRecord> getNewsEvents();
/// The standing news that always close the news text.
std::vector<NewsItemRecord> getConstantNewsItems();
std::string getBonusMissionTitle();
/// Bonus missions by name; a tiered one reads "BASE - <c=#RRGGBBAA>IV</c>".
std::vector<std::string> getBonusMissionNames();
std::string getBlackMarketTitle();
std::string getBlackMarketEventTitle();
std::vector<BlackMarketPackageRecord> getNonEventBlackMarketChests();
std::vector<BlackMarketPackageRecord> getNonEventBlackMarketPackages();
std::vector<BlackMarketEventRecord> getBlackMarketEvents();
/// The news was seen: the tavern's badge may go.
void viewedNews();

// Mail.
/// Mail types.
inline constexpr int Mail_ADMIN = 0;
inline constexpr int Mail_FRIEND_REQUEST = 1;
inline constexpr int Mail_GIFT = 2;
inline constexpr int Mail_FRIEND_MESSAGE = 3;
inline constexpr int Mail_EVENT = 4;
/// Senders that are the game's administrators.
inline constexpr const char* ADMIN_GAME_ID = "0";
inline constexpr const char* ADMIN_FRIEND_ID = "0AA";
/// Gift kinds; any other value is a gift of another kind.
inline constexpr int Mail_Item_None = 0;
inline constexpr int Mail_Item_Diamond = 1;
inline constexpr int Mail_Item_Gold = 2;

/// One mail of the inbox. Names, subjects and messages are outside text.
struct Mail {
    std::string id;
    std::string fromId;
    std::string fromName;
    int fromAvatar = 1;
    int fromLevel = 1;
    double fromLastLogin = -1;  // -1: none to show
    double fromTpAvg = -1;      // -1: none to show
    std::string subject;
    int type = Mail_ADMIN;
    std::string msg;
    double sent = 0;
    bool read = false;
    int item = Mail_Item_None;
    double amount = 0;
};
/// The inbox as it stands: a deleted mail is gone from the next reading.
std::vector<Mail> getMail();
void markMailRead(const Mail& mail);
void deleteMail(const Mail& mail);
/// Answered by `MsgFriendAccepted` or `MsgRequestError` on `receiver()`.
void acceptFriendRequest(std::string_view fromId, std::string_view mailId);

}  // namespace game
