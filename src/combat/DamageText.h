#pragma once
// Placeholder until the floating combat number lands: it shows the number
// (or the message) at once and holds its caller as long as the real one
// does, then goes. Its object lives at the top of the world, not under a
// screen, so a screen torn down meanwhile never leaves a caller waiting.

#include <memory>
#include <optional>
#include <string>

#include "native/Scene.h"
#include "native/Task.h"

class DamageText : public std::enable_shared_from_this<DamageText> {
  public:
    /// Makes the number at (x, y); does not wait. An empty colour is white.
    static std::shared_ptr<DamageText> New(std::string layer, double priority, std::string colour,
                                           double damage, double block, double x, double y,
                                           bool heal = false, double scale = 1);

    /// A hit returns when the number would start to fade, a heal once it
    /// has gone. A message is shown unchanged instead of the number.
    [[nodiscard]] eng::Task<> play(std::optional<std::string> message = std::nullopt,
                                   std::string shieldImage = {}, double absorbed = 0);

    eng::GameObject gameobject;  // "DamageText"
    eng::TextRaster text;
    std::string layer;
    double priority = 0;
    std::string colour;
    double damage = 0, block = 0;
    bool heal = false;
    double scale = 1;
    bool isDone = false;
};
