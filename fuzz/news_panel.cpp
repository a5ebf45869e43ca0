// Fuzz target: the news panel itself, on the stand-in, with any text from
// outside (keys bring in more markup). Each input builds a framed panel as
// the black market does, expands it, contracts it and hides it. What must
// hold: nothing crashes or trips a sanitizer; every laid-out element lies
// inside the panel's text window (the panel's width, from the top of the
// pane down to the laid-out height); after contracting the panel is back at
// its resting place and size; after hiding nothing of it is left alive.

#include <cmath>
#include <string>

#include "FuzzSupport.h"
#include "armory/InventoryItem.h"
#include "native/Scene.h"
#include "native/standin/game/GameState.h"
#include "tavern/NewsPopup.h"

namespace {

constexpr double kX = 320, kY = 700, kW = 575, kH = 272;
constexpr double kSlack = 0.5;  // rounding of positions, in pixels

void seed() {
    auto& s = standin::gameState();
    s.set("text.MENU_NEWS", "News");
    s.set("text.HEAD", "<h1>Heading</h1><hr/>");
    s.set("text.SELF", "LOC[SELF]");
    s.set("text.WIDE", "<img name=\"gfx/news/banner\" scale=\"4\"/>");
}

/// Every element's box in the pane's coordinates lies within the window.
void checkWindow(const NewsPopup& p) {
    const standin::Engine& e = standin::Engine::get();
    const double half = 0.5 * kW, bottom = p.laidOutHeight();
    auto inside = [&](double left, double top, double w, double h, const char* what) {
        fuzz::check(
            std::isfinite(left) && std::isfinite(top) && std::isfinite(w) && std::isfinite(h),
            what);
        fuzz::check(left >= -half - kSlack && left + w <= half + kSlack, what);
        fuzz::check(top >= -kSlack && top + h <= bottom + kSlack, what);
    };
    for (const eng::Drawable d : p.pane().drawables()) {
        const standin::DrawableRec* r = e.drawable(d.id());
        const double w = d.width() * r->scale, h = d.height() * r->scale;
        inside(r->x - r->ax * w, r->y - r->ay * h, w, h, "a drawing outside the text window");
    }
    for (const eng::GameObject tile : p.pane().children()) {
        // A tile is centred on its object and 150 across before scale.
        const double s = tile.scaleX(), side = 150 * s;
        inside(tile.x() - side / 2, tile.y() - side / 2, side, side,
               "an item tile outside the text window");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    standin::Engine::reset();
    standin::Engine& engine = standin::Engine::get();
    seed();
    eng::World world = eng::GetGameWorld();
    const std::size_t objectsBefore = world.objectCount();
    const std::size_t tasksBefore = engine.taskCount();

    std::weak_ptr<NewsPopup> weak;
    {
        auto p = NewsPopup::New(std::string(fuzz::text(data, size)), {}, kX, kY, kW, kH);
        weak = p;
        engine.advance(0.2);
        checkWindow(*p);

        eng::RunIndyCoroutine(p->expand());
        engine.settle(10);
        fuzz::check(p->expanded() && !p->animating(), "the panel expands");
        checkWindow(*p);

        eng::RunIndyCoroutine(p->contract());
        engine.settle(10);
        fuzz::check(!p->expanded() && !p->animating(), "the panel contracts");
        fuzz::check(p->gameobject.x() == kX && p->gameobject.y() == kY,
                    "contracted, the panel rests where it was made");
        fuzz::check(p->height() == kH, "contracted, the panel has its own height");
        const eng::NineSlice frame(p->gameobject.drawables().front().id());
        fuzz::check(frame.width() == kW && frame.height() == kH,
                    "contracted, the frame has the panel's size");
        checkWindow(*p);

        p->hide();
        p->hide();
        engine.settle(1);
    }
    fuzz::check(weak.expired(), "the hidden panel's record is gone");
    fuzz::check(world.objectCount() == objectsBefore, "nothing of the hidden panel is alive");
    fuzz::check(engine.taskCount() == tasksBefore, "no task of the hidden panel is alive");
    fuzz::dropLog();
    return 0;
}
