#pragma once
// The stand-in game layer's state for the tower (GameTower.h): a small
// honest floor model. A mission is a list of floors given as text grids;
// the player walks it tile by tile under fog, picks up what lies there,
// meets what waits there, climbs from floor to floor and completes the
// mission. Part of `GameState` as `tower`.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "native/GameTower.h"
#include "native/standin/game/Parse.h"

namespace standin {

struct TowerState {
    /// One cell of the floor being walked.
    struct Cell {
        char kind = '.';  // the grid character
        std::uint64_t id = 0;
        bool fog = true;
        bool taken = false;  // picked up, opened, met or used
        bool showAnim = false;
        bool unreachable = false;
    };

    /// The floors given with `floor.N`, rows top to bottom.
    std::map<int, std::vector<std::string>> grids;
    std::string missionName = "The Sunken Crypt";
    int heroId = 2;
    double goldPerPile = 25;
    double shardsPerPile = 5;
    bool debugBuild = false;
    /// Nothing is left to find, whatever the floors say.
    bool forcedComplete = false;
    int numWarnings = 0;
    int maxWarnings = 3;

    // PVP floors: the battle of each floor (by floor number), the opponents.
    std::map<int, int> battles;
    std::map<int, std::string> opponents;
    /// The points a won battle earned (by floor); unset: "POINTS_PVP_WIN".
    std::map<int, double> battlePoints;
    double score = 0;
    int killStreak = 0;
    bool training = false;
    bool failed = false;

    // The advert before a rest.
    bool adEnabled = false;
    bool adLoaded = false;
    std::string adNetwork = "adcolony";

    // The mission being walked; floor 0: none (the next floor query enters it).
    int floor = 0;
    int width = 0, height = 0;
    std::vector<Cell> cells;
    game::MapPosition player;
    bool mapEnabled = false;
    bool autoUnlock = true;
    bool walking = false;
    /// The player has arrived on a tile whose event is still to be sent.
    bool arrived = false;
    bool monsterFound = false;
    std::set<int> completed;
    int lorePages = 0;
    std::vector<int> itemsFound;
    std::uint64_t nextId = 1;
    /// Where the fog animations' start times stand in their fixed spread.
    unsigned fogSeed = 7;

    /// Handles the keys of this section ("floor.N", "mission-name", ...).
    KeyResult set(std::string_view key, const ValueReader& read);

    /// The mission's floors: the given ones, or the default mission.
    std::vector<std::vector<std::string>> mission() const;
    int floorCount() const { return int(mission().size()); }
    /// Enters the mission's first floor unless a floor is walked.
    void enter();
    /// Ends the mission: the next floor query starts a new one.
    void leave();
    void build(int number);
    Cell* at(int x, int y);
    Cell* byId(std::uint64_t id);
    bool walkable(int x, int y);
    void liftFog();
    void markReachable();
};

/// The scenario keys of this section, with a line on each.
const std::vector<std::pair<std::string, std::string>>& towerStateKeys();

}  // namespace standin
