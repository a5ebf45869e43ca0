#pragma once
// Recolours a grey-scale graphic through a colour ramp picked by name
// ("gradient_burning_btn", "gradient_red_hit", ...). One program per ramp,
// kept in the native shader store for the rest of the run, so every drawable
// tinted with the same ramp shares it. Hand the result to `setShader` of a
// drawable or `setAnimShader` of an animation.

#include <string_view>

#include "native/Scene.h"

namespace GradientShader {

/// The ramp's program, built on first use. A name that is not a plain ramp
/// name (letters, digits, "_") gives a null program: it would name a file
/// outside the ramp folder.
eng::ShaderProgram getShader(std::string_view rampName);

/// The fragment stage: brightness k = 0.35 r + 0.4 g + 0.2 b of the texel
/// looks up the ramp at (k, 0.5); premultiplied by the texel's alpha and
/// multiplied by the vertex colour.
extern const char* const kFragmentSource;

}  // namespace GradientShader
