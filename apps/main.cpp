// frontend [--svg DIR] [--state FILE] [--seed N] SCRIPT: the scenario runner.
// frontend --monkey STEPS [--seed N] [--min-menus N]: random input, then the invariants.

#include <iostream>
#include <string>
#include <string_view>

#include "Monkey.h"
#include "Runner.h"
#include "Steps.h"
#include "native/standin/game/Parse.h"

// Reads the arguments left to right into two sets of options, then hands over once, to the random
// run or to the script run, whose result becomes the exit code. A bad command line returns
// kMalformed before either starts.
int main(int argc, char** argv) {
    runner::Options options;
    std::string script;
    bool monkey = false;
    runner::MonkeyOptions monkeyOptions;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << runner::helpText();
            return runner::kOk;
        }
        // These three share the check for a following value: when one comes last, `good` starts
        // false and argv[i + 1] is not parsed.
        if (a == "--monkey" || a == "--seed" || a == "--min-menus") {
            bool good = i + 1 < argc;
            if (good && a == "--monkey")
                good = standin::parseWhole(argv[i + 1], monkeyOptions.steps) &&
                       monkeyOptions.steps >= 0;
            // The seed goes to both sets of options, since `--monkey` may still follow: `--seed 7
            // --monkey 50` must work like the reverse order.
            if (good && a == "--seed") {
                good = standin::parseWhole(argv[i + 1], monkeyOptions.seed);
                options.seed = monkeyOptions.seed;
            }
            if (good && a == "--min-menus")
                good = standin::parseWhole(argv[i + 1], monkeyOptions.minMenus);
            if (!good) {
                std::cerr << "frontend: " << a << " needs a whole number\n";
                return runner::kMalformed;
            }
            // Once set, the mode stays set through later flags; the extra step of `i` then keeps
            // the number from being read as the script.
            monkey = monkey || a == "--monkey";
            ++i;
        } else if ((a == "--svg" || a == "--state") && i + 1 < argc) {
            (a == "--svg" ? options.svgDir : options.stateFile) = argv[++i];
        } else if (!a.starts_with("-") && script.empty()) {
            script = std::string(a);
        } else {
            // A second script name ends up here, and so does `--svg` or `--state` as the last
            // argument, with no value after it.
            std::cerr
                << "frontend: unexpected argument " << a << "\n"
                << "usage: frontend [--svg DIR] [--state FILE] [--seed N] SCRIPT (--help for the "
                   "language)\n"
                << "       frontend --monkey STEPS [--seed N] [--min-menus N]\n";
            return runner::kMalformed;
        }
    }
    if (monkey) {
        if (!script.empty()) {
            std::cerr << "frontend: --monkey takes no script\n";
            return runner::kMalformed;
        }
        return runner::runMonkey(monkeyOptions, std::cout, std::cerr);
    }
    // Reached with no arguments at all, or with options only, such as `--seed 7`.
    if (script.empty()) {
        std::cerr << "usage: frontend [--svg DIR] [--state FILE] [--seed N] SCRIPT (--help for the "
                     "language)\n";
        return runner::kMalformed;
    }
    return runner::runFile(script, options, std::cout, std::cerr);
}
