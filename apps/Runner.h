#pragma once
// The scenario runner: starts the front end on the stand-in, as the native
// layer would, and plays a script against it.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace runner {

struct Options {
    std::string svgDir;     // where `dump` writes its pictures; empty: none
    std::string stateFile;  // `KEY VALUE` lines applied before start-up; empty: none
    /// Seeds the front end's random draws (the friend recommendation's one
    /// in two), so a script plays alike on every run.
    std::uint32_t seed = 1;
};

/// Plays a script: a fresh world, the state file, start-up, then every step.
/// Gives 0 when every step passed, 1 at the first failed check (after
/// printing "line N: ..." to `err`), 2 for a malformed script or state file.
/// `name` prefixes messages about the script itself.
int runScript(std::string_view text, std::string_view name, const Options& options,
              std::ostream& out, std::ostream& err);
int runFile(const std::string& path, const Options& options, std::ostream& out, std::ostream& err);

/// Applies a state file's `KEY VALUE` lines ('#' comments and blank lines
/// skipped; a quoted value keeps its blanks); false with `error` ("FILE:N: ...").
bool loadStateFile(const std::string& path, std::string& error);

/// The usage, every step and every state key.
std::string helpText();

}  // namespace runner
