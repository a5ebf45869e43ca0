/*
 * Builds a popup around one friend record, sends the friend request on confirmation and tells the
 * native layer to drop the recommendation on closing. New() lays the contents out downwards,
 * centres them, adds the background and touch zones, and starts the slide-in. Confirm, cancel and
 * an outside tap all end in close(), which calls hide() unless the popup has already slid out and
 * then destroys it. The handlers hold the popup weakly, because it can go away while a request is
 * still running.
 */
#include "tavern/RecommendFriendPopup.h"

#include <cstdio>

#include "flow/controller/Requests.h"
#include "flow/screens/MenuBackground.h"
#include "native/Game.h"
#include "native/GameHud.h"
#include "native/GameTavern.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Globals.h"
#include "ui/PopupHelper.h"
#include "ui/Utils.h"

using eng::GameObject;
using eng::Task;

namespace {
constexpr const char* kSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr double kWidth = 580;

std::string oneDecimal(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

game::FriendRecord sampleRecord() {
    game::FriendRecord r;
    r.id = "1234AB";
    r.name = "Sample Player";
    r.avatarId = 1;
    r.level = 1;
    r.lastLogin = 0;
    r.tpAvg = 100;
    return r;
}
}  // namespace

std::shared_ptr<RecommendFriendPopup> RecommendFriendPopup::New(
    std::optional<game::FriendRecord> record, std::string layer, double priority, GameObject parent,
    Options options) {
    eng::World world = eng::GetGameWorld();
    auto self = std::make_shared<RecommendFriendPopup>();
    RecommendFriendPopup& pp = *self;
    pp.sample_ = !record;
    pp.data = record ? *record : sampleRecord();
    pp.layer = layer;
    pp.priority = priority;
    const double p = priority;
    const double sw = sys::screenWidth(), sh = sys::screenHeight();

    pp.gameobject = world.createGameObject();
    pp.gameobject.setTag("RecommendFriendPopup" + options.id);
    if (parent) pp.gameobject.setParent(parent);
    pp.gameobject.setPos(sw / 2, sh / 2);
    pp.content_ = world.createGameObject();
    pp.content_.setTag("popupObj" + options.id);
    pp.content_.setParent(pp.gameobject);

    // Laid out downwards from the panel's top, then centred.
    double y = 115;
    // Adds one line at y and moves y down for the next, so the order of the calls is the layout.
    // It advances by three quarters of the scaled height: a text 40 high at scale 0.8 takes 24.
    // The wrap width is set before the height is read.
    auto text = [&](const std::string& s, double scale, double fit = 0) {
        eng::TextRaster t = pp.content_.addTextRaster(game::getTextFont(), s, scale);
        t.setAnchor(0.5, 0);
        if (fit > 0) t.setShrinkToFit(fit);
        t.setWrapWidth(kWidth - 2 * 75);
        t.setPos(0, y);
        t.SetLayerByName(layer);
        t.SetPriority(p - 2);
        y += 0.75 * t.height() * t.scale();
        return t;
    };
    text(LOC("TEXT_INVITE_FRIEND"), 1);
    GameObject portrait = world.createGameObject();
    portrait.setParent(pp.content_);
    // A negative avatar id falls back to avatar 1, so there is a picture for a player without one.
    eng::Sprite hero = portrait.addSpriteFrame(
        "xml_resources/sprite_avatar_sm.xml",
        game::getAvatarImageName(pp.data.avatarId < 0 ? 1 : pp.data.avatarId));
    hero.SetLayerByName(layer);
    hero.SetPriority(p - 2);
    portrait.setPos(0, y + hero.height() / 2);
    y += hero.height();
    text(Utils::PlainText(pp.data.name), 0.8, 300);
    text("Lvl - " + Utils::FormatNumber(pp.data.level), 1);
    text(LOC("LAST_ONLINE") + " " + game::getTimeString(pp.data.lastLogin), 1);
    text(LOC("DAILY_TP_AVG") + " - " + oneDecimal(pp.data.tpAvg), 1);
    const double rowY = y + 38;

    std::weak_ptr<RecommendFriendPopup> weak = self;
    const bool withCancel = !options.cancel.empty();
    auto confirm = Button::New(kSheet, "btn_confirmation_green", "btn_confirmation_green_over",
                               layer, p - 3, pp.content_, withCancel ? -100 : 0, rowY);
    confirm->setText(game::getLocalizedText(options.confirm), game::getTextFont(), 0.9);
    confirm->setTag("RECOMMEND_FRIEND_POPUP_CONFIRM");
    confirm->onTouchDown = []() -> Task<> {
        game::playSfx("audio/sfx/menu_click_01.wav");
        co_return;
    };
    confirm->onTouchUp = [weak](bool) -> Task<> {
        auto s = weak.lock();
        if (!s) co_return;
        // The sample player is no one: nothing to send a request to.
        if (!s->sample_) {
            // The id is copied while the popup is still held, because the record goes away with
            // the popup.
            const std::string id = s->data.id;
            s.reset();  // the popup may close while the answer is awaited
            const Requests::Result r = co_await Requests::request(game::sendFriendRequest, id);
            // A success and an error from the API are reported to the player; another kind of
            // failure passes without a message. In each case the popup, if it still exists, closes
            // afterwards.
            if (r.ok()) {
                game::sendMenuCommand("POPUP", LOC("FRIEND_REQUEST_SUCCESS"));
            } else if (r.outcome == Requests::Outcome::ApiError) {
                game::alertError(r.reason);
            }
            s = weak.lock();
            if (!s) co_return;
        }
        // The close runs as a coroutine of its own, so this handler ends without waiting for the
        // slide.
        eng::RunIndyCoroutine(s->close());
    };
    if (withCancel) {
        auto cancel = Button::New(kSheet, "btn_confirmation_red", "btn_confirmation_red_over",
                                  layer, p - 3, pp.content_, 100, rowY);
        cancel->setText(game::getLocalizedText(options.cancel), game::getTextFont(), 0.9);
        cancel->setTag("RECOMMEND_FRIEND_POPUP_CANCEL");
        cancel->onTouchDown = []() -> Task<> {
            game::playSfx("audio/sfx/menu_click_02.wav");
            co_return;
        };
        cancel->onTouchUp = [weak](bool) -> Task<> {
            if (auto s = weak.lock()) eng::RunIndyCoroutine(s->close());
            co_return;
        };
    }

    // Total height of the contents, used to centre them. With y at 480 it is 600: the first text
    // moves from 115 to -185, the buttons from 518 to 218, and the background becomes 670 high.
    const double b = y + 120;
    // Shifts what has been added so far. The background and the inner zone come later because they
    // are already centred at 0 and must not move.
    for (GameObject child : pp.content_.children()) child.setPos(child.x(), child.y() - b / 2);
    for (eng::Drawable d : pp.content_.drawables()) d.setPos(d.x(), d.y() - b / 2);
    pp.bgSprite = pp.content_.addNineSlice("gfx/menu/nine_slice_confirmation_frame", kWidth, b + 70,
                                           135, 130, 0, 0);
    pp.bgSprite.SetLayerByName(layer);
    pp.bgSprite.SetPriority(p - 1);
    // Has no handler and lies in front of the outside zone, so a tap on the contents does not
    // close the popup. It is 70 lower than the background, whose outer 35 at top and bottom count
    // as outside.
    Button::zone(layer, p - 1, pp.content_, 0, 0, kWidth, b);
    auto outside = Button::zone(layer, p, pp.gameobject, 0, 0, sw, sh);
    if (options.quickDismiss) {
        outside->onTouchUp = [weak](bool) -> Task<> {
            if (auto s = weak.lock()) eng::RunIndyCoroutine(s->close());
            co_return;
        };
    }
    MenuBackground::addScreenBlack(pp.gameobject, layer, p, MenuBackground::kDimAlpha);

    pp.gameobject.setAlpha(0);
    pp.content_.setPos(-sw, 0);
    pp.gameobject.moveAlpha(1, 0.4 * gTransitionSpeed).start();
    pp.content_.movePosition(sw, 0, 0.4 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
    game::playSfx("audio/sfx/menu_slide_in.wav");
    g_RegisterPopup(pp.gameobject);
    g_KeepWithObject(pp.gameobject, self);
    return self;
}

// Leaves the objects in place; removing them is up to close(). The flag is set before the slide,
// so a later close() does not slide again.
Task<> RecommendFriendPopup::hide() {
    hidden = true;
    const double t = 0.3 * gTransitionSpeed;
    gameobject.moveAlpha(0, t).start();
    eng::Action out = content_.movePosition(sys::screenWidth(), 0, t, sys::Quadratic_EASEIN);
    out.start();
    co_await ActionHelper::waitForAction(out);
}

Task<> RecommendFriendPopup::close() {
    if (closing_) co_return;
    closing_ = true;
    std::shared_ptr<RecommendFriendPopup> self = shared_from_this();
    // Done before the wait, so the recommendation is dropped as soon as closing begins and not
    // after the slide.
    game::removeFriendRecommendation(data.id);
    if (!hidden) co_await hide();
    g_UnregisterPopup(gameobject);
    eng::GetGameWorld().destroyGameObject(gameobject);
}
