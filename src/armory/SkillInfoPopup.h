#pragma once
// Placeholder until the skill info popup lands: the skill's name and an
// "EQUIP" button over a full-screen zone; EQUIP runs `onEquip` and closes
// the popup, a tap beside it or the back key closes it without. The record
// and module fields are the real popup's.

#include <memory>
#include <optional>
#include <string>

#include "native/GameHud.h"
#include "native/Scene.h"
#include "native/Task.h"

struct SkillInfoPopupOptions {
    int combatSlot = -1;
    std::optional<std::string> spriteSheet;
    std::optional<double> itemScale;
};

class SkillInfoPopup {
  public:
    using Options = SkillInfoPopupOptions;

    /// Opens the popup of `skill` at the screen centre (`parent` is not
    /// used); the caller sets `onEquip` on the record. Does not wait.
    static std::shared_ptr<SkillInfoPopup> New(game::SkillRecord skill, std::string layer,
                                               double priority, eng::GameObject parent = {},
                                               Options options = {});
    /// Closes the open popup, then runs the module's `onClose`; nothing when none is open.
    [[nodiscard]] static eng::Task<> hide();

    /// Belongs to the module: cleared by every `New`, run at the end of `hide`.
    static eng::Callback<> onClose;

    eng::GameObject gameobject;  // "SkillInfoPopup"
    std::string layer;
    double priority = 0;
    eng::Callback<> onEquip;
};
