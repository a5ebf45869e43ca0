/*
 * Draws a short label centred on a pill, as two drawables of one object, and refits the pill's
 * width whenever the label changes.
 */
#include "ui/Badge.h"

#include <algorithm>

#include "native/Game.h"

namespace {
constexpr double kMaxLabelWidth = 80;
constexpr double kPadding = 35;
constexpr double kMinWidth = 50;
constexpr double kPillHeight = 1 + 24 + 23;
}  // namespace

std::shared_ptr<Badge> Badge::New() {
    auto b = std::make_shared<Badge>();
    b->obj = eng::GetGameWorld().createGameObject();
    b->obj.setTag("BADGE");
    // A nine-slice's size counts its borders (24 and 23 each way), so the
    // pill's smallest content, 5 x 1, makes a 52 x 48 pill.
    b->gfx = b->obj.addNineSlice("gfx/menu/nine_slice_badge", kMinWidth + 2, kPillHeight, 24, 24,
                                 23, 23);
    b->gfx.setAnchor(0.5, 0.5);
    b->txt = b->obj.addTextRaster(game::getWhiteTextFont(), "", 0.9, eng::TextFormat::Center);
    b->txt.setAnchor(0.5, 0.5);
    b->txt.setShrinkToFit(kMaxLabelWidth);
    return b;
}

void Badge::setText(const Utils::TextValue& text) {
    txt.changeText(text.str());
    // Measured after changeText, so the width belongs to the new text, and capped at 80. A label
    // drawn 10 wide gives max(45, 50) = 50, one drawn 40 wide gives 75, and the widest pill is 80
    // + 35 = 115.
    const double label = std::min(txt.width() * txt.drawnScale(), kMaxLabelWidth);
    gfx.setSize(std::max(label + kPadding, kMinWidth), gfx.height());
}

void Badge::setVisible(bool visible) {
    gfx.setVisible(visible);
    txt.setVisible(visible);
}

void Badge::setPriority(double p) {
    gfx.SetPriority(p);
    // A lower priority lies further in front.
    txt.SetPriority(p - 1);
}

void Badge::setLayer(std::string_view layer) {
    gfx.SetLayerByName(layer);
    txt.SetLayerByName(layer);
}
