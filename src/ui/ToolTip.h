#pragma once
// Hold-to-explain texts. `ToolTipPopup` is the bubble: a framed box with an
// optional title, the text, optional rarity stars and an optional row of the
// mission keys, placed beside a screen point. `ToolTip` is the usual way to
// use it: an invisible touch rectangle over a widget that opens a bubble
// while the finger is held and closes it when the finger lifts.
//
// Durations here are plain seconds, not scaled by `gTransitionSpeed`.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "native/Scene.h"
#include "native/Task.h"

class Button;

class ToolTipPopup : public std::enable_shared_from_this<ToolTipPopup> {
  public:
    struct Options {
        std::string id = "1";
        double bgWidth = 320;
        /// The screen point the bubble is placed against (usually the touch).
        double xOffset = 0, yOffset = 0;
        /// Width of the band used for placement; the screen width when unset.
        std::optional<double> maxWidth;
        /// 1: beside the point; any other value: centred on it, kept in the band.
        int centered = 1;
        int stars = 0;
        std::optional<std::string> title;
        /// A row of the collected mission keys, only while in the tower.
        bool keys = false;
    };

    static constexpr double fadeInSeconds = 0.4;
    static constexpr double fadeOutSeconds = 0.3;

    /// Builds the bubble under `parent`, invisible (alpha 0); returns at once.
    static std::shared_ptr<ToolTipPopup> New(std::string_view message, std::string layer,
                                             double priority, eng::GameObject parent,
                                             const Options& options);

    std::string layer;
    double priority = 0;
    eng::GameObject gameobject;  // "ToolTipPopup" + id
    eng::GameObject popupObj;    // "popupObj" + id: carries the parts
    bool hidden = false;
    eng::NineSlice bgSprite;
    std::vector<eng::TextRaster> textObjs;
    std::vector<eng::Sprite> starSprites, keySprites;
    double width = 0, height = 0;
    /// Called at the end of `hide`.
    eng::Callback<> onClose;

    /// True: fades in without waiting. False: fades out and waits.
    [[nodiscard]] eng::Task<> setVisible(bool visible);
    /// Marks it hidden, fades it out when it shows, then calls `onClose`.
    [[nodiscard]] eng::Task<> hide();
    /// Hides it (unless hidden already; a `hide` still fading ends first) and
    /// destroys it. A call while one is under way, or after, does nothing.
    [[nodiscard]] eng::Task<> close();

  private:
    bool closing_ = false;
    bool fadingOut_ = false;  // `hide` waits for its fade-out
    eng::Action fade_;
};

/// Options of `ToolTip::New`; `bgWidth`, `keys` and `title` pass to the bubble.
struct ToolTipOptions {
    std::optional<double> maxWidth;  // the screen width when unset
    int stars = 0;
    double hideDelay = 3;  // seconds the bubble stays
    int centered = 1;
    double delay = 0;  // seconds between the press and the bubble's fade-in
    double bgWidth = 320;
    bool keys = false;
    std::optional<std::string> title;
};

class ToolTip : public std::enable_shared_from_this<ToolTip> {
  public:
    using Options = ToolTipOptions;

    static constexpr const char* clickSound = "audio/sfx/menu_click_01.wav";

    /// A width x height touch rectangle centred on (x, y) of `parent`, on
    /// `touchLayer` at `priority` (the graphics layer when empty, which is
    /// "Popups" when empty). Bubbles open on the graphics layer at priority - 1.
    static std::shared_ptr<ToolTip> New(std::string message, double priority,
                                        eng::GameObject parent, double x, double y, double width,
                                        double height, std::string touchLayer = {},
                                        std::string graphicsLayer = {}, Options options = {});

    /// The text of the next bubble; may change at any time, also in `onDown`.
    std::string message;
    /// While true every touch is ignored: no bubble, no callbacks.
    bool disable = false;
    double delay = 0;
    std::shared_ptr<Button> zone;
    eng::Callback<> onDown, onClick, onCancel;

    /// The bubble it holds now, if any.
    std::shared_ptr<ToolTipPopup> bubble() const { return bubble_; }

  private:
    eng::Task<> touchDown();
    eng::Task<> release(bool cancelled);
    /// Closes the held bubble when it is not closing yet, and lets go of it.
    eng::Task<> closeBubble();
    static eng::Task<> showThenClose(std::weak_ptr<ToolTip> tip,
                                     std::shared_ptr<ToolTipPopup> bubble, double delay,
                                     double hideDelay);

    std::string graphicsLayer_;
    double priority_ = 0;
    Options options_;
    std::shared_ptr<ToolTipPopup> bubble_;
};
