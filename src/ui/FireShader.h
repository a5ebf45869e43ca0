#pragma once
// A procedural fire: turbulent noise read from the "nzw" texture pushes the
// coordinates of a fire profile upwards over time. No screen of the front end
// uses it; the native layer may.

#include "native/Scene.h"

namespace FireShader {

/// A new fire program on every call; it belongs to the caller.
eng::ShaderProgram getShader();

extern const char* const kFragmentSource;

}  // namespace FireShader
