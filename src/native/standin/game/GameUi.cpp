// The stand-in's answers to the UI kit's queries, from `GameState`'s UI section.

#include "native/GameUi.h"

#include <algorithm>

#include "native/standin/game/GameState.h"

namespace game {

using standin::gameState;

double menuScale() {
    return gameState().menuScale;
}
bool inTower() {
    return gameState().inTower;
}

std::vector<int> getMissionKeys(std::string_view which, bool collected) {
    std::vector<int> out;
    // "all": every key; "": every key, or the collected ones; a kind: the
    // collected keys of that kind.
    const bool kind = which != "all" && !which.empty();
    for (const auto& k : gameState().missionKeys) {
        if (kind ? (k.kind == which && k.found) : (which == "all" || !collected || k.found))
            out.push_back(k.itemId);
    }
    return out;
}

bool playerFoundItem(int itemId) {
    const auto& keys = gameState().missionKeys;
    return std::any_of(keys.begin(), keys.end(),
                       [itemId](const auto& k) { return k.itemId == itemId && k.found; });
}

std::string getKeyForItem(int itemId) {
    for (const auto& k : gameState().missionKeys) {
        if (k.itemId == itemId) return k.kind;
    }
    return {};
}

}  // namespace game
