#pragma once
// The end of a PVP tournament: the panel announces it, reveals the title
// the player reached, then the prizes one after the other, and offers
// Continue. When the prizes hold an item or a chest, Continue first plays
// the chest reveal of that item. The back key does nothing while it shows.
//
// Lifetime: the record lives as long as its root; `New` holds its caller
// through the whole reveal.

#include <memory>
#include <optional>
#include <string>

#include "combat/PVPResultsPanel.h"
#include "native/Message.h"
#include "native/Scene.h"
#include "native/Task.h"

class PVPTournamentPopup : public std::enable_shared_from_this<PVPTournamentPopup> {
  public:
    /// Builds the popup from the results message (`rank`, `prizes`), slides
    /// it in and plays the reveal; returns once Continue shows. `parent` is
    /// not used.
    [[nodiscard]] static eng::Task<std::shared_ptr<PVPTournamentPopup>> New(
        eng::Message data, std::string layer, double priority, eng::GameObject parent = {});
    /// Closes the popup; with `animate`, waits for its slide-out.
    [[nodiscard]] eng::Task<> hide(bool animate = true);

    eng::GameObject gameobject;  // "PVPTournamentPopup"
    std::string layer;
    double priority = 0;
    eng::NineSlice bgSprite;
    int rank = 0;
    /// The item the last chest or item prize holds, revealed on Continue.
    std::optional<int> itemToReveal;
    eng::Callback<> onConfirm;

  private:
    [[nodiscard]] eng::Task<> animate(std::string prizes);
    [[nodiscard]] eng::Task<> showTitle(double y);
    [[nodiscard]] static eng::Task<> continued(std::weak_ptr<PVPTournamentPopup> self);
    [[nodiscard]] static eng::Task<> closingStep(std::shared_ptr<PVPTournamentPopup> self);

    std::unique_ptr<PVPResultsPanel> panel_;
    bool confirming_ = false;
    bool closed_ = false;
};
