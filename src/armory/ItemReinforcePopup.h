#pragma once
// Where the player spends dust to raise an item's level: the item in the
// reinforce animation, its level badge and three attributes, a target level
// stepped with two arrows, and the dust it costs. Confirm asks the native
// layer to reinforce (`reinforceItem`); on its `MsgItemLevelUp` the badge
// bursts and returns with the new level, the animation plays and the
// attributes count up. The popup stays open for more.
//
// From confirm to the end of the count-up it cannot be closed: close is
// grey, a tap beside the frame is swallowed and `hide` (the back key's
// close) declines, so the opener never shows levels the answer is about to
// change.

#include <memory>
#include <optional>
#include <string>

#include "native/GameArmory.h"
#include "native/Scene.h"
#include "native/Task.h"

class Button;
class PlayerStat;

class ItemReinforcePopup : public std::enable_shared_from_this<ItemReinforcePopup> {
  public:
    /// Builds the popup under `parent` (half a screen below it; the screen
    /// centre without one) and starts its entrance; returns at once.
    /// Nothing for a material. The opener then sets `onUpdate`, calls
    /// `refresh` and sets `onClose`.
    static std::shared_ptr<ItemReinforcePopup> New(game::Item item, std::string layer,
                                                   double priority, eng::GameObject parent = {});

    std::string layer;
    double priority = 0;
    eng::GameObject gameobject;  // "ItemReinforcePopup"
    /// From the arrival of `MsgItemLevelUp` to the end of the count-up.
    bool isAnimating = false;
    /// Whether an item was levelled up in this opening.
    bool requireRefresh = false;
    struct DustData {
        double amount = 0;  // what the target level costs
    } dustData;
    eng::TextRaster levelText, itemLevelText;
    eng::TextRaster costText;  // the dust the target costs
    /// Strength, constitution, dexterity.
    std::shared_ptr<PlayerStat> attributes[3];
    eng::Sprite maxIcon;
    eng::AEAnim anim;
    eng::NineSlice bgSprite;
    std::shared_ptr<Button> downButton, upButton, closeButton, confirmButton;

    /// With the cost whenever it is worked out; with none when the popup
    /// starts closing and when a level-up animation ends.
    eng::Callback<std::optional<double>> onUpdate;
    /// Once the exit slide has ended (or the popup went with its parent).
    eng::Callback<> onClose;

    /// Clamps the target, updates the arrows, the cost and confirm.
    void refresh();
    /// Starts the close, unless the popup is busy with a reinforce or is
    /// closing already; returns at once.
    void hide();

    int target() const { return target_; }
    bool closing() const { return closing_; }

  private:
    [[nodiscard]] eng::Task<> confirm();
    [[nodiscard]] eng::Task<> countUp(int stat, double to);
    [[nodiscard]] eng::Task<> finishClose();
    void updateCost();
    void setControls(bool on);

    game::Item item_;
    eng::GameObject pane_, badge_;
    double shown_[3] = {0, 0, 0};
    std::shared_ptr<Button> outside_;
    int lowest_ = 0, highest_ = 0, target_ = 0;
    bool reinforcing_ = false;  // from confirm to the end of the count-up
    bool closing_ = false;
};
