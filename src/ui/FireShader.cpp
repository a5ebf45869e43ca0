/*
 * Draws moving flames by reading a fire profile at heights raised by noise. The shader sums four
 * octaves weighted 1, 0.5, 0.25 and 0.125, and a raised height above 1 is left transparent, which
 * gives the flames their ragged tops. getShader supplies the two textures and the time that the
 * source reads.
 */
#include "ui/FireShader.h"

namespace FireShader {

// The noise texture was made for a hash of modulus 61 (a modified Blum Blum
// Shub step); high precision throughout, the noise needs it.
const char* const kFragmentSource = R"(precision highp float;
uniform highp sampler2D nzw;
uniform highp sampler2D fireProfile;
uniform highp float u_Time;
varying highp vec4 v_Color;
varying highp vec2 v_TexCoordinate;

const float modulus = 61.0;

vec2 mBBS(vec2 val) {
    val = mod(val, modulus);
    return mod(val * val, modulus);
}

float mnoise(vec3 pos) {
    float n = floor(pos.z);
    float f = fract(pos.z);
    vec2 h = mBBS(vec2(3.0 * n, 3.0 * n + 3.0));
    vec4 g = vec4(texture2D(nzw, vec2(pos.x, pos.y + h.x) / modulus).xy,
                  texture2D(nzw, vec2(pos.x, pos.y + h.y) / modulus).xy) * 2.0 - 1.0;
    return mix(g.x + g.y * f, g.z + g.w * (f - 1.0), smoothstep(0.0, 1.0, f));
}

float turbulence(vec3 pos) {
    float sum = 0.0;
    float freq = 1.0;
    float amp = 1.0;
    for (int i = 0; i < 4; i++) {
        sum += abs(mnoise(pos * freq)) * amp;
        freq *= 2.0;
        amp *= 0.5;
    }
    return sum;
}

void main() {
    float t = u_Time / 1000.0;
    vec3 p = vec3(2.0 * v_TexCoordinate.x - 1.0, 1.25 - v_TexCoordinate.y, -1.0);
    vec2 s = vec2(length(p.xy), p.y);
    p.y -= 0.75 * t;
    p *= vec3(1.0, 2.0, 1.0);
    s.y += sqrt(s.y) * 1.5 * turbulence(p);
    if (s.y > 1.0) {
        gl_FragColor = vec4(0.0);
        return;
    }
    vec4 c = texture2D(fireProfile, s);
    if (s.y < 0.1) c *= s.y / 0.1;
    gl_FragColor = vec4(c.rgb * 3.0, c.r);
}
)";

eng::ShaderProgram getShader() {
    eng::ShaderProgram p = eng::createShaderProgram("fire", "shaders/vertex_normal.glsl", "");
    // Time keeps lowering p.y, so noise lookups leave the range 0 to 1 and the texture has to
    // repeat.
    p.addTexture("nzw", 2, "gfx/nzw", eng::GL_LINEAR, eng::GL_REPEAT);
    // Clamped because the distance used as x can pass 1: texture coordinate (0, 0.75) gives the
    // point (-1, 0.5), about 1.12 from the origin.
    p.addTexture("fireProfile", 3, "gfx/firetex", eng::GL_LINEAR, eng::GL_CLAMP_TO_EDGE);
    p.addTimeUniform();
    // Must come before link, which builds the program from its shaders.
    p.setFragmentShaderSource(kFragmentSource);
    p.link();
    return p;
}

}  // namespace FireShader
