#pragma once
// What the UI kit uses of the native game layer beyond the core: the shader
// store that keeps one program per name for the whole run, and the ticker's
// texts per screen.

#include <string>
#include <string_view>
#include <vector>

#include "native/Scene.h"

namespace game {

/// The program stored under the name; a null program (false) when none is.
eng::ShaderProgram getShader(std::string_view name);
/// Keeps the program under the name for the rest of the run.
void putShader(std::string_view name, eng::ShaderProgram program);

/// The texts the bottom bar's ticker shows on a menu, in display order.
std::vector<std::string> getTickerMessages(std::string_view menu);

}  // namespace game
