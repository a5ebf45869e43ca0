#pragma once
// Placeholder until the found-hero popup lands: a tap continues (and closes).

#include <memory>
#include <optional>
#include <string>

#include "flow/PopupStub.h"

struct AvatarPopupOptions {
    /// The first continue plays the new-hero reveal; only a second one closes.
    bool newAvatar = false;
    std::optional<std::string> text, extra_text;
    bool bigReveal = false;
    eng::GameObject parent;
};

class AvatarPopup : public PopupStub {
  public:
    using Options = AvatarPopupOptions;

    /// The found-hero popup of hero `avatarId`; waits for its images.
    [[nodiscard]] static eng::Task<std::shared_ptr<AvatarPopup>> New(std::string layer,
                                                                     double priority, int avatarId,
                                                                     Options options = {});
    int avatarId = 0;
    bool newAvatar = false;
};
