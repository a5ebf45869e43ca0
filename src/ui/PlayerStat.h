#pragma once
// One stat tile of the player's sheet and of item panels: a frame, an icon,
// a value and a tooltip over it; or, for the equip points ("loot"), a title
// above a value. Callers change the value with `changeText`.

#include <memory>
#include <optional>
#include <string>

#include "native/Scene.h"

class ToolTip;

class PlayerStat {
  public:
    static constexpr const char* sheet = "xml_resources/sprite_main_menu@2x.xml";

    struct Params {
        /// Item panels: the platinum frame.
        bool isItemStat = false;
        /// Where the value is drawn; the tile's own object when unset.
        std::optional<eng::GameObject> textObj;
    };

    /// `sprite` names the stat's icon in `sheet`; `value` is the text shown.
    static std::shared_ptr<PlayerStat> New(eng::GameObject obj, std::string layer,
                                           double basePriority, std::string sprite,
                                           std::string_view value, double xpos, double ypos,
                                           std::string tooltiptext, const Params& params);

    eng::GameObject gameobject;  // "statObj"; none in the "loot" form
    eng::Sprite frame, icon;     // none in the "loot" form
    eng::TextRaster title;       // the "loot" form's title
    eng::TextRaster text;        // the value
    std::shared_ptr<ToolTip> tooltip;

    /// Shows another value (the same as `text.changeText`).
    void changeText(std::string_view value) const { text.changeText(value); }
};
