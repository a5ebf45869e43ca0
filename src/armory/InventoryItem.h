#pragma once
// The square tile of one owned item, of an empty arsenal slot, or of the
// remove entry at the head of a slot's item list: a frame animation that
// opens and closes, a background tinted after the item's damage type, the
// picture, the level (or a star at the top level, or a dust mark), a status
// line cycling through short texts, a favourite frame, a wiggle with an X
// mark while offered for recycling, and an explosion when dismantled.
//
// A tile can be a bare record without scene objects: lists build tiles only
// near their window (`init`) and unbuild them when they leave it (`destroy`);
// the record keeps what it needs to build the tile again. What a tap does
// depends on the mode: "IDLE" reports the item to the native layer,
// "RECYCLE" marks or unmarks it for dismantling, "IDLE_RECYCLE" explains
// why it can't be recycled, "DISMANTLE" does nothing.
//
// Lifetime: a built tile's root keeps the record alive, so a caller may drop
// it; an unbuilt one lives as long as its owner holds it.

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "native/GameArmory.h"
#include "native/Scene.h"
#include "native/Task.h"

class Button;

struct InventoryItemParams {
    bool noInit = false;        // `New` builds nothing; the caller calls `init`
    bool itemOnly = false;      // bare: no frame, empty background, favourite, level, status
    double bgScale = 0.6;       // both backgrounds; the touch area is 200 x bgScale square
    bool noTouch = false;       // no touch area, no tutorial greying
    bool buttonMode = false;    // grey while pressed; a release after a drag only runs the hook
    bool disableStats = false;  // no status line
    bool showSortStat = false;  // the status line includes the sort value
    bool canDarken = false;     // items the player can't equip are dimmed
    bool showFuseEffect = false;
    bool inheritAlpha = false;  // the frames follow the root's alpha
    bool isRemoveSlot = false;  // the remove entry of a slot list
    int removeSlot = -1;        // the slot the remove entry empties
    bool fusing = false;        // the remove entry belongs to a fuse list
};

class InventoryItem : public std::enable_shared_from_this<InventoryItem> {
  public:
    using Params = InventoryItemParams;

    static constexpr const char* kSheet = "xml_resources/sprite_main_menu@2x.xml";
    static constexpr const char* kFrameAnim = "xml_bin/anim_item.bin";

    /// `item` null: an empty tile. Builds at once unless `noInit`; does not
    /// wait (a first fuse hint opens in a task of its own).
    static std::shared_ptr<InventoryItem> New(game::Item item, std::string layer, double priority,
                                              eng::GameObject parent, double x, double y,
                                              std::optional<double> scale = std::nullopt,
                                              Params params = {});

    // Kept across `destroy`.
    game::Item data;
    std::string layer;
    double priority = 0;
    std::string mode = "IDLE";
    double scale = 1;
    double xPos = 0, yPos = 0;
    Params params;
    eng::GameObject parent;

    /// The ids of the items ready to fuse, worked out once by the list that
    /// holds the tile for each of its queries; none: the tile asks the
    /// native layer itself.
    std::shared_ptr<const std::unordered_set<int>> fuseReady;

    // Only while built.
    eng::GameObject gameobject;
    eng::GameObject nonFavObj;
    bool isOpen = false;
    bool isFav = false;
    bool selected = false;
    std::shared_ptr<Button> touch;
    /// Run first, on every release the touch area passes to the tile.
    eng::Callback<> onTouchUp;

    bool built() const { return gameobject.alive(); }
    /// Builds an unbuilt tile from its record.
    void init();
    /// Unbuilds a built tile (its objects and tasks go); the record stays.
    void destroy();
    /// Records the item (and options, when given); a built tile also loads it.
    void preload(game::Item item, std::optional<Params> options = std::nullopt);
    /// On a built tile: replaces the content with the item's.
    void load(game::Item item, std::optional<Params> options = std::nullopt);
    void setMode(std::string mode);
    bool open();
    bool close(bool noAnim = false);
    void fav();
    void unfav();
    /// The explosion; the caller waits for its `MsgAnimationFinished`.
    eng::AEAnim dismantle();
    void startWiggle();
    void stopWiggle();
    void checkFuseState();
    void SetLayerByName(std::string layer);

    /// The texts the status line cycles through.
    const std::vector<std::string>& statuses() const { return statuses_; }
    eng::GameObject content() const { return content_; }
    eng::Sprite xMark() const { return xMark_; }
    eng::Sprite itemBackground() const { return itemBg_; }
    eng::AEAnim frame() const { return frame_; }
    bool wiggling() const { return wiggle_ >= 0; }

  private:
    void applyMode();
    void frameState(const std::string& state, bool queued = false);
    void toggle();
    void dropContent();
    eng::Task<> released(bool dragged);
    static eng::Task<> rotateStatus(std::weak_ptr<InventoryItem> self, eng::GameObject status,
                                    eng::TextRaster line);
    static eng::Task<> watchFrame(std::weak_ptr<InventoryItem> self, eng::AEAnim frame);

    eng::GameObject favObj_, content_, statusObj_, levelObj_;
    eng::AEAnim frame_, favFrame_;
    eng::Sprite emptyBg_, itemBg_, picture_, xMark_;
    std::vector<std::string> statuses_;
    int wiggle_ = -1;
};

/// The damage word of a damage type 0..5 ("slashing" ...); empty outside.
std::string g_DamageWord(int damageType);
