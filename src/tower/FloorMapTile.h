#pragma once
// One cell of the floor map: a touch button drawing the floor, over which
// the tile shows its own sprite (a wall, a door), an overlay drawn under the
// fog, and one front animation (the fog, a chest, coins, monster tracks).
// A tap reports the cell to the native layer unless it ends a drag of the
// map. The tile decides nothing: the map's refresh chooses what it shows
// and calls `updateGfx`.
//
// Lifetime: the map keeps the record; the button's object (tagged
// "BUTTON_FLOOR_TILE_<column>_<row>") holds everything the tile draws and
// goes with the map root, its parent.

#include <memory>
#include <string>

#include "native/GameTower.h"
#include "native/Scene.h"
#include "ui/Button.h"

/// What lies on a tile as the native record numbers it (`getFrontIcon`).
enum class FrontTileIcon : int {
    NONE = 0,
    GOLD = 1,
    TREASURE = 2,
    TREASUREINSPECTED = 3,
    ARTIFACT = 4,
    OBSTACLE = 5,
    TREASURETAKEN = 6,
    TREASURETAKEN_KEY = 7,
    DARK = 8,
    MONSTER = 9,
    GOLD_PASSIVE_REVEAL = 10,
    ALTAR = 11,
    HEAL_SHRINE = 12,
    AVATAR = 13,
    SHARDS = 14,
};
/// The ground of a tile (`getBackIcon`); the map draws by sprite names.
enum class BackTileIcon : int { GROUND = 0, WALL = 1, DOORENT = 2, DOOREXT = 3 };
enum class Overlay : int { DOORENT = 0, DOOREXT = 1 };

class FloorMapTile {
  public:
    /// A tile at the offsets under `parent` (the map root), drawing only its
    /// floor until the first `updateGfx`. `tileSet` is the three-digit id.
    static std::shared_ptr<FloorMapTile> New(int column, int row, eng::GameObject parent,
                                             double xOffset, double yOffset,
                                             const std::string& tileSet);

    int x = 0, y = 0;
    /// The native record the tile was last drawn from.
    game::MapTileRecord ref;
    std::string sheet;
    std::shared_ptr<Button> backIcon;
    std::string floorFrame;

    eng::GameObject animObj;  // "FMTanimObj"
    eng::AEAnim anim;
    std::string animName;
    bool animShownOnce = false;
    bool animShowing = true;

    eng::GameObject frontIcon;  // "FMTfrontIcon"
    eng::GameObject underFog;   // "FMTunderfog"
    eng::Sprite frontSprite, overlaySprite;
    std::string sprite;
    double rotation = 0;

    // Kept by the map's refresh: the front icon drawn last, and whether the
    // gold or shards once drawn here have been taken.
    int lastFrontIcon = -1;
    bool goldShown = false, shardsShown = false;

    /// Redraws the tile. Empty names mean none; `sound` plays when the
    /// animation or the sprite changes.
    void updateGfx(const std::string& animation, const std::string& animSheet,
                   const std::string& tileSprite, double degrees, const std::string& overlay,
                   bool unreachable, const std::string& sound);
    /// Invisible and untouchable, and back.
    void hide();
    void show();
    /// Touches off and on.
    void disable();
    void enable();
    void destroy();
    /// The button's position plus its parent's.
    double worldX() const;
    double worldY() const;

  private:
    void setFloor(const std::string& frame);
    void fadeAnim(double to, double seconds);
    eng::Action fade_;
};
