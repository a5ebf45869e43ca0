#pragma once
// The square tile of one skill (an attack skill or a hero skill): a frame
// animation, a background, the skill's icon, an optional status line with
// its sort value and an optional hold tooltip with its name and
// description. A tap reports the skill to the native layer, or, on the
// loadout page's attack slots, the slot. Built completely by `New`; `load`
// replaces only the content.

#include <memory>
#include <optional>
#include <string>

#include "native/GameHud.h"
#include "native/Scene.h"
#include "native/Task.h"

class Button;
class ToolTipPopup;

struct InventorySkillParams {
    bool noTouch = false;
    int attackSlot = -1;  // 0..2: a tap reports this slot instead of the skill
    bool tooltips = false;
    std::string touchLayer;  // empty: the tile's layer
    std::string spriteSheet = "sprite_main_menu@2x.xml";
    double itemScale = 0.7;
    bool showSortStat = false;
};

class InventorySkill : public std::enable_shared_from_this<InventorySkill> {
  public:
    using Params = InventorySkillParams;
    using Options = InventorySkillParams;
    static constexpr const char* animFile = "xml_bin/anim_item.bin";

    static constexpr double holdSeconds = 0.5;  // until the tooltip shows
    static constexpr double tipSeconds = 2;     // it shows this long

    static std::shared_ptr<InventorySkill> New(std::optional<game::SkillRecord> skill,
                                               std::string layer, double priority,
                                               eng::GameObject parent, double x, double y,
                                               std::optional<double> scale = std::nullopt,
                                               Params params = {});

    std::optional<game::SkillRecord> data;
    eng::GameObject gameobject;  // "InventorySkillFrame"
    std::string layer;
    double priority = 0;
    double scale = 1;
    Params params;
    eng::AEAnim frame;
    eng::Sprite icon;
    std::shared_ptr<Button> touch;
    bool isOpen = true;

    void load(std::optional<game::SkillRecord> skill, std::optional<Params> options = std::nullopt);
    bool open();
    bool close(bool noAnim = false);

    eng::GameObject content() const { return content_; }
    std::shared_ptr<ToolTipPopup> tooltip() const { return tooltip_; }

  private:
    eng::Task<> closeTooltip();
    static eng::Task<> holdTimer(std::weak_ptr<InventorySkill> self);
    static eng::Task<> rotateStatus(eng::GameObject status);

    eng::GameObject content_;
    std::shared_ptr<ToolTipPopup> tooltip_;
};
