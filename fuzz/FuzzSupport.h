#pragma once
// What the fuzz targets share: the input as text, a check that stops the
// run (libFuzzer then saves the input that broke it), and an engine log
// kept from growing over a million inputs.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "native/standin/scene/Engine.h"

namespace fuzz {

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

/// Parsers log what they read; the log is only for a scenario's reader.
inline void dropLog() {
    standin::Engine::get().debugLines.clear();
}

}  // namespace fuzz
