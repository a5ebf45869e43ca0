#pragma once
// Three background programs: a darkened full-screen picture, a diagonal
// scroll and a heat haze. Built once, on first use, for the whole run. No
// screen of the front end uses them; the native layer may.

#include "native/Scene.h"

namespace Shaders {

struct Table {
    eng::ShaderProgram BG_FULL;
    eng::ShaderProgram DIAGONAL_SCROLL;
    eng::ShaderProgram HAZE;
};

/// The table, building its three linked programs the first time; later
/// calls change nothing.
const Table& load();

extern const char* const kBgFullSource;
extern const char* const kDiagonalScrollSource;
extern const char* const kHazeSource;

}  // namespace Shaders
