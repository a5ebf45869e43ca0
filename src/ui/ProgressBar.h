#pragma once
// The fill bar of the game (hit points, experience, action points, tier
// progress, volume, downloads). It shows a fraction at once, or as a fill or
// drain that advances 4 pixels per step with a looping sound whose pitch
// rises as the bar fills. Callers of an animated fill poll `animating`.
//
// Lifetime: the record is shared by its caller and, while a fill runs, by
// the fill's task, which is bound to the bar's object. Destroying the object
// (`hide`, or with its parent) ends the fill and stops its sound.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "native/Scene.h"
#include "native/Task.h"

class ProgressBar : public std::enable_shared_from_this<ProgressBar> {
  public:
    static constexpr double stepPixels = 4;
    static constexpr const char* loopSound = "audio/sfx/progress_bar.wav";

    /// A bar under `parent` at (xPos, yPos). The base (track) is frame
    /// `baseTexture` of `sheet`, the image `baseTexture` without a sheet, none
    /// when empty. With `ninesliceSize` > 0 the fill is the nine-slice image
    /// `fillTexture` that long, growing to the right of the bar's position;
    /// otherwise frame (or image) `fillTexture`, centred and revealed from its
    /// left edge. The fill shows whole until the first `setPercent`.
    static std::shared_ptr<ProgressBar> New(std::string sheet, std::string baseTexture,
                                            std::string fillTexture, std::string layer = "HUD",
                                            double priority = 50, eng::GameObject parent = {},
                                            double xPos = 0, double yPos = 0,
                                            double ninesliceSize = 0);

    eng::GameObject gameobject;
    std::string layer = "HUD";
    double priority = 50;
    double bar_width = 0, bar_height = 0;
    /// The last value asked for, unclamped.
    double percent = 0;
    bool animating = false;
    /// Off: fills run in silence (hit-point bars).
    bool playSounds = true;
    /// The width drawn now (by a running fill, or the last one drawn).
    double num = 0;
    /// The target width of the last request.
    double fill_width = 0;

    eng::Sprite base;
    eng::Drawable fill;

    using OnUpdate = std::function<void(double shown)>;

    /// Shows `pct` of the bar (clamped to 0..1 for drawing). `speed` is seconds
    /// per 4-pixel step, 0 to draw at once. `onUpdate` gets, at each step, the
    /// fraction of the whole bar shown. A fill starts from `startPct` when
    /// given and none runs, else from what is drawn now; a drain starts from
    /// the previous request. A request while a fill runs retargets it: the
    /// fill goes on from where it is. Returns at once.
    void setPercent(double pct, double speed = 0, OnUpdate onUpdate = {},
                    std::optional<double> startPct = std::nullopt, bool drain = false);
    /// Ends a running fill and its sound and destroys the bar.
    void hide();
    /// Adds a centred label (each call adds one).
    eng::TextRaster setText(std::string_view font, std::string_view text, double scale = 1);
    /// The base's size when there is a base, else the fill's.
    double width() const;
    double height() const;
    /// The fill's width as drawn.
    double shownWidth() const;

  private:
    static eng::Task<> run(std::shared_ptr<ProgressBar> self, int generation);
    bool step(int generation);
    void draw(double w);
    void stopSound();

    bool nineslice_ = false;
    bool requested_ = false;  // a setPercent has been made
    double pct_ = 0;          // the clamped target fraction
    double speed_ = 0;
    bool drain_ = false;
    OnUpdate onUpdate_;
    int generation_ = 0;  // a fill's task ends when this moves on
    int sound_ = 0;       // the loop sound's reference, 0 when silent
};
