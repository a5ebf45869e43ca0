/*
 * Builds the player's sheet, closes it, and sends a changed name to the server. New puts the root,
 * card, portrait and scrolling content together while they are invisible, waits for their images,
 * then starts the slide-in and registers the close. A world-wide weak reference to the sheet built
 * last joins the entry points: New returns an open sheet instead of building another, and the
 * static hide finds its target there. The closing flag is set before the slide-out begins, and
 * New, hide and the load guard all check it.
 */
#include "flow/hud/PlayerDetails.h"

#include <algorithm>

#include "flow/controller/ControllerPopups.h"
#include "flow/controller/Requests.h"
#include "market/Avatar.h"
#include "native/GameHud.h"
#include "native/GameUi.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/GenericPopup.h"
#include "ui/Globals.h"
#include "ui/InfoSheet.h"
#include "ui/Input.h"
#include "ui/PlayerStat.h"
#include "ui/PopupHelper.h"
#include "ui/ResourceHelper.h"
#include "ui/Utils.h"

using eng::Task;

namespace {

constexpr const char* kSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr const char* kLayer = "PlayerDetails";
constexpr const char* kClipped = "PlayerDetailsClipping";
using InfoSheet::addText;
using InfoSheet::drawnHeight;
using InfoSheet::kCardH;
using InfoSheet::kCardW;
using InfoSheet::kNameWidth;

/// The sheet `hide` acts on: the one built last.
std::weak_ptr<PlayerDetails>& last() {
    // Weak, so it keeps no sheet alive: the record lives with its root object through
    // g_KeepWithObject, and lock() gives null once it is gone.
    return eng::worldState<std::weak_ptr<PlayerDetails>>();
}

/// Takes a half-built sheet down when the task building it ends while the
/// images load (the panel whose portrait was tapped went): the sheet, still
/// invisible, would lie over the screen and take the next tap. A sheet already
/// closing is left to its close.
struct AbandonGuard {
    // A plain reference is enough: New declares its own shared pointer before the guard, so the
    // guard is destroyed first.
    PlayerDetails& sheet;
    bool armed = true;
    ~AbandonGuard() {
        if (armed && !sheet.closing && sheet.gameobject.alive())
            eng::GetGameWorld().destroyGameObject(sheet.gameobject);
    }
};

}  // namespace

Task<std::shared_ptr<PlayerDetails>> PlayerDetails::New(std::string, double priority,
                                                        eng::GameObject, Params params) {
    // One sheet at a time: the HUD's portrait lies above the dimmed screen,
    // and the closes reach the sheet built last, so one under it would stay.
    if (auto open = last().lock(); open && open->gameobject.alive() && !open->closing)
        co_return open;
    auto self = std::make_shared<PlayerDetails>();
    PlayerDetails& d = *self;
    d.priority = priority;
    const double P = priority;
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    const double scale = game::menuScale();
    eng::World w = eng::GetGameWorld();

    d.gameobject = w.createGameObject();
    d.gameobject.setTag("PlayerDetails");
    d.gameobject.setPos(sw / 2, sh / 2);
    // last() is weak and the portrait's tap drops the pointer New returns, so this is what keeps
    // the record alive after New ends.
    g_KeepWithObject(d.gameobject, self);
    AbandonGuard guard{d};
    // Set before the first wait, so that a second New or a hide arriving while the images load
    // already finds this sheet.
    last() = self;
    d.gameobject.addCoroutine(watch());

    d.card = w.createGameObject();
    d.card.setParent(d.gameobject);

    Avatar::Options portrait;
    portrait.skillID = game::getSkillID(game::Formulas_CombatMove_Avatar);
    portrait.cooldown = true;
    d.avatar = Avatar::New(game::getPlayerAvatar().id, kLayer, P - 5, d.card, 0, -345, 1, portrait);
    d.avatar->disable();

    const InfoSheet::Scroll scroll = InfoSheet::buildScroll(d.card, kClipped);
    d.swiper = scroll.swiper;
    d.pane = scroll.pane;
    d.content = scroll.content;

    // The height has to be known first: fitScroll decides from it whether the list scrolls, and
    // the gradients follow that answer.
    d.contentHeight = d.buildContent(params);

    const bool scrolls = InfoSheet::fitScroll(d.swiper, d.gameobject, kLayer, d.contentHeight);

    d.bgSprite =
        d.card.addNineSlice("gfx/menu/nine_slice_info", kCardW, kCardH, 300, 200, 280, 280);
    d.bgSprite.setScale(scale);
    d.bgSprite.SetLayerByName("Foreground");
    d.bgSprite.SetPriority(P - 1);

    // Covers the whole screen at P. The name zone (1) and the corner zone (3) have lower numbers,
    // which lie in front, so with the portrait's priority of 10 their taps do not close the sheet.
    auto closeZone = Button::zone(kLayer, P, d.gameobject, 0, 0, sw, sh);
    closeZone->onTouchUp = [](bool) -> Task<> { co_await hide(); };
    // Centred on the screen's top left corner, so a quarter of it, 50 by 50 times the scale, can
    // be tapped. It shows the highest damage.
    auto corner = Button::zone(kLayer, 3, d.gameobject, -sw / 2, -sh / 2, 100 * scale, 100 * scale);
    corner->onTouchUp = [](bool) -> Task<> {
        GenericPopup::Params p;
        p.id = "HIGHEST_DAMAGE";
        p.confirm = "OK";
        co_await GenericPopup::New(
            "Highest Damage: " + Utils::TextValue(game::getHighestDamage()).str(), "Popups", 60, {},
            p);
    };

    d.bottomGradient = InfoSheet::addGradients(d.card, kLayer, P - 2, scrolls);
    InfoSheet::addBackdrop(d.gameobject, "Foreground", P);

    // In from above while the screen dims.
    d.gameobject.setAlpha(0);
    d.card.setPos(0, -sh);
    // Collects the card and the content's sprites and frames; text drawables are passed over.
    std::vector<eng::Drawable> images{d.bgSprite};
    for (const auto& g : d.content.drawables()) {
        if (g.kind() == eng::DrawableKind::Sprite || g.kind() == eng::DrawableKind::Frame)
            images.push_back(g);
    }
    co_await g_WaitForResources(images);
    // No wait follows, so the building task can no longer be cut off half way and the sheet now
    // belongs to its close.
    guard.armed = false;
    // A close that came while the images loaded has the sheet on its way out.
    if (!d.gameobject.alive() || d.closing) co_return self;
    InfoSheet::slideIn(d.gameobject, d.card);
    eng::Callback<> close = []() -> Task<> { co_await hide(); };
    // Registered after the load, so a sheet closed while loading never gets here.
    g_RegisterPopup(d.gameobject, close);
    co_return self;
}

// Lays the content out downwards from 0: name, friend code at 37, stats at 95, abilities title at
// 155, then the passives. Returns the total height including a 25 px margin at the end.
double PlayerDetails::buildContent(const Params& params) {
    const double P = priority;
    const std::string font = game::getTextFont();
    const std::string white = game::getWhiteTextFont();
    const bool inTower = game::inTower();

    nameText = addText(content, font, "", 1, eng::TextFormat::Center, kClipped, P - 3);
    nameText.setAnchor(0.5, 0);
    nameText.setShrinkToFit(kNameWidth);
    pencil = content.addSpriteFrame(kSheet, "pencil");
    pencil.SetLayerByName(kClipped);
    pencil.SetPriority(P - 4);
    pencil.setVisible(!inTower);
    // Needs both the name text and the pencil to exist, and must run before the name zone is made,
    // which takes its size from the drawn name.
    updateName();

    friendCode = addText(content, font, LOC("YOUR_FRIEND_CODE") + ": " + game::getFriendCode(), 0.8,
                         eng::TextFormat::Center, kClipped, P - 3);
    friendCode.setAnchor(0.5, 0);
    friendCode.setWrapWidth(600);
    friendCode.setPos(0, 37);

    PlayerDetails* raw = this;
    // The lower limit of 1 keeps the zone from having no width or height when the text measures 0.
    nameZone = Button::zone(kLayer, 1, content, 0, drawnHeight(nameText) / 2,
                            std::max(1.0, nameText.width() * nameText.drawnScale()),
                            std::max(1.0, drawnHeight(nameText)));
    nameZone->onTouchUp = [raw](bool) -> Task<> {
        if (game::inTower()) co_return;
        co_await raw->changeName();
    };

    const game::PlayerStatsRecord s = game::getPlayerStats();
    const auto row = InfoSheet::addStats(content, kClipped, P, s.str, s.con, s.dex, 95);
    // stats holds three entries, so the row must not be longer.
    std::copy(row.begin(), row.end(), stats);

    double y = InfoSheet::addAbilitiesTitle(content, font, kClipped, P - 3, 95 + 60);

    // A loadout changes this list alone; name, friend code and base stats are the player's own
    // either way.
    const auto passives = params.loadout ? game::getLoadoutPassiveAbilities(*params.loadout)
                                         : game::getPlayerPassiveAbilities();
    return InfoSheet::addPassives(content, font, white, kClipped, P - 3, passives, y) + 25;
}

void PlayerDetails::updateName() {
    if (!nameText.alive()) return;
    nameText.changeText(game::getPlayerName() + " " +
                        LOC("PVP_RANK_" + std::to_string(game::getPlayerTitle())));
    // The name is centred on 0, so half its drawn width is its right edge. A name drawn 200 wide
    // ends at 100 and puts the pencil at 122; the cap stops the pencil 22 past half of kNameWidth.
    const double right = nameText.width() * nameText.drawnScale() / 2;
    pencil.setPos(std::min(right + 22, kNameWidth / 2 + 22), drawnHeight(nameText) / 2 + 3);
}

// Returns once the input is open; the renaming happens later in its success callback. That
// callback holds the sheet weakly, so a pending request does not keep a closed sheet's record
// alive.
Task<> PlayerDetails::changeName() {
    auto input = Input::request(LOC("CHANGE_NAME"), ControllerPopups::nameMaxLength());
    Input* in = input.get();
    std::weak_ptr<PlayerDetails> sheet = weak_from_this();
    input->onSuccess = [in, sheet]() -> Task<> {
        const std::string name = in->text.value_or("");
        const Requests::Result r = co_await Requests::request(game::updateName, name);
        // The local name changes after the server has accepted it, and does so even if the sheet
        // is gone. An API error is shown to the player; other failures leave the name as it was
        // without a message here.
        if (r.ok()) {
            game::setPlayerName(name);
            // The sheet may have closed while the answer was on its way.
            if (auto s = sheet.lock(); s && s->gameobject.alive()) s->updateName();
        } else if (r.outcome == Requests::Outcome::ApiError) {
            game::alertError(r.reason);
        }
    };
    co_return;
}

// The locked pointer is held across the slide, so the record outlives the destruction of its root
// object.
Task<> PlayerDetails::hide() {
    auto self = last().lock();
    if (!self || self->closing || !self->gameobject.alive()) co_return;
    // One close, whatever mix of tap, back key and screen change asks for it.
    self->closing = true;
    co_await InfoSheet::slideOut(self->gameobject, self->card);
}

Task<> PlayerDetails::watch() {
    co_await eng::waitFor(game::receiver(), eng::MsgType::GameObjectEvent,
                          eng::whereText("eventMessage", "MenuTransitionStart"));
    // Started as a task of its own: this one hangs on the root, which hide destroys at the end of
    // the slide.
    eng::RunIndyCoroutine(hide());
}
