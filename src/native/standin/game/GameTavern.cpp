// The stand-in's tavern: the login bonus, the team treasure and its ladder
// of prizes, news, friends, mail and the options.

#include "native/GameTavern.h"

#include <algorithm>
#include <cmath>

#include "native/standin/game/GameState.h"
#include "native/standin/scene/Engine.h"

namespace standin {
namespace {
/// "SIZE:ID:NAME,SIZE:ID:NAME,...": the treasure ladder's steps.
bool readLadder(std::string_view value, std::vector<TavernState::TreasureStep>& out) {
    // Steps are gathered apart and handed over only once the whole text has parsed, so a malformed
    // step leaves the previous ladder in place. An empty text succeeds and gives an empty ladder.
    std::vector<TavernState::TreasureStep> steps;
    while (!value.empty()) {
        const std::size_t comma = value.find(',');
        std::string_view item = value.substr(0, comma);
        // The last step has no comma after it. npos + 1 would wrap to 0 and start the same text
        // again, so that case ends the loop with an empty view instead.
        value = comma == std::string_view::npos ? std::string_view{} : value.substr(comma + 1);
        const std::size_t a = item.find(':');
        // A missing first colon is carried into b as npos, so the one check below catches either
        // colon missing.
        const std::size_t b = a == std::string_view::npos ? a : item.find(':', a + 1);
        if (b == std::string_view::npos) return false;
        TavernState::TreasureStep step;
        // For "100:5:Key" the colons stand at 3 and 5, giving size 100, prize 5 and the name
        // "Key". A size of 0 passes, a negative one does not. The name runs to the end of the
        // step, so it may hold colons but no comma.
        if (!parseNumber(item.substr(0, a), step.size) || step.size < 0) return false;
        if (!parseWhole(item.substr(a + 1, b - a - 1), step.prizeId)) return false;
        step.prizeName = std::string(item.substr(b + 1));
        steps.push_back(std::move(step));
    }
    out = std::move(steps);
    return true;
}
}  // namespace

// Every field is computed from n alone, so the same n gives the same friend on each run. The
// differing remainders mix the cases: n = 6 gives "F1006", "Friend 7", avatar -1, title 2 and
// level 16.
game::FriendRecord sampleFriend(int n) {
    game::FriendRecord f;
    f.id = "F" + std::to_string(1000 + n);
    f.name = "Friend " + std::to_string(n + 1);
    // Each seventh friend (n = 6, 13, ...) has avatar -1; the others run through 1 to 6.
    f.avatarId = n % 7 == 6 ? -1 : 1 + n % 6;
    f.pvpTitle = 1 + n % 5;
    f.level = 10 + n % 40;
    f.lastLogin = 3600.0 * (n % 48);
    f.tpAvg = 12.5 + n % 20;
    f.tpWeekToDate = 40.0 * (n % 9);
    // Each fourth friend (n = 3, 7, ...) has an empty loadout text, which getItemsFromList turns
    // into an empty list.
    f.lastLoadout = n % 4 == 3 ? "" : "1,2,3";
    return f;
}

// Like sampleFriend, this depends on n alone. The type cycles through 0 to 4, and the other fields
// use different remainders so that read state, subject and sender vary within a type.
game::Mail sampleMail(int n) {
    game::Mail m;
    m.id = "M" + std::to_string(1 + n);
    m.type = n % 5;
    // Admin and event mails come from the game itself, and so does every n ending in 8, which puts
    // such a sender on another type as well. Odd n takes the friend admin ID and even n the game
    // admin ID; neither has a sender name.
    const bool admin = m.type == game::Mail_ADMIN || m.type == game::Mail_EVENT || n % 10 == 8;
    m.fromId = admin ? (n % 2 ? game::ADMIN_FRIEND_ID : game::ADMIN_GAME_ID)
                     : "F" + std::to_string(2000 + n);
    m.fromName = admin ? "" : "Sender " + std::to_string(n + 1);
    m.fromAvatar = 1 + n % 6;
    m.fromLevel = 5 + n % 30;
    // A third of the n values leave a friend request without last login and average, so both
    // remain at the record's defaults and the two forms of request occur.
    if (m.type == game::Mail_FRIEND_REQUEST && n % 3 != 0) {
        m.fromLastLogin = 7200.0 * (n % 5);
        m.fromTpAvg = 10.0 + n % 7;
    }
    m.subject = n % 4 == 0 ? "" : "Subject " + std::to_string(n + 1);
    m.msg = "Message number " + std::to_string(n + 1) + ".";
    m.sent = 3600.0 * (n % 72);
    m.read = n % 3 == 2;
    // Friend requests carry no gift. For the other types n % 4 picks gold at 1, diamonds at 2 and
    // nothing otherwise; the amount is 10 to 50 with a gift and 0 without.
    if (m.type != game::Mail_FRIEND_REQUEST) {
        m.item = n % 4 == 1   ? game::Mail_Item_Gold
                 : n % 4 == 2 ? game::Mail_Item_Diamond
                              : game::Mail_Item_None;
        m.amount = m.item == game::Mail_Item_None ? 0 : 10.0 * (1 + n % 5);
    }
    return m;
}

namespace {
/// "TYPE|FROM|NAME|SUBJECT|MESSAGE": one mail of the inbox, added at its end.
bool readMail(std::string_view value, std::vector<game::Mail>& inbox) {
    // Splits at every bar and keeps empty parts, so a name or subject may be left blank as long as
    // its bar is there.
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t bar = value.find('|');
        parts.push_back(value.substr(0, bar));
        // The text after the last bar has to be stored before leaving, and npos + 1 would wrap to
        // 0 and split the same text again.
        if (bar == std::string_view::npos) break;
        value.remove_prefix(bar + 1);
    }
    // A bar inside the message makes a sixth part and the mail is refused. Nothing reaches the
    // inbox until both checks have passed.
    if (parts.size() != 5) return false;
    game::Mail m;
    if (!parseWhole(parts[0], m.type) || m.type < 0 || m.type > 4) return false;
    m.id = "M" + std::to_string(1000 + inbox.size());
    m.fromId = std::string(parts[1]);
    m.fromName = std::string(parts[2]);
    m.subject = std::string(parts[3]);
    m.msg = std::string(parts[4]);
    inbox.push_back(std::move(m));
    return true;
}
}  // namespace

// Gives nullopt only when no key matched, which keeps an unknown key apart from a refused value.
// Order matters between calls: "friends" and "mail" rebuild their lists, so edits to single
// friends and added mails must come after them.
KeyResult TavernState::set(std::string_view key, const ValueReader& read) {
    if (key == "login.total-award") return read.text(loginBonus.cumulativeAward);
    if (key == "login.streak-award") return read.text(loginBonus.consecutiveAward);
    if (key == "login.days") return read.count(loginBonus.cumulativeDays);
    if (key == "login.streak") return read.count(loginBonus.consecutiveDays);
    if (key == "login.max-streak") return read.count(loginBonus.maxConsecutive);
    if (key == "treasure.mine") return read.count(treasureReport.myDailyContribution);
    if (key == "treasure.friends") return read.count(treasureReport.friendsDailyContribution);
    if (key == "treasure.prize") {
        // The word "none" is stored as an empty ID.
        treasureReport.prizeItemID = read.value == "none" ? "" : std::string(read.value);
        return true;
    }
    if (key == "treasure.end-of-week") return read.flag(treasureReport.endOfWeek);
    if (key == "treasure.week-total") return read.count(treasureReport.endOfWeekTotal);
    if (key == "treasure.weekly-tp") return read.number(weeklyTP);
    if (key == "treasure.secs-left") return read.number(secsUntilNewWeek);
    if (key == "treasure.ladder") {
        // The || stops at a successful parse, so the error is reported only when the ladder was
        // refused.
        return readLadder(read.value, treasureLadder) ||
               read.fail("treasure.ladder takes SIZE:ID:NAME,...: " + std::string(read.value));
    }
    if (key == "options.version") return read.text(version);
    if (key == "options.new-day-in") return read.number(secsUntilNewDay);
    if (key == "options.anon-id") return read.text(anonId);
    if (key == "options.secret") return read.text(anonSecret);
    if (key == "options.hide-google-play") return read.flag(hideGooglePlay);
    if (key == "options.hide-alerts") return read.flag(hideNotifications);
    // Both volumes share one range check and are stored as given, not rounded to tenths. A value
    // of 0.25 stays so until stepVolume handles it; one step up then gives 0.4.
    if (key == "options.music" || key == "options.sound") {
        double v = 0;
        if (!parseNumber(read.value, v) || v < 0 || v > 1)
            return read.fail("a volume from 0 to 1: " + std::string(read.value));
        (key == "options.music" ? musicVolume : soundVolume) = v;
        return true;
    }
    if (key == "options.frame-rate-option") return read.flag(canChangeFrameRate);
    if (key == "options.frame-rate") {
        int v = 0;
        if (!parseWhole(read.value, v) || (v != 1 && v != 2))
            return read.fail("frame rate 1 or 2: " + std::string(read.value));
        frameRate = v;
        return true;
    }
    if (key == "alerts.all") return read.flag(alerts[0]);
    if (key == "alerts.rats") return read.flag(alerts[1]);
    if (key == "alerts.event") return read.flag(alerts[2]);
    if (key == "google-play") return read.flag(googlePlayConnected);
    // The count is read before the list is cleared, so a refused count keeps the present friends.
    // An accepted one discards earlier names and loadouts set by hand.
    if (key == "friends") {
        int n = 0;
        if (!read.count(n)) return false;
        friends.clear();
        for (int i = 0; i < n; ++i) friends.push_back(sampleFriend(i));
        return true;
    }
    // 12 is the length of the prefix "friend-name.". K counts from 1 and the vector from 0, so K =
    // 1 changes friends[0]. With an empty list every K is refused.
    if (key.starts_with("friend-name.")) {
        int k = 0;
        if (!parseWhole(key.substr(12), k) || k < 1 || k > int(friends.size()))
            return read.fail("friend-name.K names one of the friends, from 1");
        friends[std::size_t(k - 1)].name = std::string(read.value);
        return true;
    }
    // The same scheme with a prefix of 15 characters. The text is stored unparsed;
    // getItemsFromList can read it later.
    if (key.starts_with("friend-loadout.")) {
        int k = 0;
        if (!parseWhole(key.substr(15), k) || k < 1 || k > int(friends.size()))
            return read.fail("friend-loadout.K names one of the friends, from 1");
        friends[std::size_t(k - 1)].lastLoadout = std::string(read.value);
        return true;
    }
    if (key == "max-friends") return read.count(maxFriends);
    if (key == "news.item" || key == "news.inactive" || key == "news.event" ||
        key == "news.standing") {
        // The flag is false for "news.inactive" alone. Active and inactive items both end in
        // newsItems, in the order they were set, while events and standing items have lists of
        // their own.
        game::NewsItemRecord item{std::string(read.value), key != "news.inactive"};
        (key == "news.event"      ? newsEvents
         : key == "news.standing" ? constantNews
                                  : newsItems)
            .push_back(std::move(item));
        return true;
    }
    if (key == "news.bonus") {
        bonusMissions.push_back(std::string(read.value));
        return true;
    }
    if (key == "news.bm-event") {
        game::BlackMarketEventRecord e;
        // IDs count up from 1 in the order the events are added, and start at 1 again after
        // "news.clear".
        e.id = int(newsBlackMarketEvents.size()) + 1;
        e.event_text = std::string(read.value);
        newsBlackMarketEvents.push_back(std::move(e));
        return true;
    }
    // Empties all seven news lists together, so a scenario can build its news from nothing. The
    // value is not looked at.
    if (key == "news.clear") {
        newsItems.clear();
        newsEvents.clear();
        constantNews.clear();
        bonusMissions.clear();
        newsChests.clear();
        newsBags.clear();
        newsBlackMarketEvents.clear();
        return true;
    }
    // As with "friends", the count is checked before the inbox is cleared, and an accepted count
    // replaces mails put there by "mail-add".
    if (key == "mail") {
        int n = 0;
        if (!read.count(n)) return false;
        mail.clear();
        for (int i = 0; i < n; ++i) mail.push_back(sampleMail(i));
        return true;
    }
    if (key == "mail-add") {
        return readMail(read.value, mail) ||
               read.fail("mail-add takes TYPE|FROM|NAME|SUBJECT|MESSAGE: " +
                         std::string(read.value));
    }
    if (key == "daily-tp") return read.number(dailyTP);
    if (key == "player-named") return read.flag(playerNamed);
    return std::nullopt;
}

// Nothing ties this table to TavernState::set, so a key added, renamed or given another format
// there needs the same change here. The list is built on the first call and the reference stays
// valid afterwards.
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
        {"treasure.ladder SIZE:ID:NAME,...",
         "the week's prize steps, each its size, prize id and name"},
        {"options.version TEXT", "the app's version"},
        {"options.new-day-in N", "seconds until the new day"},
        {"options.anon-id TEXT", "the account's id, shown as the friend code"},
        {"options.secret TEXT", "the account's secret key"},
        {"options.hide-google-play on|off", "the game-service button is left out"},
        {"options.hide-alerts on|off", "the alerts button is left out"},
        {"options.music N", "the music volume, 0 to 1 (steps of 0.1)"},
        {"options.sound N", "the sound volume, 0 to 1"},
        {"options.frame-rate-option on|off", "the frame rate may be changed"},
        {"options.frame-rate 1|2", "the stored frame-rate setting"},
        {"alerts.all on|off", "push alerts on as a whole"},
        {"alerts.rats on|off", "RATS alerts"},
        {"alerts.event on|off", "event alerts"},
        {"google-play on|off", "the player is signed in to the game service"},
        {"friends N", "N friends, each of its own hero, rank, level and loadout"},
        {"friend-name.K TEXT", "the name of friend K (from 1)"},
        {"friend-loadout.K TEXT", "the last loadout of friend K, an item-list text (\"\" none)"},
        {"max-friends N", "the capacity of the friends list"},
        {"news.item TEXT", "adds a current news item (news markup)"},
        {"news.inactive TEXT", "adds a news item that is not active"},
        {"news.event TEXT", "adds a news event line"},
        {"news.standing TEXT", "adds a standing news item, always at the end"},
        {"news.bonus NAME", "adds a bonus mission name (\"BASE - <c=#...>IV</c>\" for a tier)"},
        {"news.bm-event TEXT", "adds a black-market event line"},
        {"news.clear on", "empties every news list"},
        {"mail N", "an inbox of N mails of the deterministic list, every type in turn"},
        {"mail-add TYPE|FROM|NAME|SUBJECT|MESSAGE", "one more mail at the inbox's end"},
        {"daily-tp N", "the team treasure's TP of today"},
        {"player-named on|off", "the player has chosen a name"},
    };
    return keys;
}

}  // namespace standin

namespace game {
namespace {
// Returns a reference, so writes through it change the shared game state. options() and social()
// below return this same object under other names.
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

// Walks the ladder with start as the TP at which the current step begins, because each size covers
// its own step and not the total. With sizes 100 and 200 and tp 150, the first prize is won and
// the next stands at 50 of 200.
TreasureProgressRecord getTreasureProgress(double tp) {
    TreasureProgressRecord r;
    double start = 0;
    // A negative total counts as 0, so the progress shown cannot fall below zero.
    tp = std::max(0.0, tp);
    for (const auto& step : tavern().treasureLadder) {
        // The comparison is strict, so reaching a step's end exactly wins it: with sizes 100 and
        // 200, tp 100 gives the first prize and 0 of 200 towards the second.
        if (tp < start + step.size) {
            r.nextProgress = tp - start;
            r.nextTotal = step.size;
            r.nextPrizeID = step.prizeId;
            r.nextPrizeName = step.prizeName;
            return r;
        }
        // Overwritten at every completed step, so it ends as the last prize won. Below the first
        // step's end it keeps the record's default.
        r.prizeID = step.prizeId;
        r.prizeName = step.prizeName;
        start += step.size;
    }
    // Past the last prize: the last step stands full.
    const auto& ladder = tavern().treasureLadder;
    // An empty ladder has no back() to read and gives 0 of 0. The next prize's ID and name stay at
    // their defaults, as there is nothing left to win.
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

namespace game {
namespace {
standin::TavernState& options() {
    return standin::gameState().tavern;
}
// Works in whole tenths: 0.7 and a step of 1 give round(8) / 10 = 0.8. The result is held within 0
// to 1, so a step past either end stays there. The volume is changed in place as well as returned.
double stepVolume(double& volume, int step) {
    // Tenths, kept exact so a volume steps back to where it was.
    volume = std::clamp(std::round(volume * 10 + step) / 10, 0.0, 1.0);
    return volume;
}
// The indexes must agree with the "alerts." keys in TavernState::set: 0 for all, 1 for rats, 2 for
// events. Every type other than the first two lands on the event flag.
int alertIndex(int type) {
    return type == NOTIFICATION_ALL ? 0 : type == NOTIFICATION_RATS ? 1 : 2;
}
}  // namespace

std::string versionNumber() {
    return options().version;
}
double getSecsUntilNewDay() {
    return options().secsUntilNewDay;
}
std::string getAnonId() {
    return options().anonId;
}
std::string getAnonSecret() {
    return options().anonSecret;
}
bool hideGooglePlay() {
    return options().hideGooglePlay;
}
bool hideNotifications() {
    return options().hideNotifications;
}
// No page is opened; the recorded call is the whole effect, and a test can look for it. The
// support mail and the FAQ work the same way.
void openFacebook() {
    standin::gameState().record("openFacebook");
}
void sendSupportEmail() {
    standin::gameState().record("sendSupportEmail");
}
void openFAQ() {
    standin::gameState().record("openFAQ");
}
// A step of 0 is a way to read the volume, so it is not recorded as an action. It still passes
// through stepVolume, which rounds the stored value to a tenth.
double adjustMusicVolume(int step) {
    if (step != 0) standin::gameState().record("adjustMusicVolume", step);
    return stepVolume(options().musicVolume, step);
}
double adjustSoundVolume(int step) {
    if (step != 0) standin::gameState().record("adjustSoundVolume", step);
    return stepVolume(options().soundVolume, step);
}
bool canChangeFrameRateSetting() {
    return options().canChangeFrameRate;
}
int getFrameRateSetting() {
    return options().frameRate;
}
// Takes effect at once and queues no answer, so getFrameRateSetting gives the new value straight
// after the call.
void changeFrameRateSetting(int setting) {
    standin::gameState().record("changeFrameRateSetting", setting);
    options().frameRate = setting;
}
// The reply is queued for a later frame and is not there when this returns, so a caller has to
// wait for the message.
void requestPlayerState() {
    standin::gameState().record("requestPlayerState");
    standin::gameState().answerRequest("requestPlayerState");
}
bool notificationEnabled(int type) {
    return options().alerts[alertIndex(type)];
}
// Each flag stands alone: switching all alerts off leaves the rats and event flags as they were,
// and notificationEnabled reports them unchanged.
void enableNotification(int type, bool on) {
    standin::gameState().record("enableNotification", type, on);
    options().alerts[alertIndex(type)] = on;
}
void updateNotifications() {
    standin::gameState().record("updateNotifications");
}
bool isConnectedToGooglePlay() {
    return options().googlePlayConnected;
}
// The connection flips immediately, with no sign-in step and no message; callers read the outcome
// from isConnectedToGooglePlay.
void toggleGooglePlay() {
    standin::gameState().record("toggleGooglePlay");
    options().googlePlayConnected = !options().googlePlayConnected;
}
void showAchievements() {
    standin::gameState().record("showAchievements");
}
}  // namespace game

namespace game {
namespace {
standin::TavernState& social() {
    return standin::gameState().tavern;
}
/// Whether the next request will be answered with success.
bool nextRequestSucceeds() {
    const auto& s = standin::gameState();
    // Only looks at the front answer and leaves it queued for the request itself. With no answer
    // queued and answering switched off the request gets no reply, which counts as no success.
    if (!s.requestAnswers.empty()) return s.requestAnswers.front().success;
    return s.answerRequests;
}
}  // namespace

// Takes seconds elapsed and rounds down to whole hours, then whole days: 3599 gives "now", 7200
// gives "2 h" and 90000, being 25 hours, gives "1 d". Negative input counts as 0.
std::string getTimeString(double lastLogin) {
    const long long hours = static_cast<long long>(std::max(0.0, lastLogin) / 3600);
    if (hours < 1) return "now";
    if (hours < 24) return std::to_string(hours) + " h";
    return std::to_string(hours / 24) + " d";
}
double getTopHudHeight() {
    return 150;
}
std::vector<FriendRecord> getFriends() {
    return social().friends;
}
int getMaxFriends() {
    return social().maxFriends;
}
// The count cleared here is the main menu's badge number, which lives in GameState itself; the
// friends list is not touched.
void resetNewFriends() {
    standin::gameState().record("resetNewFriends");
    standin::gameState().newFriends = 0;
}
double getDailyTP() {
    return social().dailyTP;
}
bool playerNameChanged() {
    return social().playerNamed;
}
// The code is recorded but not checked, and no friend is added to the list; what happens next
// depends on the queued answer.
void sendFriendRequest(std::string_view code) {
    standin::gameState().record("sendFriendRequest", code);
    standin::gameState().answerRequest("sendFriendRequest");
}
// The outcome has to be looked up before answerRequest deals with the queued answer. On success
// the friend is gone before the reply arrives, so a screen that reloads its list on that reply
// sees the change; a refused or unanswered request keeps the friend.
void removeFriend(std::string_view id) {
    standin::gameState().record("removeFriend", id);
    if (nextRequestSucceeds()) {
        auto& f = social().friends;
        std::erase_if(f, [id](const FriendRecord& r) { return r.id == id; });
    }
    standin::gameState().answerRequest("removeFriend");
}
void sendFriendMessage(std::string_view id, std::string_view text) {
    standin::gameState().record("sendFriendMessage", id, text);
    standin::gameState().answerRequest("sendFriendMessage");
}
// Starts no request and queues no answer; the flag in the flow state is what tells other code that
// a friend is being challenged.
void challengeFriend(std::string_view id) {
    standin::gameState().record("challengeFriend", id);
    standin::gameState().flow.challengingFriend = true;
}
// Drops whatever recommendation is held; the ID serves the record only and is not compared.
void removeFriendRecommendation(std::string_view id) {
    standin::gameState().record("removeFriendRecommendation", id);
    standin::gameState().flow.recommendation.reset();
}
}  // namespace game

namespace game {
// Returns a copy, so marking or deleting has to go through the functions below to reach the stored
// inbox. A list fetched earlier does not follow such changes.
std::vector<Mail> getMail() {
    return standin::gameState().tavern.mail;
}
// The caller holds a copy, so the stored mail is found by its ID. The caller's own copy keeps its
// old read flag.
void markMailRead(const Mail& mail) {
    standin::gameState().record("markMailRead", mail.id);
    for (Mail& m : standin::gameState().tavern.mail) {
        if (m.id == mail.id) m.read = true;
    }
}
// Deletes at once without waiting for an answer, unlike removeFriend. An ID that is not in the
// inbox removes nothing.
void deleteMail(const Mail& mail) {
    standin::gameState().record("deleteMail", mail.id);
    std::erase_if(standin::gameState().tavern.mail,
                  [&mail](const Mail& m) { return m.id == mail.id; });
}
// Has three outcomes: silence, a FriendAccepted message on success, or the usual request answer on
// failure. It changes neither the friends list nor the inbox, so the caller must not expect the
// request's mail to vanish by itself.
void acceptFriendRequest(std::string_view fromId, std::string_view mailId) {
    auto& s = standin::gameState();
    s.record("acceptFriendRequest", fromId, mailId);
    // Answering switched off matters only while the queue is empty; a queued answer is still used.
    if (!s.answerRequests && s.requestAnswers.empty()) return;
    if (s.requestAnswers.empty() || s.requestAnswers.front().success) {
        // Success bypasses answerRequest because it needs its own message type, so the used answer
        // has to be removed here or the next request would receive it. On failure the answer stays
        // queued for answerRequest below.
        if (!s.requestAnswers.empty()) s.requestAnswers.pop_front();
        standin::Engine::get().postNextFrame(
            s.receiverId, eng::Message(eng::MsgType::FriendAccepted).set("id", fromId));
        return;
    }
    s.answerRequest("acceptFriendRequest");
}
}  // namespace game

namespace game {
// The news getters return copies of the lists that the "news." keys fill, so a screen already
// showing news must fetch again to see later changes.
std::vector<NewsItemRecord> getNewsItems() {
    return standin::gameState().tavern.newsItems;
}
std::vector<NewsItemRecord> getNewsEvents() {
    return standin::gameState().tavern.newsEvents;
}
std::vector<NewsItemRecord> getConstantNewsItems() {
    return standin::gameState().tavern.constantNews;
}
// Titles are looked up by text key on each call and not stored with the news, so "news.clear" does
// not affect them.
std::string getBonusMissionTitle() {
    return getLocalizedText("BONUS_MISSIONS_TITLE");
}
std::vector<std::string> getBonusMissionNames() {
    return standin::gameState().tavern.bonusMissions;
}
std::string getBlackMarketTitle() {
    return getLocalizedText("BLACK_MARKET_TITLE");
}
std::string getBlackMarketEventTitle() {
    return getLocalizedText("BLACK_MARKET_EVENT_TITLE");
}
std::vector<BlackMarketPackageRecord> getNonEventBlackMarketChests() {
    return standin::gameState().tavern.newsChests;
}
std::vector<BlackMarketPackageRecord> getNonEventBlackMarketPackages() {
    return standin::gameState().tavern.newsBags;
}
std::vector<BlackMarketEventRecord> getBlackMarketEvents() {
    return standin::gameState().tavern.newsBlackMarketEvents;
}
// Clears only the sign that there is news to see; the news lists themselves stay for the next
// visit.
void viewedNews() {
    standin::gameState().record("viewedNews");
    standin::gameState().newsUpdated = false;
}
}  // namespace game

namespace game {
// Skips a piece that is no whole number or is negative and carries on, where the scenario parsers
// refuse the whole text: "3,x,-1,8" gives items 3 and 8. Order and duplicates are kept, and 0 is
// accepted as an ID.
NativeList getItemsFromList(std::string_view list) {
    NativeList out;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        int id = 0;
        if (standin::parseWhole(list.substr(0, comma), id) && id >= 0) out.emplace_back(id);
        // Needed to end after the last piece, since npos + 1 wraps to 0 and would leave the list
        // unshortened.
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return out;
}
}  // namespace game
