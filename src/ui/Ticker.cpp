#include "ui/Ticker.h"

#include <algorithm>

#include "native/Game.h"
#include "native/GameUi.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"

namespace {
constexpr double kInnerHeight = 20;
constexpr double kBorderTop = 7, kBorderBottom = 55, kBorderSide = 15;
}  // namespace

double Ticker::bandWidth() {
    return sys::screenHeight() + 2 * kBorderSide;
}
double Ticker::bandHeight() {
    return kBorderTop + kInnerHeight + kBorderBottom;
}

std::shared_ptr<Ticker> Ticker::New(std::string layer, double priority, eng::GameObject parent,
                                    double x, double y) {
    auto t = std::make_shared<Ticker>();
    t->layer = std::move(layer);
    t->priority = priority;
    eng::World world = eng::GetGameWorld();
    t->gameobject = world.createGameObject();
    t->gameobject.setTag("Ticker");
    t->gameobject.setParent(parent);
    t->gameobject.setPos(x, y);

    // The stand-in's nine-slice takes one border width; the top one is it.
    t->background = t->gameobject.addNineSlice("gfx/menu/ticker_bg", bandWidth(), bandHeight(),
                                               kBorderTop, kBorderBottom, kBorderSide, kBorderSide);
    t->background.setAnchor(0.5, 0);
    t->background.SetLayerByName(t->layer);
    t->background.SetPriority(priority);

    // Hangs down from the ticker's top, over the background exactly; it takes
    // the taps that reach the ticker and does nothing with them.
    t->blocker = Button::zone(t->layer, priority, t->gameobject, 0, bandHeight() / 2, bandWidth(),
                              bandHeight());

    t->textObj = world.createGameObject();
    t->textObj.setTag("TickerText");
    t->textObj.setParent(t->gameobject);

    t->reset();
    t->enable();
    return t;
}

void Ticker::rebuild() {
    // A rebuild shows the list of this moment, so a fade still running for
    // an earlier reset has nothing left to do (and must not dim the new row).
    // When the fade's own task calls this, it ends on returning.
    textObj.killCoroutines();
    textObj.stopActions();
    textObj.setAlpha(1);
    textObj.setPos(sys::screenWidth() / 2, 0);
    // Every lap restarts the row; the texts are rastered anew only when the
    // list has changed since they were.
    if (rowWidth && showsList()) return;
    for (auto& text : texts_) text.destroy();
    texts_.clear();
    double x = 0;
    for (const auto& m : messages) {
        eng::TextRaster r =
            textObj.addTextRaster(game::getWhiteTextFont(), m, kTextScale, eng::TextFormat::Left);
        r.setAnchor(0, 0);
        r.setPos(x, 2);
        r.SetLayerByName(layer);
        r.SetPriority(priority - 1);
        x += r.width() * kTextScale + kGap;
        texts_.push_back(r);
    }
    rowWidth = x;
}

bool Ticker::showsList() const {
    return std::equal(texts_.begin(), texts_.end(), messages.begin(), messages.end(),
                      [](const eng::TextRaster& r, const std::string& m) { return r.text() == m; });
}

void Ticker::reset() {
    if (!rowWidth) {
        rebuild();
        return;
    }
    // Bound to the text object, not the ticker's: `disable` leaves it running,
    // and a ticker destroyed meanwhile takes it along instead of leaving it
    // waiting for a fade that never ends. A newer reset replaces it.
    textObj.killCoroutines();
    textObj.stopActions();
    textObj.addCoroutine(fadeThenRebuild(weak_from_this()));
}

eng::Task<> Ticker::fadeThenRebuild(std::weak_ptr<Ticker> self) {
    auto t = self.lock();
    if (!t) co_return;
    eng::Action fade = t->textObj.moveAlpha(0, kFadeTime);
    fade.start();
    t.reset();
    co_await ActionHelper::waitForAction(fade);
    if (auto again = self.lock(); again && again->gameobject.alive()) again->rebuild();
}

eng::Task<> Ticker::scroll(std::shared_ptr<Ticker> t) {
    while (true) {
        eng::Message m = co_await eng::waitFor(game::engineReceiver(), eng::MsgType::Update);
        const double x = t->textObj.x() - kSpeed * m.number("time");
        t->textObj.setPos(x, t->textObj.y());
        if (x < -(sys::screenWidth() / 2 + t->rowWidth.value_or(0))) t->rebuild();
    }
}

void Ticker::addMessage(std::string text) {
    messages.push_back(std::move(text));
    rebuild();
}

void Ticker::loadMessages(std::string_view menu) {
    messages = game::getTickerMessages(menu);
    reset();
}

void Ticker::clearMessages(std::string_view menu) {
    (void)menu;
    messages.clear();
}

void Ticker::enable() {
    if (enabled) return;
    enabled = true;
    gameobject.addCoroutine(scroll(shared_from_this()));
}

void Ticker::disable() {
    if (!enabled) return;
    enabled = false;
    gameobject.killCoroutines();  // may free this record: nothing after it
}
