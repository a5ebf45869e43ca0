#pragma once
// The floating combat number: it pops up where a hit or heal lands, shows
// damage + block first, counts to the damage actually taken while a block
// animation plays behind it, then fades away. It can show a text instead
// (a miss, an immunity, an extra line). The combat screen uses it for the
// monster's side and the player panel for the player's.
//
// Its object lives at the top of the world, not under a screen: only the
// number itself destroys it, so a screen torn down mid-count never leaves
// a caller waiting on an object that is gone.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "native/Scene.h"
#include "native/Task.h"

class DamageText : public std::enable_shared_from_this<DamageText> {
  public:
    /// Makes the number (invisible, scale 0) at (x, y); does not wait. An
    /// empty colour is the default white.
    static std::shared_ptr<DamageText> New(std::string layer, double priority, std::string colour,
                                           double damage, double block, double x, double y,
                                           bool heal = false, double scale = 1);

    /// Runs the whole show, in the caller's task: a hit returns when the
    /// number starts to fade, a heal once it has faded and gone. A message
    /// is shown unchanged instead of the number (no count). A shield image
    /// is drawn into the player's block animation; an absorbed amount above
    /// 0 means the hit was soaked whole: no block animation.
    [[nodiscard]] eng::Task<> play(std::optional<std::string> message = std::nullopt,
                                   std::string shieldImage = {}, double absorbed = 0);

    /// The full image of the shield the player wears, for `play`; empty
    /// when none is worn.
    static std::string wornShieldImage();

    /// The number as the text shows it: negated for a hit, "+" for a heal,
    /// "0" for nothing, in colour markup.
    static std::string format(double value, bool heal, const std::string& colour);
    /// The values one count shows, round by round, from `start` to
    /// `target` (a heal never counts below 0). Empty when they are equal.
    static std::vector<double> countSteps(double start, double target, bool heal);

    eng::GameObject gameobject;  // "DamageText"
    eng::TextRaster text;
    std::string layer;
    double priority = 0;
    std::string colour;
    double damage = 0, block = 0, total = 0;
    bool heal = false;
    double scale = 1;
    bool isDone = false;

  private:
    [[nodiscard]] eng::Task<> count(double start, double target, std::string shieldImage,
                                    double absorbed);
};
