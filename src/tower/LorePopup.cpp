/*
 * Shows one random page of a lore book over the whole screen and takes it down again. `New` lays
 * out the text and footer first, since their measured heights decide the parchment's size, then
 * waits for the parchment image before fading the page in. Taps and the registered popup callback
 * both lead to `close`, which starts `fadeOut`; that task destroys the root and then launches
 * `onClose`.
 */
#include "tower/LorePopup.h"

#include "native/GameMissionRoad.h"
#include "native/GameUi.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Globals.h"
#include "ui/PopupHelper.h"
#include "ui/ResourceHelper.h"

using eng::Task;

namespace {

constexpr const char* kLayer = "Popups";
constexpr const char* kFont = "lore";

/// Destroys the object when its scope ends unless released; the half-built
/// page of a task that ended while the parchment loaded.
struct RemoveUnlessKept {
    eng::GameObject object;
    ~RemoveUnlessKept() {
        if (object.alive()) eng::GetGameWorld().destroyGameObject(object);
    }
};

}  // namespace

std::string LorePopup::footerText(const std::string& bookId, int place, int size) {
    return LOC("LORE_TITLE_" + bookId) + " : " + std::to_string(place) + "/" + std::to_string(size);
}

Task<std::shared_ptr<LorePopup>> LorePopup::New(std::string bookId) {
    auto self = std::make_shared<LorePopup>();
    LorePopup& lp = *self;
    const int page = game::getRandomLorePage(bookId);
    const int size = game::getLoreBookSize(bookId);
    const int place = game::getLorePageIndex(bookId, page);

    const double m = game::menuScale();
    const double margin = 75 * m;
    const double fontSize = 32 * m;
    const double inset = 130 * m;
    const double w = sys::screenWidth(), h = sys::screenHeight();
    // The parchment takes one margin off each side of the screen and the text another inside it:
    // at m = 1 and w = 1000 the parchment is 850 wide and the text 700.
    const double textWidth = w - 4 * margin;

    eng::World world = eng::GetGameWorld();
    lp.gameobject = world.createGameObject();
    lp.gameobject.setTag("LoreObj");
    lp.gameobject.setPos(0, 0);
    RemoveUnlessKept unclaimed{lp.gameobject};
    g_KeepWithObject(lp.gameobject, self);

    lp.zone = Button::zone(kLayer, 0, lp.gameobject, w / 2, h / 2, w, h, false, "LoreZone");
    // The record owns the zone, so a strong pointer in the zone's callback would form a cycle and
    // keep both alive.
    std::weak_ptr<LorePopup> weak = self;
    lp.zone->onTouchUp = [weak](bool) -> Task<> {
        if (auto p = weak.lock()) p->close();
        co_return;
    };

    lp.frame = world.createGameObject();
    lp.frame.setTag("LorePopupObj");
    lp.frame.setParent(lp.gameobject);

    lp.pageText = lp.frame.addTextRaster(kFont, LOC("LORE_PAGE_" + std::to_string(page)), m,
                                         eng::TextFormat::Left);
    lp.pageText.SetLayerByName(kLayer);
    lp.pageText.SetPriority(18);
    lp.pageText.setWrapWidth(textWidth);
    lp.pageText.setAnchor(0, 0);
    lp.pageText.setPos(margin, margin + fontSize);
    // Measured after the wrap width is set, because wrapping decides the number of lines.
    const double textHeight = lp.pageText.height() * lp.pageText.drawnScale();

    lp.footer =
        lp.frame.addTextRaster(kFont, footerText(bookId, place, size), m, eng::TextFormat::Center);
    lp.footer.SetLayerByName(kLayer);
    lp.footer.SetPriority(18);
    lp.footer.setShrinkToFit(textWidth);
    lp.footer.setAnchor(0.5, 1);
    // Positions are relative to the frame, which sits one margin in, so w / 2 - margin is the
    // middle of the screen.
    lp.footer.setPos(w / 2 - margin, textHeight + 3 * margin - fontSize);
    const double footerHeight = lp.footer.height() * lp.footer.drawnScale();

    // With m = 1, a text 400 high and a footer 40 high, this gives 400 + 40 + 150 + 130 = 720, and
    // the footer's bottom edge lies at 593.
    const double frameHeight = textHeight + footerHeight + 2 * margin + inset;
    // The nine-slice is drawn at scale m: its size before scale is the drawn size / m.
    const double frameWidth = w - 2 * margin;
    lp.parchment =
        lp.frame.addNineSlice("gfx/menu/nine_slice_lore", frameWidth / m, frameHeight / m, 130);
    lp.parchment.setScale(m);
    lp.parchment.SetLayerByName(kLayer);
    lp.parchment.SetPriority(20);
    lp.parchment.setAnchor(0, 0);
    lp.frame.setPos(margin, h / 2 - frameHeight / 2);

    lp.gameobject.setAlpha(0);
    std::vector<eng::Drawable> parchment{lp.parchment};
    co_await g_WaitForResources(parchment);
    // The root may have been destroyed during the wait; the caller then gets a record whose object
    // is dead, with no fade and no popup registration.
    if (!lp.gameobject.alive()) co_return self;
    // Emptying the guard keeps its destructor from destroying the finished page on return.
    unclaimed.object = {};
    lp.gameobject.moveAlpha(1, 0.5 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
    g_RegisterPopup(lp.gameobject, [weak]() -> Task<> {
        if (auto p = weak.lock()) p->close();
        co_return;
    });
    co_return self;
}

void LorePopup::close() {
    if (closing_ || !gameobject.alive()) return;
    closing_ = true;
    gameobject.addCoroutine(fadeOut(shared_from_this()));
}

Task<> LorePopup::fadeOut(std::shared_ptr<LorePopup> self) {
    // Closed during its fade-in: the fade-out takes over from where it is.
    self->gameobject.stopActions();
    eng::Action fade = self->gameobject.moveAlpha(0, 0.5 * gTransitionSpeed, sys::Quadratic_EASEIN);
    fade.start();
    co_await ActionHelper::waitForAction(fade);
    g_UnregisterPopup(self->gameobject);
    // This task ends with the root; the caller's callback runs on its own.
    eng::Callback<> done = std::move(self->onClose);
    // `onClose` has already been moved into a local, so calling it no longer depends on the
    // record.
    eng::GetGameWorld().destroyGameObject(self->gameobject);
    if (done) eng::RunIndyCoroutine(eng::call(done));
}
