#pragma once
// The hero roster: every hero the player owns, three to a row in a scrolling
// list over a bar of Cancel and Confirm. Tapping a hero opens its info card,
// whose Select button picks it. Cancel, Confirm and the back key close the
// roster and call `onConfirm`, once; a screen change closes it without.

#include <memory>
#include <string>
#include <vector>

#include "market/AvatarSelect.h"
#include "native/Scene.h"
#include "native/Task.h"

class Button;

class AvatarSelectPopup2 : public std::enable_shared_from_this<AvatarSelectPopup2>,
                           public AvatarSelect::Popup {
  public:
    /// Builds the roster with the player's hero selected (hero 1 for a player
    /// without one), waits for its background image and its slide-in, then
    /// registers it on the popup stack. showSkill false: no skill buttons.
    [[nodiscard]] static eng::Task<std::shared_ptr<AvatarSelectPopup2>> New(std::string layer,
                                                                            double priority,
                                                                            bool showSkill = true);
    /// Slides everything out (waits), leaves the popup stack and destroys it.
    [[nodiscard]] eng::Task<> hide();
    /// Selects hero `id` as the info card's Select does.
    void select(int id);

    // The root, the card, the entries and `onConfirm`: AvatarSelect::Popup.
    using Entry = AvatarSelect::Entry;

    bool showSkill = true;
    eng::GameObject confirmHud;  // the bar
    eng::SwipeObject swiper;     // "ASP2swiper"
    int selectedAvatar = -1;
    std::shared_ptr<Button> btn_cancel, btn_confirm;
    eng::NineSlice bgSprite;
    /// A confirmed change is also submitted with `updateAvatar`.
    bool sendAvatar = false;

  private:
    /// Cancel, Confirm or the back key: closes once, then `onConfirm`.
    [[nodiscard]] eng::Task<> finish(bool confirmed);
    [[nodiscard]] eng::Task<> openInfo(int id);
    [[nodiscard]] eng::Task<> watchScreenChanges();
    void light(Entry& e, bool on);
    int heroAtOpening_ = 0;
    bool closing_ = false;
    bool hiding_ = false;
};
