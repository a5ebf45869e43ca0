#pragma once
// The results of a verified PVP run, before the mission's own results:
// whether the arena was cleared, each opponent revealed in turn with a win
// or a loss, and, outside training, the run's tournament points (wins, the
// completion and no-loss bonuses, the kill streak and the total). A decided
// opponent's portrait opens that opponent's sheet. The Continue button shows
// when the count is over; its release runs `onConfirm` and closes the popup.
//
// Lifetime: the record lives as long as its root; `New` holds its caller
// through the whole reveal.

#include <memory>
#include <string>
#include <vector>

#include "combat/PVPResultsPanel.h"
#include "native/Pvp.h"
#include "native/Scene.h"
#include "native/Task.h"

class PVPVerifiedPopup : public std::enable_shared_from_this<PVPVerifiedPopup> {
  public:
    /// Builds the popup, slides it in and plays the reveal and the count;
    /// returns once the Continue button shows. `parent` is not used.
    [[nodiscard]] static eng::Task<std::shared_ptr<PVPVerifiedPopup>> New(std::string layer,
                                                                          double priority,
                                                                          eng::GameObject parent);
    /// Slides the popup out and destroys it; later calls do nothing.
    [[nodiscard]] eng::Task<> hide();

    /// One opponent's cell.
    struct Cell {
        game::BattleStateRecord battle;
        /// None when the native layer does not know the opponent: the cell
        /// keeps its placeholder and opens no sheet.
        std::optional<game::PVPPlayerRecord> player;
        eng::Sprite portrait;
        eng::AEAnim result;
    };

    eng::GameObject gameobject;  // "PVPVerifiedPopup"
    std::string layer;
    double priority = 0;
    eng::NineSlice bgSprite;
    std::vector<Cell> cells;
    /// The points row's value (none in training).
    eng::TextRaster pointsText;
    bool training = false;
    eng::Callback<> onConfirm;

  private:
    [[nodiscard]] eng::Task<> animate();
    [[nodiscard]] static eng::Task<> continued(std::weak_ptr<PVPVerifiedPopup> self);

    std::unique_ptr<PVPResultsPanel> panel_;
    bool confirming_ = false;
};
