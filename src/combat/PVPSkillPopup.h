#pragma once
// The choice of the hero skill to use in PVP, before a PVP run or a friend
// fight: the player's hero with an empty skill slot, the prompt, the hero's
// offered skills as tiles and a Continue button that stays grey until a
// skill is chosen. A tile's tap opens the skill's info popup; its EQUIP makes
// the skill the choice. Continue stores the choice natively, has the HUD's
// hero-skill button updated at once, and closes the popup. The back key and
// taps beside the panel do nothing while it shows.
//
// Lifetime: the record lives as long as its root; the selection task and
// the Continue button's task are bound to it. `close` runs once.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "native/GameHud.h"
#include "native/Scene.h"
#include "native/Task.h"

class Avatar;
class Button;
class InventorySkill;

struct PVPSkillPopupParams {
    /// The root's parent; none: a root of the world.
    eng::GameObject parent;
};

class PVPSkillPopup : public std::enable_shared_from_this<PVPSkillPopup> {
  public:
    using Params = PVPSkillPopupParams;

    /// Builds the popup, waits for its frame's images and returns as its
    /// slide-in starts. The controller opens it on "Popups" at 50.
    [[nodiscard]] static eng::Task<std::shared_ptr<PVPSkillPopup>> New(std::string layer,
                                                                       double priority,
                                                                       Params params = {});

    std::string layer;
    double priority = 0;
    eng::GameObject gameobject;  // "PVPSkillPopup"
    /// True once the slide-out has begun.
    bool hidden = false;
    /// The tiles of the offered skills, left to right.
    std::vector<std::shared_ptr<InventorySkill>> skills;
    std::shared_ptr<Button> continueButton;
    std::shared_ptr<Avatar> avatar;
    /// The skill the last EQUIP chose.
    std::optional<game::SkillRecord> chosen;

    /// Runs on Continue before the popup closes.
    eng::Callback<> onConfirm;
    /// Runs when the slide-out has ended.
    eng::Callback<> onClose;

    /// Slides the popup out, waits, then runs `onClose`.
    [[nodiscard]] eng::Task<> hide();
    /// `hide` unless hidden; then leaves the popup stack and destroys the popup.
    [[nodiscard]] eng::Task<> close();
    /// `onConfirm`, then `close` in a task of its own.
    [[nodiscard]] eng::Task<> continueOn();
    /// Opens the info popup of a skill; its EQUIP chooses the skill.
    void showSkillPopup(const game::SkillRecord& skill);

  private:
    void choose(const game::SkillRecord& skill);
    [[nodiscard]] static eng::Task<> closeTask(std::shared_ptr<PVPSkillPopup> self);
    [[nodiscard]] static eng::Task<> selections(std::weak_ptr<PVPSkillPopup> self);
    [[nodiscard]] static eng::Task<> openTiles(std::weak_ptr<PVPSkillPopup> self,
                                               eng::Action slide);

    eng::GameObject panel_;
    std::vector<int> offered_;
    bool closing_ = false;
};
