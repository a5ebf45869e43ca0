// The stand-in's PVP records: read from `GameState`'s PVP section.

#include "native/Pvp.h"

#include <algorithm>

#include "native/standin/GameState.h"

namespace game {

// Tier 0 is the fallback and its start is not tested. The last start reached wins, so the starts
// must ascend: with 0, 100, 250, 120 points give tier 1.
int PVPEventRecord::getTierForPoints(double points) const {
    int tier = 0;
    for (std::size_t i = 1; i < tierStarts.size(); ++i) {
        if (points >= tierStarts[i]) tier = int(i);
    }
    return tier;
}

// The clamp covers points below the first start.
double PVPEventRecord::getTierProgress(double points) const {
    return std::max(0.0, points - getRequiredPointsForTier(getTierForPoints(points)));
}

// The current tier's width, 250 - 100 = 150 in tier 1; the last tier has no next start and gives
// 0.
double PVPEventRecord::getTierMaxPoints(double points) const {
    const auto next = std::size_t(getTierForPoints(points)) + 1;
    if (next >= tierStarts.size()) return 0;
    return tierStarts[next] - tierStarts[next - 1];
}

double PVPEventRecord::getRequiredPointsForTier(int tier) const {
    if (tier < 0 || std::size_t(tier) >= tierStarts.size()) return 0;
    return tierStarts[std::size_t(tier)];
}

PVPEventRecord getPVPEvent() {
    return standin::gameState().pvpEvent;
}
PVPTournamentRecord getPVPTournamentInfo() {
    return standin::gameState().pvpTournament;
}

}  // namespace game
