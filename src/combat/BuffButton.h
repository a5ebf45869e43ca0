#pragma once
// The icon of one buff or debuff in a combat buff column: an animated badge
// that pops in and out, a counter of the turns left or of the stack (for an
// absorbing buff, the hit points it can still soak), a tooltip with the
// buff's description, and a floating minus sign with the amount each time
// an absorbing buff soaks damage. The native layer owns the buff; the
// button reads its record and the absorb data of the hit being shown.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "native/GameCombat.h"
#include "native/Scene.h"
#include "ui/Utils.h"

class ToolTip;

class BuffButton {
  public:
    static constexpr double width = 48, height = 48;

    /// Makes the button at (x, y) under `parent`, shows it and draws its
    /// counter. Does not wait.
    static std::shared_ptr<BuffButton> New(const game::BuffRecord& buff, std::string layer,
                                           double priority, eng::GameObject parent, double x,
                                           double y, double scale = 0.5, bool onLeft = true);

    /// The "sprite_proc.xml" frame of a buff name; "run" for one it does not know.
    static std::string iconFrame(std::string_view buffName);
    /// The amount the absorb data (entries of NAME, one separator, digits,
    /// ",") gives the buff `name`: its entry is matched whole, a longer name
    /// that starts with it is another buff's. None when no entry names it;
    /// an amount that is no number reads as 0.
    static std::optional<double> absorbedAmount(std::string_view absorbData, std::string_view name);
    /// The tooltip text of a buff id: its "PASSIVE_nnn_BUFF" text, or the
    /// text of "PASSIVE_nnn" when that one has none.
    static std::string tooltipText(int id);

    void show();
    /// The leaving animation; the owner destroys the object afterwards.
    void hide();
    /// Redraws tint and counter from the record and, on a hit, its attack
    /// information; sets `destroy` once the stack falls to 0 or below.
    void update(const game::BuffRecord& buff, const Utils::AttackInfo* info = nullptr);

    eng::GameObject gameobject;  // "INVENTORY_ITEM_BUTTON_" + buff name
    std::string layer;
    double priority = 0;
    double scale = 0.5;
    bool onLeft = true;
    bool destroy = false;
    std::string buffName;
    std::string spr;
    eng::AEAnim btn, breakAnim;
    std::shared_ptr<ToolTip> toolTip;
    double stack = 0;
    double turns = 0;
    game::BuffRecord data;
    eng::TextRaster text;

  private:
    void floatAbsorbed(double amount);
};
