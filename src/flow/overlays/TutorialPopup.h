#pragma once
// The tutorial's speech panel and pointing arrow. The tutorial engine runs
// it by name for each step that shows a text or points at something; it
// tells the engine when it is open, waits for a tap on it or the engine's
// `MsgTutorialHidePopup`, then removes itself and tells the engine it has
// gone. It does not register on the popup stack.

#include <optional>
#include <string>
#include <vector>

#include "native/Task.h"

namespace TutorialPopup {

/// Builds, shows and waits for the close, then removes the popup.
/// - `popupMessage`: localization key, optionally "|" and the panel's layer;
///   none: no panel, only the arrow.
/// - `popupShowButton`: a framed panel closed by a tap; else a bare text
///   that only the tutorial engine closes.
/// - `arrowDirection`: `DIRECTION_NONE` (no arrow) or the arrow's corner.
/// - `arrowParent`: tag of the object the arrow hangs on, optionally
///   followed by "|Layer" (drawn on that object's own layer); none: the
///   popup's root. A tag naming no object is reported through `Assert`.
[[nodiscard]] eng::Task<> Show(std::optional<std::string> popupMessage, double popupPositionX,
                               double popupPositionY, bool popupShowButton, int arrowDirection,
                               std::optional<std::string> arrowParent, double arrowPositionX,
                               double arrowPositionY, std::string layer, double priority = 1);

/// The entry the tutorial engine runs, with its nine arguments as texts:
/// message, x, y, button flag (the number 1), direction (a number or its name),
/// arrow parent, arrow x, arrow y, layer. An empty text or "nil" is none; a
/// malformed number reads as 0.
[[nodiscard]] eng::Task<> run(std::vector<std::string> args);

}  // namespace TutorialPopup
