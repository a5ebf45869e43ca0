#pragma once
// The first hero choice: three fixed heroes (1, 9 and 3, top to bottom),
// each with portrait, name and description between two torches; the chosen
// one is lit and Continue confirms it to the native layer. Made afresh for
// every use; it takes no part in the popup stack, so the back key never
// closes it.

#include <memory>
#include <string>
#include <vector>

#include "market/AvatarSelect.h"
#include "native/Scene.h"
#include "native/Task.h"

class Button;

class AvatarSelectPopup : public std::enable_shared_from_this<AvatarSelectPopup>,
                          public AvatarSelect::Popup {
  public:
    /// The heroes offered, top to bottom.
    static constexpr int kHeroes[3] = {1, 9, 3};

    /// Builds the choice with the player's hero lit (hero 1 for a player
    /// without one) and waits until the card has slid in.
    [[nodiscard]] static eng::Task<std::shared_ptr<AvatarSelectPopup>> New(std::string layer,
                                                                           double priority);
    /// Slides the card out (waits) and destroys it. Continue calls it.
    [[nodiscard]] eng::Task<> hide();

    // The root, the card, the entries and `onConfirm`: AvatarSelect::Popup.
    using Entry = AvatarSelect::Entry;

    int selectedAvatar = 0;
    std::shared_ptr<Button> btnContinue;

    /// Lights hero `id` and puts the others out; nothing while a lighting
    /// fade still runs.
    void select(int id);

  private:
    void light(Entry& e, bool on, bool instant);
    void addContinue();
    bool guard_ = true;  // a new hero may be lit
    bool confirming_ = false;
};
