/*
 * Builds a hero's detail card in a single coroutine. A running `y` passes from piece to piece, so
 * the total height is known only at the end; the contents are then shifted up by half of it and
 * the background is sized to match. The popup is registered at the start but gets its close
 * callback only after the wait for resources. The Select button, the outside tap and that callback
 * hold weak pointers, so none of them keeps the card alive.
 */
#include "market/AvatarInfoPopup.h"

#include <algorithm>

#include "market/Avatar.h"
#include "market/AvatarPopup.h"
#include "native/Game.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Globals.h"
#include "ui/PopupHelper.h"
#include "ui/ResourceHelper.h"

using eng::Task;

namespace {

constexpr const char* kMainSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr const char* kSkillSheet = "xml_resources/sprite_avatar_abilities.xml";
constexpr double kCardWidth = 700;
constexpr double kWrap = 520;

}  // namespace

Task<std::shared_ptr<AvatarInfoPopup>> AvatarInfoPopup::New(game::AvatarRecord hero,
                                                            std::string layer, double priority,
                                                            Options options) {
    const double p = priority;
    auto a = std::make_shared<AvatarInfoPopup>();
    a->layer = layer;
    a->priority = p;
    a->makeRoot("AvatarInfoPopup", "AvatarInfoPopupObj", options.parent);
    g_RegisterPopup(a->gameobject);
    AbandonGuard guard{a->gameobject};
    eng::GameObject card = a->card;

    // Adds one wrapped text at `y` and returns the position just below it, so calls can be
    // chained. The raster's height has to be multiplied by the scale: a 50 high text at scale 0.9
    // placed at 300 returns 345. Left texts start at -260, half the wrap width, which centres
    // their column on the card.
    auto text = [&](const std::string& font, const std::string& s, double scale, eng::TextFormat f,
                    double y) {
        eng::TextRaster t = card.addTextRaster(font, s, scale, f);
        t.setWrapWidth(kWrap);
        t.setAnchor(f == eng::TextFormat::Left ? 0 : 0.5, 0);
        t.setPos(f == eng::TextFormat::Left ? -kWrap / 2 : 0, y);
        t.SetLayerByName(layer);
        t.SetPriority(p - 2);
        return y + t.height() * scale;
    };

    // Laid out from the card's top, then moved up by half the card's height.
    const double top0 = 70;
    auto portrait = Avatar::New(hero.id, layer, p - 2, card, 0, 0, 1, [] {
        Avatar::Options o;
        o.hideSkillButton = true;
        return o;
    }());
    portrait->disable();
    // The portrait is placed by its centre, hence the half height. At 200 high it sits at y 170,
    // and the name starts at 70 + 200 + 20 = 290.
    portrait->gameobject.setPos(0, top0 + portrait->height / 2);
    double y = top0 + portrait->height + 20;
    y = text(game::getTextFont(), LOC(AvatarKey(hero.id)), 0.9, eng::TextFormat::Center, y);
    // Rarity 0 to 5 becomes one to six stars. The clamp also keeps a negative rarity from turning
    // into a huge string length in the cast below.
    const int stars = std::clamp(hero.rarity, 0, 5) + 1;
    y = text(game::getTextFont(), std::string(std::size_t(stars), '*'), 0.9,
             eng::TextFormat::Center, y);
    y = text(game::getWhiteTextFont(), LOC(AvatarKey(hero.id) + "_DESC"), 0.8,
             eng::TextFormat::Center, y) +
        20;

    const game::SkillRecord skill = game::getSkillById(hero.skill_id);
    // These four sprites lie on top of one another, not side by side. A lower priority is nearer
    // the viewer, so the steps of 0.1 put the skill icon in front, then the damage type, the frame
    // and the divider.
    const struct {
        const char* sheet;
        std::string frame;
        double priority;
    } row[] = {{kMainSheet, "info_divider", p - 2},
               {kSkillSheet, "btn_avatar_frame", p - 2.1},
               {kSkillSheet, "btn_avatar_" + DamageTypeString(hero.damage_type), p - 2.2},
               {kSkillSheet, skill.icon, p - 2.3}};
    double rowH = 0;
    for (const auto& r : row) {
        eng::Sprite s = card.addSpriteFrame(r.sheet, r.frame);
        s.setAnchor(0.5, 0);
        s.setPos(0, y);
        s.SetLayerByName(layer);
        s.SetPriority(r.priority);
        // The pieces overlap, so the row is as high as its tallest sprite, not their sum.
        rowH = std::max(rowH, s.height());
    }
    y += rowH + 10;
    y = text(game::getTextFont(), skill.name, 0.9, eng::TextFormat::Left, y);
    y = text(game::getWhiteTextFont(), skill.desc, 0.8, eng::TextFormat::Left, y) + 20;

    std::weak_ptr<AvatarInfoPopup> weak = a;
    if (options.selectButton) {
        auto b = a->addGreenButton("MENU_SELECT", "SELECT_BUTTON");
        b->gameobject.setPos(0, y + b->getHeight() / 2);
        y += b->getHeight() + 20;
        b->onTouchUp = [weak](bool) -> Task<> {
            auto self = weak.lock();
            if (!self || self->hidden) co_return;
            co_await eng::call(self->onConfirm);
            // The card is passed as a parameter, not captured: the lambda object is gone after
            // this statement, while parameters live on in the coroutine's own frame.
            eng::RunIndyCoroutine(
                [](std::shared_ptr<AvatarInfoPopup> s) -> Task<> { co_await s->close(); }(self));
        };
    }
    const double height = y;
    // Everything above hangs from the top; centre the card on the root.
    for (eng::Drawable d : card.drawables()) d.setPos(d.x(), d.y() - height / 2);
    for (eng::GameObject c : card.children()) c.setPos(c.x(), c.y() - height / 2);

    eng::NineSlice bg =
        card.addNineSlice("gfx/menu/nine_slice_info", kCardWidth, height + 70, 300, 200, 280, 280);
    bg.SetLayerByName(layer);
    bg.SetPriority(p - 1);
    // Taps on the card do nothing; a tap beside it closes the card.
    Button::zone(layer, p - 1, card, 0, 0, kCardWidth, height + 70, false, "AvatarInfoCardZone");
    auto outside = a->addDimmer("AvatarInfoOutside");
    outside->onTouchUp = [weak](bool) -> Task<> {
        if (auto self = weak.lock()) co_await self->close();
    };

    a->startHidden();
    std::vector<eng::Drawable> images{bg};
    co_await g_WaitForResources(std::move(images));
    // Disarmed only after the last wait, so a caller that ends during the load leaves no
    // unfinished card behind.
    guard.armed = false;
    // Built: from now on the back key closes it.
    for (PopupEntry& e : gPopups) {
        if (e.gameobject == a->gameobject)
            e.closeCallback = [weak]() -> Task<> {
                if (auto self = weak.lock()) co_await self->close();
            };
    }
    // Not awaited, so the caller can set `onConfirm` while the card is still moving.
    a->slideIn(0.4);
    co_return a;
}
