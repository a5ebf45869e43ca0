#pragma once
// The player panel: the band across the top of the screen with the hero,
// level and experience, action points with the time to the next point,
// health, diamonds, gold and, in a mission, keys. A tap on the hero opens
// the player's sheet, on the action-point bar the action-point offer, on
// the diamonds the diamond store.
//
// The HUD keeps one live panel (`ref`); a loadout page builds read-only
// headers (`loadout` true) that show one loadout and refresh only when the
// page asks. Each panel owns its objects; the record lives with its root.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "native/GameFlow.h"
#include "native/Scene.h"
#include "native/Task.h"

class Avatar;
class Button;
class ProgressBar;
class ToolTip;
class ToolTipPopup;
namespace InventoryMenu {
class Stash;
}
namespace Utils {
struct HealInfo;
}
class TowerSelect;

struct PlayerInfoParams {
    /// A loadout page's header: priority 100, never `ref`, no per-frame task.
    bool loadout = false;
    /// No avatar-skill button (PVP loadouts).
    bool hideSkillButton = false;
};

/// The stash drawer hanging from the panel on the tower map and in combat:
/// its button drops the in-mission stash over the map and lifts it again.
/// (Outside the class, so that `std::optional` sees it complete.)
struct PlayerInfoDrawer {
    eng::GameObject gameobject;      // "InventoryDrawer"
    eng::Sprite background;          // removed while the drawer is hidden
    std::shared_ptr<Button> button;  // "INVENTORY_BUTTON"
    double travel = 0;
    std::shared_ptr<InventoryMenu::Stash> stash;  // the open stash
    bool inventoryEnabled = true;
    /// An open or close under way: the back key then does nothing more.
    bool busy = false;
};

class PlayerInfo : public std::enable_shared_from_this<PlayerInfo> {
  public:
    using Params = PlayerInfoParams;
    using Drawer = PlayerInfoDrawer;

    /// One bar: the fill, its frame, icon, text and tooltip.
    struct Bar {
        std::shared_ptr<ProgressBar> progressBar;
        eng::Sprite frame;
        eng::Sprite icon;
        eng::TextRaster text;
        std::shared_ptr<ToolTip> toolTip;
    };
    /// A currency counter: its animation (or frame), number and tooltip.
    struct Counter {
        eng::AEAnim anim;
        eng::TextRaster text;
        std::shared_ptr<ToolTip> toolTip;
    };
    /// The avatar-skill button under the hero portrait: the hero skill, its
    /// cooldown and readiness, the frozen and paralyzed looks; a tap in
    /// combat makes the hero-skill move, a hold explains the skill.
    struct SkillButton {
        std::shared_ptr<Button> button;  // "AVATAR_ABILITY_BUTTON"
        eng::Sprite frame;
        eng::Sprite cooldownCover;
        eng::Sprite icon;
        eng::TextRaster cooldownText;
        eng::AEAnim status;  // freeze and paralyze looks, over the portrait
        /// The ready animation's object; made on activation, gone on deactivation.
        eng::GameObject readyObj;
        eng::AEAnim readyAnim;
        int loopCount = 0;
        eng::AEAnim explosionAnim;  // made with the first ready animation; stays
        std::shared_ptr<ToolTipPopup> toolTip;
        std::string skillname, desc, damageTypeString;
        int cooldown = -1;
        bool hideCooldown = false;
        bool inCooldown = false;
        bool locked = false;
        bool frozen = false;
        bool paralyzed = false;
    };

    /// Builds a panel under `parent`; waits until the band image has loaded.
    [[nodiscard]] static eng::Task<std::shared_ptr<PlayerInfo>> New(eng::GameObject parent,
                                                                    Params params = {});
    /// The live panel built last, if it still exists.
    static std::shared_ptr<PlayerInfo> ref();

    /// Re-reads the player's state; redraws what changed (health always).
    void update();
    /// Refreshes the action-point line; the live panel runs it every frame.
    void onTick();
    /// The band's height + 65: how far the HUD slides the panel.
    double getHeight() const;

    // The avatar-skill button and the mission parts the controller drives.
    void changeSkillButton();
    void disableSkillButton(bool hideCooldown);
    void enableSkillButton();
    void handleAvatarSkillButton(std::string_view word);
    void showInventory(bool show, bool animate = true);
    void showTowerSelect(bool show);
    void overwriteTowerLabelMenu(int missionType);

    /// The cooldown number and cover; `updateSkillButtonCD` the number only.
    void updateSkillButton();
    void updateSkillButtonCD();

    /// Combat feedback on the live panel. The native hit and heal apply and
    /// the numbers float whether or not a panel is shown.
    /// The hit animation over the portrait and the native hit; no wait.
    [[nodiscard]] static eng::Task<> playerHit(std::string attackInfo);
    /// Sound, health drain and the damage number; returns when it has played.
    [[nodiscard]] static eng::Task<> playerHitLog(std::string attackInfo);
    /// Health fill and the heal number; returns when it has faded.
    [[nodiscard]] static eng::Task<> playerHeal(std::string healInfo);
    /// The health bar to the native health, after the native heal of `info`.
    void updateHealth(bool animate = false, bool drain = false,
                      const Utils::HealInfo* info = nullptr);
    /// The scale of a hit's extra line: smaller for longer texts and more
    /// capitals, never below 0.3.
    static double extraTextScale(std::string_view text);

    eng::GameObject gameobject;  // "PlayerInfo", the panel's top edge
    eng::GameObject base;        // the band's centre
    std::string layer = "PlayerInfo";
    double priority = 50;
    bool isHeader = false;
    Bar bar_xp, bar_ap, bar_hp;
    eng::TextRaster levelText;
    eng::TextRaster apLabel;
    eng::GameObject apPair;       // the count and time texts move together
    eng::TextRaster apCountText;  // right-aligned, while below the maximum
    eng::TextRaster apTimeText;   // left-aligned, beside it
    eng::TextRaster apFullText;   // centred, at the maximum
    Counter diamonds, gold;
    std::optional<Counter> keys;  // only on a panel built in a mission
    std::shared_ptr<Avatar> avatar;
    std::shared_ptr<Button> infoZone;
    std::shared_ptr<SkillButton> avatarSkillButton;
    std::optional<Drawer> drawer;   // only on a panel built on the map or in a fight
    eng::GameObject hitAnimHolder;  // at the portrait: the hits on the player
    eng::AEAnim hitAnim;
    /// The mission-type selector while it is built (the mission lists).
    std::shared_ptr<TowerSelect> towerSelect;
    eng::Sprite band;

    // Change memory: -1 until first drawn.
    double oldLevelVal = -1, oldXpVal = -1, oldDiamondVal = -1, oldCoinVal = -1, oldKeyVal = -1;
    int lastAvatarId = -1;
    int shownSkillId = -1;
    std::optional<double> lastApFraction;
    std::optional<std::string> lastApCount, lastApTime;
    std::optional<bool> lastApBelow;

    // Overrides set by a loadout page; -1: none.
    double forceHp = -1;
    int forceAvatarId = -1;
    int forceAvatarSkillId = -1;
    /// Handed on to the player's sheet.
    std::optional<game::LoadoutRecord> loadout;

  private:
    void buildBars();
    void buildCounters(bool inMission);
    void buildSkillButton();
    void buildDrawer();
    void buildHitAnim();
    // The skill button's states.
    void skillUpdate();
    void skillUpdateCD();
    void toggleCooldown(bool on);
    void activate();
    void deactivate();
    void lock();
    void unlock();
    [[nodiscard]] eng::Task<> skillTapped();
    void closeSkillTip();
    static eng::Task<> holdTip(std::weak_ptr<PlayerInfo> self);
    static eng::Task<> loopSounds(std::weak_ptr<PlayerInfo> self, eng::AEAnim anim);
    static eng::Task<> readyAfterPopup(std::weak_ptr<PlayerInfo> self);
    // The drawer.
    [[nodiscard]] eng::Task<> stashTapped();
    [[nodiscard]] eng::Task<> apTapped();
    static eng::Task<> perFrame(std::weak_ptr<PlayerInfo> self);
    double timeTextWidth_ = 0;
};
