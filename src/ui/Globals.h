#pragma once
// Script-wide data of the UI kit.

/// The factor on the slide and fade durations of the kit and the screens.
/// The controller sets it when it starts; 0.7 until then.
extern double gTransitionSpeed;
