#pragma once
// What the mission lists show for PVP once it is unlocked: the running
// tournament with a meter of the victory points inside the player's tier
// and the tier's numeral (a closed entry when none runs, with a button to
// collect the results of the last one when they wait), PVP training, the
// barracks button to the PVP loadouts, and the arena's news below. While
// the list shows, tournament results that arrive open the results popup.
//
// The module keeps one list at a time: `show` gives its handle, whose
// `hide` takes it away (once, however often it is called).

#include <memory>
#include <vector>

#include "native/Scene.h"
#include "native/Task.h"

class Button;
class FloorSelectButton;
class MenuButton;
class NewsPopup;
class ProgressBar;

class ArenaMenu : public std::enable_shared_from_this<ArenaMenu> {
  public:
    /// Builds the list and waits until its entries have slid in.
    [[nodiscard]] static eng::Task<std::shared_ptr<ArenaMenu>> show();
    /// Slides the list out and destroys it; waits. Nothing once gone or hiding.
    [[nodiscard]] eng::Task<> hide();

    struct Entry {
        std::shared_ptr<FloorSelectButton> row;
        std::shared_ptr<MenuButton> menu;
        eng::GameObject gameobject;
        double priority = 0;
        double targetY = 0, startY = 0, difY = 0;
        eng::Action move;
    };

    eng::GameObject root;  // "ArenaMenu"
    std::vector<Entry> entries;
    std::shared_ptr<NewsPopup> news;
    std::shared_ptr<Button> collectButton;
    std::shared_ptr<ProgressBar> meter;
    eng::TextRaster meterText;
    bool hiding = false;

  private:
    [[nodiscard]] static eng::Task<> results(std::weak_ptr<ArenaMenu> self);
    double newsDistance_ = 0;
};
