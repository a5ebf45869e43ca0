/*
 * Builds a stat in one of two shapes, chosen by the sprite name: "loot" gives two bare texts on
 * the caller's object, and other names give a tile object of its own with frame, icon, tooltip and
 * value. Both shapes keep the value in `text`, so changing it later works the same way for either.
 * Priorities are offsets from one base, with the lower number in front.
 */
#include "ui/PlayerStat.h"

#include "native/Game.h"
#include "ui/ToolTip.h"

namespace {
constexpr double kValueWidth = 85;
constexpr double kTextScale = 0.9;

// Gives the value the same font, scale and width limit wherever it is drawn; the caller still has
// to place it.
eng::TextRaster valueText(eng::GameObject on, std::string_view value, const std::string& layer,
                          double priority) {
    eng::TextRaster t =
        on.addTextRaster(game::getWhiteTextFont(), value, kTextScale, eng::TextFormat::Center);
    t.SetLayerByName(layer);
    t.SetPriority(priority);
    t.setShrinkToFit(kValueWidth);
    return t;
}
}  // namespace

std::shared_ptr<PlayerStat> PlayerStat::New(eng::GameObject obj, std::string layer,
                                            double basePriority, std::string sprite,
                                            std::string_view value, double xpos, double ypos,
                                            std::string tooltiptext, const Params& params) {
    auto s = std::make_shared<PlayerStat>();
    if (sprite == "loot") {
        // The equip points: a title whose bottom sits 6 above the point over
        // a value whose top sits 6 below it, the point 2 left and 5 up.
        const double px = xpos - 2, py = ypos - 5;
        // For a stat at (100, 50) the point is (98, 45), so the title ends at y 39 and the value
        // begins at y 51.
        s->title = obj.addTextRaster(game::getWhiteTextFont(), LOC("EQUIP_POINTS"), kTextScale,
                                     eng::TextFormat::Center);
        s->title.SetLayerByName(layer);
        s->title.SetPriority(basePriority - 5);
        s->title.setAnchor(0.5, 1);
        s->title.setPos(px, py - 6);
        s->text = valueText(obj, value, layer, basePriority - 5);
        s->text.setAnchor(0.5, 0);
        s->text.setPos(px, py + 6);
        // Leaves before a tile is made, so `gameobject`, `frame`, `icon` and `tooltip` stay unset
        // in this shape.
        return s;
    }

    eng::GameObject tile = eng::GetGameWorld().createGameObject();
    s->gameobject = tile;
    tile.setTag("statObj");
    tile.setParent(obj);
    tile.setPos(xpos, ypos);

    // The item flag is tested first, so an item's "material_dust" gets the platinum frame as well.
    const char* frameName = params.isItemStat           ? "material_frame_platinum"
                            : sprite == "material_dust" ? "material_frame_gold"
                                                        : "material_frame_gold_02";
    s->frame = tile.addSpriteFrame(sheet, frameName);
    s->frame.SetLayerByName(layer);
    s->frame.SetPriority(basePriority - 4);
    s->icon = tile.addSpriteFrame(sheet, sprite);
    s->icon.SetLayerByName(layer);
    s->icon.SetPriority(basePriority - 5);
    s->tooltip = ToolTip::New(std::move(tooltiptext), basePriority - 15, tile, 0, 0,
                              s->frame.width() - 20, s->frame.height() - 20, layer, layer);

    // The value sits 20 right of the tile's centre and 1 up; on another
    // object it is placed by the same point in that object's frame.
    if (params.textObj) {
        s->text = valueText(*params.textObj, value, layer, basePriority - 5);
        // The tile's own offset has to be added here: a stat at (200, 80) puts its value at (220,
        // 79). This meets the tile only if `textObj` and `obj` share an origin.
        s->text.setPos(xpos + 20, ypos - 1);
    } else {
        s->text = valueText(tile, value, layer, basePriority - 5);
        s->text.setPos(20, -1);
    }
    return s;
}
