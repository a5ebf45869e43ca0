/*
 * Turns marked-up news text into a list of `Element`s, alternating plain text runs with tagged
 * blocks. `read` is the full path: it replaces LOC[...] references, rewrites headings as
 * paragraphs, then has `split` cut out the blocks and fill in kind, attributes and inner text.
 * Markup that does not parse raises no error; it stays in the text or leaves a field unset. The
 * remaining functions check or convert values taken from such text, and `plain` does the reverse
 * job of making a string that holds no markup. Nothing is kept between calls.
 */
#include "tavern/NewsMarkup.h"

#include <algorithm>
#include <charconv>

#include "ui/Utils.h"

namespace NewsMarkup {

namespace {

/// The letters of a block's tag name: a to z, except c (colour spans).
bool tagLetter(char ch) {
    // Leaving out c keeps "<c=#...>" from opening a block and "</c>" from closing one, so colour
    // spans stay inside the text around them.
    return ch >= 'a' && ch <= 'z' && ch != 'c';
}
// Plain ASCII ranges: the result does not depend on the locale, and bytes of multi-byte characters
// count as neither letter nor digit.
bool alnum(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
}
bool blank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v';
}

// `from` must not be empty, or the search would match at the same place forever. Inserted text is
// not searched again.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (true) {
        const std::size_t hit = text.find(from, at);
        if (hit == std::string_view::npos) break;
        out.append(text.substr(at, hit - at)).append(to);
        at = hit + from.size();
    }
    out.append(text.substr(at));
    return out;
}

/// Where the block that starts at `start` ("<" and a tag letter) ends: just
/// past the first later "/", tag letters and ">"; npos when nothing closes it.
std::size_t blockEnd(std::string_view text, std::size_t start) {
    // A slash inside a value is passed over: in <img src="gfx/a.png"/> the first is followed by
    // "a" and then ".", so the scan moves on to the "/>". Starting at `start + 2` skips the "<"
    // and the first tag letter.
    for (std::size_t i = text.find('/', start + 2); i != std::string_view::npos;
         i = text.find('/', i + 1)) {
        std::size_t j = i + 1;
        while (j < text.size() && tagLetter(text[j])) ++j;
        if (j < text.size() && text[j] == '>') return j + 1;
    }
    return std::string_view::npos;
}

/// The last name after a "<" in the block other than "c": its own tag name
/// when the block is well formed.
std::string kindOf(std::string_view block) {
    std::string kind;
    for (std::size_t i = block.find('<'); i != std::string_view::npos; i = block.find('<', i + 1)) {
        std::size_t j = i + 1;
        while (j < block.size() && alnum(block[j])) ++j;
        const std::string_view name = block.substr(i + 1, j - i - 1);
        // A closing tag gives an empty name, because "/" is not alphanumeric, and so cannot
        // replace the kind found before it.
        if (!name.empty() && name != "c") kind = std::string(name);
    }
    return kind;
}

/// Every name="value" of the block; a later name overrides an earlier one.
void readAttrs(std::string_view block, Element& e) {
    std::size_t i = 0;
    while (i < block.size()) {
        if (!alnum(block[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < block.size() && alnum(block[j])) ++j;
        const std::string_view name = block.substr(i, j - i);
        // Moving past the name before the checks guarantees progress when one of them fails. In <p
        // font="text"> the name p has no "=" after it, so the scan simply goes on to font.
        i = j;
        std::size_t k = j;
        while (k < block.size() && blank(block[k])) ++k;
        if (k >= block.size() || block[k] != '=') continue;
        ++k;
        while (k < block.size() && blank(block[k])) ++k;
        if (k >= block.size() || block[k] != '"') continue;
        const std::size_t close = block.find('"', k + 1);
        if (close == std::string_view::npos) continue;
        e.attrs[std::string(name)] = std::string(block.substr(k + 1, close - k - 1));
        // Resuming after the closing quote keeps words inside a value from being taken for names.
        i = close + 1;
    }
}

/// The text between the opening tag's first ">" and the last closing tag of
/// the block's kind.
std::optional<std::string> innerOf(std::string_view block, std::string_view kind) {
    if (kind.empty()) return std::nullopt;
    const std::string closing = "</" + std::string(kind) + ">";
    const std::size_t open = block.find('>');
    const std::size_t close = block.rfind(closing);
    // An empty body is not a missing one: "<p></p>" has its ">" at 2 and its closing tag at 3 and
    // gives an empty string, while a self-closed block has no closing tag and gives nullopt.
    if (open == std::string_view::npos || close == std::string_view::npos || close <= open)
        return std::nullopt;
    return std::string(block.substr(open + 1, close - open - 1));
}

Element textRun(std::string_view text) {
    Element e;
    e.text = std::string(text);
    return e;
}

}  // namespace

// The view points into this element's own string, so it must not outlive the element or a change
// to that attribute.
std::optional<std::string_view> Element::attr(std::string_view name) const {
    auto it = attrs.find(name);
    if (it == attrs.end()) return std::nullopt;
    return std::string_view(it->second);
}

// Looked-up text is inserted as it is and not searched for further references. With an empty
// `lookup` the text comes back unchanged.
std::string expandKeys(std::string_view text, const Lookup& lookup) {
    static constexpr std::string_view kOpen = "LOC[";
    // Longer is no key of ours; not looking it up keeps a long broken text linear.
    static constexpr std::size_t kMaxKeyLength = 128;
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    // The first "]" after a reference; kept, as the next references mostly share it.
    std::size_t close = std::string_view::npos;
    while (true) {
        const std::size_t hit = text.find(kOpen, at);
        if (hit == std::string_view::npos) break;
        // Search again only when the kept "]" lies before the current key. In "LOC[LOC[KEY]" it is
        // at 11 for the first reference, at 0, and still serves the second, whose key starts at 8.
        if (close == std::string_view::npos || close < hit + kOpen.size())
            close = text.find(']', hit + kOpen.size());
        // Without a "]" from here on, no later reference can be complete either, so the rest is
        // copied as it stands.
        if (close == std::string_view::npos) break;
        const std::string_view key = text.substr(hit + kOpen.size(), close - hit - kOpen.size());
        std::optional<std::string> found =
            lookup && key.size() <= kMaxKeyLength ? lookup(key) : std::nullopt;
        if (found) {
            out.append(text.substr(at, hit - at)).append(*found);
            at = close + 1;
        } else {
            // Unchanged; the search goes on inside it, so "LOC[LOC[KEY]" still finds KEY.
            out.append(text.substr(at, hit + 1 - at));
            at = hit + 1;
        }
    }
    out.append(text.substr(at));
    return out;
}

// Only the bare tags match; a heading tag with attributes is left as it is.
std::string convertHeadings(std::string_view text) {
    std::string out = replaceAll(text, "<h1>", "<p font=\"text\" align=\"center\" scale=\"1\">");
    out = replaceAll(out, "</h1>", "</p>");
    out = replaceAll(out, "<h2>", "<p font=\"text\" align=\"left\" scale=\"0.85\">");
    return replaceAll(out, "</h2>", "</p>");
}

// The result starts and ends with a text run and has one between neighbouring blocks, empty if
// need be: n blocks give 2n + 1 elements. "A<p>x</p>" gives "A", the block with inner text "x",
// and an empty run.
std::vector<Element> split(std::string_view text) {
    std::vector<Element> out;
    std::size_t runStart = 0;
    std::size_t at = 0;
    while (true) {
        std::size_t start = text.find('<', at);
        // A "<" not followed by a tag letter, as in "3 < 4" or "<c=#...>", opens nothing and stays
        // in the current run.
        while (start != std::string_view::npos &&
               !(start + 1 < text.size() && tagLetter(text[start + 1])))
            start = text.find('<', start + 1);
        if (start == std::string_view::npos) break;
        const std::size_t end = blockEnd(text, start);
        // Nothing later closes a block: no later "<" can open one either.
        if (end == std::string_view::npos) break;
        out.push_back(textRun(text.substr(runStart, start - runStart)));
        const std::string_view body = text.substr(start, end - start);
        Element b;
        b.block = true;
        b.kind = kindOf(body);
        readAttrs(body, b);
        // Needs `b.kind`, so it must come after `kindOf`.
        b.inner = innerOf(body, b.kind);
        out.push_back(std::move(b));
        runStart = at = end;
    }
    out.push_back(textRun(text.substr(runStart)));
    return out;
}

// The order matters. Keys go first so that looked-up text may itself contain headings and blocks;
// headings go before `split` because the digit in "</h1>" is no tag letter and would not close a
// block.
std::vector<Element> read(std::string_view text, const Lookup& lookup) {
    return split(convertHeadings(expandKeys(text, lookup)));
}

// A missing or unreadable value gives `def` as passed, without clamping; only a parsed number is
// limited, so 9 within 0 to 4 becomes 4. `lo` must not exceed `hi`.
double number(const Element& e, std::string_view name, double def, double lo, double hi) {
    const auto v = e.attr(name);
    if (!v) return def;
    const auto n = Utils::ToNumber(*v);
    if (!n) return def;
    return std::clamp(*n, lo, hi);
}

// Whatever is not a digit separates, so "12, x7" gives 12 and 7, and "-5" gives 5.
std::vector<int> ids(std::string_view text, std::size_t max) {
    std::vector<int> out;
    std::size_t i = 0;
    while (i < text.size() && out.size() < max) {
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
        int id = 0;
        const auto r = std::from_chars(text.data() + i, text.data() + j, id);
        // A run of digits too large for an int is dropped whole and does not count towards `max`.
        if (r.ec == std::errc() && r.ptr == text.data() + j) out.push_back(id);
        i = j;
    }
    return out;
}

// Accepts a relative name of at most 256 bytes. ".." is refused anywhere, even within a file name
// such as "a..b".
bool isAssetName(std::string_view name) {
    if (name.empty() || name.size() > 256) return false;
    if (name.front() == '/' || name.find("..") != std::string_view::npos) return false;
    for (char ch : name) {
        // Without the cast, bytes from 0x80 up could be negative where char is signed and fail the
        // control-character test; this way UTF-8 names pass.
        const auto u = static_cast<unsigned char>(ch);
        if (u < 0x20 || u == 0x7f || ch == '\\' || ch == ':') return false;
    }
    return true;
}

std::string plain(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '<') {
            // Angle brackets become similar-looking quotation marks, which the block search does
            // not recognise.
            out += "\u2039";
        } else if (ch == '>') {
            out += "\u203a";
        } else if (ch == '[' && out.ends_with("LOC")) {
            // A zero-width space between "LOC" and "[" looks the same on screen but breaks the
            // sequence `expandKeys` searches for. The test is on the output so far, which ends in
            // the characters just copied.
            out += "\u200b[";
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace NewsMarkup
