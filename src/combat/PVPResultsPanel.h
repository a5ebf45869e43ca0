#pragma once
// The panel the PVP results popups share: a framed panel over a dimmed
// screen with two torches, text rows one under the other, a Continue button
// that shows when the count is over, and the slide in from above and out
// upwards. The verified results, the tier progress and the tournament
// results build on it. A full-screen zone under the button swallows every
// other tap; the popups do not register on the popup stack.

#include <memory>
#include <optional>
#include <string>

#include "native/Scene.h"
#include "native/Task.h"

class Button;

class PVPResultsPanel {
  public:
    /// The root tagged `tag` at the screen centre and the panel ("popupObj")
    /// under it, `width` x `height`; starts the torches' fire loop.
    PVPResultsPanel(std::string tag, std::string layer, double priority, double width,
                    double height);
    PVPResultsPanel(const PVPResultsPanel&) = delete;
    PVPResultsPanel& operator=(const PVPResultsPanel&) = delete;
    ~PVPResultsPanel();

    std::string layer;
    double priority = 0;
    double width = 0, height = 0;
    eng::GameObject root, panel;
    eng::NineSlice frame;
    std::shared_ptr<Button> continueButton;
    /// The full-screen zone that swallows the taps beside the button.
    std::shared_ptr<Button> overlay;
    /// The top of the next row, from the panel's centre.
    double rowY = 0;

    /// A row at `rowY`, which then moves below it: with a value, the label
    /// left and the value right in a band 325 wide; without, the label centred
    /// and wrapped at 410 (an empty one keeps a line's height). Gives the
    /// value's text, or the label's without a value.
    eng::TextRaster addTextRow(const std::string& label, std::optional<std::string> value = {},
                               std::string font = {});
    /// A text centred on the panel at `y` from its top, fitted into 410.
    eng::TextRaster addFittedRow(const std::string& text, double y, std::string font = {},
                                 double scale = 0.9);
    /// The hidden Continue button, 205 above the panel's bottom; its release runs `onRelease`.
    void addContinue(eng::Callback<> onRelease);
    /// The torches, the frame, the swallowing zone (tagged `overlayTag`) and the dimmer.
    void decorate(const std::string& overlayTag);
    /// Waits for the frame's image, plays `sound`, then fades in and slides down; waits.
    [[nodiscard]] eng::Task<> slideIn(std::string sound);
    /// Fades out and slides up, stops the fire loop, waits, destroys the root.
    /// Later calls do nothing.
    [[nodiscard]] eng::Task<> slideOut();
    /// Plain seconds on the panel.
    [[nodiscard]] eng::Task<> wait(double seconds) const;
    void stopFire();

  private:
    int fire_ = 0;
    bool out_ = false;
};
