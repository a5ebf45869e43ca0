/*
 * Runs the shop screen from a single State per world, which `show` fills, `hide` empties and the
 * touch handlers read. Pressing an offer turns on a full-screen touch zone; its release handler
 * then checks space, funds and content, and either refuses or buys through the request helper.
 * Whoever ends that path must turn the zone off again: the handler itself, the confirm popup's
 * close, or the purchase's answer or time-out. Purchases can outlast the screen, so code that
 * resumes after a wait fetches the State anew and copes with a zone that is gone.
 */
#include "market/BlackMarketMenu.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "flow/controller/Requests.h"
#include "flow/hud/Hud.h"
#include "flow/overlays/DlcPopup.h"
#include "market/Avatar.h"
#include "market/MarketButtons.h"
#include "native/Game.h"
#include "native/GameFlow.h"
#include "native/GameMarket.h"
#include "native/Sys.h"
#include "tavern/NewsMarkup.h"
#include "tavern/NewsPopup.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/GenericPopup.h"
#include "ui/Globals.h"
#include "ui/MenuButton.h"

using eng::Task;

namespace BlackMarketMenu {

namespace {

// Holds the currency icons. They come from this sheet even when an event swaps the buttons' sheet.
constexpr const char* kMainSheet = "xml_resources/sprite_main_menu@2x.xml";

// The defaults are the look without an event. `chestSprite` has none, because it depends on the
// chest's type.
struct Skin {
    std::string sheet = "xml_resources/sprite_btn_menu.xml";
    std::string chestSprite;
    std::string bagSprite = "button_dead_mans_bag";
    std::string chestText = "MENU_LOOT_CHEST";
    std::string bagText = "MENU_LOOT_BAG";
    std::string news;  // empty: the info text
};
// Event id -1 means no event. With an event, each empty field keeps its default, so an event may
// change just one text or sprite.
Skin readSkin(const game::BlackMarketEventRecord& e, const game::BlackMarketPackageRecord& chest) {
    Skin s;
    s.chestSprite = "button_chest_" + DamageTypeString(chest.chestType);
    if (e.id == -1) return s;
    // The prefix is added only to a value that is there; an empty `button_sheet` would otherwise
    // replace the default with a bare folder path.
    auto take = [](std::string& field, const std::string& value, const char* prefix = "") {
        if (!value.empty()) field = prefix + value;
    };
    take(s.sheet, e.button_sheet, "xml_resources/");
    take(s.chestSprite, e.chest_button_sprite);
    take(s.bagSprite, e.bag_button_sprite);
    take(s.chestText, e.chest_text);
    take(s.bagText, e.bag_text);
    take(s.news, e.news_text);
    return s;
}

std::string plainName(std::string_view name) {
    return NewsMarkup::plain(name);
}

using Offer = MarketButtons::Slot;

struct State {
    eng::GameObject root;
    std::shared_ptr<Button> zone;  // swallows touches while an offer's handler runs
    std::vector<Offer> offers;
    std::shared_ptr<Badge> badge;
    std::shared_ptr<NewsPopup> news;
    // Distance between the panel's hidden and resting places: `show` moves the panel by minus
    // this, `hide` by plus this.
    double newsOffset = 0;
    // Set from the start of `hide` until the root is cleared; `show` waits for it to drop.
    bool hiding = false;
    bool confirmChest = true;
    int eventId = -1;
    // Copies taken by `show`, so the price checked at the tap is the price on the button.
    game::BlackMarketPackageRecord chest, bag;
    /// The confirmed chest purchase that holds this screen (the zone on, the
    /// back key off) until its answer or its time-out; 0: none. Numbered, so
    /// a late answer to an earlier purchase frees nothing a later one holds.
    int chestHold = 0;
    // Counts up and is not reset by `show`. If purchase 3 is still unanswered when the screen is
    // rebuilt, the next one gets 4, and the late answer to 3 matches nothing.
    int lastHold = 0;
};
State& st() {
    return eng::worldState<State>();
}

void blocking(bool on) {
    // There is no zone before `show` or after `hide`, so an answer that comes after the player has
    // left changes nothing here.
    if (auto& z = st().zone) z->touch.setEnabled(on);
}

void refreshBadge() {
    State& s = st();
    if (s.badge) MarketButtons::showBagsAffordable(*s.badge, s.bag.price);
}

/// What a purchase's answer leaves: the back key on again after an error.
/// A success leaves it off: the reveal the native layer sends next turns
/// it on when it closes.
void answered(const Requests::Result& r) {
    if (r.ok()) return;
    game::enableBackButton(true);
    if (r.outcome == Requests::Outcome::ApiError) game::alertError(r.reason);
}

/// Frees the screen from chest purchase `hold`, if that one still holds it.
void releaseChest(int hold) {
    State& s = st();
    // The test for 0 matters: `chestHold` is 0 when no chest purchase holds the screen, so a bag's
    // time-out, which passes 0, would otherwise match and lift the zone while the bag's handler
    // still waits.
    if (hold == 0 || s.chestHold != hold) return;
    s.chestHold = 0;
    blocking(false);
}

/// A time-out keeps the request waiting; the player may leave meanwhile. A
/// chest purchase (`hold`) also frees the screen it holds, so the offers and
/// the bottom bar take taps again; the bag's handler keeps its button (and
/// the zone) until its answer.
Requests::Hooks purchaseHooks(int hold = 0) {
    Requests::Hooks h;
    h.onTimeout = [hold] {
        game::enableBackButton(true);
        releaseChest(hold);
    };
    return h;
}

// Runs as a task of its own, started by the confirm popup. After a time-out the closing
// `releaseChest` finds the hold already cleared and does nothing.
Task<> buyChest(int id, int eventId) {
    State& s = st();
    const int hold = ++s.lastHold;
    s.chestHold = hold;
    std::function<void()> buy = [id, eventId] { game::buyBlackMarketPackage(id, eventId); };
    const Requests::Result r = co_await Requests::request(std::move(buy), purchaseHooks(hold));
    if (r.ok()) eng::debugLog("success");
    answered(r);
    releaseChest(hold);
}

// Returns without waiting for the popup to be closed. `request` is false when content is already
// being processed, so it is not asked for again.
Task<> showDlcPopup(bool request) {
    DlcPopup::Params p;
    p.quickDismiss = true;
    DlcPopup::New("MidPopUps", 20, p);
    if (request) game::requestDLC();
    co_return;
}

/// The content checks both offers make; true when one stopped the purchase.
Task<bool> contentStops(bool chest) {
    if (game::shouldCheckDLC() || game::needsToReset()) {
        if (chest) eng::debugLog("DLC Required!");
        // A needed reset takes precedence over a download. The purchase counts as stopped either
        // way; the reset itself waits for the popup's confirm.
        if (game::needsToReset()) {
            GenericPopup::Params p;
            p.id = "DLC_POPUP";
            p.confirm = LOC("OK");
            p.quickDismiss = false;
            auto popup = co_await GenericPopup::New(LOC("NEW_DLC"), "Network", 60, {}, p);
            popup->onConfirm = []() -> Task<> {
                game::resetGame();
                co_return;
            };
        } else {
            co_await showDlcPopup(true);
        }
        co_return true;
    }
    if (game::processingDLC()) {
        co_await showDlcPopup(false);
        co_return true;
    }
    // Only the chest is stopped by an earlier content error; the bag goes on to the disk space
    // check.
    if (chest && game::dlcError()) {
        co_await showDlcPopup(true);
        co_return true;
    }
    if (game::insuffiecientDiskSpace()) {
        game::requestDLC();
        co_return true;
    }
    co_return false;
}

// The tests run from cheapest refusal to purchase, and the first that applies wins. The branch for
// `contentStops` is empty because that call has already shown or requested what is needed.
Task<> chestReleased() {
    const State& s = st();
    // Copied before the waits below, since the screen's state may be refilled by the time they
    // end.
    const game::BlackMarketPackageRecord chest = s.chest;
    const int eventId = s.eventId;
    if (game::exceedsArsenalLimit()) {
        Hud::showArsenalLimitPopup();
    } else if (game::getDiamonds() < chest.price) {
        game::sendMenuCommand("POPUP", "premium_popup");
    } else if (co_await contentStops(true)) {
    } else if (game::getActiveBlackMarketChests().empty()) {
        game::sendMenuCommand("POPUP", LOC("MARKET_ERROR"));
    } else if (!st().confirmChest) {
        // The tutorial's purchase: at once, and its answer is the tutorial's.
        game::buyBlackMarketPackage(chest.id, eventId);
    } else {
        GenericPopup::Params p;
        p.id = "BM_CONFIRM_MESSAGE";
        p.confirm = LOC("YES");
        p.cancel = LOC("NO");
        auto popup = co_await GenericPopup::New(LOC("CONFIRM_MESSAGE"), "Popups", 20, {}, p);
        // Without a live popup no close would come to lift the zone, so that case falls through to
        // the last line.
        if (popup->live()) {
            // The blocking zone stays on until the answer or its time-out, or
            // the cancel.
            popup->onConfirm = [id = chest.id, eventId]() -> Task<> {
                game::enableBackButton(false);
                eng::RunIndyCoroutine(buyChest(id, eventId));
                co_return;
            };
            // A raw pointer, because a shared one stored in the popup's own callback would keep
            // the popup alive for ever.
            GenericPopup* raw = popup.get();
            popup->onClose = [raw]() -> Task<> {
                // Closing without a confirm lifts the zone. After a confirm, a `chestHold` of 0
                // means nothing holds the screen any more, so the back key stays as it is.
                if (!raw->confirming) {
                    blocking(false);
                } else if (st().chestHold != 0) {
                    // The slide-out turned the back key on; the purchase still holds.
                    game::enableBackButton(false);
                }
                co_return;
            };
            // Leaves with the zone still on; the callbacks above now see to it.
            co_return;
        }
    }
    blocking(false);
}

// Unlike the chest, the bag has no confirm popup and waits for the answer right here, so the zone
// stays on until the last line whatever the outcome.
Task<> bagReleased() {
    const State& s = st();
    const game::BlackMarketPackageRecord bag = s.bag;
    const int eventId = s.eventId;
    if (game::exceedsArsenalLimit()) {
        Hud::showArsenalLimitPopup();
    } else if (game::getGold() < bag.price) {
        game::sendMenuCommand("POPUP", LOC("ERROR_NOT_ENOUGH_GOLD"));
    } else if (co_await contentStops(false)) {
    } else if (game::getActiveBlackMarketPackages().empty()) {
        game::sendMenuCommand("POPUP", LOC("MARKET_ERROR"));
    } else {
        game::enableBackButton(false);
        std::function<void()> buy = [id = bag.id, eventId] {
            game::buyBlackMarketPackage(id, eventId);
        };
        answered(co_await Requests::request(std::move(buy), purchaseHooks()));
    }
    blocking(false);
}

Task<> debugTimer(eng::TextRaster text, game::BlackMarketEventRecord event) {
    while (true) {
        // Clamped so that an event past its end shows zero rather than a negative time.
        const double left = std::max(0.0, game::getSecsUntilEventEnd(event));
        text.changeText("(Debug) " + LOC("TIME_REMAINING") + " " +
                        game::formatTimeSecs(left, false));
        co_await ActionHelper::wait(text.owner(), 1);
    }
}

}  // namespace

// Descriptions go in unchanged, so markup in them is kept; only the names are made plain.
std::string infoText(const game::BlackMarketPackageRecord& chest,
                     const game::BlackMarketPackageRecord& bag) {
    const std::string p = "<p align=\"center\" scale=\"0.9\">";
    return "<h1>" + game::getBlackMarketChestTitle() + "</h1>" + p + plainName(chest.name) +
           "</p>" + chest.description + "<hr/>" + "<h1>" + game::getBlackMarketBagTitle() +
           "</h1>" + p + plainName(bag.name) + "</p>" + bag.description;
}

// A call during a slide-out waits for it to end. Otherwise it would find the old root alive,
// return, and leave the player with no screen once `hide` finished.
Task<> show() {
    while (st().hiding) co_await eng::waitFor(game::engineReceiver(), eng::MsgType::Update);
    State& s = st();
    if (s.root.alive()) co_return;
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    eng::World world = eng::GetGameWorld();
    s.root = world.createGameObject();
    s.root.setTag("BlackMarketMenu");
    // Children are placed from the middle of the top edge: x 0 is the centre and y grows
    // downwards.
    s.root.setPos(sw / 2, 0);
    s.chestHold = 0;  // a purchase held the screen it was asked on, not this one
    s.zone = Button::zone("PopupsBackground", 5, s.root, 0, sh / 2, sw, sh, false,
                          "BlackMarketDisablerZone");
    blocking(false);

    const game::BlackMarketEventRecord event = game::getBlackMarketEvent();
    s.eventId = event.id;
    s.chest = game::getBlackMarketChest();
    s.bag = game::getBlackMarketPackage();
    // Read once per `show`; a tutorial step that changes later counts only from the next one.
    s.confirmChest = game::tutorialCurrentID() != "TUT_BUY_BM_PACKAGE";
    const Skin skin = readSkin(event, s.chest);

    struct Def {
        std::string title, sprite, icon;
        double price;
        Task<> (*released)();
    };
    // The order is relied on below: index 1 is the bag, which gets the badge and sets the news
    // panel's height on screen.
    const Def defs[] = {
        {skin.chestText, skin.chestSprite, "material_diamonds", s.chest.price, chestReleased},
        {skin.bagText, skin.bagSprite, "material_coins", s.bag.price, bagReleased}};
    s.offers.clear();
    for (int i = 0; i < 2; ++i) {
        MenuButton::Params params;
        params.sheet = skin.sheet;
        params.textYOffset = -15;
        // A lower priority lies in front. The chest's button gets 48 and the bag's 46, with price
        // and icon one lower at 47 and 45, so each label covers its own button.
        const double p = 50 - 2 * (i + 1);
        auto b = MenuButton::New(defs[i].title, defs[i].sprite, "GameHud", p, s.root, 0,
                                 sh / 2 - 85 + 140 * i, params);
        eng::GameObject face = b->button->gameobject;
        eng::TextRaster price =
            face.addTextRaster(game::getTextFont(), Utils::TextValue(defs[i].price).str(), 0.8,
                               eng::TextFormat::Right);
        price.setAnchor(1, 0.5);
        price.setPos(190, 18);
        price.SetLayerByName("GameHud");
        price.SetPriority(p - 1);
        eng::Sprite icon = face.addSpriteFrame(kMainSheet, defs[i].icon);
        icon.setAnchor(0, 0.5);
        icon.setScale(0.8);
        icon.setPos(193, 16);
        icon.SetLayerByName("GameHud");
        icon.SetPriority(p - 1);
        // The zone goes on at the press, before the release handler runs, so a second offer cannot
        // be started meanwhile. A cancelled touch gets no release and must lift it itself.
        b->onTouchDown = []() -> Task<> {
            game::playSfx("audio/sfx/menu_click_01.wav");
            blocking(true);
            co_return;
        };
        b->onTouchCancel = []() -> Task<> {
            blocking(false);
            co_return;
        };
        b->onTouchUp = defs[i].released;
        if (i == 1) {
            s.badge = b->addBadge("", false);
            refreshBadge();
        }
        // The resting y is recorded here, before `putBelow` moves the button away.
        s.offers.push_back({b, b->gameobject.y(), 0});
    }

    if (game::isDebugBuild() && event.id != -1) {
        eng::GameObject timer = world.createGameObject();
        timer.setTag("BlackMarketDebugTimer");
        timer.setParent(s.root);
        timer.setPos(0, 300);
        eng::TextRaster t =
            timer.addTextRaster(game::getWhiteTextFont(), "", 0.8, eng::TextFormat::Center);
        t.setAnchor(0.5, 0);
        t.SetLayerByName("GameHud");
        t.SetPriority(46);
        timer.addCoroutine(debugTimer(t, event));
    }

    const std::string text = skin.news.empty() ? infoText(s.chest, s.bag) : skin.news;
    s.news = NewsPopup::New(text, s.root, 0, 0, 575);
    const double panelH = s.news->defaultData.h;
    // With a screen height of 1000 and a panel height of 200, the bag rests at 500 - 85 + 140 =
    // 555, the panel at 555 + 70 + 200 = 825 and its hidden place is 1200, so `newsOffset` is 375.
    s.news->defaultData.y = s.offers[1].rest + 70 + panelH;
    const double hidden = sh + panelH;
    s.newsOffset = hidden - s.news->defaultData.y;
    s.news->gameobject.setPos(0, hidden);

    for (Offer& o : s.offers) MarketButtons::putBelow(o);

    eng::GameObject root = s.root;
    co_await MarketButtons::slideIn(root, s.offers);
    // The screen may have been hidden during the slide-in, so panel and root are checked again.
    // The panel's own move is not waited for.
    if (auto news = st().news; news && root.alive())
        news->gameobject
            .movePosition(0, -st().newsOffset, 0.5 * gTransitionSpeed, sys::Quadratic_EASEOUT)
            .start();
    game::tutorialSignal("BLACK_MARKET_START");
}

Task<> hide() {
    State& s = st();
    if (!s.root.alive() || s.hiding) co_return;
    s.hiding = true;
    blocking(true);
    eng::GameObject root = s.root;
    // Started but not waited for; it runs alongside the buttons' slide-out, which is.
    if (s.news)
        s.news->gameobject
            .movePosition(0, s.newsOffset, 0.5 * gTransitionSpeed, sys::Quadratic_EASEIN)
            .start();
    co_await MarketButtons::slideOut(root, s.offers);
    State& after = st();
    after.badge.reset();
    if (after.news) after.news->hide();
    after.news.reset();
    after.offers.clear();
    after.zone.reset();
    eng::GetGameWorld().destroyGameObject(root);
    after.root = {};
    // Cleared last, so that a waiting `show` resumes only when the old root is gone from the
    // state.
    after.hiding = false;
}

// False during the slide-out too, although the root is still alive then.
bool hasUpdate() {
    return st().root.alive() && !st().hiding;
}

void update() {
    if (hasUpdate()) refreshBadge();
}

}  // namespace BlackMarketMenu
