/*
 * Builds the diamond store, keeps it as the one open popup in per-world state, and takes it down
 * again. New waits for fresh store data, stacks the free-shards button and the packages in a pane
 * that a swiper scrolls, then fades and slides everything in and registers hide as the way to
 * close it. A tap on a package starts the purchase and then hides the popup; a tap above or below
 * the frame just hides it. The ref and loading fields of the state decide whether an opening
 * builds, waits or returns what is already there.
 */
#include "market/CurrencyPopup.h"

#include <algorithm>

#include "native/Game.h"
#include "native/GameMarket.h"
#include "native/GameUi.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Globals.h"
#include "ui/MenuButton.h"
#include "ui/PopupHelper.h"
#include "ui/ProgressBar.h"
#include "ui/ScrollBar.h"
#include "ui/Utils.h"

using eng::Task;

namespace {

constexpr const char* kSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr const char* kPlacement = "free_shards_btn";
// Rows are y offsets in the pane. With the shards button at -275 the first package sits at -275 +
// 230 = -45 and the next at 90; without it the packages start at -275.
constexpr double kFirstRow = -275;
constexpr double kShardsRow = 230;
constexpr double kPackageRow = 135;
constexpr double kWindow = 800;

struct State {
    std::shared_ptr<CurrencyPopup> ref;
    /// A popup is waiting for its store data: later openings wait for it.
    bool loading = false;
};
State& st() {
    return eng::worldState<State>();
}

/// Clears the loading mark however the loading task ends (its caller may
/// go while the store data is on its way).
struct LoadingMark {
    LoadingMark() { st().loading = true; }
    ~LoadingMark() { st().loading = false; }
    // Not copyable, because the destructor of a copy would clear the mark while the loading task
    // is still waiting.
    LoadingMark(const LoadingMark&) = delete;
    LoadingMark& operator=(const LoadingMark&) = delete;
};

/// Brings the music back to the player's volume however the advert's wait ends.
struct MusicBack {
    double volume = game::musicVolume();
    ~MusicBack() { game::setMusicVolume(volume, 1); }
};

// The anchor follows the format: x is the right edge of a Right label and the middle of any other.
eng::TextRaster label(eng::GameObject on, const std::string& text, double scale, double x, double y,
                      eng::TextFormat f) {
    eng::TextRaster t = on.addTextRaster(game::getTextFont(), text, scale, f);
    t.setAnchor(f == eng::TextFormat::Right ? 1 : 0.5, 0.5);
    t.setPos(x, y);
    t.SetLayerByName("PopupsClipping");
    t.SetPriority(6);
    return t;
}

/// The free-shards advert: music off while it plays, the shards it earned
/// fetched when it closes. A failed advert ends the wait as a closed one.
Task<> watchAdvert() {
    if (!CurrencyPopup::ref()) co_return;
    // Must be built before the mute below. It reads the volume on construction, so after the mute
    // it would restore silence.
    MusicBack back;
    game::setMusicVolume(0, 1);
    eng::WaitRequest req;
    req.add(game::engineReceiver(), eng::MsgType::AdDidDismiss,
            eng::whereNumber("type", game::TAPJOY));
    // Matches only a failure of this placement. A result without a success flag counts as a
    // success and leaves the wait running until the advert is dismissed.
    req.add(game::engineReceiver(), eng::MsgType::AdResult, [](const eng::Message& m) {
        return m.text("placement") == kPlacement && !m.flag("success", true);
    });
    game::showAd(kPlacement, game::adParam(kPlacement));
    const eng::Message m = co_await eng::waitFor(req);
    if (m.type == eng::MsgType::AdDidDismiss) game::updateRewards();
}

void addShardsButton(eng::GameObject pane, double y) {
    auto b = MenuButton::New("FREE_SHARDS", "button_shards", "PopupsClipping", 7, pane, 0, y);
    b->onTouchDown = []() -> Task<> {
        game::playSfx("audio/sfx/menu_click_01.wav");
        co_return;
    };
    b->onTouchUp = watchAdvert;
    auto bar = ProgressBar::New(kSheet, "tp_bar_empty", "shard_bar_fill", "PopupsClipping", 6,
                                b->gameobject, 0, 135);
    const double perDiamond = game::getConstant("SHARDS_PER_DIAMOND");
    // The bar takes a fraction: 30 shards at 100 per diamond give 0.3. A missing constant reads as
    // 0, and the bar then stays empty instead of dividing by it.
    bar->setPercent(perDiamond > 0 ? game::getShards() / perDiamond : 0);
    for (const auto& [frame, side] : {std::pair{"material_shard", -1}, {"material_diamonds", 1}}) {
        eng::Sprite s = b->gameobject.addSpriteFrame(kSheet, frame);
        s.setPos(side * (bar->bar_width / 2 + 7), 133);
        s.SetLayerByName("PopupsClipping");
        s.SetPriority(3);
    }
    eng::TextRaster t =
        label(b->gameobject, LOC("MENU_SHARDS_CONVERSION"), 0.9, 0, 88, eng::TextFormat::Center);
    t.setShrinkToFit(b->getWidth());
}

void addPackageButton(eng::GameObject pane, double y, const game::StoreItemRecord& item,
                      int index) {
    auto b = MenuButton::New("", "button_diamonds", "PopupsClipping", 7, pane, 0, y);
    eng::GameObject face = b->button->gameobject;
    if (item.sale > 0) {
        eng::Sprite sale = face.addSprite("gfx/menu/sale_" + std::to_string(item.sale));
        sale.setPos(-75, 0);
        sale.setScale(game::menuScale());
        sale.SetLayerByName("PopupsClipping");
        sale.SetPriority(6);
    }
    // Both texts end on one edge, 15 inside the button's right side: a width of 400 puts it at
    // 185.
    const double right = b->getWidth() / 2 - 15;
    label(face,
          std::to_string(item.amount) + " " +
              LOC(item.amount == 1 ? "MENU_DIAMOND" : "MENU_DIAMONDS"),
          0.9, right, -14, eng::TextFormat::Right);
    label(face, FormatStorePrice(item.price), 0.8, right, 15, eng::TextFormat::Right);
    b->onTouchDown = []() -> Task<> {
        game::playSfx("audio/sfx/menu_click_01.wav");
        co_return;
    };
    b->onTouchUp = [index]() -> Task<> {
        // hide clears the ref before its slide-out starts, so a tap on a button that is already
        // leaving buys nothing.
        if (!CurrencyPopup::ref()) co_return;
        game::storeBuyItem("diamonds", index);
        co_await CurrencyPopup::hide();
    };
}

Task<> hideTapped(bool) {
    co_await CurrencyPopup::hide();
}

}  // namespace

std::string FormatStorePrice(double cents) {
    return "$" + Utils::TextValue(cents / 100).str();
}

std::shared_ptr<CurrencyPopup> CurrencyPopup::ref() {
    return st().ref;
}

Task<std::shared_ptr<CurrencyPopup>> CurrencyPopup::New(Options) {
    if (st().ref) {
        eng::debugLog("CurrencyPopup already exists!");
        co_return st().ref;
    }
    if (st().loading) {
        // One popup: a second opening while the first waits for the store
        // data gets the first once it is built.
        while (st().loading) co_await eng::waitFor(game::engineReceiver(), eng::MsgType::Update);
        // Still null when the first opening was dropped during its wait: its mark was cleared, but
        // nothing was built.
        co_return st().ref;
    }
    {
        LoadingMark mark;
        eng::WaitRequest data;
        data.add(game::engineReceiver(), eng::MsgType::DownloadedDB);
        game::checkPurchases();
        game::requestNewStoreData();
        co_await eng::waitFor(data);
    }

    // From here to the assignment of st().ref there must be no co_await. The loading mark is
    // already gone, so an opening that ran in between would find neither mark nor popup and build
    // a second one.
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    eng::World world = eng::GetGameWorld();
    auto p = std::make_shared<CurrencyPopup>();
    p->gameobject = world.createGameObject();
    p->gameobject.setTag("CurrencyPopup");
    p->gameobject.setPos(sw / 2, sh / 2);
    g_KeepWithObject(p->gameobject, p);
    p->panel = world.createGameObject();
    p->panel.setTag("CurrencyPopupPanel");
    p->panel.setParent(p->gameobject);
    // Starts one screen width to the left. The relative move by sw below brings it to 0, and hide
    // moves it by sw once more, so it leaves to the right.
    p->panel.setPos(-sw, 0);
    eng::GameObject pane = world.createGameObject();
    pane.setTag("CurrencyPopupPane");

    const std::vector<game::StoreItemRecord> items = game::storeGetItems("diamonds");
    double y = kFirstRow;
    const bool shards = game::adEnabled(kPlacement) && game::adName(kPlacement) == "tapjoy";
    if (shards) {
        addShardsButton(pane, y);
        y += kShardsRow;
    } else {
        eng::debugLog("Free shards: the advert placement is off or not served by tapjoy");
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The index is the item's place in the storeGetItems list and is what storeBuyItem
        // receives, so sorting or filtering the rows must preserve it.
        addPackageButton(pane, y, items[i], int(i));
        y += kPackageRow;
    }

    eng::NineSlice frame = p->panel.addNineSlice("gfx/menu/nine_slice_currency", 660, kWindow);
    frame.SetLayerByName("Tutorial");
    frame.SetPriority(1);

    // The list scrolls only beyond four rows' worth of entries; the free-shards
    // entry counts twice, as its row is taller. Never a negative extent.
    const std::size_t entries = items.size() + 1 + (shards ? 1 : 0);
    // y is now one row past the last entry. Shards and four packages end at 495, which gives an
    // extent of 155. Four packages alone count as five entries but end at 265, and the clamp turns
    // -75 into 0.
    p->extent = entries <= 4 ? 0 : std::max(0.0, y - 340);
    p->swiper = world.createGameObject("SwipeObject").CastToSwipeObject();
    p->swiper.setTag("CurrencySwiper");
    p->swiper.setParent(p->panel);
    p->swiper.setDirection(eng::SwipeDirection::Vertical);
    p->swiper.setMode(eng::SwipeMode::Free);
    p->swiper.setSteps(15);
    p->swiper.setWindowSize(kWindow);
    p->swiper.setScrollSize(kWindow + p->extent);
    pane.setParent(p->swiper);
    eng::ClipObject clip = world.createGameObject("ClipObject").CastToClipObject();
    clip.setTag("CurrencyClip");
    clip.setParent(p->panel);
    clip.setClipping("PopupsClipping", sw, 710);

    ScrollBarOptions bo;
    bo.parent = p->panel;
    bo.x = 274;
    bo.y = -300;
    bo.h = 680;
    bo.layer = "Tutorial";
    bo.priority = 8;
    bo.tag = "Currency";
    auto bar = ScrollBar::New(std::move(bo));
    bar->setSwiper(p->swiper);
    // The handle shrinks as the list grows: an extent of 155 gives about 516, 400 gives 200. An
    // extent of 0 takes the full bar height, which also avoids a division by zero.
    bar->setHandleHeight(p->extent > 0 ? 400 / (p->extent / 200) : bar->height);

    eng::GameObject field = world.createGameObject();
    field.setTag("CurrencyListField");
    field.setParent(p->panel);
    field.addTouch(570, 700, 1).setLayer("Tutorial");
    p->swiper.listenTo(field);

    eng::NineSlice black = p->gameobject.addNineSlice("gfx/black", sw, sh);
    black.SetLayerByName("PopupsBackground");
    black.SetPriority(10);
    black.setColour({1, 1, 1, 210.0 / 255});
    Button::zone("PopupsClipping", 10, p->gameobject, 0, 0, sw, sh, false, "CurrencySwallow");
    // The closing bands fill what the 660-high frame leaves free. On a height of 960 each is 150
    // high and centred at 405 above or below the middle, flush with the screen's edge. At 660 or
    // less they have no height.
    const double band = std::max(0.0, (sh - 660) / 2);
    for (double side : {-1.0, 1.0}) {
        auto z = Button::zone("Tutorial", 2, p->gameobject, 0, side * (sh - band) / 2, sw, band,
                              false, side < 0 ? "CurrencyCloseTop" : "CurrencyCloseBottom");
        z->onTouchUp = hideTapped;
    }

    p->gameobject.setAlpha(0);
    p->gameobject.moveAlpha(1, 0.4 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
    p->panel.movePosition(sw, 0, 0.4 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();

    // Set only once the popup is complete. The entrance is not awaited, so callers get the popup
    // while it is still sliding in.
    st().ref = p;
    g_RegisterPopup(p->gameobject, []() -> Task<> { co_await CurrencyPopup::hide(); });
    co_return p;
}

Task<> CurrencyPopup::hide() {
    // Taking the ref out first makes a second hide return at once and lets New build a fresh popup
    // during the slide-out. The code below therefore works on p, not on the state.
    std::shared_ptr<CurrencyPopup> p = std::exchange(st().ref, nullptr);
    if (!p) co_return;
    const double sw = sys::screenWidth();
    p->gameobject.moveAlpha(0, 0.4 * gTransitionSpeed, sys::Quadratic_EASEIN).start();
    eng::Action move = p->panel.movePosition(sw, 0, 0.4 * gTransitionSpeed, sys::Quadratic_EASEIN);
    move.start();
    co_await ActionHelper::waitForAction(move);
    g_UnregisterPopup(p->gameobject);
    eng::GetGameWorld().destroyGameObject(p->gameobject);
}
