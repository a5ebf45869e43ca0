#pragma once
// One loadout on one page of the loadout screen: the loadout's header (the
// player panel in its loadout form), its base damage and block per damage
// type as bars against the best the player's loadouts reach, its paper
// doll, the hero button, its three attack skills and its four base stats.
// The page waits for no message: the loadout screen refreshes it when the
// native layer reports a change, and ticks its header's clock.

#include <array>
#include <memory>

#include "native/GameLoadouts.h"
#include "native/Scene.h"
#include "native/Task.h"

class Button;
class Character;
class InventorySkill;
class PlayerInfo;
class PlayerStat;
class ProgressBar;

class CharacterPage {
  public:
    static constexpr const char* kLayer = "TopHud";
    static constexpr const char* kSheet = "xml_resources/sprite_main_menu@2x.xml";

    /// One stat bar: the fill over a grey track, and its value.
    struct StatBar {
        std::shared_ptr<ProgressBar> bar;
        eng::GameObject trackObj;
        eng::TextRaster value;
        void show(bool on) const;
    };

    /// Builds the page under `parent` at (x, y) and fills it; waits until
    /// the header's image has loaded.
    [[nodiscard]] static eng::Task<std::shared_ptr<CharacterPage>> New(game::LoadoutRecord loadout,
                                                                       eng::GameObject parent,
                                                                       double x, double y);

    /// The page the loadout screen shows now.
    static std::shared_ptr<CharacterPage> ref();
    static void setRef(std::shared_ptr<CharacterPage> page);

    eng::GameObject gameobject;
    game::LoadoutRecord loadout;
    std::shared_ptr<PlayerInfo> playerInfo;
    std::shared_ptr<Character> character;
    std::array<StatBar, 6> atk, def;
    std::shared_ptr<PlayerStat> str, con, dex, loot;
    std::shared_ptr<Button> heroButton;
    /// The attack-skill tiles of the moves `Formulas_CombatMove_Attack1` to 3.
    std::array<std::shared_ptr<InventorySkill>, 3> skills;

    /// Brings the page in line with the loadout; when not `init`, changed
    /// parts close and open again, which may wait up to a second.
    [[nodiscard]] eng::Task<> refresh(bool init = false);
    /// Re-reads the loadout's stats into the bars, texts and header.
    void refreshStats();

  private:
    StatBar statBar(int damageType, double x, double y);
    /// A tile of the loadout's skill of a move; empty and closed for none.
    std::shared_ptr<InventorySkill> skillTile(int move);
};
