#pragma once
// The loading bar the native layer runs by name while it loads: a spinning
// animation over a percentage and a fill that follow `MsgLoadProgress`, gone
// on `MsgLoadComplete`. It lies on the "Loading" layer, over every screen.

#include <string>
#include <vector>

#include "native/Scene.h"
#include "native/Task.h"

namespace LoadingBar {

/// Builds the bar (tag "LoadingBar") and fades it in; it follows the load
/// by itself and leaves when the load completes. Does not wait.
void show();
/// Fades the bar out and removes it; does not wait. Nothing without a bar.
void hide();
/// Shows a loaded fraction (0..1; anything else is clamped).
void setPercent(double fraction);

/// The module's entry when the native layer runs it: shows the bar.
[[nodiscard]] eng::Task<> run(std::vector<std::string> args);

}  // namespace LoadingBar
