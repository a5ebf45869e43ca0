// The HUD's bars: the bottom bar with its buttons, badges and ticker, and
// the holder of the live player panel. The system popups are in
// HudPopups.cpp.

#include "flow/hud/Hud.h"

#include <array>
#include <cmath>

#include "flow/hud/PlayerInfo.h"
#include "native/GameHud.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Badge.h"
#include "ui/Button.h"
#include "ui/Globals.h"
#include "ui/Ticker.h"

using eng::Task;

namespace Hud {

namespace {

constexpr const char* kSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr const char* kLayer = "TopHud";
constexpr double kBadgePriority = 15;
constexpr double kTickerPriority = 20;
constexpr double kFramePriority = 22;
constexpr double kButtonPriority = 25;

struct NavButton {
    const char* tag;
    const char* caption;
    std::shared_ptr<Button> button;
    std::shared_ptr<Badge> badge;
};

struct State {
    eng::GameObject bottom, top;
    std::shared_ptr<Ticker> ticker;
    eng::Sprite frameLeft, frameRight;
    std::array<NavButton, 4> nav{{{"HUD_TAVERN_BUTTON", "MENU_TAVERN", nullptr, nullptr},
                                  {"HUD_ARMORY_BUTTON", "MENU_ARMORY", nullptr, nullptr},
                                  {"HUD_MARKET_BUTTON", "MENU_MARKET", nullptr, nullptr},
                                  {"HUD_TOWER_BUTTON", "MENU_TOWER", nullptr, nullptr}}};
    /// The slide-out of a hide under way; a second hide waits for it.
    eng::Action hideSlide;
    bool hiding = false;

    std::shared_ptr<PlayerInfo> panel;
    eng::GameObject panelHolder;
    bool building = false;
};

State& state() {
    static State s;
    static const bool hooked = (eng::onWorldReset([] { s = State{}; }), true);
    (void)hooked;
    return s;
}

/// Clears a flag when the task that set it ends, also when it is destroyed.
struct FlagGuard {
    bool& flag;
    explicit FlagGuard(bool& f) : flag(f) { flag = true; }
    ~FlagGuard() { flag = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;
};

/// Destroys the object when its scope ends, also when the task holding it is
/// destroyed while it waits; clear `object` to keep it.
struct RemoveOnExit {
    eng::GameObject object;
    ~RemoveOnExit() {
        if (object.alive()) eng::GetGameWorld().destroyGameObject(object);
    }
};

bool barShown() {
    const auto& b = state().nav[0].button;
    return b && b->gameobject.alive();
}

/// Takes the bar's buttons down; the ticker goes with `killTicker`, else it stops.
void removeBar(bool killTicker) {
    State& s = state();
    eng::World w = eng::GetGameWorld();
    for (auto& n : s.nav) {
        if (n.button) w.destroyGameObject(n.button->gameobject);
        n.button.reset();
        n.badge.reset();
    }
    if (killTicker) {
        if (s.ticker) w.destroyGameObject(s.ticker->gameobject);
        s.ticker.reset();
    } else if (s.ticker) {
        s.ticker->disable();
    }
}

void navigate(std::size_t index) {
    switch (index) {
        case 0:
            game::sendMenuCommand("GOTOMENU", "Menu");
            break;
        case 1:
            game::sendMenuCommand("GOTOMENU", "Armory");
            break;
        case 2:
            game::sendMenuCommand("GOTOMENU", "Market");
            break;
        default:
            if (game::exceedsArsenalLimit()) {
                showArsenalLimitPopup();
            } else {
                game::sendMenuCommand("GOTOMENU", "FloorSelect");
            }
    }
}

void buildFrame() {
    State& s = state();
    if (s.frameLeft.alive()) return;
    s.frameLeft = s.bottom.addSpriteFrame(kSheet, "btn_main_frame");
    s.frameRight = s.bottom.addSpriteFrame(kSheet, "btn_main_frame");
    const double h = s.frameLeft.height();
    for (eng::Sprite f : {s.frameLeft, s.frameRight}) {
        f.SetLayerByName(kLayer);
        f.SetPriority(kFramePriority);
        f.setPos(0, -h / 2 - 30);
    }
    s.frameLeft.setAnchor(1, 0.5);
    s.frameRight.setFlipX(true);
    s.frameRight.setAnchor(0, 0.5);
    game::setBottomHudHeight(h + 30);
}

void buildButtons() {
    State& s = state();
    const double y = s.frameLeft.y();
    for (std::size_t i = 0; i < s.nav.size(); ++i) {
        NavButton& n = s.nav[i];
        const bool mirrored = i % 2 == 1;
        n.button = Button::New(kSheet, "btn_corner", "btn_corner_over", kLayer, kButtonPriority,
                               s.bottom, 0, y, mirrored);
        const double w = n.button->getWidth();
        n.button->gameobject.setPos((double(i) - 1.5) * w, y);
        n.button->setTag(n.tag);
        n.button->setText(LOC(n.caption), game::getTextFont(), 0.9);
        n.button->onTouchDown = []() -> Task<> {
            game::playSfx("audio/sfx/menu_click_02.wav");
            co_return;
        };
        n.button->onTouchUp = [i](bool) -> Task<> {
            navigate(i);
            co_return;
        };
        n.badge = Badge::New();
        n.badge->setLayer(kLayer);
        n.badge->setPriority(kButtonPriority - 10);
        n.badge->obj.setParent(n.button->gameobject);
        n.badge->obj.setPos(50, -15);
        n.badge->setText("!");
    }
}

}  // namespace

void initObjects() {
    State& s = state();
    eng::World w = eng::GetGameWorld();
    if (!s.bottom.alive()) {
        s.bottom = w.createGameObject();
        s.bottom.setTag("HUD_HudBottom");
        // A fresh root has no frame: it is built again under it.
        s.frameLeft = {};
        s.frameRight = {};
    }
    if (!s.top.alive()) {
        s.top = w.createGameObject();
        s.top.setTag("HUD_HudTop");
    }
}

eng::GameObject bottomRoot() {
    return state().bottom;
}
eng::GameObject topRoot() {
    return state().top;
}
bool menuBotShown() {
    return barShown();
}

Task<> showMenuBot() {
    if (barShown()) co_return;
    initObjects();
    State& s = state();
    if (!s.ticker || !s.ticker->gameobject.alive()) {
        s.ticker = Ticker::New(kLayer, kTickerPriority, s.bottom, 0, -30);
    } else {
        s.ticker->enable();
    }
    buildFrame();
    buildButtons();
    updateBadges();
    const double h = game::getBottomHudHeight();
    eng::GameObject bottom = s.bottom;
    bottom.setPos(sys::screenWidth() / 2, sys::screenHeight() + h);
    eng::Action slide = bottom.movePosition(0, -h, 0.4 * gTransitionSpeed, sys::Quadratic_EASEOUT);
    slide.start();
    co_await ActionHelper::waitForAction(slide);
}

Task<bool> hideMenuBot(bool killTicker) {
    State& s = state();
    if (s.hiding) {
        // The bar is on its way out already: one slide, one removal.
        eng::Action slide = s.hideSlide;
        if (!slide.done()) co_await ActionHelper::waitForAction(slide);
        co_return false;
    }
    if (!barShown()) co_return false;
    FlagGuard hiding(s.hiding);
    // The buttons go after the slide, or at once when this task ends during
    // it: a bar left with its buttons off would still count as shown.
    struct RemoveButtons {
        bool killTicker;
        ~RemoveButtons() { removeBar(killTicker); }
    } remove{killTicker};
    for (auto& n : s.nav) n.button->disable(false);
    s.hideSlide = s.bottom.movePosition(0, game::getBottomHudHeight(), 0.4 * gTransitionSpeed,
                                        sys::Quadratic_EASEIN);
    s.hideSlide.start();
    co_await ActionHelper::waitForAction(s.hideSlide);
    co_return true;
}

void updateBadges() {
    State& s = state();
    if (!barShown()) return;
    auto show = [&](std::size_t i, bool visible) {
        if (s.nav[i].badge) s.nav[i].badge->setVisible(visible);
    };
    show(0, game::newsUpdated() || game::getNumNewFriends() > 0 || game::getNumNewMail() > 0);
    show(1, game::exceedsArsenalLimit());
    // A package without a price (none on sale) gives no badge.
    const double price = game::getBlackMarketPackage().price;
    const double bags = price > 0 && std::isfinite(price) ? std::floor(game::getGold() / price) : 0;
    const bool affordable = std::isfinite(bags) && bags > 0;
    if (affordable && s.nav[2].badge) s.nav[2].badge->setText(bags);
    show(2, affordable);
    show(3, (game::bonusDungeonUnlocked() && !game::hideBonusBadge()) ||
                (game::heroicDungeonUnlocked() && !game::hideHeroicBadge()));
}

namespace {
/// Lets a panel build under way finish first: two overlapping builds act once.
Task<> waitForBuild() {
    while (state().building) co_await eng::waitFor(game::engineReceiver(), eng::MsgType::Update);
}
}  // namespace

Task<> showPlayerInfo(bool animate) {
    co_await waitForBuild();
    State& s = state();
    if (s.panel && s.panel->gameobject.alive()) {
        s.panel->update();
        co_return;
    }
    initObjects();
    FlagGuard building(s.building);
    eng::GameObject holder = eng::GetGameWorld().createGameObject();
    holder.setTag("HUD_hudObj");
    holder.setParent(s.top);
    // Should this task end while the images load, the panel goes too: left
    // unrecorded, it would stay unplaced on screen beside the next one.
    RemoveOnExit unclaimed{holder};
    auto panel = co_await PlayerInfo::New(holder);
    if (!holder.alive() || !panel) co_return;
    unclaimed.object = {};
    s.panel = panel;
    s.panelHolder = holder;
    holder.setPos(sys::screenWidth() / 2, 0);
    if (animate) {
        const double h = panel->getHeight();
        holder.setPos(sys::screenWidth() / 2, -h);
        holder.movePosition(0, h, 0.6 * gTransitionSpeed, sys::Quadratic_EASEIN).start();
        game::playSfx("audio/sfx/menu_slide_in.wav");
    }
}

Task<> hidePlayerInfo(bool animate) {
    co_await waitForBuild();
    State& s = state();
    // Taken at once, so a second hide during the slide finds nothing to do.
    auto panel = std::exchange(s.panel, nullptr);
    eng::GameObject holder = std::exchange(s.panelHolder, {});
    if (!panel) co_return;
    // The panel goes after its slide, or at once when this task ends during it:
    // it is no longer recorded, so nothing else would take it down.
    RemoveOnExit remove{holder};
    if (animate && panel->gameobject.alive()) {
        eng::Action slide = panel->gameobject.movePosition(
            0, -panel->getHeight(), 0.4 * gTransitionSpeed, sys::Quadratic_EASEIN);
        slide.start();
        game::playSfx("audio/sfx/menu_slide_out.wav");
        co_await ActionHelper::waitForAction(slide);
    }
}

std::shared_ptr<PlayerInfo> playerInfo() {
    const auto& p = state().panel;
    return p && p->gameobject.alive() ? p : nullptr;
}

void updatePlayerInfo() {
    if (auto p = playerInfo()) p->update();
}

void clearTickerMessages(std::string_view menu) {
    if (state().ticker) state().ticker->clearMessages(menu);
}
void loadTickerMessages(std::string_view menu) {
    if (state().ticker) state().ticker->loadMessages(menu);
}
void addTickerMessage(std::string_view text) {
    if (state().ticker) state().ticker->addMessage(std::string(text));
}

void handleAvatarSkillButton(std::string_view word) {
    if (auto p = playerInfo()) p->handleAvatarSkillButton(word);
}
void enableSkillButton() {
    if (auto p = playerInfo()) p->enableSkillButton();
}
void disableSkillButton(bool hideCooldown) {
    if (auto p = playerInfo()) p->disableSkillButton(hideCooldown);
}
void showInventory() {
    if (auto p = playerInfo()) p->showInventory(true);
}
void hideInventory() {
    if (auto p = playerInfo()) p->showInventory(false);
}
void showTowerSelect() {
    if (auto p = playerInfo()) p->showTowerSelect(true);
}
void hideTowerSelect() {
    if (auto p = playerInfo()) p->showTowerSelect(false);
}
void overwriteTowerLabelMenu(int missionType) {
    if (auto p = playerInfo()) p->overwriteTowerLabelMenu(missionType);
}

Task<> playerHit(std::string text) {
    co_await PlayerInfo::playerHit(std::move(text));
}
Task<> playerHitLog(std::string text) {
    co_await PlayerInfo::playerHitLog(std::move(text));
}
Task<> playerHeal(std::string text) {
    co_await PlayerInfo::playerHeal(std::move(text));
}

}  // namespace Hud
