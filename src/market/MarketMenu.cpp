/*
 * Runs the market screen as two independent parts that share per-world state. show and hide handle
 * the three sliding buttons under root; showbg and hidebg handle the animated background and the
 * two currency counters under hudObj, which can outlive the buttons. Both parts read their looks
 * from the current black-market event, falling back to defaults. update refreshes the counters and
 * the bag badge, but only while the background is shown.
 */
#include "market/MarketMenu.h"

#include <cmath>
#include <memory>
#include <vector>

#include "armory/IncreaseArsenalPopup.h"
#include "flow/hud/Hud.h"
#include "market/CurrencyPopup.h"
#include "market/MarketButtons.h"
#include "native/Game.h"
#include "native/GameFlow.h"
#include "native/GameMarket.h"
#include "native/GameUi.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Globals.h"
#include "ui/MenuButton.h"
#include "ui/ResourceHelper.h"
#include "ui/ToolTip.h"

using eng::Task;

namespace MarketMenu {

namespace {

constexpr const char* kDefaultSheet = "xml_resources/sprite_btn_menu.xml";
constexpr const char* kCounters = "xml_bin/anim_menu_elements.bin";

/// What a running black-market event changes of the market.
struct Skin {
    std::string sheet = kDefaultSheet;
    std::string sprite = "button_black_market";
    std::string caption = "MENU_BLACK_MARKET";
    std::string file = "xml_bin/anim_store.bin";
    std::string name = "background";
    std::string music = "theme_main";
};
// An event id of -1 means no event and gives the defaults. Otherwise each field the event leaves
// empty keeps its default, and file names get their folder: "a.bin" becomes "xml_bin/a.bin".
Skin readSkin() {
    Skin s;
    const game::BlackMarketEventRecord e = game::getBlackMarketEvent();
    if (e.id == -1) return s;
    auto take = [](std::string& field, const std::string& value, const char* prefix) {
        if (!value.empty()) field = prefix + value;
    };
    take(s.sheet, e.button_sheet, "xml_resources/");
    take(s.sprite, e.market_button_sprite, "");
    take(s.caption, e.event_text, "");
    take(s.file, e.background_anim, "xml_bin/");
    take(s.name, e.background_name, "");
    take(s.music, e.music_name, "");
    return s;
}

using Slot = MarketButtons::Slot;

struct Counter {
    eng::AEAnim anim;
    eng::TextRaster number;
    // -1 means that no value has been shown yet.
    double last = -1;
};

struct State {
    eng::GameObject root;  // the screen's buttons
    std::vector<Slot> slots;
    std::shared_ptr<Badge> badge;

    bool bgShown = false;
    eng::GameObject hudObj, bgObj, bgObj2;
    // file and name are the skin last asked for; incomingFile is the file loaded into bgObj2.
    std::string file, name, incomingFile;
    Counter diamonds, gold;
};
State& st() {
    return eng::worldState<State>();
}

Counter makeCounter(eng::GameObject parent, const char* idle, double y, const std::string& tip,
                    bool opensStore) {
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    Counter c;
    eng::GameObject obj = eng::GetGameWorld().createGameObject();
    obj.setParent(parent);
    obj.setTag(std::string("MARKET_") + idle);
    // The root sits at the screen's centre; the counters near the top right.
    obj.setPos(240, y - sh / 2);
    c.anim = obj.addAEAnim(kCounters, idle);
    c.anim.play(idle, true);
    c.anim.setScale(game::menuScale());
    c.anim.SetLayerByName("GameHud");
    c.anim.SetPriority(45);
    c.number = obj.addTextRaster(game::getTextFont(), "0", 0.9, eng::TextFormat::Center);
    c.number.setPos(18, -2);
    c.number.setShrinkToFit(80);
    c.number.SetLayerByName("GameHud");
    c.number.SetPriority(43);
    auto t = ToolTip::New(tip, 40, obj, 0, 0, 150, 60, "GameHud", "GameHud", [] {
        ToolTip::Options o;
        o.bgWidth = 420;
        return o;
    }());
    if (opensStore) {
        t->onClick = []() -> Task<> {
            // inTower is asked at the tap, not when the counter is built, so one counter can serve
            // both situations.
            if (!game::inTower()) co_await CurrencyPopup::New({});
        };
    }
    (void)sw;
    return c;
}

void refreshCounter(Counter& c, double value, const char* collected) {
    // The first fill is silent. After that a change in either direction plays the animation, so
    // spending triggers it as well as earning: 500 to 500 does nothing, 500 to 450 plays.
    if (c.last != -1 && c.last != value) c.anim.play(collected);
    c.number.changeText(Utils::FormatNumber(value));
    c.last = value;
}

void refreshBadge() {
    State& s = st();
    // The badge exists only between show and the end of hide, while update can also run with just
    // the background up.
    if (s.badge) MarketButtons::showBagsAffordable(*s.badge, game::getBlackMarketPackage().price);
}

// i is the position in the defs table of show, so reordering that table means reordering these
// branches.
Task<> buttonAction(int i) {
    if (i == 0) {
        co_await CurrencyPopup::New({});
    } else if (i == 1) {
        // With the arsenal over its limit the player gets the limit popup instead of the black
        // market.
        if (game::exceedsArsenalLimit()) {
            Hud::showArsenalLimitPopup();
        } else {
            game::sendMenuCommand("GOTOMENU", "BlackMarket");
        }
    } else {
        std::optional<std::string> layer;
        std::optional<double> priority;
        co_await IncreaseArsenalPopup::show(layer, priority);
    }
}

void crossFadeSwapLater(eng::Action fadeIn) {
    // The incoming background becomes the current one once it is in.
    auto swap = []() -> Task<> {
        // Runs after the fade, so it fetches the state afresh. The old background is destroyed
        // before its handle is overwritten, and emptying bgObj2 makes the next skin change create
        // a new object.
        State& s = st();
        eng::GetGameWorld().destroyGameObject(s.bgObj);
        s.bgObj = s.bgObj2;
        s.bgObj.setTag("MARKET_bgObj");
        s.bgObj2 = {};
        co_return;
    };
    ActionHelper::onObjActionComplete(st().bgObj2, fadeIn, swap);
}

eng::AEAnim backgroundOf(eng::GameObject o) {
    for (eng::Drawable d : o.drawables()) {
        if (d.kind() == eng::DrawableKind::Anim) return eng::AEAnim(d.id());
    }
    // An empty handle tells showbg that the object has no animation yet, as with a newly created
    // bgObj2.
    return {};
}

}  // namespace

Task<> show() {
    State& s = st();
    // The root lives until hide has finished its slide, so a show before that does nothing.
    if (s.root.alive()) co_return;
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    const Skin skin = readSkin();
    s.root = eng::GetGameWorld().createGameObject();
    s.root.setTag("MARKET_MarketMenu");
    s.slots.clear();

    struct Def {
        std::string title, sprite, sheet;
    };
    const Def defs[] = {{"MENU_CURRENCY", "button_currency", kDefaultSheet},
                        {skin.caption, skin.sprite, skin.sheet},
                        {"MENU_ARMORY_INCREASE", "button_increase_storage", kDefaultSheet}};
    for (int i = 0; i < 3; ++i) {
        MenuButton::Params params;
        params.sheet = defs[i].sheet;
        // On a height of 960 the buttons rest at y 420, 555 and 690, with priorities 48, 46 and
        // 44.
        auto b = MenuButton::New(defs[i].title, defs[i].sprite, "GameHud", 50 - 2 * (i + 1), s.root,
                                 sw / 2, sh / 2 - 60 + 135 * i, params);
        b->onTouchDown = []() -> Task<> {
            game::playSfx("audio/sfx/menu_click_01.wav");
            co_return;
        };
        b->onTouchUp = [i]() { return buttonAction(i); };
        if (i == 1) s.badge = b->addBadge("", false);
        // The resting y must be read before putBelow moves the button, and the slot is stored only
        // afterwards so that the copy carries its travel.
        Slot slot{b, b->gameobject.y()};
        MarketButtons::putBelow(slot);
        s.slots.push_back(slot);
    }
    refreshBadge();

    co_await MarketButtons::slideIn(s.root, s.slots);
    // slideIn waits 0.2 (scaled) after starting the last button, whose move takes 0.5, so the
    // signal goes out while that button is still moving.
    game::tutorialSignal("MARKET_START");
}

Task<> hide() {
    State& s = st();
    if (!s.root.alive()) co_return;
    eng::GameObject root = s.root;
    co_await MarketButtons::slideOut(root, s.slots);
    State& after = st();
    // Dropping the badge stops refreshBadge from writing to a button that is about to go. root
    // itself is not reset: show and hide test whether its object is alive.
    after.badge.reset();
    after.slots.clear();
    eng::GetGameWorld().destroyGameObject(root);
}

Task<> showbg() {
    State& s = st();
    const Skin skin = readSkin();
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    eng::World world = eng::GetGameWorld();
    if (!s.bgShown) {
        // Set before the first wait, so that a second call during loading takes the skin-change
        // branch, and before update below, which returns early without it.
        s.bgShown = true;
        s.hudObj = world.createGameObject();
        s.hudObj.setTag("MARKET_hudObj");
        s.hudObj.setPos(sw / 2, sh / 2);
        s.bgObj = world.createGameObject();
        s.bgObj.setTag("MARKET_bgObj");
        s.bgObj.setParent(s.hudObj);

        const std::string shards = Utils::FormatNumber(game::getShards()) + "/" +
                                   Utils::FormatNumber(game::getConstant("SHARDS_PER_DIAMOND"));
        s.diamonds = makeCounter(
            s.hudObj, "diamond_idle", 40,
            LOC("MENU_DIAMONDS") + "\n (" + shards + " " + LOC("MENU_SHARDS") + ")", true);
        s.gold = makeCounter(s.hudObj, "coin_idle", 95, LOC("MENU_GOLD"), false);
        s.diamonds.last = s.gold.last = -1;
        // Replaces the initial "0" of both counters before the background has loaded.
        update();

        eng::AEAnim bg = s.bgObj.addAEAnim(skin.file, skin.name);
        bg.play(skin.name, true);
        bg.setScale(game::menuScale());
        bg.SetLayerByName("GameHud");
        bg.SetPriority(50);
        s.bgObj.setAlpha(0);
        s.file = skin.file;
        s.name = skin.name;
        // Copied because hidebg may empty the state's handle during the wait; the fade belongs to
        // the object whose images were loaded.
        eng::GameObject obj = s.bgObj;
        std::vector<eng::Drawable> images{bg};
        co_await g_WaitForResources(std::move(images));
        obj.moveAlpha(1, 0.7, sys::Quadratic_EASEOUT).start();
    } else if (skin.file != s.file || skin.name != s.name) {
        // bgObj2 is still alive when another skin change arrives before the last cross-fade has
        // ended; it is then reused for the newer skin.
        if (!s.bgObj2.alive()) {
            s.bgObj2 = world.createGameObject();
            s.bgObj2.setTag("MARKET_bgObj2");
            s.bgObj2.setParent(s.hudObj);
            s.incomingFile.clear();
        }
        eng::AEAnim bg = backgroundOf(s.bgObj2);
        // Only a different file needs a new animation. If just the name changed, the existing one
        // plays the new name.
        if (!bg || s.incomingFile != skin.file) {
            if (bg) bg.destroy();
            bg = s.bgObj2.addAEAnim(skin.file, skin.name);
            bg.setScale(game::menuScale());
            bg.SetLayerByName("GameHud");
            bg.SetPriority(50);
            s.incomingFile = skin.file;
        }
        bg.play(skin.name, true);
        s.file = skin.file;
        s.name = skin.name;
        s.bgObj2.setAlpha(0);
        eng::GameObject current = s.bgObj, incoming = s.bgObj2;
        std::vector<eng::Drawable> images{bg};
        co_await g_WaitForResources(std::move(images));
        current.moveAlpha(0, 0.7, sys::Quadratic_EASEOUT).start();
        eng::Action in = incoming.moveAlpha(1, 0.7, sys::Quadratic_EASEOUT);
        in.start();
        // hidebg may have run during the wait and emptied bgObj2. The swap is hooked up only if
        // this object is still the incoming one.
        if (st().bgObj2 == incoming) crossFadeSwapLater(in);
    }
    game::playMusic("audio/music/" + skin.music, 0.35);
}

Task<> hidebg() {
    State& s = st();
    if (!s.bgShown) {
        eng::debugLog("UH OH: Trying to hidebg when it has already been hidden!!!!");
        co_return;
    }
    game::playMusic("audio/music/theme_main", 0.35);
    s.bgShown = false;
    eng::GameObject root = s.hudObj;
    // The state is emptied before the fade, so a showbg during it builds a new background and
    // update leaves the departing counters alone. The backgrounds and counters are children of
    // hudObj, so root is the only handle kept.
    s.hudObj = s.bgObj = s.bgObj2 = {};
    s.file.clear();
    s.name.clear();
    eng::Action out = root.moveAlpha(0, 0.6 * gTransitionSpeed, sys::Quadratic_EASEOUT);
    out.start();
    co_await ActionHelper::waitForAction(out);
    eng::GetGameWorld().destroyGameObject(root);
}

bool hasUpdate() {
    return st().bgShown;
}

void update() {
    State& s = st();
    if (!s.bgShown) return;
    refreshCounter(s.diamonds, game::getDiamonds(), "diamond_collected");
    refreshCounter(s.gold, game::getGold(), "coin_collected");
    refreshBadge();
}

}  // namespace MarketMenu
