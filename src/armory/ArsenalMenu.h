#pragma once
// The arsenal: the whole item collection in the item chooser, and under it
// a bottom panel with the player's strength, constitution, dexterity, equip
// points and dust and a recycle button. Three modes:
//  - "IDLE": a tapped item opens the item info popup and the stat bar
//    previews the player's stats with it worn;
//  - "RECYCLE": the HUD's bottom bar makes way for a confirm bar, taps mark
//    items, the dust figure shows what the player would own after
//    recycling them, and confirm opens the recycle popup;
//  - "REINFORCE": the reinforce popup is open, the dust figure shows what
//    the chosen level leaves.
// Every visit starts in IDLE with idle tiles and the HUD's bottom bar shown.
//
// `show` and `hide` wait and run in the controller's handler task.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "native/GameArmory.h"
#include "native/Scene.h"
#include "native/Task.h"

class PlayerStat;

namespace ArsenalMenu {

/// Builds the screen; waits until the item list has dropped in.
[[nodiscard]] eng::Task<> show();
/// Closes what is open, takes the screen away and destroys it; waits.
[[nodiscard]] eng::Task<> hide();

/// The confirm button, then the stat bar.
void refresh();
/// Changes the mode, unless a change is running (then nothing). Entering
/// RECYCLE waits half a second before the confirm bar comes up.
[[nodiscard]] eng::Task<> changeMode(std::string mode);
/// In RECYCLE, confirm is usable from the first marked item on.
void updateButtons();
void showItemPopup(game::Item item);
void showRecyclePopup();
[[nodiscard]] eng::Task<> showReinforcePopup(game::Item item);

std::string mode();
bool dismantling();
/// From the start of `hide` until the end of the next `show`.
bool hiding();
/// Whether an item info popup opened here is open.
bool itemPopupOpen();

/// The five stats of the bottom panel, by key: "str", "con", "dex", "loot"
/// (equip points: the value, "/" and the maximum) and "dust".
class StatBar {
  public:
    struct Stat {
        std::variant<double, std::string> value = 0.0;
        std::string suffix;
        eng::GameObject holder;  // faded as one
        std::shared_ptr<PlayerStat> drawing;
        std::vector<eng::Drawable> drawables() const;
    };

    void refresh();
    void changeMode(std::string_view mode);
    /// Moves stats onto `layer` (over a popup's dimmer): by mode, or every
    /// stat with `ignore`.
    void changeStatLayer(std::string_view layer, bool ignore = false);
    void previewStat(std::string_view key, double delta);
    /// Shows `text` in place of the value, which stays.
    void updateStat(std::string_view key, std::string_view text);
    void resetStatColor(std::string_view key);
    /// The value as it reads on screen.
    std::string shown(std::string_view key) const;
    Stat* stat(std::string_view key);
    const Stat* stat(std::string_view key) const;

    std::vector<std::pair<std::string, Stat>> stats;

  private:
    void changeStat(Stat& s, std::string_view key, std::variant<double, std::string> value,
                    bool always = false);
};

/// The stat bar of the screen shown last (kept after `hide`).
StatBar* ref();

}  // namespace ArsenalMenu
