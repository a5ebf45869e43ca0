#pragma once
// The news panel: one text in the news markup (see NewsMarkup.h) laid out
// once on a scrolling pane inside a screen. A tap expands the panel over a
// dimmed screen to the height of its whole text (at most a little more than
// the screen's); a tap outside or the back key brings it back. Used by the
// news list (no frame, not expandable), the black market and the arena list.
//
// Lifetime: the record lives with its panel object; `hide` (or the death of
// the parent) ends everything. Expanding and contracting run in tasks bound
// to the panel, so a tap's zone may be rebuilt under them.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "native/Scene.h"
#include "native/Task.h"
#include "ui/Utils.h"

class Button;
class InventoryItem;
class ScrollBar;

struct NewsPopupOptions {
    /// The panel never expands.
    bool noFullscreen = false;
    bool noFrame = false;
    /// Empty room above the first element.
    double startOffset = 0;
    /// The scroll bar's x from the panel's right edge.
    double scrollbarOffset = -19;
};

class NewsPopup : public std::enable_shared_from_this<NewsPopup> {
  public:
    using Options = NewsPopupOptions;

    /// Where the panel rests and how big it is. Callers may move the panel and
    /// write its new resting y here: contracting returns it there.
    struct Data {
        double x = 0, y = 0, w = 0, h = 0;
    };

    /// Lays `text` out at once; does not wait. y is the panel's bottom edge.
    /// Defaults: x the screen's middle, y 300 below it, 0.9 of the screen's
    /// width, 0.24 of its height.
    static std::shared_ptr<NewsPopup> New(const Utils::TextValue& text, eng::GameObject parent = {},
                                          std::optional<double> x = {},
                                          std::optional<double> y = {},
                                          std::optional<double> width = {},
                                          std::optional<double> height = {}, Options options = {});

    /// Off the popup stack; removes the panel with everything in it.
    void hide();

    eng::GameObject gameobject;  // the panel, tagged "newsObj"
    Data defaultData;

    // What the panel shows, for its users' checks.
    bool expanded() const { return expanded_; }
    bool animating() const { return animating_; }
    double height() const { return h_; }
    double laidOutHeight() const { return laidOut_; }
    /// The scroll size of the pane now.
    double scrollSize() const;
    eng::GameObject root() const { return root_; }
    eng::GameObject pane() const { return pane_; }

    /// Expands and contracts as a tap does; both wait for their animation.
    [[nodiscard]] eng::Task<> expand();
    [[nodiscard]] eng::Task<> contract();

  private:
    /// An element laid out on the pane, moved between layers by the rebuilds.
    struct Laid {
        eng::Drawable drawable;
        /// An item tile: it moves itself, touch area included, with the layers.
        std::shared_ptr<InventoryItem> tile;
    };

    void layOut(const std::string& text);
    double layText(const std::string& text, const std::string& font, double scale,
                   eng::TextFormat align, double top);
    void layItem(int itemId, double x, double top, double scale, double priority);
    /// (Re)builds the scrolling frame around the pane at the running height;
    /// the first build makes the pane and lays `text` out on it.
    void build(const std::string& text);
    void applyLayers();
    const std::string& clipLayer() const;
    const std::string& fgLayer() const;
    void startExpand();
    void startContract();
    [[nodiscard]] eng::Task<> resizeFrame(eng::Action pace, double seconds);

    Options options_;
    std::weak_ptr<NewsPopup> self_;
    bool expanded_ = false;
    bool animating_ = false;
    double h_ = 0;
    double laidOut_ = 0;
    std::vector<Laid> laid_;

    eng::GameObject root_;   // full screen, at the world's origin
    eng::GameObject bgObj_;  // the dimmer
    eng::GameObject content_;
    eng::GameObject gradientObj_;
    eng::SwipeObject swiper_;
    eng::GameObject pane_;
    eng::NineSlice frame_;
    std::shared_ptr<ScrollBar> scrollBar_;
    std::shared_ptr<Button> contractZone_;
};
