#pragma once
// The bottom bar's message line: one row of short texts that scrolls from
// the screen's right edge to the left at 80 px a second and starts again.
// The HUD creates it, swaps its texts at every screen change and adds single
// texts as they arrive.
//
// Nine-slice sizes in the kit are totals, borders included. The background
// is the inner band (the screen's height wide, 20 high) plus its borders
// (15 and 15 at the sides, 7 on top, 55 below): (screen height + 30) x 82,
// and the touch blocker covers exactly the same rectangle.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "native/Scene.h"

class Button;

class Ticker : public std::enable_shared_from_this<Ticker> {
  public:
    static constexpr double kSpeed = 80;      // px per second
    static constexpr double kGap = 100;       // px after each text
    static constexpr double kFadeTime = 0.5;  // s, before a reset's rebuild
    static constexpr double kTextScale = 0.7;

    /// The ticker's object at (x, y) of `parent`; x = 0 is the screen's centre
    /// when the parent sits on the screen's vertical centre line. Starts
    /// scrolling an empty row.
    static std::shared_ptr<Ticker> New(std::string layer, double priority, eng::GameObject parent,
                                       double x, double y);

    /// Appends the text; the row restarts at the right edge at once.
    void addMessage(std::string text);
    /// The menu's texts replace the list; the row fades out and restarts.
    void loadMessages(std::string_view menu);
    /// Empties the list; the row on screen runs on until its next restart.
    void clearMessages(std::string_view menu = {});
    void enable();
    /// Stops scrolling; the row stays where it stands. The scroll task holds
    /// the record, so a caller that dropped it may see it freed here.
    void disable();

    /// The background's and the blocker's size.
    static double bandWidth();
    static double bandHeight();

    eng::GameObject gameobject;
    eng::GameObject textObj;
    eng::NineSlice background;
    std::shared_ptr<Button> blocker;
    std::vector<std::string> messages;
    /// None until the row is first built.
    std::optional<double> rowWidth;
    bool enabled = false;
    std::string layer;
    double priority = 0;

  private:
    void rebuild();
    /// Whether the row's texts are the list's, in order.
    bool showsList() const;
    void reset();
    static eng::Task<> scroll(std::shared_ptr<Ticker> self);
    static eng::Task<> fadeThenRebuild(std::weak_ptr<Ticker> self);
    std::vector<eng::TextRaster> texts_;
};
