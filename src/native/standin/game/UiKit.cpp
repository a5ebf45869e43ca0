// The stand-in's shader store and ticker texts (declared in GameUi.h), read
// from `GameState`.

#include "native/GameUi.h"
#include "native/standin/game/GameState.h"
#include "native/standin/scene/Engine.h"

namespace game {

using standin::gameState;

eng::ShaderProgram getShader(std::string_view name) {
    auto& store = gameState().shaderStore;
    auto it = store.find(name);
    if (it == store.end()) return {};
    // A program the engine no longer has answers as null.
    if (!standin::Engine::get().shaders.count(it->second)) return {};
    return eng::ShaderProgram(it->second);
}

void putShader(std::string_view name, eng::ShaderProgram program) {
    gameState().record("putShader", name);
    gameState().shaderStore[std::string(name)] = program.id();
}

std::vector<std::string> getTickerMessages(std::string_view menu) {
    auto& all = gameState().tickerMessages;
    auto it = all.find(menu);
    return it == all.end() ? std::vector<std::string>{} : it->second;
}

}  // namespace game
