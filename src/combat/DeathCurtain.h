#pragma once
// What the two death popups share: the curtain that falls over the fallen
// player. A root at the screen centre, a black cover with a touch guard,
// the "dead" title that plays on it, and a holder for the popup's own texts
// and buttons, which come up last.

#include <string>
#include <string_view>

#include "native/Scene.h"
#include "native/Task.h"

namespace DeathCurtain {

struct Parts {
    eng::GameObject root;  // tagged as the popup
    eng::GameObject fade;  // "fadeObj": the black cover
    eng::GameObject text;  // "textObj": the popup's texts and buttons
};

/// Builds the curtain, all transparent: the root tagged `tag` at the screen
/// centre (under `parent` when alive), the cover with a full-screen touch
/// guard at `priority` - 2 on `layer`, and the empty text holder.
Parts build(std::string_view tag, const std::string& layer, double priority,
            eng::GameObject parent = {});

/// Waits `seconds` on an object of its own tagged `clockTag`, so a popup
/// closed meanwhile leaves its opener waiting on nothing that is gone.
[[nodiscard]] eng::Task<> pause(double seconds, std::string_view clockTag);

/// The entrance: the root, then the cover fade in, the title plays, and the
/// text holder fades in last. False when the root went on the way.
[[nodiscard]] eng::Task<bool> rise(Parts parts, std::string layer, double priority,
                                   std::string clockTag);

/// Waits while `root` is still fading out after `fall` (tagged
/// `closingTag`), so the next popup opens once the last one is gone.
[[nodiscard]] eng::Task<> awaitFall(eng::GameObject root, std::string closingTag,
                                    std::string clockTag);

/// Fades the cover and the texts out, then destroys the root. The root is
/// retagged `closingTag` at once, so a second close finds nothing to close.
void fall(const Parts& parts, std::string_view closingTag);

}  // namespace DeathCurtain
