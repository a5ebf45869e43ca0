#pragma once
// The stand-in game layer's dust (GameArmory.h): what the player owns, what
// reinforcing an item costs and gives, what dismantling an item gives, and
// the batch dismantle's side of it. Part of `GameState` as `dust`.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "native/standin/game/Parse.h"

namespace standin {

struct ArmoryItem;

struct DustState {
    double owned = 0;
    /// A level's step costs this x (rarity + 1) x the level reached.
    double stepCost = 10;
    /// Attributes gained per level reinforced (str, con, dex); unset: 2 for
    /// every attribute the item has, none for one it lacks.
    std::optional<std::vector<double>> gain;
    /// Whether the next reinforces are refused although affordable.
    bool refuseReinforce = false;
    /// What single items give when dismantled; others give
    /// 5 x (rarity + 1) x level.
    std::map<int, double> itemDust;
    /// The dust of the batch the native layer verified, paid at its finish.
    double verifiedDust = 0;

    double costToLevel(const ArmoryItem& item, int level) const;
    double dustOf(const ArmoryItem& item) const;
    KeyResult set(std::string_view key, const ValueReader& read);
};

const std::vector<std::pair<std::string, std::string>>& dustStateKeys();

// The batch dismantle's steps (GameArmory.cpp calls them).
/// `dismantleItems`: the verified batch's dust, paid at the finish.
void dustOnDismantleVerified(bool success);
/// `finishDismantle`: the dust paid, the marks dropped, the arsenal's
/// update posted.
void dustOnDismantleFinished();

}  // namespace standin
