/*
 * Builds the screen shared by the tavern's lists, moves it in and out, and keeps its scroll offset
 * within the list. The vertical path is one distance used three times: build sets the root two
 * heights low, slideIn lifts it by that much and slideOut drops it again before destroying it.
 * Both glideToOpened and refit pass their offset through withinList, so neither can leave the list
 * past an end.
 */
#include "tavern/ListScreen.h"

#include <algorithm>

#include "native/Game.h"
#include "native/GameHud.h"
#include "native/GameTavern.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Globals.h"
#include "ui/ScrollBox.h"

using eng::GameObject;
using eng::Task;

ListScreen ListScreen::build(const std::string& tag, double width, double barOffset) {
    eng::World world = eng::GetGameWorld();
    ListScreen s;
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    const double top = game::getTopHudHeight();
    s.h = sh - game::getBottomHudHeight() - top;

    s.root = world.createGameObject();
    s.root.setTag(tag);
    // The first terms are the resting place, the middle between the HUD bars; 2 * s.h is the
    // distance slideIn takes off again.
    s.root.setPos(sw / 2 + 10, top + s.h / 2 + 2 * s.h);
    s.backdrop = world.createGameObject();
    s.backdrop.setTag("ScrollworkObj");
    s.backdrop.setPos(sw / 2, sh / 2);
    eng::NineSlice frame = s.backdrop.addNineSlice("gfx/menu/nine_slice_friends", 665, sh);
    frame.SetLayerByName("GameHud");
    frame.SetPriority(10);
    s.backdrop.setAlpha(0);

    ScrollBoxOptions options;
    options.w = width;
    options.h = s.h + 85;
    options.tag = tag;
    options.layer = "SubPopups";
    options.clippedLayer = kRowLayer;
    options.priority = 10;
    options.barOffset = barOffset;
    s.box = ScrollBox::New(options);
    s.box->obj.setParent(s.root);
    eng::Sprite shade = s.box->obj.addSprite("gfx/gradient");
    shade.setFlipY(true);
    shade.SetLayerByName("SubPopups");
    shade.SetPriority(5);
    shade.setAnchor(0.5, 1);
    shade.setPos(0, options.h / 2 - 20);
    return s;
}

Task<> ListScreen::slideIn() const {
    const GameObject r = root;
    r.setAlpha(0);
    r.moveAlpha(1, 1 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
    eng::Action rise = r.movePosition(0, -2 * h, 0.5 * gTransitionSpeed, sys::Quadratic_EASEOUT);
    rise.start();
    backdrop.moveAlpha(1, 0.5 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
    game::playSfx("audio/sfx/network_popup_open.wav");
    // Only the rise is waited for; the root's fade takes twice as long and is still running when
    // this returns.
    co_await ActionHelper::waitForAction(rise);
}

Task<> ListScreen::slideOut() const {
    const GameObject r = root, b = backdrop;
    if (!r.alive()) co_return;
    r.moveAlpha(0, 0.25 * gTransitionSpeed, sys::Quadratic_EASEIN).start();
    eng::Action sink = r.movePosition(0, 2 * h, 0.5 * gTransitionSpeed, sys::Quadratic_EASEIN);
    sink.start();
    b.moveAlpha(0, 0.4 * gTransitionSpeed, sys::Quadratic_EASEIN).start();
    game::playSfx("audio/sfx/network_popup_open.wav");
    // The sink is the longest of the three moves (0.5 against 0.25 and 0.4), so both fades are
    // over before the objects are destroyed.
    co_await ActionHelper::waitForAction(sink);
    eng::GetGameWorld().destroyGameObject(r);
    eng::GetGameWorld().destroyGameObject(b);
}

Task<> ListScreen::close(ListScreen& (*current)()) {
    // A copy, because the state behind current() may be replaced by a new screen during the wait.
    const ListScreen screen = current();
    if (!screen.root.alive()) co_return;
    // Cleared before the wait, so that a second call stops at the check above and a new screen may
    // be opened at once.
    current().root = {};
    co_await screen.slideOut();
    if (!current().root.alive()) current().box.reset();
}

void ListScreen::glideToOpened(GameObject row) const {
    constexpr double kOpenGlideTo = 215;  // the opened row's place below the box's top
    // A row high in the list, or low in a long one, cannot come to that
    // place: the glide stops at the list's end, where a drag would let it
    // rest, or the list springs back under the player's next tap.
    box->swiper.glideTo(withinList(box->swiper.scrollOffset() + kOpenGlideTo - row.wy()), 0.3);
}

void ListScreen::refit(double contentHeight) const {
    // The size has to be set first, since withinList reads it back from the swiper.
    box->setScrollSize(contentHeight);
    box->swiper.setScrollOffset(withinList(box->swiper.scrollOffset()));
}

double ListScreen::withinList(double offset) const {
    const eng::SwipeObject swiper = box->swiper;
    // A list of 1000 in a window of 600 may rest between -400 and 0. One shorter than its window
    // gives 0 for both ends, so it stays at the top.
    return std::clamp(offset, -std::max(0.0, swiper.scrollSize() - swiper.windowSize()), 0.0);
}

Task<> ListScreen::click() {
    game::playSfx("audio/sfx/menu_click_01.wav");
    co_return;
}

double ListScreen::shown(const eng::Drawable& d) {
    return d.height() * d.scale();
}

double ListScreen::dividerHeight() {
    const GameObject probe = eng::GetGameWorld().createGameObject();
    const double h =
        probe.addSpriteFrame("xml_resources/sprite_main_menu@2x.xml", "info_divider").height();
    eng::GetGameWorld().destroyGameObject(probe);
    return h;
}

void ListScreen::post(const char* name, GameObject carried) {
    game::receiver().Send(eng::Message(eng::MsgType::GameObjectEvent)
                              .set("eventMessage", name)
                              .set("object", carried.ref()));
}

bool ListScreen::followDeleted(GameObject obj, const eng::Message& m, double titleOffset) const {
    const GameObject foot = m.object("object");
    if (!foot || obj.parent() != foot) return false;
    const GameObject above = foot.parent().parent();  // foot > row > its parent
    const bool top = box && above == box->pane;
    // Only the row directly under the foot is moved; the rows further down hang from it and come
    // along.
    obj.setParent(above);
    obj.setPos(0, top ? titleOffset : 0);
    return top;
}
