/*
 * Holds the fragment sources of three background programs and builds the programs on demand.
 * `load` fills a cached table on its first call and returns that table afterwards. A world reset
 * empties the cache, so the next `load` builds again; a reference from before the reset must not
 * be used after it.
 */
#include "ui/Shaders.h"

#include <optional>

#include "native/Sys.h"

namespace Shaders {

// The picture is 768 x 1136 inside a 1024 x 2048 texture; only the window
// width and the two heights are read.
const char* const kBgFullSource = R"(precision mediump float;
uniform lowp sampler2D u_Texture;
varying lowp vec4 v_Color;
uniform lowp float u_WindowWidth;
uniform lowp float u_WindowHeight;
uniform lowp float u_TextureWidth;
uniform lowp float u_TextureHeight;
uniform lowp float u_TextureWidthPadded;
uniform lowp float u_TextureHeightPadded;

void main() {
    float d = u_TextureHeightPadded - u_WindowHeight - (u_TextureHeight - u_WindowHeight) / 2.0;
    vec2 uv = vec2(gl_FragCoord.x / u_WindowWidth, (gl_FragCoord.y + d) / -u_TextureHeightPadded);
    vec4 c = texture2D(u_Texture, uv);
    gl_FragColor = vec4(c.rgb * 0.3, c.a);
}
)";

// The two moving backgrounds read the same inputs.
#define MOVING_BACKGROUND_INPUTS          \
    "precision mediump float;\n"          \
    "uniform lowp sampler2D u_Texture;\n" \
    "uniform float u_Time;\n"             \
    "varying lowp vec4 v_Color;\n"        \
    "varying vec2 v_TexCoordinate;\n"

// The offset runs from 0 to 1 and starts over: `u_Time` 16000 gives t = 16 and o = 0.25. The jump
// from 1 back to 0 is unseen only if the texture repeats.
const char* const kDiagonalScrollSource = MOVING_BACKGROUND_INPUTS R"(
void main() {
    float t = u_Time / 1000.0;
    float o = mod(t, 64.0) / 64.0;
    gl_FragColor = v_Color * texture2D(u_Texture, v_TexCoordinate + vec2(o, o));
}
)";

// Shifts each row sideways by at most 0.01 of the texture's width. The phase depends on the row,
// so the row at coordinate 0 stays still.
const char* const kHazeSource = MOVING_BACKGROUND_INPUTS R"(
void main() {
    float t = u_Time / 1000.0;
    float o = sin(t * v_TexCoordinate.y) * 0.01;
    gl_FragColor = v_Color * texture2D(u_Texture, vec2(v_TexCoordinate.x + o, v_TexCoordinate.y));
}
)";

#undef MOVING_BACKGROUND_INPUTS

namespace {
// The static flag registers the reset hook exactly once, however often the table is asked for.
std::optional<Table>& table() {
    static std::optional<Table> t;
    static const bool hooked = (eng::onWorldReset([] { t.reset(); }), true);
    (void)hooked;
    return t;
}

// Returns the program unlinked, so that the caller can still add uniforms before it calls `link`.
eng::ShaderProgram build(const char* name, const char* source, bool time) {
    eng::ShaderProgram p = eng::createShaderProgram(name, "shaders/vertex_normal.glsl", "");
    if (time) p.addTimeUniform();
    p.setFragmentShaderSource(source);
    return p;
}
}  // namespace

const Table& load() {
    auto& t = table();
    if (t) return *t;
    Table built;
    built.BG_FULL = build("BG_FULL", kBgFullSource, false);
    built.BG_FULL.addFloatUniform("u_WindowWidth", sys::screenWidth());
    built.BG_FULL.addFloatUniform("u_WindowHeight", sys::screenHeight());
    built.BG_FULL.addFloatUniform("u_TextureWidth", 768);
    built.BG_FULL.addFloatUniform("u_TextureHeight", 1136);
    built.BG_FULL.addFloatUniform("u_TextureWidthPadded", 1024);
    built.BG_FULL.addFloatUniform("u_TextureHeightPadded", 2048);
    built.BG_FULL.link();
    built.DIAGONAL_SCROLL = build("DIAGONAL_SCROLL", kDiagonalScrollSource, true);
    built.DIAGONAL_SCROLL.link();
    built.HAZE = build("HAZE", kHazeSource, true);
    built.HAZE.link();
    // Stored only after all three are linked, so the cache never holds a half-built table.
    t = built;
    return *t;
}

}  // namespace Shaders
