#pragma once
// Script-wide data shared by every screen.

/// The animation speed factor: most slide and fade durations of screens, HUD
/// bars and popups are base seconds multiplied by it.
extern double gTransitionSpeed;
