#pragma once
// The stand-in game layer's state for the tavern (GameTavern.h): the login
// bonus, the weekly team treasure, news, friends, mail and the options.
// Part of `GameState` as `tavern`.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "native/GameOptions.h"
#include "native/GameTavern.h"
#include "native/standin/game/Parse.h"

namespace standin {

struct TavernState {
    game::LoginBonusRecord loginBonus{"g:250", "d:2", 12, 3, 7};

    game::TreasureReportRecord treasureReport{40, 60, "", false, 0};
    /// The week's ladder: each step's size and the prize at its end.
    struct TreasureStep {
        double size = 100;
        int prizeId = 0;
        std::string prizeName;
    };
    std::vector<TreasureStep> treasureLadder = {
        {100, 1, "wood"}, {200, 2, "silver"}, {400, 3, "gold"}};
    double weeklyTP = 150;
    double secsUntilNewWeek = 3 * 86400 + 5 * 3600;

    // The options screen and its popups.
    std::string version = "1.0.0";
    double secsUntilNewDay = 5 * 3600 + 12 * 60;
    std::string anonId = "A1B2C3";
    std::string anonSecret = "s3cr3t-k3y";
    bool hideGooglePlay = false;
    bool hideNotifications = false;
    double musicVolume = 0.5;
    double soundVolume = 0.5;
    bool canChangeFrameRate = false;
    int frameRate = 1;
    /// Push alerts: all, RATS, EVENT.
    bool alerts[3] = {true, true, true};
    bool googlePlayConnected = false;

    // Friends.
    std::vector<game::FriendRecord> friends;
    int maxFriends = 500;
    double dailyTP = 40;
    bool playerNamed = true;

    // News.
    std::vector<game::NewsItemRecord> newsItems = {{"<title>Welcome, adventurer!</title>", true},
                                                   {"The tower has new floors.", true}};
    std::vector<game::NewsItemRecord> newsEvents;
    std::vector<game::NewsItemRecord> constantNews = {{"Thank you for playing.", true}};
    std::vector<std::string> bonusMissions = {"Crypt - <c=#FFD700FF>II</c>",
                                              "Crypt - <c=#FFD700FF>I</c>",
                                              "Crypt - <c=#FFD700FF>III</c>", "Old Mine"};
    std::vector<game::BlackMarketPackageRecord> newsChests = {{100, 1, 0, "Iron Chest", ""}};
    std::vector<game::BlackMarketPackageRecord> newsBags = {{50, 2, 0, "Leather Bag", ""}};
    std::vector<game::BlackMarketEventRecord> newsBlackMarketEvents;

    // The inbox.
    std::vector<game::Mail> mail;

    /// Handles the keys of this section ("login.days", "treasure.mine", ...).
    KeyResult set(std::string_view key, const ValueReader& read);
};

/// The scenario keys of this section, with a line on each.
const std::vector<std::pair<std::string, std::string>>& tavernStateKeys();

/// The n-th friend of the deterministic list the `friends N` key makes.
game::FriendRecord sampleFriend(int n);
/// The n-th mail of the deterministic inbox the `mail N` key makes: every
/// type in turn, some from the administrators, some with gifts.
game::Mail sampleMail(int n);

}  // namespace standin
