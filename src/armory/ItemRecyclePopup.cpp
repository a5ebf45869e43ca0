/*
 * Asks whether to dismantle the selected items, shows the dust they yield and starts the
 * dismantling on confirmation. The per-world state holds at most one popup, and its record also
 * serves as the opening's identity: after the exit slide `hide` compares it to learn whether the
 * popup was taken down meanwhile. Cancel, a tap beside the frame and the popup stack go straight
 * to `hide`, while confirm first starts the work and awaits `onConfirm`.
 */
#include "armory/ItemRecyclePopup.h"

#include <algorithm>

#include "native/Game.h"
#include "native/GameUi.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Globals.h"
#include "ui/PopupHelper.h"
#include "ui/Utils.h"

using eng::Task;

namespace ItemRecyclePopup {

namespace {

constexpr const char* kSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr double kWidth = 540, kTextWidth = 400;

struct State {
    eng::GameObject root, pane;
    // Emptied at every close, so a suspended `hide` can tell that its opening has ended.
    std::shared_ptr<Record> current;
};
State& state() {
    return eng::worldState<State>();
}

// The coroutine keeps only the pointer, so the path must outlive it; the callers pass string
// literals.
Task<> sound(const char* path) {
    game::playSfx(path);
    co_return;
}

}  // namespace

// Stays true during the exit slide, since the root is destroyed only after it.
bool isOpen() {
    return state().root.alive();
}

// Returns null when a popup is open, nothing is selected or the selection yields no dust, so the
// caller must check before setting callbacks. The item and the parent are not used.
std::shared_ptr<Record> New(game::Item, std::string layer, double priority, eng::GameObject) {
    if (isOpen()) return nullptr;
    const double dust = game::getDismantleDust();
    if (game::numItemsToDismantle() == 0 || dust == 0) return nullptr;
    State& s = state();
    auto rec = std::make_shared<Record>();
    s.current = rec;
    const double p = priority, ms = game::menuScale();
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    eng::World w = eng::GetGameWorld();
    s.root = w.createGameObject();
    s.root.setTag("ItemRecyclePopup");
    s.root.setPos(sw / 2, sh / 2);
    g_KeepWithObject(s.root, rec);
    s.pane = w.createGameObject();
    s.pane.setTag("popupObj");
    s.pane.setParent(s.root);
    rec->layer = layer;
    rec->priority = p;
    rec->gameobject = s.root;

    // Laid out from the pane's top, then centred.
    eng::TextRaster message =
        s.pane.addTextRaster(game::getTextFont(), "Dismantle selected items for", ms);
    message.SetLayerByName(layer);
    message.SetPriority(p - 2);
    message.setWrapWidth(kTextWidth);
    message.setAnchor(0.5, 0);
    const double messageY = 100;
    // Each row hangs from the one above, so a wrapped message pushes everything down. With a
    // message drawn 60 high, dustY is 195, rowY 240, buttonsY 278 and h 360; top is then -180,
    // which puts the message at -80 and the buttons at 98.
    const double dustY = messageY + message.height() * message.drawnScale() + 35;
    const double rowY = dustY + 45;
    const double buttonsY = rowY + 38;
    const double h = rowY + 120;
    const double top = -h / 2;
    message.setPos(0, top + messageY);

    eng::Sprite icon = s.pane.addSpriteFrame(kSheet, "material_dust");
    icon.setScale(ms);
    icon.SetLayerByName(layer);
    icon.SetPriority(p - 3);
    icon.setPos(-20, top + dustY);
    eng::TextRaster amount = s.pane.addTextRaster(
        game::getWhiteTextFont(), Color::span(Color::STAT_INCREASE, Utils::TextValue(dust).str()),
        1, eng::TextFormat::Left);
    amount.SetLayerByName(layer);
    amount.SetPriority(p - 2);
    amount.setAnchor(0, 0.5);
    // The amount starts 10 to the right of the icon's edge: the icon is centred on -20, so its
    // edge lies at half its drawn width minus 20.
    amount.setPos(icon.width() * ms / 2 - 10, top + dustY);

    // Captures by reference because it is called only within `New`; the touch handler it installs
    // lives longer and so copies `click`.
    auto button = [&](const char* frame, double x, const char* caption, const char* tag,
                      const char* click) {
        const std::string up = frame;
        auto b = Button::New(kSheet, up, up + "_over", layer, p - 3, s.pane, x, top + buttonsY);
        b->setText(LOC(caption), game::getTextFont(), ms);
        b->setTag(tag);
        b->onTouchDown = [click]() { return sound(click); };
        return b;
    };
    auto cancel = button("btn_confirmation_red", -100, "MENU_CANCEL", "RECYCLE_CANCEL",
                         "audio/sfx/menu_click_02.wav");
    cancel->onTouchUp = [](bool) { return hide(); };
    auto confirm = button("btn_confirmation_green", 100, "MENU_CONFIRM", "RECYCLE_CONFIRM",
                          "audio/sfx/menu_click_01.wav");
    std::weak_ptr<Record> weak = rec;
    confirm->onTouchUp = [weak](bool) -> Task<> {
        auto r = weak.lock();
        // A tap during the exit slide must not start the dismantling.
        if (!r || r->closing) co_return;
        game::startDismantle();
        // The popup stays up until the callback has finished; `r` keeps the record alive through
        // that wait.
        if (r->onConfirm) co_await eng::call(r->onConfirm);
        co_await hide();
    };

    rec->bgSprite = s.pane.addNineSlice("gfx/menu/nine_slice_confirmation_frame", kWidth, h + 70,
                                        135, 130, 0, 0);
    rec->bgSprite.setScale(ms);
    rec->bgSprite.SetLayerByName(layer);
    rec->bgSprite.SetPriority(p - 1);
    // In front of the outside zone, so that taps on the frame do not close the popup.
    Button::zone(layer, p - 1, s.pane, 0, 0, kWidth, h);
    auto outside = Button::zone(layer, p, s.root, 0, 0, sw, sh);
    outside->onTouchUp = [](bool) { return hide(); };
    eng::Sprite dim = s.root.addSprite("gfx/black");
    dim.setScale(std::max(sw / std::max(dim.width(), 1.0), sh / std::max(dim.height(), 1.0)));
    dim.setColour({1, 1, 1, 150.0 / 255});
    dim.SetLayerByName(layer);
    dim.SetPriority(p);

    s.root.setAlpha(0);
    s.pane.setPos(-sw, 0);
    s.root.moveAlpha(1, 0.4 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
    s.pane.movePosition(sw, 0, 0.4 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
    game::playSfx("audio/sfx/menu_slide_in.wav");
    game::tutorialSignal("ITEM_RECYCLE_OPEN");
    // Registered before the entrance slide has ended, so the popup can be closed from the stack
    // while it is still coming in.
    g_RegisterPopup(s.root, []() { return hide(); });
    return rec;
}

// Closes without the exit slide and without calling `onClose`. It sends the closing signal itself,
// because a `hide` it interrupts returns before sending one.
void takeDown() {
    State& s = state();
    if (!s.root.alive()) return;
    g_UnregisterPopup(s.root);
    eng::GetGameWorld().destroyGameObject(s.root);
    s = {};
    game::tutorialSignal("ITEM_RECYCLE_CLOSE");
}

Task<> hide() {
    State& s = state();
    // This strong copy keeps the record, and the `onClose` in it, alive after the state is cleared
    // and the root destroyed.
    auto rec = s.current;
    // A tap beside the frame or the back key during the exit slide would
    // close the same opening twice.
    if (!rec || rec->closing || !s.root.alive()) co_return;
    // Set before the first wait, so that a second call returns at the check above.
    rec->closing = true;
    eng::GameObject root = s.root;
    const double sw = sys::screenWidth();
    root.moveAlpha(0, 0.3 * gTransitionSpeed, sys::Quadratic_EASEIN).start();
    eng::Action slide = s.pane.movePosition(sw, 0, 0.3 * gTransitionSpeed, sys::Quadratic_EASEIN);
    slide.start();
    game::playSfx("audio/sfx/menu_slide_out.wav");
    co_await ActionHelper::waitForActionOrGone(slide, root);
    // Taken down meanwhile: that was its close.
    if (state().current != rec) co_return;
    g_UnregisterPopup(root);
    eng::GetGameWorld().destroyGameObject(root);
    // Cleared before `onClose` runs, so that the callback finds no popup open and can open
    // another.
    state() = {};
    game::tutorialSignal("ITEM_RECYCLE_CLOSE");
    // In a task of its own: this one may be the confirm button's, which
    // ends at its next wait now that its object is gone.
    if (rec->onClose) eng::RunIndyCoroutine(eng::call(std::exchange(rec->onClose, nullptr)));
}

}  // namespace ItemRecyclePopup
