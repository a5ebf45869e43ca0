/*
 * Supplies the building blocks of a sliding card, which a caller assembles on a root and a card
 * object of its own. Text goes into the scrolled content from the top down: the abilities title
 * and the passives take a y and return the y beneath what they drew, so each result feeds the next
 * block. The final height goes to `fitScroll`, whose answer tells `addGradients` whether a bottom
 * fade is needed. Both slides use the shared speed factor, and sliding out also ends the popup.
 */
#include "ui/InfoSheet.h"

#include <algorithm>

#include "native/Game.h"
#include "native/GameUi.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Globals.h"
#include "ui/PlayerStat.h"
#include "ui/PopupHelper.h"
#include "ui/Utils.h"

using eng::Task;

namespace InfoSheet {

// The clip object is a sibling of the swiper, not its parent: clipping works through the layer
// name, so content must be drawn on `clippedLayer` to be cut. With y growing downwards, the area
// runs from 53 - 337.5 = -284.5 to 390.5.
Scroll buildScroll(eng::GameObject card, const std::string& clippedLayer) {
    eng::World w = eng::GetGameWorld();
    eng::ClipObject clip = w.createGameObject("ClipObject").CastToClipObject();
    clip.setParent(card);
    clip.setPos(0, 53);
    clip.setClipping(clippedLayer, sys::screenWidth(), kTextArea);
    Scroll s;
    s.swiper = w.createGameObject("SwipeObject").CastToSwipeObject();
    s.swiper.setParent(card);
    s.pane = w.createGameObject();
    s.pane.setParent(s.swiper);
    s.content = w.createGameObject();
    s.content.setParent(s.pane);
    s.content.setPos(0, kNameY);
    return s;
}

bool fitScroll(eng::SwipeObject swiper, eng::GameObject root, const std::string& layer,
               double contentHeight) {
    swiper.setDirection(eng::SwipeDirection::Vertical);
    swiper.setMode(eng::SwipeMode::Free);
    swiper.setSteps(15);
    auto swipeZone = Button::zone(layer, 5, root, 0, 0, sys::screenWidth(), sys::screenHeight());
    swiper.listenTo(swipeZone->gameobject);
    swiper.setWindowSize(kWindow);
    // A height of exactly 595 stays put. A height of 600 scrolls with a size of 660, the extra 60
    // leaving room below the last text.
    const bool scrolls = contentHeight > kWindow;
    swiper.setScrollSize(scrolls ? contentHeight + 60 : contentHeight);
    return scrolls;
}

eng::Sprite addGradients(eng::GameObject card, const std::string& layer, double priority,
                         bool scrolls) {
    eng::Sprite top = card.addSprite("gfx/gradient");
    top.SetLayerByName(layer);
    top.SetPriority(priority);
    top.setAnchor(0.5, 0);
    // Practically the clip area's upper edge, -284.5, so text fades where it is cut.
    top.setPos(0, -285);
    if (!scrolls) return {};
    eng::Sprite bottom = card.addSprite("gfx/gradient");
    bottom.SetLayerByName(layer);
    bottom.SetPriority(priority);
    bottom.setFlipY(true);  // fades upward, closing the text area
    bottom.setAnchor(0.5, 1);
    bottom.setPos(0, 53 + kTextArea / 2);
    return bottom;
}

void addBackdrop(eng::GameObject root, const std::string& layer, double priority) {
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    eng::Sprite backdrop = root.addSprite("gfx/black");
    // The larger ratio is used for both axes so the picture covers the screen without distortion:
    // 100 x 100 on 1000 x 2000 scales by 20. The inner `max` keeps a zero-sized picture from
    // dividing by zero.
    backdrop.setScale(
        std::max(sw / std::max(backdrop.width(), 1.0), sh / std::max(backdrop.height(), 1.0)));
    backdrop.setColour({1, 1, 1, 150.0 / 255});
    backdrop.SetLayerByName(layer);
    backdrop.SetPriority(priority);
}

void slideIn(eng::GameObject root, eng::GameObject card) {
    root.moveAlpha(1, 0.4 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
    // The move is an offset, not a target, so the card must already stand one screen height above
    // its resting place, and the root must be transparent for the fade to show.
    card.movePosition(0, sys::screenHeight(), 0.4 * gTransitionSpeed, sys::Quadratic_EASEOUT)
        .start();
    game::playSfx("audio/sfx/menu_slide_in.wav");
}

Task<> slideOut(eng::GameObject root, eng::GameObject card) {
    root.moveAlpha(0, 0.4 * gTransitionSpeed, sys::Quadratic_EASEIN).start();
    eng::Action slide =
        card.movePosition(0, -sys::screenHeight(), 0.4 * gTransitionSpeed, sys::Quadratic_EASEIN);
    slide.start();
    game::playSfx("audio/sfx/menu_slide_out.wav");
    // The fade lasts as long as the slide, so waiting for the slide covers both. Destroying the
    // root earlier would cut them off, and unregistering comes first while the root still exists.
    co_await ActionHelper::waitForAction(slide);
    g_UnregisterPopup(root);
    eng::GetGameWorld().destroyGameObject(root);
}

eng::TextRaster addText(eng::GameObject on, const std::string& font, std::string_view text,
                        double scale, eng::TextFormat format, const std::string& layer,
                        double priority) {
    eng::TextRaster t = on.addTextRaster(font, text, scale, format);
    t.SetLayerByName(layer);
    t.SetPriority(priority);
    return t;
}

// Measure only after wrap width and line spacing are set, since both change the height that the
// next block's position is built on.
double drawnHeight(const eng::TextRaster& t) {
    return t.height() * t.drawnScale();
}

std::array<std::shared_ptr<PlayerStat>, 3> addStats(eng::GameObject content,
                                                    const std::string& layer, double priority,
                                                    double str, double con, double dex, double y) {
    struct StatSpec {
        const char* icon;
        double value;
        const char* tip;
    };
    const StatSpec specs[] = {{"icon_strength", str, "STAT_STRENGTH"},
                              {"material_constitution", con, "STAT_CONSTITUTION"},
                              {"icon_dexterity", dex, "STAT_DEXTERITY"}};
    std::array<std::shared_ptr<PlayerStat>, 3> stats;
    for (int i = 0; i < 3; ++i) {
        // The columns stand at x = -160, 0 and 160, in the order of the table above.
        stats[std::size_t(i)] = PlayerStat::New(content, layer, priority, specs[i].icon,
                                                Utils::TextValue(specs[i].value).str(),
                                                (i - 1) * 160.0, y, LOC(specs[i].tip), {});
    }
    return stats;
}

double addAbilitiesTitle(eng::GameObject content, const std::string& font, const std::string& layer,
                         double priority, double y) {
    eng::Sprite divider =
        content.addSpriteFrame("xml_resources/sprite_main_menu@2x.xml", "info_divider");
    divider.setScale(game::menuScale());
    divider.SetLayerByName(layer);
    divider.SetPriority(priority);
    divider.setPos(0, y);
    y += 45;
    eng::TextRaster title =
        addText(content, font, LOC("MENU_ABILITIES"), 1, eng::TextFormat::Center, layer, priority);
    title.setAnchor(0.5, 0);
    title.setWrapWidth(475);
    title.setPos(0, y);
    // With y = 100 and a title drawn 40 high, the divider sits at 100, the title starts at 145 and
    // the result is 185.
    return y + drawnHeight(title);
}

double addPassives(eng::GameObject content, const std::string& font, const std::string& white,
                   const std::string& layer, double priority,
                   const std::vector<game::ActivePassiveRecord>& passives, double y) {
    // Captures `y` by reference, so each text lands at the current position. The caller advances
    // `y` afterwards.
    auto line = [&](const std::string& f, const std::string& text) {
        eng::TextRaster t = addText(content, f, text, 0.9, eng::TextFormat::Left, layer, priority);
        t.setAnchor(0, 0);
        t.setWrapWidth(kBlock);
        t.setPos(-kBlock / 2, y);
        return t;
    };
    if (passives.empty()) {
        eng::TextRaster none =
            addText(content, white, LOC("NONE"), 0.9, eng::TextFormat::Center, layer, priority);
        none.setAnchor(0.5, 0);
        none.setWrapWidth(kBlock);
        none.setLineSpacing(kTextLineSpacing);
        none.setPos(0, y);
        y += drawnHeight(none);
    }
    for (const auto& a : passives) {
        // A stack of 1 adds nothing, 3 adds "++". The test also keeps the count positive before
        // the cast to an unsigned size.
        std::string head = game::getSpecialLocalizedText(a.title_textID);
        // The stack is the native layer's: a wild one builds no wild text.
        if (a.stack > 1) head += " " + std::string(std::size_t(std::min(a.stack - 1, 99)), '+');
        // Taking off 15 draws the text closer to its title: a title 50 high moves `y` by only 35.
        y += drawnHeight(line(font, head)) - 15;
        eng::TextRaster text = line(white, game::getSpecialLocalizedText(a.name_textID));
        text.setLineSpacing(kTextLineSpacing);
        y += drawnHeight(text);
    }
    return y;
}

}  // namespace InfoSheet
