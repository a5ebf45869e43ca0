#pragma once
// The native PVP records the front end reads: the running tournament event
// with its tier table, and the player's standing in it.

#include <vector>

namespace game {

/// The running PVP event. `id` -1: no tournament runs.
struct PVPEventRecord {
    int id = -1;
    int missionId = -1;
    /// Points at which each tier starts, ascending from 0 (the stand-in's
    /// table; the native layer keeps its own).
    std::vector<double> tierStarts;

    /// The tier (from 0) a points total stands in.
    int getTierForPoints(double points) const;
    /// Points into that tier.
    double getTierProgress(double points) const;
    /// Points the tier spans; 0 at the top tier.
    double getTierMaxPoints(double points) const;
    /// Points a tier starts at.
    double getRequiredPointsForTier(int tier) const;
};

/// The player's standing in the running tournament.
struct PVPTournamentRecord {
    int id_ = -1;            // the event it belongs to
    double points = -1;      // -1: none yet
    double pointsLast = -1;  // points when last shown
    int tier = 0;
    double tierProgress = 0;
    double tierMax = 0;  // 0: top tier
};

PVPEventRecord getPVPEvent();
PVPTournamentRecord getPVPTournamentInfo();

}  // namespace game
