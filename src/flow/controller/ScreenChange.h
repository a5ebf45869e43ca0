#pragma once
// The steps the leave and enter actions of every screen share: background,
// player panel, bottom bar, music, context, the tower loadout.

#include <string>

#include "native/Task.h"

namespace ScreenChange {

void background(const std::string& name, bool darken);
/// The player panel built (waits for its images) and sliding in.
[[nodiscard]] eng::Task<> panelIn();
/// The player panel built without sliding.
[[nodiscard]] eng::Task<> panelAtOnce();
/// The player panel slides out (waits) and goes.
[[nodiscard]] eng::Task<> panelOut();
[[nodiscard]] eng::Task<> panelOffAtOnce();
[[nodiscard]] eng::Task<> barIn();
[[nodiscard]] eng::Task<> barOut(bool killTicker);
void mainTheme();
/// The native context switch; waits until it is reported.
[[nodiscard]] eng::Task<> context(int which);
/// The active tower loadout and its hero equipped again.
void reequipTowerLoadout();
/// Creates the HUD's roots unless they exist.
void ensureHudObjects();

}  // namespace ScreenChange
