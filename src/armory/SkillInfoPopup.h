#pragma once
// The skill info popup: a skill's name and tile, its hit chance, damage and
// block multipliers, heal modifier and cooldown, its effect and the
// item-slot abilities tied to it, over an "EQUIP" button. Opened by the
// loadout screen with the attack slot to fill, whose EQUIP puts the skill
// there, and by the PVP skill choice without a slot, whose EQUIP only runs
// the record's `onEquip`. A tap beside the panel or the back key closes it.
//
// One popup at a time: a `New` while one is open takes the open one down at
// once (off the popup stack, its root destroyed) before it builds its own.
// A close asked for while the popup is closing is ignored, so `onClose`
// runs once.

#include <memory>
#include <optional>
#include <string>

#include "native/GameHud.h"
#include "native/Scene.h"
#include "native/Task.h"

struct SkillInfoPopupOptions {
    /// The attack slot 0 to 2 that EQUIP fills; -1: none.
    int combatSlot = -1;
    /// Handed to the skill tile; none: the tile's own defaults.
    std::optional<std::string> spriteSheet;
    std::optional<double> itemScale;
};

class SkillInfoPopup {
  public:
    using Options = SkillInfoPopupOptions;

    /// Opens the popup of `skill` at the screen centre (`parent` is not
    /// used) and starts its slide-in; the caller sets `onEquip` on the
    /// record. Does not wait.
    static std::shared_ptr<SkillInfoPopup> New(game::SkillRecord skill, std::string layer,
                                               double priority, eng::GameObject parent = {},
                                               Options options = {});
    /// Slides the open popup out, runs the module's `onClose` and removes
    /// the popup; nothing when none is open or it is closing already.
    [[nodiscard]] static eng::Task<> hide();
    /// Whether a popup is open (sliding out counts until it is gone).
    static bool isOpen();

    /// Belongs to the module: cleared by every `New`, run at the end of `hide`.
    static eng::Callback<> onClose;

    eng::GameObject gameobject;  // "SkillInfoPopup"
    std::string layer;
    double priority = 0;
    eng::NineSlice bgSprite;
    /// Run by EQUIP after the skill has been put into the attack slot.
    eng::Callback<> onEquip;
};
