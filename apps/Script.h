#pragma once
// Scenario scripts: one step a line. Words are split at blanks; a "quoted
// text" is one word (with \" \\ and \n inside quotes), quotes may sit inside
// a word (`name="Sir Lance"`). Blank lines and lines whose first character
// that is not a blank is '#' are skipped; a '#' elsewhere is text, since
// colour markup ("<c=#FF0000FF>") contains it.

#include <string>
#include <string_view>
#include <vector>

namespace runner {

struct Step {
    int line = 0;                    // 1-based line in its file
    std::string file{};              // the included script it comes from; empty: the main one
    std::string note{};              // a dump's: the last comment block since the last dump
    std::vector<std::string> words;  // words[0] is the step's name
    std::vector<bool> quoted;        // whether each word had a quoted part

    const std::string& name() const { return words.front(); }
    std::size_t argCount() const { return words.size() - 1; }
    /// The words from `from` on, joined by single blanks ("" when none).
    std::string rest(std::size_t from) const;
};

/// Splits one line into words; false, with `error` set, on an unterminated
/// quote or an unknown escape.
bool splitWords(std::string_view line, Step& out, std::string& error);

struct ParseError {
    int line = 0;
    std::string message;
};

/// Parses a whole script; stops at the first malformed line.
bool parseScript(std::string_view text, std::vector<Step>& steps, ParseError& error);

}  // namespace runner
