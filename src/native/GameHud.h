#pragma once
// What the HUD, the player panel, the player's sheet and the hero portrait
// ask of the native game layer beyond Game.h and GameFlow.h: the player's
// bars and currencies, heroes and skills, the sheet's stats and passives,
// the bottom bar's badges, the HUD heights, and the answers of the HUD's
// system notices.

#include <string>
#include <string_view>
#include <vector>

#include "native/Game.h"
#include "native/GameBoot.h"
#include "native/GameFlow.h"

namespace game {

/// The combat move of the hero skill, as `getSkillID` takes it.
inline constexpr int Formulas_CombatMove_Avatar = 3;

/// A hero. `damage_type` 0..5 picks the damage-type word of its look.
struct AvatarRecord {
    int id = 0;
    int skill_id = 0;
    int damage_type = 0;
    int rarity = 0;  // 0..5, common to ultimate
};

/// A skill: its localized name and description and its icon frame, and
/// the player level that unlocks it (0: from the start); for an attack
/// skill also its hit chance in percent, its damage and block multipliers,
/// its heal modifier (a fraction), its cooldown in moves and whether it
/// starts on cooldown.
struct SkillRecord {
    int id = 0;
    std::string name;
    std::string desc;
    std::string icon;
    int unlockLevel = 0;
    double baseHit = 0;
    double baseDamage = 0;
    double baseBlock = 0;
    double baseHeal = 0;
    double cooldown = 0;
    bool reverse_cooldown = false;
};

/// A chest or bag on offer in the black market (the bag is the one the
/// market badge counts). `price` 0: none on sale.
struct BlackMarketPackageRecord {
    double price = 0;
    int id = 0;
    int chestType = 0;  // the chest's damage type, 0..5
    std::string name;
    std::string description;
};

struct PlayerStatsRecord {
    double str = 0;
    double con = 0;
    double dex = 0;
};

/// A passive ability in effect; `stack` is at least 1.
struct ActivePassiveRecord {
    std::string name_textID;
    std::string title_textID;
    int stack = 1;
};

// The player's bars and currencies.
double getCurrentXp();  // within the level
double getTotalXp();    // the level's total; may be 0 at the top
bool playerIsMaxLevel();
double getCurrentPlayerHp();
double getTotalPlayerHp();
double getShards();
int getNumOfKeys();
double getActionPoints();
double getMaxActionPoints();
/// Seconds until the next action point.
double getTimeUntilNextAp();
/// Whether the player is in a mission (the tower map or one of its fights).
bool inMission();
/// Starts a store purchase; the new state shows on a later query.
void storeBuyItem(std::string_view product);

// Heroes and skills.
AvatarRecord getPlayerAvatar();
AvatarRecord getAvatarById(int id);
/// The portrait image's name under "gfx/avatars/".
std::string getAvatarImageName(int id);
SkillRecord getSkillById(int id);
/// The skill id of a combat move of the player's hero.
int getSkillID(int move);
/// The hero skill chosen for PVP; -1: none chosen.
int getPVPAvatarSkill();
/// A skill tile's tap; answered by `MsgSkillSelected` (`id`) on `receiver()`.
void skillSelected(int id);
/// An attack slot tile's tap; answered by `MsgAttackSlotSelected` (`slot`) on `receiver()`.
void attackSlotSelected(int slot);

// The player's sheet.
std::string getFriendCode();
/// The PVP rank number.
int getPlayerTitle();
PlayerStatsRecord getPlayerStats();
double getHighestDamage();
std::vector<ActivePassiveRecord> getPlayerPassiveAbilities();
std::vector<ActivePassiveRecord> getLoadoutPassiveAbilities(const LoadoutRecord& loadout);
/// The text of a text id of the game's data (passive names and titles).
std::string getSpecialLocalizedText(std::string_view textId);

// HUD heights, stored for the full-screen lists between the bars.
void setBottomHudHeight(double height);
double getBottomHudHeight();
void setTopHudHeight(double height);

// The bottom bar's badges (new friends: GameBoot.h; dungeons: GameFlow.h).
BlackMarketPackageRecord getBlackMarketPackage();
int getInvSize();
int getMaxInvSize();

// The system notices' answers.
std::string latestVersionNumber();
void updateClient();
void updateDBData();
void requestDLC();
void continueDLC();
void completeMission();
void surrender();
void resetChallenge();
std::string getChallengeFriendName();

}  // namespace game
