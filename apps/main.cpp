// frontend [--svg DIR] [--state FILE] SCRIPT: the scenario runner.

#include <iostream>
#include <string>
#include <string_view>

#include "Runner.h"
#include "Steps.h"

int main(int argc, char** argv) {
    runner::Options options;
    std::string script;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << runner::helpText();
            return runner::kOk;
        }
        if ((a == "--svg" || a == "--state") && i + 1 < argc) {
            (a == "--svg" ? options.svgDir : options.stateFile) = argv[++i];
        } else if (!a.starts_with("-") && script.empty()) {
            script = std::string(a);
        } else {
            std::cerr
                << "frontend: unexpected argument " << a << "\n"
                << "usage: frontend [--svg DIR] [--state FILE] SCRIPT (--help for the language)\n";
            return runner::kMalformed;
        }
    }
    if (script.empty()) {
        std::cerr
            << "usage: frontend [--svg DIR] [--state FILE] SCRIPT (--help for the language)\n";
        return runner::kMalformed;
    }
    return runner::runFile(script, options, std::cout, std::cerr);
}
