#pragma once
// The frame the item and skill choosers share: the objects they hang on (a
// root, the backdrop, the corner-button bar, the top bar), the top bar's
// three dropdowns and its shade, a corner button, the dark backdrop that
// backs out on a tap, and the slide in and out of the whole.
//
// It holds no state of its own: each chooser keeps its frame and decides
// what the dropdowns hold, which corner buttons there are and when the bar
// slides in.

#include <array>
#include <memory>
#include <string>

#include "native/Scene.h"
#include "native/Task.h"

class ArmoryDropdown;
class Button;

struct ChooserFrame {
    eng::GameObject root, backdrop, btnObj, top;

    /// Creates the objects tagged `name`, `name`+"objBG", `name`+"btnObj"
    /// and `name`+"Top", the root under `parent` when one is given; the top
    /// bar waits above the screen, the button bar at height `buttonsY`.
    static ChooserFrame create(const std::string& name, eng::GameObject parent, double buttonsY);

    /// The top bar's dropdowns: category (left), middle, sort (right).
    std::array<std::shared_ptr<ArmoryDropdown>, 3> dropdowns(const std::string& layer,
                                                             double priority) const;
    /// A corner button on the button bar: cancel at the left, confirm at
    /// the right; it clicks on touch down.
    std::shared_ptr<Button> cornerButton(const std::string& layer, double priority, bool confirm,
                                         const std::string& tag) const;
    /// The dark backdrop over the screen on `layer`, and a zone tagged
    /// `zoneTag` over all of it that takes a tap with `onTap`.
    void dim(const std::string& layer, const std::string& zoneTag, eng::Callback<bool> onTap) const;
    /// The top bar drops in and the backdrop fades in.
    void slideIn() const;
    /// Everything slides away and fades; returns the top bar's move.
    eng::Action slideOut() const;
    /// Leaves the popup stack and destroys the objects; idempotent.
    void destroy();
};

/// The 680-wide shade under the top bar or, upside down, over the button bar.
void chooserShade(eng::GameObject parent, const std::string& layer, double priority,
                  bool upsideDown);
