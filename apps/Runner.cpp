/*
 * Turns a script's text into a played scenario. The text is parsed into steps, the steps of
 * included scripts are spliced in until the list is flat, and the whole list is checked before the
 * engine is touched. Then the engine is reset, the state file applied, the front end started and
 * each step played in order, with one Context carrying what the steps share. The first outcome
 * that is not kOk ends the run, and its code is the result.
 */
#include "Runner.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Modules.h"
#include "Script.h"
#include "Steps.h"
#include "flow/controller/TransitionManager.h"
#include "native/standin/game/GameState.h"
#include "native/standin/scene/Engine.h"

namespace runner {

namespace {
// False only when the file cannot be opened. An empty file gives true and an empty text: inserting
// nothing sets a fail bit on `o`, which is not looked at. Binary mode keeps a '\r' in the text,
// and the parser takes it for a blank.
bool readFile(const std::string& path, std::string& text) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::ostringstream o;
    o << f.rdbuf();
    text = o.str();
    return true;
}
// How deep included scripts may include others: enough for a tour of
// flows, and an include cycle ends here rather than filling memory.
constexpr int kIncludeDepth = 4;

/// Replaces each `include NAME` step by the steps of the script NAME beside
/// `dir`. NAME is a plain file name, so an include cannot reach outside the
/// scenarios' folder.
bool expandIncludes(std::vector<Step>& steps, const std::filesystem::path& dir, int depth,
                    std::string& error) {
    // Kept apart from `steps` until all went well. After a failure `steps` holds moved-from
    // entries, so a caller must drop it, as both callers do.
    std::vector<Step> out;
    for (Step& s : steps) {
        if (s.name() != "include") {
            out.push_back(std::move(s));
            continue;
        }
        const std::string where =
            (s.file.empty() ? "" : s.file + ": ") + "line " + std::to_string(s.line) + ": ";
        // A wrong number of words becomes an empty name and so gets the same message as a bad one.
        // The test for empty must stay ahead of front() below.
        const std::string& name = s.words.size() == 2 ? s.words[1] : std::string();
        if (name.empty() || name.find('/') != std::string::npos ||
            name.find('\\') != std::string::npos || name.front() == '.') {
            error = where + "include needs the plain name of a script beside this one";
            return false;
        }
        // The main script is depth 0. If it includes A, A includes B, B includes C and C includes
        // D, all four are read; an include inside D is at depth 4 and fails.
        if (depth >= kIncludeDepth) {
            error = where + "include: scripts nest too deep (a cycle?)";
            return false;
        }
        std::string text;
        if (!readFile((dir / name).string(), text)) {
            error = where + "include: cannot read " + name;
            return false;
        }
        std::vector<Step> inner;
        ParseError pe;
        if (!parseScript(text, inner, pe)) {
            error = name + ": line " + std::to_string(pe.line) + ": " + pe.message;
            return false;
        }
        // Named before the recursion, so that an error in a nested include tells which script
        // holds it.
        for (Step& i : inner) {
            if (i.file.empty()) i.file = name;
        }
        // `dir` stays that of the main script at each depth.
        if (!expandIncludes(inner, dir, depth + 1, error)) return false;
        for (Step& i : inner) out.push_back(std::move(i));
    }
    steps = std::move(out);
    return true;
}

std::string placeOf(const Step& s) {
    return (s.file.empty() ? "" : s.file + ": ") + "line " + std::to_string(s.line);
}
}  // namespace

// Uses the script parser, so quotes and comments work as in a script. Lines ahead of a bad one
// stay applied when this gives false.
bool loadStateFile(const std::string& path, std::string& error) {
    std::string text;
    if (!readFile(path, text)) {
        error = path + ": cannot read the state file";
        return false;
    }
    std::vector<Step> lines;
    ParseError pe;
    if (!parseScript(text, lines, pe)) {
        error = path + ":" + std::to_string(pe.line) + ": " + pe.message;
        return false;
    }
    for (const Step& l : lines) {
        std::string why = "a line is KEY VALUE";
        // With a single word set() is not called, and `why` still holds the KEY VALUE message.
        if (l.words.size() < 2 || !standin::gameState().set(l.words[0], l.rest(1), &why)) {
            error = path + ":" + std::to_string(l.line) + ": " + why;
            return false;
        }
    }
    return true;
}

int runScript(std::string_view text, std::string_view name, const Options& options,
              std::ostream& out, std::ostream& err) {
    std::vector<Step> script;
    ParseError pe;
    if (!parseScript(text, script, pe)) {
        err << name << ": line " << pe.line << ": " << pe.message << '\n';
        return kMalformed;
    }
    std::string why;
    if (!expandIncludes(script, std::filesystem::path(name).parent_path(), 0, why)) {
        err << name << ": " << why << '\n';
        return kMalformed;
    }
    // The whole script is checked first, so a typo near the end does not
    // cost a long run.
    for (const Step& s : script) {
        const Outcome o = checkStep(s);
        if (o.code != kOk) {
            err << name << ": " << placeOf(s) << ": " << o.message << '\n';
            return o.code;
        }
    }

    // The order matters: the state file needs the fresh world, and start-up builds the screens for
    // the size that file may set. The seed comes before the drain, so what the drain runs already
    // draws from the seeded sequence.
    standin::Engine::reset();
    if (!options.stateFile.empty()) {
        std::string why;
        if (!loadStateFile(options.stateFile, why)) {
            err << why << '\n';
            return kMalformed;
        }
    }
    startFrontEnd();
    TransitionManager::seedRandom(options.seed);
    standin::Engine::get().drain();

    Context ctx{out, options.svgDir, options.seed};
    ctx.script = std::string(name);
    for (const Step& s : script) {
        // findStep cannot give null here, since checkStep has refused unknown names above.
        const Outcome o = findStep(s.name())->play(ctx, s);
        if (o.code != kOk) {
            err << placeOf(s) << ": " << o.message << '\n';
            return o.code;
        }
    }
    // Counts the expanded list: three steps, one of them an include of five, are reported as 7.
    out << name << ": ok, " << script.size() << " steps, " << standin::Engine::get().now()
        << " s simulated\n";
    return kOk;
}

// The path is also the script's name, which makes includes resolve in its folder.
int runFile(const std::string& path, const Options& options, std::ostream& out, std::ostream& err) {
    std::string text;
    if (!readFile(path, text)) {
        err << path << ": cannot read the script\n";
        return kMalformed;
    }
    return runScript(text, path, options, out, err);
}

std::string helpText() {
    std::ostringstream o;
    o << "usage: frontend [--svg DIR] [--state FILE] [--seed N] SCRIPT\n"
         "       frontend --monkey STEPS [--seed N] [--min-menus N]\n"
         "\n"
         "Starts the front end on the stand-in engine and plays SCRIPT: one step a\n"
         "line, blank lines and # comments skipped, a \"quoted text\" is one word.\n"
         "Exit status: 0 all steps passed, 1 a check failed (\"line N: ...\"),\n"
         "2 a malformed script, state file or command line.\n"
         "  --svg DIR     each dump also writes a picture there, and a row of DIR/index.md\n"
         "  --state FILE  KEY VALUE lines (the keys of set) applied before start-up; the\n"
         "                screen's size (screen W H) is set only here\n"
         "  --seed N      seeds the front end's random draws (default 1), so a script\n"
         "                plays alike on every run; with --monkey, the monkey's too\n"
         "  --monkey STEPS  random input instead of a script, then the invariants: the\n"
         "                lock free, the queue empty, bounds kept, a wind-down that ends\n"
         "                with no popup open\n"
         "  --min-menus N  with --monkey, fails when fewer distinct menus were reached\n"
         "\nSteps:\n";
    for (const StepDef& d : steps()) o << "  " << d.usage << "\n      " << d.help << '\n';
    o << "\nState keys (set KEY VALUE, and the state file):\n";
    for (const auto& [key, what] : standin::stateKeys())
        o << "  " << key << "\n      " << what << '\n';
    o << "\nModules (run):\n";
    for (const Module& m : modules())
        o << "  " << m.name << (m.usage.empty() ? "" : " ") << m.usage << '\n';
    return o.str();
}

}  // namespace runner
