/*
 * Draws a bar either at once or through a task that calls `step` after each pause until it returns
 * false. `setPercent` records the target in members that the task reads afresh, so a running fill
 * can be redirected without a second task. `generation_` tells a task whether it is still the
 * current one: an immediate draw, a new fill or `hide` raises it, and the older task then ends.
 */
#include "ui/ProgressBar.h"

#include <algorithm>

#include "native/Game.h"
#include "ui/ActionHelper.h"

namespace {

constexpr double kMinNineSliceWidth = 0.02;

/// Stops the fill's loop sound when its task ends in any way, also when the
/// bar's object is destroyed in the middle of the fill.
struct SoundStop {
    std::shared_ptr<ProgressBar> keep;  // the bar outlives the guard
    std::function<void()> stop;
    ~SoundStop() { stop(); }
};

}  // namespace

std::shared_ptr<ProgressBar> ProgressBar::New(std::string sheet, std::string baseTexture,
                                              std::string fillTexture, std::string layer,
                                              double priority, eng::GameObject parent, double xPos,
                                              double yPos, double ninesliceSize) {
    auto b = std::make_shared<ProgressBar>();
    b->layer = std::move(layer);
    b->priority = priority;
    eng::GameObject o = eng::GetGameWorld().createGameObject();
    b->gameobject = o;
    o.setTag("ProgressBar");
    if (parent) o.setParent(parent);
    o.setPos(xPos, yPos);

    if (!baseTexture.empty()) {
        b->base = sheet.empty() ? o.addSprite(baseTexture) : o.addSpriteFrame(sheet, baseTexture);
        b->base.SetLayerByName(b->layer);
        b->base.SetPriority(priority - 0.01);
    }
    if (ninesliceSize > 0) {
        // The image's own height: measured on a throw-away sprite of it.
        eng::Sprite probe = o.addSprite(fillTexture);
        const double h = probe.height();
        probe.destroy();
        eng::NineSlice n = o.addNineSlice(fillTexture, ninesliceSize, h, 6, 6, 0.01, 0.01);
        n.setAnchor(0, 0.5);
        b->fill = n;
        b->nineslice_ = true;
        b->bar_width = ninesliceSize;
        b->bar_height = h;
    } else {
        eng::Sprite s =
            sheet.empty() ? o.addSprite(fillTexture) : o.addSpriteFrame(sheet, fillTexture);
        b->fill = s;
        b->bar_width = s.width();
        b->bar_height = s.height();
    }
    b->fill.SetLayerByName(b->layer);
    b->fill.SetPriority(priority - 0.02);
    // The fill starts out whole, so the first animated request without a start fraction begins
    // from the full width.
    b->num = b->bar_width;
    b->fill_width = b->bar_width;
    return b;
}

void ProgressBar::draw(double w) {
    if (nineslice_) {
        // `fill` is held as a plain drawable, so the handle of the right kind is rebuilt from its
        // id. A nine-slice is resized and kept above zero width; a sprite is masked instead, so
        // its picture is not squeezed.
        eng::NineSlice(fill.id()).setSize(std::max(w, kMinNineSliceWidth), bar_height);
    } else {
        eng::Sprite(fill.id()).SetMaskCorrect(0, 0, std::max(w, 0.0), bar_height);
    }
}

double ProgressBar::shownWidth() const {
    if (nineslice_) return fill.width();
    return eng::Sprite(fill.id()).maskWidth();
}

void ProgressBar::stopSound() {
    if (sound_ == 0) return;
    game::stopSfxRef(sound_);
    sound_ = 0;
}

void ProgressBar::setPercent(double pct, double speed, OnUpdate onUpdate,
                             std::optional<double> startPct, bool drain) {
    // Before any request the bar shows whole, and that is where a drain starts.
    if (drain && speed > 0) startPct = requested_ ? std::optional<double>(percent) : std::nullopt;
    requested_ = true;
    percent = pct;
    pct_ = std::clamp(pct, 0.0, 1.0);
    fill_width = bar_width * pct_;
    // A fraction above zero shows at least one pixel of a nine-slice: 0.002 of 100 would be 0.2
    // and becomes 1.
    if (nineslice_ && pct_ > 0) fill_width = std::max(fill_width, 1.0);
    if (startPct && !animating) num = std::clamp(*startPct, 0.0, 1.0) * bar_width;
    if (!gameobject.alive()) return;

    if (speed <= 0) {
        ++generation_;  // ends a running fill
        animating = false;
        stopSound();
        num = fill_width;
        draw(num);
        return;
    }
    // Set before the check for a running fill, which takes over the new speed, direction and
    // callback too. A new request without a callback thus drops the earlier one.
    speed_ = speed;
    drain_ = drain;
    onUpdate_ = std::move(onUpdate);
    if (animating) return;  // the running fill takes the new target
    animating = true;
    const int generation = ++generation_;
    gameobject.addCoroutine(run(shared_from_this(), generation));
}

eng::Task<> ProgressBar::run(std::shared_ptr<ProgressBar> self, int generation) {
    ProgressBar* bar = self.get();
    SoundStop guard{self, [bar, generation] {
                        // Only the current task may stop the sound here; an older one ending late
                        // would otherwise silence the fill that replaced it.
                        if (bar->generation_ == generation) bar->stopSound();
                    }};
    while (bar->step(generation)) {
        co_await ActionHelper::wait(bar->gameobject, bar->speed_);
        if (bar->generation_ != generation) co_return;
    }
}

bool ProgressBar::step(int generation) {
    // The fraction is of the whole bar: at width 100 and target 0.5, a fill at 20 reports 20 / 50
    // * 0.5 = 0.2. The cap keeps a last step to 52 from reporting more than 0.5.
    const double shown = !animating       ? pct_
                         : fill_width > 0 ? std::min(num / fill_width, 1.0) * pct_
                                          : 0.0;
    if (onUpdate_) {
        OnUpdate cb = onUpdate_;  // it may set a new request, or hide the bar
        cb(shown);
        if (generation_ != generation || !gameobject.alive()) return false;
    }
    if (!animating) return false;  // that was the final report

    // Steps rarely land on the target, so the end is noticed after passing it and the width is set
    // back. From 0 to 50 the bar draws 0, 4 and so on to 48, then finds 52 and draws 50.
    const bool ended = drain_ ? num <= fill_width : num > fill_width;
    if (ended) {
        animating = false;
        num = fill_width;
        stopSound();
    } else if (sound_ == 0 && playSounds) {
        sound_ = game::playSfxRef(loopSound, 0.25, true);
    }
    draw(num);
    if (ended) return true;  // one more step reports the final fraction

    num = drain_ ? std::max(0.0, num - stepPixels) : num + stepPixels;
    if (sound_ != 0) {
        const double share = fill_width > 0 ? num / fill_width : 0;
        // The pitch runs from 0.5 for an empty bar to 1 for a full one: 25 pixels of a 50 pixel
        // target at fraction 0.5 give 0.625.
        game::setSfxPitch(sound_, 0.5 + 0.5 * share * pct_);
    }
    return true;
}

void ProgressBar::hide() {
    // With the generation raised, the task's guard no longer stops the sound, so it is stopped
    // here.
    ++generation_;
    animating = false;
    stopSound();
    eng::GetGameWorld().destroyGameObject(gameobject);
}

eng::TextRaster ProgressBar::setText(std::string_view font, std::string_view text, double scale) {
    eng::TextRaster t = gameobject.addTextRaster(font, text, scale, eng::TextFormat::Center);
    t.SetLayerByName(layer);
    t.SetPriority(priority - 0.04);
    return t;
}

double ProgressBar::width() const {
    return base.alive() ? base.width() : fill.width();
}
double ProgressBar::height() const {
    return base.alive() ? base.height() : fill.height();
}
