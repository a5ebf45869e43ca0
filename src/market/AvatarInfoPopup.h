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

#include "market/AvatarCard.h"
#include "native/GameHud.h"
#include "native/Scene.h"
#include "native/Task.h"

struct AvatarInfoPopupOptions {
    bool selectButton = false;
    eng::GameObject parent;
};

class AvatarInfoPopup : public AvatarCard {
  public:
    using Options = AvatarInfoPopupOptions;

    /// Builds the card, waits for its background image, starts the slide-in
    /// and returns. When the calling task ends while the image loads, the
    /// half-built card goes. The root is tagged "AvatarInfoPopup", the card
    /// "AvatarInfoPopupObj"; `continueButton` is Select, when shown.
    [[nodiscard]] static eng::Task<std::shared_ptr<AvatarInfoPopup>> New(game::AvatarRecord hero,
                                                                         std::string layer,
                                                                         double priority,
                                                                         Options options = {});
};
