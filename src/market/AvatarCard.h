#pragma once
// What the hero's two cards share, the info card (`AvatarInfoPopup`) and
// the encounter card (`AvatarPopup`): a root centred on the screen with the
// card under it, a dimmed full-screen zone behind the card, the green
// button, the entrance from the left and the exit to the right, and the
// close that runs once.
//
// Lifetime: the root keeps the record; `close` destroys the root.

#include <memory>
#include <string>

#include "native/Scene.h"
#include "native/Task.h"

class Button;

class AvatarCard : public std::enable_shared_from_this<AvatarCard> {
  public:
    virtual ~AvatarCard() = default;

    /// Slides out (waits), then `onClose`.
    [[nodiscard]] eng::Task<> hide();
    /// `hide` unless closing has begun, then off the popup stack and destroyed.
    [[nodiscard]] eng::Task<> close();

    eng::GameObject gameobject;  // the root
    eng::GameObject card;        // what slides
    std::string layer;
    double priority = 0;
    bool hidden = false;
    std::shared_ptr<Button> continueButton;
    eng::Callback<> onConfirm, onClose;

  protected:
    /// Takes a half-built card down (and off the popup stack) when its
    /// opener goes while the card's images load.
    struct AbandonGuard {
        eng::GameObject root;
        bool armed = true;
        ~AbandonGuard();
    };

    /// The root, tagged `tag`, centred on the screen under `parent` (or a
    /// root of the world) and keeping the record; the card `cardTag` under it.
    void makeRoot(const std::string& tag, const std::string& cardTag, eng::GameObject parent);
    /// The full-screen zone `zoneTag` and the dimmer, at the base priority.
    std::shared_ptr<Button> addDimmer(const std::string& zoneTag);
    /// The green button on the card, with its caption `captionKey` and a click.
    std::shared_ptr<Button> addGreenButton(const std::string& captionKey, const std::string& tag);
    /// Transparent, the card one screen width to the left.
    void startHidden();
    /// The root fades in over `fadeSeconds` while the card slides in.
    void slideIn(double fadeSeconds);

  private:
    bool closing_ = false;
};
