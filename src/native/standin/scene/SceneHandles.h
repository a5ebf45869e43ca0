#pragma once
// What the stand-in's handle files share: the engine they act on, and the
// one way a new drawable record is made.

#include <cstdint>

#include "native/Scene.h"
#include "native/standin/scene/Engine.h"

namespace standin {

inline Engine& E() {
    return Engine::get();
}

}  // namespace standin

namespace eng {

/// A new drawable record of `kind` on the object `owner`; null when the
/// object is gone.
standin::DrawableRec* newDrawable(std::uint64_t owner, DrawableKind kind);

}  // namespace eng
