#pragma once
// The hero's info card: portrait, name, rarity stars, description, the
// hero's skill with its icon, name and description, and optionally a Select
// button. The roster opens it for a tapped hero. A tap outside the card or
// the back key closes it without `onConfirm`; Select calls `onConfirm`
// first.
//
// The card is on the popup stack from its first moment, without a close
// step until its images have loaded: the back key can neither close it half
// built nor reach what lies beneath it meanwhile.

#include <memory>
#include <string>

#include "native/GameHud.h"
#include "native/Scene.h"
#include "native/Task.h"

class Button;

struct AvatarInfoPopupOptions {
    bool selectButton = false;
    eng::GameObject parent;
};

class AvatarInfoPopup : public std::enable_shared_from_this<AvatarInfoPopup> {
  public:
    using Options = AvatarInfoPopupOptions;

    /// Builds the card, waits for its background image, starts the slide-in
    /// and returns. When the calling task ends while the image loads, the
    /// half-built card goes.
    [[nodiscard]] static eng::Task<std::shared_ptr<AvatarInfoPopup>> New(game::AvatarRecord hero,
                                                                         std::string layer,
                                                                         double priority,
                                                                         Options options = {});

    /// Slides out (waits), then `onClose`.
    [[nodiscard]] eng::Task<> hide();
    /// `hide` unless closing has begun, then off the popup stack and destroyed.
    [[nodiscard]] eng::Task<> close();

    eng::GameObject gameobject;  // tagged "AvatarInfoPopup"
    eng::GameObject card;        // "AvatarInfoPopupObj"
    std::string layer;
    double priority = 0;
    bool hidden = false;
    std::shared_ptr<Button> continueButton;  // Select, when shown
    eng::Callback<> onConfirm, onClose;

  private:
    bool closing_ = false;
};
