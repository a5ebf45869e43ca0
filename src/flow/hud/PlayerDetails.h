#pragma once
// The player's sheet: over a dimmed screen a card slides down with the
// player's hero and hero skill, name and PVP rank (tap to rename, outside
// the tower), friend code, the three base stats and the passive abilities in
// effect, the list scrolling when it is long. A tap on the dimmed screen,
// the back key or the start of a screen change closes it, once, whatever mix
// of them arrives. Opened from a loadout header it lists that loadout's
// passive abilities.

#include <memory>
#include <optional>
#include <string>

#include "native/GameFlow.h"
#include "native/Scene.h"
#include "native/Task.h"

class Avatar;
class Button;
class PlayerStat;

struct PlayerDetailsParams {
    std::optional<game::LoadoutRecord> loadout;
};

class PlayerDetails : public std::enable_shared_from_this<PlayerDetails> {
  public:
    using Params = PlayerDetailsParams;

    /// Builds the sheet (the layer and parent given are not used), waits for
    /// its card and divider images, starts the slide-in and returns.
    [[nodiscard]] static eng::Task<std::shared_ptr<PlayerDetails>> New(std::string layer,
                                                                       double priority,
                                                                       eng::GameObject parent,
                                                                       Params params = {});
    /// Slides the sheet built last out and destroys it; waits for the slide.
    /// Nothing when it is gone or already closing.
    [[nodiscard]] static eng::Task<> hide();

    /// The name line: the player's name and PVP rank, the pencil beside it.
    void updateName();
    /// Asks for a new name and sends it; the sheet may close meanwhile.
    [[nodiscard]] eng::Task<> changeName();

    eng::GameObject gameobject;  // "PlayerDetails", at the screen's centre
    std::string layer = "PlayerDetails";
    double priority = 10;
    eng::TextRaster nameText;
    eng::TextRaster friendCode;
    eng::NineSlice bgSprite;
    eng::Sprite pencil;
    std::shared_ptr<Button> nameZone;
    eng::Sprite bottomGradient;  // only when the list scrolls
    eng::GameObject card, content, pane;
    eng::SwipeObject swiper;
    std::shared_ptr<Avatar> avatar;
    std::shared_ptr<PlayerStat> stats[3];
    /// The content's height; above the 595 px window the list scrolls.
    double contentHeight = 0;
    bool closing = false;

  private:
    /// On the root: the start of a screen change closes the sheet.
    [[nodiscard]] static eng::Task<> watch();
    double buildContent(const Params& params);
};
