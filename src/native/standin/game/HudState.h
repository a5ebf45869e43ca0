#pragma once
// The stand-in game layer's state for the HUD, the player panel, the
// player's sheet and the hero portraits (GameHud.h). Part of `GameState`
// as `hud`.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "native/GameHud.h"
#include "native/standin/game/Parse.h"

namespace standin {

struct HudState {
    double xp = 0;
    double xpTotal = 100;
    bool maxLevel = false;
    double hp = 100;
    double hpTotal = 100;
    double shards = 0;
    int keys = 0;
    double ap = 10;
    double apMax = 10;
    /// Clock time of the next action point.
    double apNextAt = 0;
    bool inMission = false;

    int avatarId = 1;
    /// The hero skill `getSkillID` gives; -1: the hero's own skill.
    int avatarSkill = -1;
    int pvpAvatarSkill = -1;
    /// Heroes and skills beyond the built-in ones (hero n: skill n, damage
    /// type (n - 1) mod 6; skill n: "SKILL_n", "SKILL_n_DESC", "skill_n").
    std::map<int, game::AvatarRecord> heroes;
    std::map<int, game::SkillRecord> skills;

    std::string friendCode = "ABC123";
    int playerTitle = 1;
    game::PlayerStatsRecord stats{10, 10, 10};
    double highestDamage = 0;
    std::vector<game::ActivePassiveRecord> passives;
    /// Passives of loadouts by loadout id.
    std::map<int, std::vector<game::ActivePassiveRecord>> loadoutPassives;
    std::map<std::string, std::string, std::less<>> specialTexts;

    double bottomHudHeight = 0;

    double packagePrice = 0;
    int invSize = 0;
    int maxInvSize = 100;

    std::string latestVersion = "1.0";
    std::string challengeFriendName = "Friend";

    /// Handles the keys of this section ("xp", "ap", "hero", ...).
    KeyResult set(std::string_view key, const ValueReader& read);
};

/// The scenario keys of this section, with a line on each.
const std::vector<std::pair<std::string, std::string>>& hudStateKeys();

}  // namespace standin
