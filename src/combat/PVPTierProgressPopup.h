#pragma once
// The tier progress after a verified PVP run whose tournament points went
// up: the tier meter of the running event at the old points, filled by the
// points gained; at each tier reached a burst on the tier circle, the next
// numeral, and that tier's rewards (chests and items revealed one after the
// other) before the fill goes on. The Continue button shows when the count
// is over; its release runs `onConfirm` and closes the popup.
//
// Lifetime: the record lives as long as its root; `New` holds its caller
// through the whole count, the reward reveals included.

#include <memory>
#include <string>

#include "combat/PVPResultsPanel.h"
#include "native/Scene.h"
#include "native/Task.h"

class ProgressBar;

class PVPTierProgressPopup : public std::enable_shared_from_this<PVPTierProgressPopup> {
  public:
    /// The title animations of ranks 1 to 3.
    static constexpr const char* titles[3] = {"exalted", "illustrious", "renowned"};
    /// The game-object event the reward reveals end with, on `game::receiver()`.
    static constexpr const char* doneEvent = "DONE_SHOWING_PVP_REWARDS";

    /// Builds the popup, slides it in and plays the count; returns once the
    /// Continue button shows. `parent` is not used.
    [[nodiscard]] static eng::Task<std::shared_ptr<PVPTierProgressPopup>> New(
        std::string layer, double priority, eng::GameObject parent);
    /// Slides the popup out and destroys it; later calls do nothing.
    [[nodiscard]] eng::Task<> hide();
    /// Reveals the rewards of the tier that starts at `tierPoints`, one after
    /// the other, then queues `doneEvent`.
    static void showPVPRewards(double tierPoints = -1);
    /// A rank's title animation on `target` (default the popup's root).
    void showTitle(int rank, eng::GameObject target = {}) const;

    eng::GameObject gameobject;  // "PVPTierProgressPopup"
    std::string layer;
    double priority = 0;
    eng::NineSlice bgSprite;
    std::shared_ptr<ProgressBar> bar;
    eng::TextRaster barText;
    eng::TextRaster numeral;
    eng::AEAnim burst;
    eng::Callback<> onConfirm;

  private:
    [[nodiscard]] eng::Task<> animate();
    void showSpan(double progress, double span);

    std::unique_ptr<PVPResultsPanel> panel_;
    double progress_ = 0, span_ = 0, gained_ = 0, baseline_ = 0;
    bool confirming_ = false;
};
