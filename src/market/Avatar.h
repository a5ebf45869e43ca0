#pragma once
// The hero portrait: a frame, the hero's picture and, below it, the hero's
// skill button in the colour of the hero's damage type with the skill's icon.
// Holding the skill button shows the skill's name and description. The
// widget only displays: a tap selects nothing and sends nothing.
//
// Lifetime: the record lives with its root object (destroyed with the
// parent); callers may drop the pointer `New` returns. Image loads and the
// hold timer that outlive the widget find it gone and do nothing.

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "native/GameHud.h"
#include "native/Scene.h"
#include "native/Task.h"

class Button;
class ToolTipPopup;

struct AvatarOptions {
    /// The frame is measured, then removed.
    bool noFrame = false;
    bool hideSkillButton = false;
    /// Layer of the skill button and its parts; default the widget's layer.
    std::optional<std::string> touchLayer;
    /// The skill shown; default the hero's own. Kept through `changeAvatar`.
    std::optional<int> skillID;
    /// true, or a number of turns above 0: the cooldown look; a number
    /// above 0 is also written on the button.
    std::variant<bool, int> cooldown = false;
};

class Avatar {
  public:
    using Options = AvatarOptions;

    /// The skill button and the parts the widget keeps of it.
    struct SkillButton {
        std::shared_ptr<Button> button;
        eng::GameObject gameobject;
        eng::Sprite frame;
        eng::Sprite skillSprite;
        eng::TextRaster cooldownText;
        std::string skillname;
        std::string skilldesc;
        std::string damageTypeString;
        std::shared_ptr<ToolTipPopup> toolTip;
        bool closing = false;
    };

    /// Builds the portrait of hero `heroId` under `parent` (none: a root of
    /// the world) at (x, y). Returns at once; the picture loads meanwhile.
    static std::shared_ptr<Avatar> New(int heroId, std::string layer, double priority,
                                       eng::GameObject parent, double x, double y, double scale = 1,
                                       Options options = {});

    /// Shows another hero. The old picture stays until the new one has
    /// loaded; of overlapping changes the latest wins. Does not wait.
    void changeAvatar(int heroId);
    /// The skill button ignores touches but still swallows them.
    void disable();
    void enable();

    eng::GameObject gameobject;
    std::string layer;
    double priority = 0;
    double scale = 1;
    double width = 0;
    double height = 0;
    game::AvatarRecord data;
    eng::Sprite avatarSprite;
    /// Absent with `hideSkillButton`.
    std::shared_ptr<SkillButton> avatarSkillButton;

  private:
    void dressSkillButton();
    /// Swaps in the picture of change `seq` once its image has loaded, unless a later change came.
    [[nodiscard]] static eng::Task<> showWhenLoaded(std::weak_ptr<Avatar> self, eng::Sprite picture,
                                                    int seq);
    [[nodiscard]] eng::Task<> closeToolTip();
    [[nodiscard]] eng::Task<> holdTimer();

    Options options_;
    std::string touchLayer_;
    std::weak_ptr<Avatar> self_;
    /// Counts portrait changes; a loaded image whose change is not the latest is dropped.
    int changeSeq_ = 0;
};

/// The damage-type word of a damage type 0..5 ("slashing" ... "demonic");
/// "slashing" for any other value.
std::string DamageTypeString(int damageType);
