#pragma once
// The steps of the scenario language. Each is a row of `steps()`: its name,
// its argument counts, a line of help and the function that plays it. Add a
// step by adding a row (and a line to docs/scenarios.md).

#include <cstddef>
#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Script.h"

namespace runner {

/// Exit codes of the runner.
enum Exit : int { kOk = 0, kFailed = 1, kMalformed = 2 };

struct Outcome {
    int code = kOk;
    std::string message;  // why it failed, without the "line N: " prefix
};
inline Outcome ok() {
    return {};
}
inline Outcome failed(std::string why) {
    return {kFailed, std::move(why)};
}
inline Outcome malformed(std::string why) {
    return {kMalformed, std::move(why)};
}

/// What the steps of one run share.
struct Context {
    std::ostream& out;
    std::string svgDir;                    // empty: `dump` writes no picture
    std::uint32_t seed = 1;                // the front end's random draws, at each start
    int dumps = 0;                         // scenes dumped so far
    std::string script{};                  // the main script's name, for its pictures' names
    std::map<std::string, int> dumpsOf{};  // scenes dumped so far, by script
    std::set<std::string> pictures{};      // names given to `dump`
    std::size_t callsShown = 0;            // recorded actions `calls` has printed
    std::size_t callCursor = 0;  // recorded actions before this one are past `expect-call`
};

struct StepDef {
    std::string_view name;
    std::string_view usage;
    std::string_view help;
    std::size_t minArgs;
    std::size_t maxArgs;  // kAny: no limit
    Outcome (*play)(Context&, const Step&);
};
inline constexpr std::size_t kAny = std::size_t(-1);

const std::vector<StepDef>& steps();
const StepDef* findStep(std::string_view name);

/// Checks a step's name and argument count, before anything runs.
Outcome checkStep(const Step& step);

}  // namespace runner
