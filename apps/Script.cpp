/*
 * Turns script text into steps, each with its words, a quoted flag for each word and its line
 * number. The parser walks the text line by line, deals with blank and comment lines itself and
 * hands the others to the word splitter, which resolves quotes and escapes. On the way it gathers
 * comment text and attaches it to the next dump. The first bad line stops it with an error.
 */
#include "Script.h"

#include <utility>

namespace runner {

// Blanks between words shrink to one, while those inside a quoted word stay: `a   b` gives "a b".
std::string Step::rest(std::size_t from) const {
    std::string out;
    for (std::size_t i = from; i < words.size(); ++i) {
        if (i > from) out += ' ';
        out += words[i];
    }
    return out;
}

// Keeps `words` and `quoted` the same length and leaves the other fields of `out` alone. A blank
// line gives true with no words, and name() must not be called on that.
bool splitWords(std::string_view line, Step& out, std::string& error) {
    out.words.clear();
    out.quoted.clear();
    std::size_t i = 0;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (true) {
        while (i < line.size() && blank(line[i])) ++i;
        if (i >= line.size()) return true;
        std::string word;
        bool quoted = false;
        // A quote does not end a word: `name="Sir Lance"` gives the one word `name=Sir Lance`,
        // flagged as quoted. A bare `""` gives an empty word.
        while (i < line.size() && !blank(line[i])) {
            if (line[i] != '"') {
                word += line[i++];
                continue;
            }
            quoted = true;
            const std::size_t open = i++;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c != '\\') {
                    word += c;
                    continue;
                }
                // A backslash at the very end of the line leaves `closed` false, so it is reported
                // as an open quote.
                if (i >= line.size()) break;
                const char e = line[i++];
                switch (e) {
                    case '"':
                        word += '"';
                        break;
                    case '\\':
                        word += '\\';
                        break;
                    case 'n':
                        word += '\n';
                        break;
                    default:
                        error = "unknown escape \\" + std::string(1, e) + " in quoted text";
                        return false;
                }
            }
            if (!closed) {
                error = "quote opened at column " + std::to_string(open + 1) + " is not closed";
                return false;
            }
        }
        out.words.push_back(std::move(word));
        out.quoted.push_back(quoted);
    }
}

bool parseScript(std::string_view text, std::vector<Step>& steps, ParseError& error) {
    steps.clear();
    int lineNo = 0;
    std::size_t pos = 0;
    // A dump's note: the last comment block above it since the previous dump,
    // which says what the picture shows.
    std::string note;
    bool inComment = false;
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        const std::string_view line = text.substr(pos, nl - pos);
        pos = nl + 1;
        ++lineNo;
        const std::size_t first = line.find_first_not_of(" \t\r");
        // A blank line ends the block but keeps the note, so a dump may stand apart from its
        // comment.
        if (first == std::string_view::npos) {
            inComment = false;
            continue;
        }
        if (line[first] == '#') {
            if (!inComment) note.clear();
            inComment = true;
            std::string_view words = line.substr(first + 1);
            while (!words.empty() && (words.front() == ' ' || words.front() == '\t'))
                words.remove_prefix(1);
            while (!words.empty() && (words.back() == '\r' || words.back() == ' '))
                words.remove_suffix(1);
            // A divider ("# ---- fled") heads a section: it says nothing of
            // a picture, and what came above it belongs to the section before.
            const std::size_t run = words.find_first_not_of("-=*#~");
            // `# ---- fled` has a run of 4 and is a divider; `# --- fled` has 3 and is text.
            if ((run == std::string_view::npos ? words.size() : run) >= 4) {
                note.clear();
                inComment = false;
                continue;
            }
            if (!words.empty()) note += (note.empty() ? "" : " ") + std::string(words);
            continue;
        }
        inComment = false;
        Step s;
        s.line = lineNo;
        std::string why;
        if (!splitWords(line, s, why)) {
            error = {lineNo, why};
            return false;
        }
        // Taking the note empties it, so a second dump does not repeat it.
        if (s.name() == "dump") s.note = std::exchange(note, {});
        steps.push_back(std::move(s));
    }
    return true;
}

}  // namespace runner
