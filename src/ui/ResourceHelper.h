#pragma once
// The image-loading wait: a screen or popup that must not appear half drawn
// hands over the graphics it has just made and is held until the images
// behind them have loaded.

#include <vector>

#include "native/Scene.h"
#include "native/Task.h"

/// True once every image behind the graphics has loaded. Returns at once,
/// without suspending, when none is loading. An animation counts with all
/// its images; an image shown by several graphics is waited for once.
[[nodiscard]] eng::Task<bool> g_WaitForResources(std::vector<eng::Drawable> graphics = {});

/// Returns at once; a free-standing task waits as above, then calls back.
void g_onResourcesReady(std::vector<eng::Drawable> graphics, eng::Callback<> callback);
