// Stand-in additions for the UI kit: building shader programs (recorded on
// the program's record; nothing is compiled) and an animation's length.

#include "native/Scene.h"
#include "native/standin/game/GameState.h"
#include "native/standin/scene/Engine.h"

namespace eng {

namespace {
// Null means no record is kept under the id; the methods below test for that, so a call on an
// unknown program changes nothing.
standin::ShaderRec* shaderRec(std::uint64_t id) {
    auto& shaders = standin::Engine::get().shaders;
    auto it = shaders.find(id);
    return it == shaders.end() ? nullptr : it->second.get();
}
}  // namespace

void ShaderProgram::addTexture(std::string_view name, int unit, std::string_view imagePath,
                               int filter, int wrap) const {
    auto* r = shaderRec(id_);
    if (!r) return;
    // Both maps use the same name as key, so adding a texture again under one name replaces its
    // image and its unit, filter and wrap together.
    r->textures[std::string(name)] = std::string(imagePath);
    r->samplers[std::string(name)] = {unit, filter, wrap};
}

void ShaderProgram::addTimeUniform() const {
    if (auto* r = shaderRec(id_)) r->timeUniform = true;
}

void ShaderProgram::setFragmentShaderSource(std::string_view source) const {
    if (auto* r = shaderRec(id_)) r->fragmentSource = std::string(source);
}

void ShaderProgram::link() const {
    auto* r = shaderRec(id_);
    if (!r) return;
    r->linked = true;
    // Reported on each call, also for a program that is already linked, but not when the record is
    // missing.
    standin::gameState().record("linkShaderProgram", r->name);
}

// Looks the length up by the drawable's name and current animation; a missing drawable or
// description gives 0.
double AEAnim::duration() const {
    auto* d = standin::Engine::get().drawable(id_);
    if (!d) return 0;
    const auto* desc = standin::animDesc(d->name, d->anim);
    return desc ? desc->duration : 0;
}

}  // namespace eng
