// Shader effects as records on the stand-in: the gradient store, the fire
// program and the background table.

#include "TestSupport.h"
#include "native/GameUi.h"
#include "ui/FireShader.h"
#include "ui/GradientShader.h"
#include "ui/Shaders.h"

namespace {

class ShaderTest : public StandinTest {
  protected:
    // Throws for an id without a record, so a program that was not created fails the test instead
    // of giving an empty record.
    standin::ShaderRec& rec(eng::ShaderProgram p) { return *engine().shaders.at(p.id()); }
};

TEST_F(ShaderTest, OneGradientProgramPerRampName) {
    eng::ShaderProgram a = GradientShader::getShader("gradient_burning_btn");
    ASSERT_TRUE(a);
    EXPECT_EQ(GradientShader::getShader("gradient_burning_btn"), a);
    EXPECT_NE(GradientShader::getShader("gradient_radiant_btn"), a);
    // The game's store holds the same program under the ramp's name, so other users of that name
    // share it.
    EXPECT_EQ(game::getShader("gradient_burning_btn"), a);

    auto& r = rec(a);
    EXPECT_TRUE(r.linked);
    EXPECT_EQ(r.vertex, "shaders/vertex_additive.glsl");
    EXPECT_EQ(r.textures.at("u_Gradient"), "gfx/gradients/gradient_burning_btn");
    EXPECT_EQ(r.samplers.at("u_Gradient").unit, 2);
    EXPECT_EQ(r.samplers.at("u_Gradient").filter, eng::GL_LINEAR);
    EXPECT_EQ(r.samplers.at("u_Gradient").wrap, eng::GL_CLAMP_TO_EDGE);
    EXPECT_NE(r.fragmentSource.find("0.35 * s.r + 0.4 * s.g + 0.2 * s.b"), std::string::npos);
    // The colour is multiplied by its alpha before output, so transparent pixels add no colour.
    EXPECT_NE(r.fragmentSource.find("vec4(c.rgb * s.a, s.a) * v_Color"), std::string::npos);
    // Two ramps built, each linked and stored once.
    int built = 0;
    // The comparison adds 0 or 1 for each call. The repeated requests above must not show up here.
    for (auto& c : state().calls) built += c.name == "createShaderProgram";
    EXPECT_EQ(built, 2);
}

TEST_F(ShaderTest, ANullStoreAnswerBuildsAndStoresANewProgram) {
    eng::ShaderProgram first = GradientShader::getShader("gradient_red_hit");
    // The name stays known to the store while its program is gone, which is different from a name
    // not asked for before.
    engine().shaders.erase(first.id());  // the store now answers null
    eng::ShaderProgram second = GradientShader::getShader("gradient_red_hit");
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    // The replacement also has to be stored, or each later request would build another program.
    EXPECT_EQ(game::getShader("gradient_red_hit"), second);
}

TEST_F(ShaderTest, RampNamesThatWouldLeaveTheRampFolderAreRefused) {
    // The name becomes part of a texture path, so an empty name, a parent step, a slash and a
    // space are turned down.
    for (const char* bad : {"", "../secret", "gfx/other", "a b"}) {
        EXPECT_FALSE(GradientShader::getShader(bad)) << bad;
    }
    // The refusal comes before a program is created, so no half-built one is left behind.
    EXPECT_TRUE(engine().shaders.empty());
}

TEST_F(ShaderTest, EveryFireRequestBuildsANewHighPrecisionProgram) {
    eng::ShaderProgram a = FireShader::getShader();
    eng::ShaderProgram b = FireShader::getShader();
    EXPECT_NE(a, b);
    auto& r = rec(a);
    EXPECT_TRUE(r.linked);
    EXPECT_TRUE(r.timeUniform);
    EXPECT_EQ(r.vertex, "shaders/vertex_normal.glsl");
    EXPECT_EQ(r.textures.at("nzw"), "gfx/nzw");
    EXPECT_EQ(r.samplers.at("nzw").unit, 2);
    EXPECT_EQ(r.samplers.at("nzw").wrap, eng::GL_REPEAT);
    EXPECT_EQ(r.textures.at("fireProfile"), "gfx/firetex");
    // The two textures need different units, 2 and 3, to be bound at the same time.
    EXPECT_EQ(r.samplers.at("fireProfile").unit, 3);
    EXPECT_EQ(r.samplers.at("fireProfile").wrap, eng::GL_CLAMP_TO_EDGE);
    // A reverse search limited to position 0 tests for a prefix. The default precision has to be
    // declared before the floats that depend on it.
    EXPECT_EQ(r.fragmentSource.rfind("precision highp float;", 0), 0u);
    // Above the profile's top the fire is transparent.
    EXPECT_NE(r.fragmentSource.find("if (s.y > 1.0) {\n        gl_FragColor = vec4(0.0);"),
              std::string::npos);
}

TEST_F(ShaderTest, BackgroundTableIsBuiltOnceWithItsUniforms) {
    const Shaders::Table& t = Shaders::load();
    const eng::ShaderProgram bg = t.BG_FULL;
    const auto before = engine().shaders.size();
    EXPECT_EQ(Shaders::load().BG_FULL, bg);
    EXPECT_EQ(engine().shaders.size(), before);
    ASSERT_EQ(before, 3u);

    auto& r = rec(bg);
    EXPECT_TRUE(r.linked);
    EXPECT_FALSE(r.timeUniform);
    EXPECT_DOUBLE_EQ(r.uniforms.at("u_WindowWidth"), sys::screenWidth());
    EXPECT_DOUBLE_EQ(r.uniforms.at("u_WindowHeight"), sys::screenHeight());
    EXPECT_DOUBLE_EQ(r.uniforms.at("u_TextureWidth"), 768);
    EXPECT_DOUBLE_EQ(r.uniforms.at("u_TextureHeight"), 1136);
    // The padded sizes are the next powers of two: 768 goes to 1024 and 1136 to 2048.
    EXPECT_DOUBLE_EQ(r.uniforms.at("u_TextureWidthPadded"), 1024);
    EXPECT_DOUBLE_EQ(r.uniforms.at("u_TextureHeightPadded"), 2048);
    // These two are animated and need the time uniform, unlike the still background above.
    for (eng::ShaderProgram p : {t.DIAGONAL_SCROLL, t.HAZE}) {
        EXPECT_TRUE(rec(p).linked);
        EXPECT_TRUE(rec(p).timeUniform);
    }
}

}  // namespace
