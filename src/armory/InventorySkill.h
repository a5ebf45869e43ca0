#pragma once
// Placeholder until the skill tile lands: the tile's frame animation, the
// skill's icon and a touch area that reports the skill to the native layer
// (`skillSelected`), with the real tile's fields and operations. No
// background, status line or hold tooltip yet.

#include <memory>
#include <optional>
#include <string>

#include "native/GameHud.h"
#include "native/Scene.h"

class Button;

struct InventorySkillOptions {
    bool noTouch = false;
    int attackSlot = -1;
    bool tooltips = false;
    std::optional<std::string> touchLayer;
    std::string spriteSheet = "sprite_main_menu@2x.xml";
    double itemScale = 0.7;
    bool showSortStat = false;
};

class InventorySkill {
  public:
    using Options = InventorySkillOptions;
    static constexpr const char* animFile = "xml_bin/anim_item.bin";

    /// A tile of `skill` (none: an empty, closed tile) under `parent` at
    /// (x, y). Does not wait.
    static std::shared_ptr<InventorySkill> New(std::optional<game::SkillRecord> skill,
                                               std::string layer, double priority,
                                               eng::GameObject parent, double x, double y,
                                               double scale = 1, Options options = {});

    std::optional<game::SkillRecord> data;
    eng::GameObject gameobject;  // "InventorySkillFrame"
    std::string layer;
    double priority = 0;
    eng::AEAnim frame;
    eng::Sprite icon;
    std::shared_ptr<Button> touch;
    bool isOpen = true;

    /// Plays "attack_open"; false when open already or without a skill.
    bool open();
    /// Plays "attack_close" (with `noAnim`, at once at its end); false when closed already.
    bool close(bool noAnim = false);
};
