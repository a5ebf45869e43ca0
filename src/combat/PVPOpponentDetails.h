#pragma once
// The sheet of another player as a PVP opponent: hero and hero skill with
// its cooldown, display name and PVP rank, the items of the PVP loadout,
// the three attack skills with their cooldowns, the base stats, health and
// the passive abilities in effect, scrolling when long, on a card that
// slides in over a dimmed screen. OK, the back key
// and a screen change close it; closing releases the monster the
// controller loaded for it. A second sheet is refused while one is open.
//
// Lifetime: the record lives as long as its root. `hide` acts on the sheet
// built last and runs once, whatever mix of closes asks for it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "native/Scene.h"
#include "native/Task.h"

class Avatar;
class InventoryItem;
class InventorySkill;
class PlayerStat;
class ProgressBar;

class PVPOpponentDetails : public std::enable_shared_from_this<PVPOpponentDetails> {
  public:
    /// The sheet of the opponent `id` (none: the one being fought); waits
    /// while its images load. An empty record, at once, while a sheet is
    /// open. `parent` is not used.
    [[nodiscard]] static eng::Task<std::shared_ptr<PVPOpponentDetails>> New(
        std::string layer, double priority, eng::GameObject parent,
        std::optional<std::string> id = {});
    /// Slides the sheet out, destroys it and releases the monster; waits.
    [[nodiscard]] static eng::Task<> hide();

    eng::GameObject gameobject;  // "PVPOpponentDetails"; dead on an empty record
    std::string layer;
    double priority = 0;
    eng::GameObject card, content, pane;
    eng::SwipeObject swiper;
    eng::Sprite bottomGradient;  // only when the content scrolls
    /// The loadout's item tiles, in list order.
    std::vector<std::shared_ptr<InventoryItem>> items;
    /// The content's height; above the 595 px window it scrolls.
    double contentHeight = 0;
    eng::TextRaster nameText;
    eng::NineSlice bgSprite;
    std::shared_ptr<Avatar> avatar;
    std::vector<std::shared_ptr<InventorySkill>> skills;
    std::vector<eng::TextRaster> cooldowns;
    std::vector<std::shared_ptr<PlayerStat>> stats;
    std::shared_ptr<ProgressBar> bar_hp;
    eng::TextRaster hpText;
    bool closing = false;

  private:
    [[nodiscard]] static eng::Task<> watch();
    double buildContent(const std::string& loadout);
    std::string name_;
};
