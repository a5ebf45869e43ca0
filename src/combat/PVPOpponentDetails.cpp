/*
 * Builds the scrolling sheet that describes a PVP opponent and takes it down again. New makes the
 * root and card, lets buildContent stack the rows and report their height, waits for the card's
 * image, then slides the card in and registers it as a popup. Hero, name and loadout come from the
 * opponent's record, while skills, cooldowns, stats and health are read from the fight's current
 * state. OK, the popup's close callback and watch end in hide, which finds the sheet through
 * last().
 */
#include "combat/PVPOpponentDetails.h"

#include <algorithm>

#include "armory/InventoryItem.h"
#include "armory/InventorySkill.h"
#include "market/Avatar.h"
#include "native/GameArmory.h"
#include "native/GameHud.h"
#include "native/GameTavern.h"
#include "native/GameUi.h"
#include "native/Pvp.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Globals.h"
#include "ui/InfoSheet.h"
#include "ui/PlayerStat.h"
#include "ui/PopupHelper.h"
#include "ui/ProgressBar.h"
#include "ui/ResourceHelper.h"
#include "ui/ToolTip.h"
#include "ui/Utils.h"

using eng::Task;

namespace {

constexpr const char* kSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr double kHintWidth = 448;
// The sheet's own parts lie on the layer it is given; around them:
constexpr const char* kClipped = "PopupsClipping";  // the scrolled content
constexpr const char* kBack = "PopupsBackground";   // the backdrop and the card
constexpr const char* kTouches = "Popups";          // OK, tooltip zones, skill button
using InfoSheet::addText;
using InfoSheet::kCardH;
using InfoSheet::kCardW;
using InfoSheet::kNameWidth;

// Holds no ownership: the root keeps the record, so once the sheet is gone lock() gives null and
// hide has nothing to do.
std::weak_ptr<PVPOpponentDetails>& last() {
    return eng::worldState<std::weak_ptr<PVPOpponentDetails>>();
}

}  // namespace

Task<std::shared_ptr<PVPOpponentDetails>> PVPOpponentDetails::New(std::string layer,
                                                                  double priority, eng::GameObject,
                                                                  std::optional<std::string> id) {
    auto self = std::make_shared<PVPOpponentDetails>();
    eng::World w = eng::GetGameWorld();
    // Tested before last() is set, so a refused call leaves the open sheet as the one hide acts
    // on.
    if (w.getObjectByTag("PVPOpponentDetails").alive()) co_return self;
    self->layer = layer;
    self->priority = priority;
    const double P = priority;
    const double sw = sys::screenWidth(), sh = sys::screenHeight();

    // Without an id the current opponent's own id is looked up; an id that finds no record also
    // falls back to the current opponent.
    const std::optional<game::PVPPlayerRecord> player =
        game::getPVPPlayerByID(id ? *id : game::getCurrentPVPPlayer().id);
    const game::PVPPlayerRecord opponent = player.value_or(game::getCurrentPVPPlayer());

    self->gameobject = w.createGameObject();
    self->gameobject.setTag("PVPOpponentDetails");
    self->gameobject.setPos(sw / 2, sh / 2);
    g_KeepWithObject(self->gameobject, self);
    // Set before watch starts, since watch closes the sheet through hide, which looks it up here.
    last() = self;
    self->gameobject.addCoroutine(watch());

    self->card = w.createGameObject();
    self->card.setParent(self->gameobject);
    const InfoSheet::Scroll scroll = InfoSheet::buildScroll(self->card, kClipped);
    self->swiper = scroll.swiper;
    self->pane = scroll.pane;
    self->content = scroll.content;

    // The hero with its own skill: holding the skill button shows its tooltip.
    Avatar::Options look;
    look.touchLayer = kTouches;
    look.skillID = opponent.avatar_ability;
    const int heroCooldown =
        game::getCurrentPVPPlayerAttackCooldown(game::Formulas_CombatMove_Avatar);
    look.cooldown = heroCooldown;
    self->avatar = Avatar::New(opponent.avatar, layer, P - 3, self->card, 0, -345, 1, look);

    // Must be set before buildContent, which draws name_ as the first row. A pvp_title of 3 takes
    // its rank from the key PVP_RANK_3.
    self->name_ =
        opponent.display_name + " " + LOC("PVP_RANK_" + std::to_string(opponent.pvp_title));
    self->contentHeight = self->buildContent(opponent.pvp_loadout);
    const bool scrolls =
        InfoSheet::fitScroll(self->swiper, self->gameobject, layer, self->contentHeight);

    self->bgSprite =
        self->card.addNineSlice("gfx/menu/nine_slice_info", kCardW, kCardH, 300, 200, 280, 280);
    self->bgSprite.setScale(game::menuScale());
    self->bgSprite.SetLayerByName(kBack);
    self->bgSprite.SetPriority(P - 1);
    // A tap on the dimmed screen does nothing.
    Button::zone(layer, P, self->gameobject, 0, 0, sw, sh);
    // Hangs on the root, not the card, so moving the card does not move it. The root sits at the
    // screen centre, which puts the button 70 in from the right edge and 45 up from the bottom.
    auto ok = Button::New(kSheet, "btn_corner_selected", "btn_corner_selected_over", kTouches,
                          P - 5, self->gameobject, sw / 2 - 70, sh / 2 - 45, true);
    ok->addOverlaySprite(kSheet, "btn_corner_frame", {}, 1, 5, -5, true);
    ok->setText(LOC("OK"), game::getTextFont(), 0.9, -2, 32);
    ok->setTag("PVP_OPPONENT_DETAILS_MENU_CONFIRM");
    ok->onTouchUp = [](bool) -> Task<> { co_await hide(); };
    self->bottomGradient = InfoSheet::addGradients(self->card, layer, P - 2, scrolls);
    InfoSheet::addBackdrop(self->gameobject, kBack, P);

    self->gameobject.setAlpha(0);
    self->card.setPos(0, -sh);
    std::vector<eng::Drawable> images{self->bgSprite};
    co_await g_WaitForResources(images);
    // A screen change can close the sheet during the wait. Going on would slide in a sheet that is
    // closing or gone and register it as a popup after its close.
    if (!self->gameobject.alive() || self->closing) co_return self;
    InfoSheet::slideIn(self->gameobject, self->card);
    eng::Callback<> close = []() -> Task<> { co_await hide(); };
    g_RegisterPopup(self->gameobject, close);
    co_return self;
}

// Stacks the rows down the content with y as the running position and returns the height, 25 below
// the passives. With a loadout the rows fall at 230 for the skills, 325 for the stats, 385 for the
// health bar and 445 for the abilities title; without one they move up by 93, to 137, 232, 292 and
// 352.
double PVPOpponentDetails::buildContent(const std::string& loadout) {
    const double P = priority;
    const std::string font = game::getTextFont();
    const std::string white = game::getWhiteTextFont();

    nameText = addText(content, font, name_, 1, eng::TextFormat::Center, kClipped, P - 3);
    nameText.setAnchor(0.5, 0);
    nameText.setShrinkToFit(kNameWidth);
    // The loadout row: small tiles, a full loadout of eight a little closer,
    // each naming its item in its damage type's colour when held.
    const game::NativeList loadoutItems = game::getItemsFromList(loadout);
    const std::size_t n = loadoutItems.size();
    const double cell = n == 8 ? 65 : 72;
    const double scale = n == 8 ? 0.45 : 0.5;
    InventoryItem::Params look;
    look.disableStats = true;
    // The tile takes no touches itself; the tooltip zone laid over it on the touch layer does, as
    // wide as one cell so that neighbours meet without overlapping.
    look.noTouch = true;
    for (std::size_t i = 0; i < n; ++i) {
        const game::Item& item = loadoutItems[i];
        // Centres the row on x = 0. Eight items at 65 run from -227.5 to 227.5; three at 72 sit at
        // -72, 0 and 72.
        const double x = cell * (double(i) - double(n - 1) / 2);
        const double ty = 47 + 68 * scale;
        items.push_back(InventoryItem::New(item, kClipped, P + 0.01, content, x, ty, scale, look));
        ToolTip::Options hint;
        hint.maxWidth = kHintWidth;
        hint.centered = 0;
        hint.stars = item.getRarity() + 1;
        ToolTip::New(Color::span(Color::forDamageType(item.getStats().damage_type),
                                 Utils::PlainText(item.getDisplayName())),
                     P - 4, content, x, ty, cell, 68, kTouches, kClipped, hint);
    }
    double y = n > 0 ? 140 : 47;

    y += 40 + 50;
    const int moves[3] = {game::Formulas_CombatMove_Attack1, game::Formulas_CombatMove_Attack2,
                          game::Formulas_CombatMove_Attack3};
    InventorySkill::Options tile;
    tile.noTouch = true;
    tile.tooltips = true;
    tile.touchLayer = kTouches;
    for (int i = 0; i < 3; ++i) {
        auto t = InventorySkill::New(game::getCurrentPVPPlayerSkill(moves[i]), kClipped, P - 4,
                                     content, (i - 1) * 113.0, y, 1, tile);
        ToolTip::Options hint;
        hint.maxWidth = kHintWidth;
        hint.centered = 0;
        ToolTip::New(Utils::PlainText(game::getCurrentPVPPlayerSkill(moves[i]).name), P - 4,
                     content, (i - 1) * 113.0, y, t->frame.width(), t->frame.height(), kTouches,
                     kClipped, hint);
        const int turns = game::getCurrentPVPPlayerAttackCooldown(moves[i]);
        if (turns > 0) {
            eng::TextRaster n = addText(t->gameobject, font, std::to_string(turns), 1,
                                        eng::TextFormat::Center, kClipped, P - 8);
            cooldowns.push_back(n);
        }
        skills.push_back(std::move(t));
    }

    y += 95;
    const game::MonsterStatsRecord s = game::getMonsterStats();
    for (auto& stat : InfoSheet::addStats(content, kClipped, P, s.str, s.con, s.dex, y))
        stats.push_back(std::move(stat));

    y += 60;
    const double hp = std::max(game::getCurrentMonsterHp(), 0.0);
    const double total = game::getTotalMonsterHp();
    bar_hp =
        ProgressBar::New(kSheet, "hud_bar_empty", "hud_bar_health", kClipped, P - 6, content, 0, y);
    bar_hp->playSounds = false;
    // A total of 0 would divide by zero, so the bar is then empty. Otherwise 150 of 200 fills
    // 0.75, and health above the total stops at a full bar.
    bar_hp->setPercent(total > 0 ? std::clamp(hp / total, 0.0, 1.0) : 0);
    eng::Sprite icon = content.addSpriteFrame(kSheet, "info_health");
    icon.SetLayerByName(kClipped);
    icon.SetPriority(P - 9);
    icon.setPos(-bar_hp->width() / 2, y);
    hpText = addText(content, font, Utils::FormatNumber(hp) + "/" + Utils::FormatNumber(total),
                     0.75, eng::TextFormat::Center, kClipped, P - 10);
    hpText.setShrinkToFit(240);
    hpText.setPos(0, y);

    y = InfoSheet::addAbilitiesTitle(content, font, kClipped, P - 3, y + 60);

    return InfoSheet::addPassives(content, font, white, kClipped, P - 3,
                                  game::getCurrentPVPPlayerPassiveAbilities(), y) +
           25;
}

// Works on whichever sheet last() holds, so callers need no pointer to it. The flag is raised
// before the first wait, so a second call during the slide returns at once and the monster is
// deleted one time per sheet, after the slide.
Task<> PVPOpponentDetails::hide() {
    auto self = last().lock();
    if (!self || self->closing || !self->gameobject.alive()) co_return;
    // One close, whatever mix of OK, back key and screen change asks for it.
    self->closing = true;
    co_await InfoSheet::slideOut(self->gameobject, self->card);
    game::deleteMonster();
}

Task<> PVPOpponentDetails::watch() {
    co_await eng::waitFor(game::receiver(), eng::MsgType::GameObjectEvent,
                          eng::whereText("eventMessage", "MenuTransitionStart"));
    // Started apart: this coroutine belongs to the root that hide destroys, and deleteMonster
    // still has to run after that.
    eng::RunIndyCoroutine(hide());
}
