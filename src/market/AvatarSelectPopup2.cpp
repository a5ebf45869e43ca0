/*
 * Runs the roster of unlocked heroes: a scrolling grid, an info card for a tapped hero, and a bar
 * with Cancel and Confirm. A tap goes through `openInfo`, and its Select calls `select`, which
 * only marks the hero; the player's hero changes in `finish`. Cancel, Confirm and the back key all
 * lead to `finish`, while a menu transition goes straight to `hide`. `closing_` lets only the
 * first of these exits proceed through `finish`, and `hiding_` makes the slide-out run once.
 */
#include "market/AvatarSelectPopup2.h"

#include <algorithm>

#include "market/Avatar.h"
#include "market/AvatarInfoPopup.h"
#include "native/Game.h"
#include "native/GameFlow.h"
#include "native/GameHud.h"
#include "native/GameMarket.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Globals.h"
#include "ui/PopupHelper.h"
#include "ui/ResourceHelper.h"

using eng::Task;

namespace {
constexpr const char* kMainSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr const char* kClipped = "PopupsClipping";
constexpr double kCardW = 750, kCardH = 950;
}  // namespace

Task<std::shared_ptr<AvatarSelectPopup2>> AvatarSelectPopup2::New(std::string layer,
                                                                  double priority, bool showSkill) {
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    const double p = priority;
    eng::World world = eng::GetGameWorld();
    auto a = std::make_shared<AvatarSelectPopup2>();
    a->layer = layer;
    a->priority = p;
    a->showSkill = showSkill;
    a->bgSprite = a->buildFrame(a, kCardH, 60, "AvatarSelect2Zone");
    eng::GameObject card = a->card;
    eng::GameObject gradObj = world.createGameObject();
    gradObj.setParent(card);
    gradObj.setPos(0, kCardH / 2 - 100);
    eng::Sprite grad = gradObj.addSprite("gfx/gradient");
    grad.setFlipY(true);
    grad.setAnchor(0.5, 1);
    grad.SetLayerByName(kClipped);
    grad.SetPriority(p - 10);
    // Stretches the gradient to a width of 588, so an image 294 wide is scaled by 2. The lower
    // bound avoids dividing by zero when the width is 0.
    gradObj.setScale(588 / std::max(grad.width(), 1.0), 1);
    // The bands lie just behind the confirm bar's buttons, which share their layer.
    const double topBand = std::max(150.0, sh - 930), bottomBand = std::max(70.0, sh - 930);
    Button::zone("Popups", p - 4.5, a->gameobject, 0, -sh / 2 + topBand / 2, sw, topBand, false,
                 "AvatarSelect2Top");
    Button::zone("Popups", p - 4.5, a->gameobject, 0, sh / 2 - bottomBand / 2, sw, bottomBand,
                 false, "AvatarSelect2Bottom");

    // The list.
    a->swiper = world.createGameObject("SwipeObject").CastToSwipeObject();
    a->swiper.setTag("ASP2swiper");
    a->swiper.setParent(card);
    // Portraits and their zones hang on this pane inside the swiper, so they scroll together.
    eng::GameObject pane = world.createGameObject();
    pane.setTag("ASscrollObj");
    pane.setParent(a->swiper);
    AvatarSelectPopup2* raw = a.get();  // zone tasks end with the root, which keeps the record
    const std::vector<int> ids = game::getUnlockedAvatars();
    for (std::size_t n = 0; n < ids.size(); ++n) {
        Entry e;
        e.id = ids[n];
        // Three columns, filled row by row with a spacing of 200: the fifth hero, n = 4, is in the
        // middle column of the second row, at (0, -30).
        const double x = -200 + 200 * double(n % 3), y = -230 + 200 * double(n / 3);
        Avatar::Options o;
        o.hideSkillButton = !showSkill;
        e.portrait = Avatar::New(e.id, kClipped, p - 2, pane, x, y, 0.8, o);
        AvatarSelect::addTorches(e, 70, 20, "torch_off_sm", kClipped, p - 7);
        const double m = std::min(e.portrait->width, e.portrait->height);
        // Sized from the portrait's shorter side, so the zone is smaller than the picture: 200 by
        // 240 gives 150 by 170.
        auto zone = Button::zone(kClipped, p - 5, pane, x, y, 0.75 * m, 0.85 * m, false,
                                 "AvatarRoster_" + std::to_string(e.id));
        const int id = e.id;
        zone->onTouchUp = [raw, id](bool) { return raw->openInfo(id); };
        a->entries.push_back(std::move(e));
    }
    // Integer division rounded up, so a part-filled row counts: seven heroes make three rows and a
    // scroll size of 400.
    const double rows = double((ids.size() + 2) / 3);
    a->swiper.setDirection(eng::SwipeDirection::Vertical);
    a->swiper.setMode(eng::SwipeMode::Free);
    a->swiper.setSteps(20);
    a->swiper.setWindowSize(500);
    // No heroes: no rows, and no negative scroll size.
    a->swiper.setScrollSize(std::max(0.0, 200 * (rows - 1)));
    // The drag area hangs on the card, not the pane, so it stays in place while the list moves.
    eng::GameObject drag = world.createGameObject();
    drag.setTag("ASP2DragArea");
    drag.setParent(card);
    drag.addTouch(660, 850, 1).setLayer(kClipped);
    a->swiper.listenTo(drag);
    eng::ClipObject clip = world.createGameObject("ClipObject").CastToClipObject();
    clip.setTag("ASP2ClipObject");
    clip.setParent(card);
    // With a height of 775 this shows y from -335 to 440 on the card. The window is as wide as the
    // screen, so it trims the list only above and below. Whatever should be cut has to be on the
    // clipping layer.
    clip.setPos(0, 52.5);
    clip.setClipping(kClipped, sw, 775);

    // The confirm bar, below the screen until it slides in.
    a->confirmHud = world.createGameObject();
    a->confirmHud.setTag("confirmHud");
    a->confirmHud.setPos(sw / 2, sh + 50);
    auto cancel = Button::New(kMainSheet, "btn_corner", "btn_corner_over", "Popups", p - 5,
                              a->confirmHud, 0, 0);
    cancel->addOverlaySprite(kMainSheet, "btn_corner_frame");
    cancel->setText(LOC("MENU_CANCEL"), game::getTextFont(), 0.9);
    cancel->setTag("ARSENAL_MENU_CANCEL");
    cancel->gameobject.setPos(-sw / 2 + cancel->getWidth() / 2, 0);
    cancel->onTouchUp = [raw](bool) { return raw->finish(false); };
    auto confirm = Button::New(kMainSheet, "btn_corner_selected", "btn_corner_selected_over",
                               "Popups", p - 5, a->confirmHud, 0, 0, true);
    confirm->addOverlaySprite(kMainSheet, "btn_corner_frame", {}, 1, 0, 0, true);
    confirm->setText(LOC("MENU_CONFIRM"), game::getTextFont(), 0.9);
    confirm->setTag("ARSENAL_MENU_CONFIRM");
    confirm->gameobject.setPos(sw / 2 - confirm->getWidth() / 2, 0);
    confirm->onTouchUp = [raw](bool) { return raw->finish(true); };
    // Nothing has changed yet, so there is nothing to confirm; `select` enables the button once
    // another hero is marked.
    confirm->disable(false);
    confirm->setColour(game::GetColour(game::COLOUR_GREY));
    // Stored before the `select` below, which updates the Confirm button only if it is set.
    a->btn_cancel = cancel;
    a->btn_confirm = confirm;

    const int current = game::getPlayerAvatar().id;
    // A player without a hero counts as having hero 1. This value stays fixed while the roster is
    // open, and both `select` and `finish` compare against it.
    a->heroAtOpening_ = current == 0 ? 1 : current;
    a->select(a->heroAtOpening_);
    // Started before the first wait, so a menu transition during loading or the slide-in is
    // noticed too.
    a->gameobject.addCoroutine(a->watchScreenChanges());

    a->gameobject.setAlpha(0);
    card.setPos(0, -25 - sh);
    std::vector<eng::Drawable> images{a->bgSprite};
    co_await g_WaitForResources(std::move(images));
    game::playSfx("audio/sfx/menu_slide_in.wav");
    // The bar starts 50 below the screen's bottom edge and moves up by 100, which leaves its
    // centre 50 above that edge.
    a->confirmHud.movePosition(0, -100, 0.4 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
    a->gameobject.moveAlpha(1, 0.2 * gTransitionSpeed).start();
    eng::Action in = card.movePosition(0, sh, 0.5 * gTransitionSpeed, sys::Quadratic_EASEOUT);
    in.start();
    co_await ActionHelper::waitForAction(in);
    std::weak_ptr<AvatarSelectPopup2> weak = a;
    // Registered only now that the card is in place; from here on the back key does the same as
    // Cancel.
    g_RegisterPopup(a->gameobject, [weak]() -> Task<> {
        if (auto self = weak.lock()) co_await self->finish(false);
    });
    co_return a;
}

void AvatarSelectPopup2::light(Entry& e, bool on) {
    AvatarSelect::playTorches(e, on ? "torch_sm" : "torch_off_sm");
    e.enabled = on;
}

void AvatarSelectPopup2::select(int id) {
    // Choosing the marked hero again changes nothing and doesn't restart its torches.
    if (id == selectedAvatar) return;
    for (Entry& e : entries) {
        if (e.id == id) light(e, true);
        if (e.id != id && e.enabled) light(e, false);
    }
    if (btn_confirm) {
        // Compared with the hero at opening, not the last one marked. Opened with hero 4, choosing
        // 7 enables Confirm, and going back to 4 greys it out again.
        const bool changed = id != heroAtOpening_;
        if (changed) {
            btn_confirm->enable();
        } else {
            btn_confirm->disable(false);
        }
        btn_confirm->setColour(game::GetColour(changed ? game::COLOUR_WHITE : game::COLOUR_GREY));
    }
    selectedAvatar = id;
}

// Does nothing once the roster is closing, so no info card opens over a list that is sliding away.
Task<> AvatarSelectPopup2::openInfo(int id) {
    if (closing_) co_return;
    AvatarInfoPopup::Options o;
    // The hero already marked gets a card without Select, to read only.
    o.selectButton = id != selectedAvatar;
    auto info = co_await AvatarInfoPopup::New(game::getAvatarById(id), "Popups", 10, o);
    std::weak_ptr<AvatarSelectPopup2> weak = weak_from_this();
    // Set after `New` returns, when the card is already sliding in. The weak pointer covers a
    // roster that has gone by the time Select is tapped.
    info->onConfirm = [weak, id]() -> Task<> {
        if (auto self = weak.lock()) self->select(id);
        co_return;
    };
}

Task<> AvatarSelectPopup2::finish(bool confirmed) {
    // Cancel, Confirm and the back key may come together: the roster closes once.
    if (closing_) co_return;
    closing_ = true;
    auto keep = shared_from_this();
    // Cancelling, or confirming the same hero, leaves the player's hero alone. The roster closes
    // and `onConfirm` runs either way, so its being called doesn't mean that the hero changed.
    if (confirmed && selectedAvatar != heroAtOpening_) {
        game::setPlayerAvatar(selectedAvatar, false);
        if (sendAvatar) game::updateAvatar();
    }
    // The callback is copied here and handed to the task as a parameter, so it is fixed at this
    // moment and can run after the roster has been destroyed.
    eng::Callback<> done = onConfirm;
    // Not in a button's task: the slide-out destroys the buttons.
    eng::RunIndyCoroutine(
        [](std::shared_ptr<AvatarSelectPopup2> self, eng::Callback<> then) -> Task<> {
            co_await self->hide();
            co_await eng::call(then);
        }(keep, done));
}

Task<> AvatarSelectPopup2::watchScreenChanges() {
    co_await eng::waitFor(game::receiver(), eng::MsgType::GameObjectEvent,
                          eng::whereText("eventMessage", "MenuTransitionStart"));
    // Makes any later `finish` return at once, so a marked hero is not stored and `onConfirm` is
    // not called on this path.
    closing_ = true;
    // Detached because this coroutine belongs to the root that `hide` destroys. If `finish` has
    // already begun the slide-out, this second `hide` returns immediately.
    eng::RunIndyCoroutine([](std::shared_ptr<AvatarSelectPopup2> self) -> Task<> {
        co_await self->hide();
    }(shared_from_this()));
}

Task<> AvatarSelectPopup2::hide() {
    if (hiding_) co_return;
    // Set before the first wait. A second caller doesn't wait for the running slide-out but
    // returns straight away.
    hiding_ = true;
    auto keep = shared_from_this();
    const double sh = sys::screenHeight();
    gameobject.moveAlpha(0, 0.4 * gTransitionSpeed, sys::Quadratic_EASEIN).start();
    card.movePosition(0, -sh, 0.4 * gTransitionSpeed, sys::Quadratic_EASEIN).start();
    game::playSfx("audio/sfx/menu_slide_out.wav");
    eng::Action down =
        confirmHud.movePosition(0, 100, 0.4 * gTransitionSpeed, sys::Quadratic_EASEOUT);
    down.start();
    // The fade, the card and the bar all take the same time, so waiting for the bar is enough for
    // the three of them.
    co_await ActionHelper::waitForAction(down);
    // Taken off the popup stack while the root still exists, since the root identifies the entry.
    g_UnregisterPopup(gameobject);
    eng::World world = eng::GetGameWorld();
    world.destroyGameObject(confirmHud);
    world.destroyGameObject(gameobject);
}
