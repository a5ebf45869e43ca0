#pragma once
// The hero's encounter card: the hero's reveal animation, name and a line of
// dialogue. For a newly unlocked hero, Continue first plays the new-hero
// sequence that turns the card into the hero's skill card. As an encounter
// popup (the floor map's found hero) it has a Continue button over a dimmed
// screen; in big-reveal mode (the card of the full-screen hero reveal) it has
// neither, its texts start invisible, and the reveal drives it.
//
// Lifetime: the record lives with its root (`AvatarCard`); it takes no part
// in the popup stack. In big-reveal mode the reveal destroys it with its own root.

#include <memory>
#include <optional>
#include <string>

#include "market/AvatarCard.h"
#include "native/Scene.h"
#include "native/Task.h"

struct AvatarPopupOptions {
    /// The first continue plays the new-hero sequence; only a second one closes.
    bool newAvatar = false;
    /// `text` replaces the dialogue line; `extra_text` is appended to it.
    std::optional<std::string> text, extra_text;
    bool bigReveal = false;
    eng::GameObject parent;
};

class AvatarPopup : public AvatarCard {
  public:
    using Options = AvatarPopupOptions;

    /// Builds the card of hero `avatarId`, waits for its background image (and
    /// 0.3 s more in big-reveal mode), starts the slide-in and returns. The
    /// root is tagged "AvatarPopup", the card "AvatarPopupObj".
    [[nodiscard]] static eng::Task<std::shared_ptr<AvatarPopup>> New(std::string layer,
                                                                     double priority, int avatarId,
                                                                     Options options = {});

    /// Continue: the new-hero sequence for a new hero; otherwise, as an
    /// encounter popup, `onConfirm` and the close; in big-reveal mode nothing.
    [[nodiscard]] eng::Task<> continue_();
    /// Fades the texts in over 0.5 s and waits.
    [[nodiscard]] eng::Task<> showDialog();
    [[nodiscard]] eng::Task<> showNewAvatar();

    int avatarId = 0;
    bool newAvatar = false;
    /// A tap on the reveal may close it.
    bool isDone = false;
    eng::AEAnim avatarAnim;

    eng::GameObject contents, textObj;
    eng::TextRaster nameText, lineText;

  private:
    bool bigReveal_ = false;
};

/// The localization key of a hero: "AVATAR_" and the id in three digits.
std::string AvatarKey(int heroId);
/// The sounds of a hero's card: four, 0.16 s apart, after `delay`.
[[nodiscard]] eng::Task<> AvatarSoundRun(eng::GameObject owner, double delay);
