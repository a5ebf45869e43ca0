// The stand-in game layer for the tower: the floor model of `GameState::tower`,
// every action recorded. What the native layer sends of its own accord
// (the "FLOORMAP" answers, the tile events, the mission's end) is posted as
// menu commands on the game-wide receiver, as the native layer would.

#include "native/GameTower.h"

#include <algorithm>
#include <cstdlib>
#include <deque>

#include "native/standin/game/GameState.h"
#include "native/standin/scene/Engine.h"

namespace standin {

namespace {

// The native numbering of the front icons and grounds.
enum Front {
    // These values leave the layer as plain ints through getFrontIcon, so renumbering one changes
    // what the map's callers receive.
    kNone = 0,
    kGold = 1,
    kTreasure = 2,
    kObstacle = 5,
    kTreasureTaken = 6,
    kTreasureTakenKey = 7,
    kDark = 8,
    kMonster = 9,
    kAltar = 11,
    kHealShrine = 12,
    kAvatar = 13,
    kShards = 14,
};
// getBackIcon returns these same numbers as literals instead of using the enum, so a change here
// has to be repeated there.
enum Back { kGround = 0, kWall = 1, kDoorEnt = 2, kDoorExt = 3 };

// parseGrid rejects characters that aren't listed here. A new kind also needs its case in the
// switches that act on kinds: frontIcon, getSprite, tilePressed or playerMovementOver. Without one
// it behaves as plain walkable ground.
constexpr std::string_view kCellKinds = ".#<>KCGHML+AVO";
constexpr int kMaxSide = 64;

// Two floors holding one of each: the key, the gold and the exit lie on the
// way along the top and down the right; the rest lies off it.
const std::vector<std::vector<std::string>> kDefaultMission = {
    {"#######", "#<.K.G#", "#.#.#.#", "#H.MC.#", "#L.+A.#", "#V.O.>#", "#######"},
    {"#######", "#<..G.#", "#.###.#", "#.H.#.#", "#.#.C.#", "#...#>#", "#######"},
};

// The floor-map graphics of the pictures.
const bool kTowerGraphics = [] {
    // The lambda runs while this file's globals are initialised, so the sizes are registered
    // without anyone calling for them. The bool exists to give that side effect a place to happen.
    for (const char* f : {"floor_001", "floor_002", "floor_003", "visible_black"})
        setImageSize(f, 96, 96);
    // The torch light: at its full scale (3.5) the window it clips the floor
    // to (595 x 840 about the map centre) stays between the player panel and
    // the map's buttons, and the drag area that starts at the light's top
    // covers the lower half of the screen.
    setImageAnim("xml_bin/anim_floor_smoke.bin", "lighting_001", 1, true, 180, 250);
    setImageAnim("xml_bin/anim_floor_smoke.bin", "floor_smoke", 3, true, 96, 96);
    setImageAnim("xml_bin/anim_footprints.bin", "player", 0.5, false, 60, 60);
    setImageAnim("xml_bin/anim_footprints.bin", "enemy", 1, true, 80, 80);
    for (const char* n : {"chest_appear_closed", "chest_open", "coins_appear", "shards_appear",
                          "shrine_appear", "shrine_used", "alter_appear", "alter_used"}) {
        setImageAnim("xml_bin/anim_map_items.bin", n, 0.6, false, 80, 80);
    }
    setImageAnim("xml_bin/anim_pvp_results.bin", "killstreak", 0.5, false, 120, 120);
    setImageAnim("xml_bin/anim_pvp_results.bin", "killstreak_out", 0.5, false, 120, 120);
    return true;
}();

// The receiver id is read at each call, so a command goes to whichever receiver is set at that
// moment. Callers finish their state changes before posting, so that a handler reading the tower
// finds the new state.
void nativeCommand(std::string_view word, std::string_view param) {
    Engine::get().post(gameState().receiverId, eng::Message(eng::MsgType::Menu)
                                                   .set("command_", word)
                                                   .set("param_", param)
                                                   .set("queueable_", true));
}

/// Rows split at "/", each checked: one size, known characters, one entry door.
bool parseGrid(std::string_view value, std::vector<std::string>& rows, std::string& why) {
    // On failure `rows` keeps whatever was split so far, so callers pass a scratch vector and
    // store it only after a true result.
    rows.clear();
    std::size_t start = 0;
    while (true) {
        // "ab/cd" gives "ab" with start moving to 3, then "cd" with no further slash, which ends
        // the loop. A trailing slash adds an empty last row, which the length check below then
        // refuses.
        const auto at = value.find('/', start);
        rows.emplace_back(value.substr(
            start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    // A first row exists even for an empty value, because the loop adds a row before it can break.
    // That row has width 0 and is refused by the next check.
    const std::size_t w = rows.front().size();
    if (w == 0 || w > kMaxSide || rows.size() > kMaxSide) {
        why = "a floor has 1 to 64 rows of 1 to 64 cells";
        return false;
    }
    int doors = 0;
    for (const auto& r : rows) {
        if (r.size() != w) {
            why = "the rows of a floor differ in length";
            return false;
        }
        for (char c : r) {
            if (kCellKinds.find(c) == std::string_view::npos) {
                why = std::string("unknown floor cell '") + c + "'";
                return false;
            }
            doors += c == '<';
        }
    }
    // build takes the player's start from the door. With none the player would keep a position
    // from an earlier floor, and with two the last one scanned would win. Exits are not counted.
    if (doors != 1) {
        why = "a floor has one entry door '<'";
        return false;
    }
    return true;
}

// Picks the icon from the cell's kind and its taken flag. The coordinates serve only to tell
// whether the player stands on the cell, since a cell doesn't store its own place.
int frontIcon(const TowerState& t, const TowerState::Cell& c, int x, int y) {
    // Fog is tested first, so a covered tile gives nothing away about its contents.
    if (c.fog) return kDark;
    const bool here = t.player.x == x && t.player.y == y;
    switch (c.kind) {
        case 'O':
            return kObstacle;
        case 'K':
            // Chests stay on the map once opened and switch to an emptied icon, while gold and
            // shards vanish after the player steps off.
            return c.taken ? kTreasureTakenKey : kTreasure;
        case 'C':
            return c.taken ? kTreasureTaken : kTreasure;
        // A pile picked up still shows while the player stands on it.
        case 'G':
            // The condition groups as (not taken, or here). Gold at (5,1) shows while untouched,
            // still shows when it has just been taken with the player on (5,1), and gives kNone
            // once the player is at (5,2).
            return !c.taken || here ? kGold : kNone;
        case 'H':
            return !c.taken || here ? kShards : kNone;
        case 'M':
            // Stepping on a monster doesn't set taken. collectLoot does that after the fight, and
            // until then the icon stays.
            return c.taken ? kNone : kMonster;
        case '+':
            return kHealShrine;
        case 'A':
            return kAltar;
        case 'V':
            return kAvatar;
        default:
            // Ground, walls and doors end here, and so does a lore page, which therefore has no
            // front icon even without fog.
            return kNone;
    }
}

}  // namespace

// This list only describes the keys. TowerState::set does the matching with its own literals, so a
// key added in one place must be added in the other.
const std::vector<std::pair<std::string, std::string>>& towerStateKeys() {
    static const std::vector<std::pair<std::string, std::string>> keys = {
        {"floor.N ROWS",
         "floor N (from 1) of the next mission: rows split by \"/\", a cell a character: . ground, "
         "# wall, < entry door (the start), > exit door, K key chest, C item chest, G gold, "
         "H shards, M monster, L lore page, + healing shrine, A altar, V hero, O obstacle; all "
         "floors of a mission have one size (without any, two floors of 7 x 7 hold one of each)"},
        {"mission-name TEXT", "the running mission's name (the floor title)"},
        {"floor-map on|off", "the floor map takes taps (also set by enableFloorMap)"},
        {"player-moving on|off", "the player walks between tiles"},
        {"mission-fully-complete on|off", "nothing is left to find on the mission"},
        {"battle-state incomplete|win|loss", "the PVP battle of the current floor"},
        {"floor-hero N", "the hero a V cell holds"},
        {"floor-warnings N", "the wizard warnings given on this floor"},
        {"floor-max-warnings N", "the wizard warnings allowed"},
        {"debug-build on|off", "a debug build: the map draws no fog"},
        {"floor-battle.N incomplete|win|loss", "the PVP battle of floor N"},
        {"floor-opponent.N NAME", "the PVP opponent of floor N (the floor title)"},
        {"floor-points.N N", "the points the won battle of floor N earned"},
        {"mission-score N", "the PVP mission's score"},
        {"kill-streak N", "the PVP kill streak"},
        {"training on|off", "the PVP mission is a training run (no score)"},
        {"mission-failed on|off", "the PVP run is lost"},
        {"sleep-ad off|unloaded|loaded", "the advert placement before a rest"},
        {"ad-network NAME", "the network of that placement (adcolony waits for its answer)"},
    };
    return keys;
}

// Returns nullopt for a key that isn't of this section, which differs from the failure given for a
// known key with a bad value.
KeyResult TowerState::set(std::string_view key, const ValueReader& read) {
    const std::string_view value = read.value;
    // Reads the number after the prefix, accepting 1 to 999: "floor.2" gives n = 2, while
    // "floor.0" and "floor.x" are refused.
    auto numbered = [&](std::string_view prefix, int& n) {
        if (!key.starts_with(prefix)) return false;
        return parseWhole(key.substr(prefix.size()), n) && n >= 1 && n <= 999;
    };
    int n = 0;
    // The dot matters: "floor-battle.2" and "floor-map" don't start with "floor." and so pass on
    // to their own branches.
    if (key.starts_with("floor.")) {
        if (!numbered("floor.", n)) return read.fail("floor.N takes a floor number from 1");
        std::vector<std::string> rows;
        std::string why;
        if (!parseGrid(value, rows, why)) return read.fail(why);
        // The floor being replaced is left out of the comparison, so a mission of one floor can
        // change its size freely. Once a second floor is set, both must keep matching.
        for (const auto& [other, g] : grids) {
            if (other != n && (g.size() != rows.size() || g.front().size() != rows.front().size()))
                return read.fail("the floors of a mission have one size");
        }
        // This changes the plan, not the floor being walked: the cells in use stay as they are
        // until build next runs from enter or climbFloor.
        grids[n] = std::move(rows);
        return true;
    }
    // Each return uses the comma operator to store the state first and then yield true.
    auto battle = [&](int floorNumber) {
        if (value == "incomplete") return battles[floorNumber] = game::PVP_INCOMPLETE, true;
        if (value == "win") return battles[floorNumber] = game::PVP_WIN, true;
        if (value == "loss") return battles[floorNumber] = game::PVP_LOSS, true;
        return read.fail(std::string(key) + " takes incomplete, win or loss");
    };
    if (key.starts_with("floor-battle.")) {
        if (!numbered("floor-battle.", n)) return read.fail("floor-battle.N takes a floor number");
        return battle(n);
    }
    // Before the tower is entered floor is 0, so the state goes to floor 1, the floor the mission
    // will start on.
    if (key == "battle-state") return battle(std::max(1, floor));
    if (key == "floor-map") return read.flag(mapEnabled);
    if (key == "player-moving") return read.flag(walking);
    if (key == "mission-fully-complete") return read.flag(forcedComplete);
    if (key.starts_with("floor-points.")) {
        if (!numbered("floor-points.", n)) return read.fail("floor-points.N takes a floor number");
        return read.number(battlePoints[n]);
    }
    if (key.starts_with("floor-opponent.")) {
        if (!numbered("floor-opponent.", n))
            return read.fail("floor-opponent.N takes a floor number");
        opponents[n] = std::string(value);
        return true;
    }
    if (key == "mission-name") return read.text(missionName);
    if (key == "floor-hero") return read.whole(heroId);
    if (key == "floor-warnings") return read.count(numWarnings);
    if (key == "floor-max-warnings") return read.count(maxWarnings);
    if (key == "debug-build") return read.flag(debugBuild);
    if (key == "mission-score") return read.number(score);
    if (key == "kill-streak") return read.count(killStreak);
    if (key == "training") return read.flag(training);
    if (key == "mission-failed") return read.flag(failed);
    if (key == "ad-network") return read.text(adNetwork);
    if (key == "sleep-ad") {
        if (value != "off" && value != "unloaded" && value != "loaded")
            return read.fail("sleep-ad takes off, unloaded or loaded");
        // "off" clears both flags, "unloaded" sets only adEnabled, and "loaded" sets both.
        adEnabled = value != "off";
        adLoaded = value == "loaded";
        return true;
    }
    return std::nullopt;
}

// Collects floors from 1 up to the first gap: with floors 1, 2 and 4 set, the mission has two
// floors. If floor 1 is unset, the default mission is used, so the result is never empty.
std::vector<std::vector<std::string>> TowerState::mission() const {
    std::vector<std::vector<std::string>> out;
    for (int i = 1; grids.count(i); ++i) out.push_back(grids.at(i));
    return out.empty() ? kDefaultMission : out;
}

// Starts a mission when none is running. Floor 0 means outside the tower, and build(1) makes it
// nonzero, so the repeated calls from tower() cost nothing and don't reset progress.
void TowerState::enter() {
    if (floor != 0) return;
    // Progress of the previous mission is dropped here and not in leave, so it can still be read
    // from the state between the two.
    completed.clear();
    lorePages = 0;
    itemsFound.clear();
    monsterFound = false;
    build(1);
    gameState().inTower = true;
    // In a mission from its start to its hand-in, the vault included.
    gameState().hud.inMission = true;
}

// Setting floor to 0 makes the next enter start a new mission. Emptying the cells makes every tile
// record dead, since byId finds nothing. The inTower and inMission flags are not touched here.
void TowerState::leave() {
    floor = 0;
    cells.clear();
    width = height = 0;
    walking = arrived = false;
}

void TowerState::build(int number) {
    const auto floors = mission();
    // A number outside the mission leaves the current floor exactly as it was.
    if (number < 1 || number > int(floors.size())) return;
    const auto& rows = floors[std::size_t(number - 1)];
    floor = number;
    height = int(rows.size());
    width = int(rows.front().size());
    // New records: handles to the floor left behind go dead.
    cells.assign(std::size_t(width * height), {});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Cell& c = *at(x, y);
            c.kind = rows[std::size_t(y)][std::size_t(x)];
            // The counter runs on from floor to floor. If it restarted, a record kept from the old
            // floor could match a cell of the new one.
            c.id = nextId++;
            if (c.kind == '<') player = {x, y};
        }
    }
    walking = arrived = false;
    mapEnabled = true;
    // Both steps work outwards from the player, so they have to follow the loop that puts the
    // player on the entry door.
    liftFog();
    markReachable();
}

// Cells lie row by row. The check on x is needed as well as the one on y: on a floor 7 wide, (7,0)
// would give index 7, which is the cell (0,1).
TowerState::Cell* TowerState::at(int x, int y) {
    if (x < 0 || y < 0 || x >= width || y >= height) return nullptr;
    return &cells[std::size_t(y * width + x)];
}

// The pointer is good until build or leave replaces the cells, so callers look it up again by id
// instead of keeping it.
TowerState::Cell* TowerState::byId(std::uint64_t id) {
    if (id == 0) return nullptr;
    for (auto& c : cells) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

// Places off the map count as not walkable, so callers may pass any neighbour. Doors, chests,
// monsters and shrines can all be stepped on.
bool TowerState::walkable(int x, int y) {
    const Cell* c = at(x, y);
    return c && c->kind != '#' && c->kind != 'O';
}

// Uncovers the player's tile and its eight neighbours, diagonals included. Fog is never put back
// here, so the explored area only grows until the next build.
void TowerState::liftFog() {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (Cell* c = at(player.x + dx, player.y + dy)) c->fog = false;
        }
    }
}

// A breadth-first flood from the player. The unreachable flag also serves as the visited mark,
// which is why every cell is first set to true.
void TowerState::markReachable() {
    for (auto& c : cells) c.unreachable = true;
    std::deque<game::MapPosition> open{player};
    at(player.x, player.y)->unreachable = false;
    while (!open.empty()) {
        const auto p = open.front();
        open.pop_front();
        // Only the four straight neighbours count, which agrees with tilePressed refusing diagonal
        // steps.
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int x = p.x + dx, y = p.y + dy;
            if (!walkable(x, y) || !at(x, y)->unreachable) continue;
            // Marking a cell when it is queued, not when it is taken out, keeps it from entering
            // the queue again through another neighbour.
            at(x, y)->unreachable = false;
            open.push_back({x, y});
        }
    }
    // Obstacles stand in the open: they are seen, only not walked on.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // This pass needs the finished flood. Neighbouring obstacles are ignored, so one that
            // was just cleared can't pass reachability on to the next, and the result doesn't
            // depend on scan order. On the first default floor the O at (3,5) is cleared through
            // the ground at (2,5) or (4,5).
            if (at(x, y)->kind != 'O') continue;
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const Cell* n = at(x + dx, y + dy);
                if (n && n->kind != '#' && n->kind != 'O' && !n->unreachable)
                    at(x, y)->unreachable = false;
            }
        }
    }
}

}  // namespace standin

namespace game {

using standin::gameState;

namespace {
// Entering on demand means that the first query of the map builds floor 1, and that a query made
// after leave starts a new mission.
standin::TowerState& tower() {
    auto& t = gameState().tower;
    t.enter();
    return t;
}
// Goes around tower() so that reading an old record can't start a mission by itself.
standin::TowerState::Cell* cellOf(std::uint64_t id) {
    return gameState().tower.byId(id);
}
}  // namespace

// ---------------------------------------------------------------- records

bool MapTileRecord::alive() const {
    return cellOf(id_) != nullptr;
}

namespace {
/// The cell of a record with its place, or none.
struct Located {
    standin::TowerState::Cell* cell = nullptr;
    int x = 0, y = 0;
};
// Does what byId does but keeps the coordinates, which frontIcon needs and the cell lacks. With no
// floor built the loops don't run and the cell stays null.
Located locate(std::uint64_t id) {
    auto& t = gameState().tower;
    for (int y = 0; y < t.height; ++y) {
        for (int x = 0; x < t.width; ++x) {
            if (t.at(x, y)->id == id) return {t.at(x, y), x, y};
        }
    }
    return {};
}
}  // namespace

int MapTileRecord::getFrontIcon() const {
    const Located l = locate(id_);
    return l.cell ? standin::frontIcon(gameState().tower, *l.cell, l.x, l.y) : 0;
}
int MapTileRecord::getBackIcon() const {
    const auto* c = cellOf(id_);
    // A dead record answers 0, the same as ground, so callers who must tell them apart need
    // alive().
    if (!c) return 0;
    switch (c->kind) {
        case '#':
            return 1;
        case '<':
            return 2;
        case '>':
            return 3;
        default:
            return 0;
    }
}
std::string MapTileRecord::getSprite() const {
    const auto* c = cellOf(id_);
    if (!c) return {};
    switch (c->kind) {
        case '#':
            return "wall_01";
        case '<':
            return "door_enter";
        case '>':
            return "door_exit";
        case 'O':
            return "obstacle_01";
        default:
            return {};
    }
}
bool MapTileRecord::showAnim() const {
    const auto* c = cellOf(id_);
    return c && c->showAnim;
}
// Const holds because the record is only a handle: the flag is written to the cell, and other
// records with the same id see it too.
void MapTileRecord::showAnim(bool on) const {
    if (auto* c = cellOf(id_)) c->showAnim = on;
}
// Turns false once the shrine is used, although its front icon stays. hasAltar differs: it stays
// true after use, and there hasMonster is what changes.
bool MapTileRecord::hasHealingShrine() const {
    const auto* c = cellOf(id_);
    return c && c->kind == '+' && !c->taken;
}
bool MapTileRecord::hasMonster() const {
    // An altar keeps its guardian until it is used.
    const auto* c = cellOf(id_);
    return c && (c->kind == 'M' || c->kind == 'A') && !c->taken;
}
bool MapTileRecord::hasAltar() const {
    const auto* c = cellOf(id_);
    return c && c->kind == 'A';
}
bool MapTileRecord::hasAvatar() const {
    const auto* c = cellOf(id_);
    return c && c->kind == 'V';
}
bool MapTileRecord::foundAvatar() const {
    const auto* c = cellOf(id_);
    return c && c->kind == 'V' && c->taken;
}
// True only while something is left to pick up; getItem is the opposite and answers once it has
// been taken.
bool MapTileRecord::hasLootRaw() const {
    const auto* c = cellOf(id_);
    return c && std::string_view("KCGH").find(c->kind) != std::string_view::npos && !c->taken;
}
// The numbers must match those tilePressed hands out: on floor 2 the key chest gives 102, the id
// stored in missionKeys, and the item chest gives 202, the id stored in itemsFound. An untaken
// cell gives 0.
int MapTileRecord::getItem() const {
    const auto* c = cellOf(id_);
    if (!c || !c->taken) return 0;
    switch (c->kind) {
        case 'G':
            return 1;
        case 'H':
            return 2;
        case 'K':
            return 100 + gameState().tower.floor;
        case 'C':
            return 200 + gameState().tower.floor;
        default:
            return 0;
    }
}
double MapTileRecord::rotation() const {
    return 0;
}
std::string MapTileRecord::beneathFogOverlay() const {
    const auto* c = cellOf(id_);
    if (!c) return {};
    if (c->kind == '<') return "door_enter_fog";
    if (c->kind == '>') return "door_exit_fog";
    return {};
}
bool MapTileRecord::unreachable() const {
    const auto* c = cellOf(id_);
    return c && c->unreachable;
}

// ---------------------------------------------------------------- the floor

int getFloorMapWidth() {
    return tower().width;
}
int getFloorMapHeight() {
    return tower().height;
}
void checkFloorMapTileset() {
    gameState().record("checkFloorMapTileset");
}
std::string getFloorMapTileSet(std::string_view format) {
    int set = 0;
    const std::string tiles = getMissionTileSet();
    standin::parseWhole(tiles, set);
    std::string digits = std::to_string(std::max(0, set));
    // Only a zero-padded width ("%03d") is understood; any other format
    // gives the plain number.
    if (format.size() == 4 && format[0] == '%' && format[1] == '0' && format[3] == 'd' &&
        format[2] >= '1' && format[2] <= '9') {
        // With "%03d", tile set 2 becomes "002". A number already as wide as asked is left whole,
        // not cut.
        const std::size_t w = std::size_t(format[2] - '0');
        if (digits.size() < w) digits.insert(0, w - digits.size(), '0');
    }
    return digits;
}
// Column and row count from 0. A place off the map gives an empty record instead of failing.
MapTileRecord getTile(int column, int row) {
    auto* c = tower().at(column, row);
    return c ? MapTileRecord(c->id) : MapTileRecord();
}
MapPosition getPlayerPosition() {
    return tower().player;
}
void setPlayerMoving(bool moving) {
    gameState().record("setPlayerMoving", moving);
    gameState().tower.walking = moving;
}
bool playerMoving() {
    return gameState().tower.walking;
}
bool floorMapEnabled() {
    return gameState().tower.mapEnabled;
}
void enableFloorMap(bool on) {
    gameState().record("enableFloorMap", on);
    gameState().tower.mapEnabled = on;
}
void setFloorMapAutoUnlock(bool on) {
    gameState().record("setFloorMapAutoUnlock", on);
    gameState().tower.autoUnlock = on;
}

// Moves the player at once and lets the walk catch up: pickups are settled here, while lore,
// shrines, heroes, altars and monsters wait for playerMovementOver. The walking flag blocks
// further taps in between.
void tilePressed(int column, int row) {
    gameState().record("tilePressed", column, row);
    auto& t = tower();
    // The sum of both distances is 1 only for a straight neighbour. From (1,1), the tile (2,2)
    // gives 2 and the player's own tile gives 0, so both are refused.
    const int dist = std::abs(column - t.player.x) + std::abs(row - t.player.y);
    if (!t.mapEnabled || t.walking || dist != 1 || !t.walkable(column, row)) return;
    // The position must change before liftFog and markReachable, which both read it.
    t.player = {column, row};
    t.walking = true;
    // Leaves one arrival pending, which playerMovementOver uses up.
    t.arrived = true;
    t.liftFog();
    t.markReachable();
    auto& c = *t.at(column, row);
    auto& s = gameState();
    // Taken cells pay nothing, so walking back over a pile or chest doesn't count it twice.
    if (!c.taken) {
        switch (c.kind) {
            case 'G':
                c.taken = c.showAnim = true;
                s.gold += t.goldPerPile;
                break;
            case 'H':
                c.taken = c.showAnim = true;
                s.hud.shards += t.shardsPerPile;
                break;
            case 'K':
                c.taken = c.showAnim = true;
                ++s.hud.keys;
                // A key of one of the treasure room's kinds.
                s.missionKeys.push_back({100 + t.floor, "rare", true});
                break;
            case 'C':
                c.taken = c.showAnim = true;
                t.itemsFound.push_back(200 + t.floor);
                break;
            default:
                break;
        }
    }
    // Stepping on the exit completes the floor right away, before the walk ends. Repeated visits
    // change nothing, as the set holds each floor once.
    if (c.kind == '>') t.completed.insert(t.floor);
    standin::nativeCommand("FLOORMAP", "update");
}

// Ends the walk and triggers what waits on the tile.
void playerMovementOver() {
    gameState().record("playerMovementOver");
    auto& t = tower();
    t.walking = false;
    // Without a pending arrival, as on a second call or after setPlayerMoving alone, the walk ends
    // and no event fires.
    if (!t.arrived) return;
    t.arrived = false;
    auto& c = *t.at(t.player.x, t.player.y);
    if (c.taken) return;
    switch (c.kind) {
        case 'L':
            c.taken = true;
            // The count goes up before it is sent, so the first page of a mission is "1".
            standin::nativeCommand("LORE_PIECE", std::to_string(++t.lorePages));
            break;
        case '+':
            c.taken = true;
            standin::nativeCommand("HEAL_SHRINE", "");
            break;
        case 'V':
            c.taken = true;
            // The hero's id is posted ahead of the unlock command, which doesn't carry it.
            standin::nativeCommand("PARAM", "avatar_id=" + std::to_string(t.heroId));
            standin::nativeCommand("UNLOCK_AVATAR", "found_avatar");
            break;
        case 'A':
            c.taken = true;
            standin::nativeCommand("FOUND_ALTAR", "place_altar_item");
            break;
        case 'M':
            // The fight's own state is the combat's; it clears both flags.
            t.monsterFound = true;
            gameState().flow.inCombat = true;
            standin::nativeCommand("TRANSITION", "from_tower_to_combat");
            break;
        default:
            break;
    }
}

// Handles only monsters. Gold, shards and chests were already taken in tilePressed, and calls for
// other cells are just recorded.
void collectLoot(int column, int row) {
    gameState().record("collectLoot", column, row);
    auto& t = tower();
    auto* c = t.at(column, row);
    // A monster whose fight is over is gone.
    if (c && c->kind == 'M' && !t.monsterFound && !gameState().flow.inCombat && !c->taken) {
        c->taken = true;
        // The tile loses the monster's tracks, as after a step.
        standin::nativeCommand("FLOORMAP", "update");
    }
}

std::string getTileKey(int, int) {
    return "gold";
}
std::string getTileItemDisplayName(int column, int row) {
    return "ITEM_" + std::to_string(getTile(column, row).getItem());
}
std::string getTileItemSprite(int column, int row, bool) {
    return "gfx/items/item_" + std::to_string(getTile(column, row).getItem());
}
void setRandomFogStartTime(eng::AEAnim anim, std::string_view name) {
    // The same spread on every run, from each fresh game state: the pictures
    // stay comparable however many runs came before in the process.
    unsigned& seed = tower().fogSeed;
    // Unsigned arithmetic wraps, so overflow is well defined here. The shift drops the low bits,
    // which repeat in short cycles in this kind of generator.
    seed = seed * 1103515245u + 12345u;
    anim.play(name, true);
    // The remainder is 0 to 999, so the jump lands at a fraction from 0 to 0.999 of the duration:
    // 250 starts a quarter of the way in.
    anim.jumpTo(anim.duration() * double((seed >> 8) % 1000) / 1000.0);
}
bool isDebugBuild() {
    return gameState().tower.debugBuild;
}

// ---------------------------------------------------------------- the mission

int getCurrentFloorNumber() {
    return tower().floor;
}
bool isFloorComplete() {
    auto& t = tower();
    return t.completed.count(t.floor) > 0;
}
// Needs the exit of the current floor reached and another floor above, so the last floor can't be
// climbed from.
bool canClimbFloor() {
    auto& t = tower();
    return isFloorComplete() && t.floor < t.floorCount();
}
// Looks at the last floor alone: of two floors, reaching the exit of the second is enough. The
// scenario's flag overrides this.
bool isMissionFullyComplete() {
    auto& t = tower();
    return t.forcedComplete || t.completed.count(t.floorCount()) > 0;
}
void climbFloor() {
    gameState().record("climbFloor");
    // A refused climb is still recorded, but it posts no command and keeps the floor.
    if (!canClimbFloor()) return;
    auto& t = tower();
    // The new floor is built before "climb" is posted, so whoever handles it reads the new map.
    t.build(t.floor + 1);
    standin::nativeCommand("FLOORMAP", "climb");
}
void completeMission() {
    gameState().record("completeMission");
    standin::nativeCommand("POPUP", "mission_complete");
}
std::string getCurrentMissionName() {
    return gameState().tower.missionName;
}
std::string getCurrentMissionLevelInfo() {
    auto& t = tower();
    return "FLOOR " + std::to_string(t.floor) + " / " + std::to_string(t.floorCount());
}
bool monsterFound() {
    return gameState().tower.monsterFound;
}

int getNumWarnings() {
    return gameState().tower.numWarnings;
}
int getMaxWarnings() {
    return gameState().tower.maxWarnings;
}

// ---------------------------------------------------------------- PVP floors

std::vector<BattleStateRecord> getMissionBattleStates() {
    auto& t = tower();
    std::vector<BattleStateRecord> out;
    // Floor i ends up at index i - 1, with a default record where nothing was set. The lookups use
    // find so that a query doesn't add entries to the maps.
    for (int i = 1; i <= t.floorCount(); ++i) {
        BattleStateRecord b;
        if (auto it = t.battles.find(i); it != t.battles.end()) b.state = it->second;
        if (auto it = t.opponents.find(i); it != t.opponents.end()) b.player_id = it->second;
        if (b.state == PVP_WIN) {
            auto it = t.battlePoints.find(i);
            // Points set by the scenario win over the POINTS_PVP_WIN constant. Floors not won keep
            // the record's default points.
            b.points = it != t.battlePoints.end() ? it->second : getConstant("POINTS_PVP_WIN", 10);
        }
        out.push_back(b);
    }
    return out;
}
BattleStateRecord getCurrentFloorBattleState() {
    auto all = getMissionBattleStates();
    const int f = tower().floor;
    // The floor can exceed the list when the scenario redefines the mission with fewer floors
    // during a run. An empty record is returned then.
    return f >= 1 && f <= int(all.size()) ? all[std::size_t(f - 1)] : BattleStateRecord{};
}
std::string getCurrentFloorPlayerName() {
    auto& t = tower();
    auto it = t.opponents.find(t.floor);
    return it == t.opponents.end() ? std::string() : it->second;
}
bool inTraining() {
    return gameState().tower.training;
}
double getMissionScore() {
    return gameState().tower.score;
}
int getMissionKillStreak() {
    return gameState().tower.killStreak;
}
void resetMissionKillStreak() {
    gameState().record("resetMissionKillStreak");
    gameState().tower.killStreak = 0;
}
bool didFailMission() {
    return gameState().tower.failed;
}
bool onLastFloor() {
    auto& t = tower();
    // The comparison is >= for the same reason: a floor beyond a shortened mission still counts as
    // the last.
    return t.floor >= t.floorCount();
}
void resetPlayerCooldowns(bool reverse) {
    gameState().record("resetPlayerCooldowns", reverse);
}
void healPlayerToFull() {
    gameState().record("healPlayerToFull");
    gameState().hud.hp = gameState().hud.hpTotal;
}

// ---------------------------------------------------------------- resting

bool adEnabled(std::string_view placement) {
    // The shards placement has its own settings in the market state; other placements share the
    // tower's.
    if (placement == standin::kShardsPlacement) return gameState().market.adEnabled;
    return gameState().tower.adEnabled;
}
std::string adParam(std::string_view placement) {
    return std::string(placement);
}
bool isAdLoaded(std::string_view, std::string_view) {
    return gameState().tower.adLoaded;
}
void loadAd(std::string_view placement) {
    gameState().record("loadAd", placement);
    // Loading finishes at once, so isAdLoaded is true straight after this call. The flag is
    // shared, whatever the placement.
    gameState().tower.adLoaded = true;
}
void showAd(std::string_view placement, std::string_view param) {
    gameState().record("showAd", placement, param);
    standin::answerShardsAd(placement);
}
std::string adName(std::string_view placement) {
    if (placement == standin::kShardsPlacement) return gameState().market.adNetwork;
    return gameState().tower.adNetwork;
}
// Resting succeeds whether or not an advert was watched; the argument is only recorded. Health
// isn't changed here.
void attemptSleep(bool watchedAd) {
    gameState().record("attemptSleep", watchedAd);
    standin::nativeCommand("TRANSITION", "sleep_success");
}

}  // namespace game
