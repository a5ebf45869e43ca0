#pragma once
// The news markup: the small tag language of the news texts, the black
// market's info text and the PVP news. Reading a text gives its elements in
// document order: text runs (the text between blocks, unchanged) and blocks
// (`p`, `hr`, `img`, `item`, `itemgrid`, ...) with their attributes and inner
// text. The texts come from outside: reading never fails; what is not well
// formed stays in a text run or is dropped by the layout, and the rest goes
// on. No state.
//
//   LOC[KEY]                 the key's localized text (unknown keys stay)
//   <h1>..</h1> <h2>..</h2>  headings: `p` blocks with font, align and scale
//   <p font="text" align="center" scale="0.9" offsetY="10">..</p>
//   <hr scale="1" offsetY="0"/>
//   <img name="gfx/news/banner" sheet="xml_resources/x.xml" scale="1"/>
//   <item id="5" scale="1"/>   <itemgrid ids="3,7,9,12"/>
//   <c=#RRGGBBAA>..</c>      a colour span, left to the text drawing

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace NewsMarkup {

struct Element {
    /// False: a text run (`text`); true: a block (`kind`, `attrs`, `inner`).
    bool block = false;
    std::string text;
    std::string kind;
    std::map<std::string, std::string, std::less<>> attrs;
    /// Absent for a self-closing block, or one without a closing tag of its kind.
    std::optional<std::string> inner;

    /// The attribute, or none.
    std::optional<std::string_view> attr(std::string_view name) const;
};

/// A key's localized text, or none when the key has none.
using Lookup = std::function<std::optional<std::string>(std::string_view key)>;

/// Replaces each "LOC[KEY]" whose key has a text; texts brought in are not
/// searched again.
std::string expandKeys(std::string_view text, const Lookup& lookup);
/// "<h1>" / "<h2>" and their closings as `p` blocks.
std::string convertHeadings(std::string_view text);
/// Splits a text (keys and headings already applied) into its elements.
std::vector<Element> split(std::string_view text);
/// The whole reading: keys through `lookup`, headings, then `split`.
std::vector<Element> read(std::string_view text, const Lookup& lookup);

/// A text from outside (a chest's or bag's name) to be put into markup as
/// text: its "<" and ">" are shown as "‹" and "›" and a "LOC[" is
/// broken by a zero-width space, so it opens no block, span or key.
std::string plain(std::string_view text);

// ---------------------------------------------------------------- values of attributes

/// A number attribute, bounded to [lo, hi]; `def` when absent or not a number.
double number(const Element& e, std::string_view name, double def, double lo, double hi);
/// The item ids of a text: its runs of digits, in order; runs too long for an
/// id are skipped, and at most `max` ids are given.
std::vector<int> ids(std::string_view text, std::size_t max);
/// An image or sheet name the markup may use: a relative asset name (no
/// "..", no absolute path, no drive or scheme, no backslash or control
/// character).
bool isAssetName(std::string_view name);

/// The scale any block may ask for, and the most tiles one grid holds.
inline constexpr double kMinScale = 0.05;
inline constexpr double kMaxScale = 4;
inline constexpr std::size_t kMaxGridItems = 64;
/// Room a block may ask for above and below itself.
inline constexpr double kMaxOffset = 1000;

}  // namespace NewsMarkup
