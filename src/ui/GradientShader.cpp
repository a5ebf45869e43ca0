/*
 * Turns a ramp name into a shader program that recolours a texture through that ramp. The name is
 * checked first, then the native store is asked, and only a miss builds, links and stores a
 * program, so later calls with the same name take the short path.
 */
#include "ui/GradientShader.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "native/GameUi.h"

namespace GradientShader {

const char* const kFragmentSource = R"(precision mediump float;
uniform mediump sampler2D u_Texture;
uniform mediump sampler2D u_Gradient;
varying lowp vec4 v_Color;
varying mediump vec2 v_TexCoordinate;

void main() {
    mediump vec4 s = texture2D(u_Texture, v_TexCoordinate);
    // Not the usual luminance weights: white reads the ramp at 0.95.
    mediump float k = 0.35 * s.r + 0.4 * s.g + 0.2 * s.b;
    mediump vec4 c = texture2D(u_Gradient, vec2(k, 0.5));
    gl_FragColor = vec4(c.rgb * s.a, s.a) * v_Color;
}
)";

namespace {
bool plainName(std::string_view n) {
    return !n.empty() && std::all_of(n.begin(), n.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}
}  // namespace

eng::ShaderProgram getShader(std::string_view rampName) {
    // The check comes before the store lookup and the texture path. An empty name or "../x" stops
    // here with a null program.
    if (!plainName(rampName)) {
        eng::debugLog("gradient shader: refused ramp name " + std::string(rampName));
        return {};
    }
    if (eng::ShaderProgram stored = game::getShader(rampName)) return stored;
    // The ramp texture and the fragment source are both set before `link`.
    eng::ShaderProgram p = eng::createShaderProgram(rampName, "shaders/vertex_additive.glsl", "");
    p.addTexture("u_Gradient", 2, "gfx/gradients/" + std::string(rampName), eng::GL_LINEAR,
                 eng::GL_CLAMP_TO_EDGE);
    p.setFragmentShaderSource(kFragmentSource);
    p.link();
    game::putShader(rampName, p);
    return p;
}

}  // namespace GradientShader
