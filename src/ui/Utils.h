#pragma once
// Formatting and parsing helpers shared by every screen: numbers and times
// for display, placeholders of localized texts, the native hit and heal
// texts, and the PVP tier numerals and standing. No state.

#include <array>
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Utils {

// ---------------------------------------------------------------- texts

/// A value to put into a text: a text, or a number.
class TextValue {
  public:
    TextValue(std::string_view text) : text_(text) {}         // NOLINT: implicit by design
    TextValue(const std::string& text) : text_(text) {}       // NOLINT
    TextValue(const char* text) : text_(text ? text : "") {}  // NOLINT
    template <class N>
    requires(std::integral<N> || std::floating_point<N>) &&
        (!std::same_as<N, bool>)TextValue(N number)
        : number_(double(number)),
    isNumber_(true) {}  // NOLINT

    bool isNumber() const { return isNumber_; }
    double number() const { return number_; }
    /// The value as it reads in a text: a text unchanged, a whole number
    /// without a fraction ("12"), any other number in its shortest form.
    std::string str() const;

  private:
    std::string text_;
    double number_ = 0;
    bool isNumber_ = false;
};

/// Fills the printf-style directives of a localized or outside text with
/// `values`, left to right ("%d", "%s", "%i", "%02d", "%.1f", "%@", and
/// "%2$s" to pick a value by its place; "%%" gives "%"). The text is only
/// ever data: it is never handed to a printf-style function as its format.
/// A directive without a value left, or one that is not well formed, stays
/// as written; a text value in a number directive that does not read as a
/// number is put in plainly. Values are never scanned for directives.
///
///   FillText(LOC("RETRY_IN"), {seconds})
///   FillText(LOC("PVP_REMATCH"), {friendName})
std::string FillText(std::string_view text, const std::vector<TextValue>& values);

/// Replaces every occurrence of a named placeholder ("XXX", "#DAY#",
/// "#DAYS#", "%remaining%") with `value`, in one pass (a value holding the
/// placeholder is not replaced again).
///
///   FillText(LOC("EXCEED_ARSENAL_LIMIT"), "XXX", FillText("%02d", {over}))
std::string FillText(std::string_view text, std::string_view placeholder, const TextValue& value);

/// "Reads as a number": an optional sign, digits, and optionally "." and
/// more digits; nothing else (no blanks, no exponent, no hex, no "inf").
std::optional<double> ToNumber(std::string_view text);

/// Outside text (another player's name, a sender, a key) made safe to put
/// inside a text with colour spans: "<" and ">" are drawn as the look-alike
/// quotes "‹" and "›", so the text can neither open nor close a span.
std::string PlainText(std::string_view text);

/// Whole number with "," before every group of three digits from the right
/// (1,234,567; a minus sign stays in front). A fraction, which no screen
/// passes, is kept after the point.
std::string FormatNumber(double num);

/// "MM:SS", or "HH:MM:SS" with `HH`. The time is rounded up to whole seconds;
/// without `HH` the hours are dropped. A negative time reads as 0.
std::string FormatTime(double seconds, bool HH = false);

// ---------------------------------------------------------------- hit and heal texts

/// A hit as the native hit commands describe it (`AttackInfoText`: fields
/// each closed by "|"; text after the last "|" is not a field).
struct AttackInfo {
    double damageType = 0;
    double damage = 0;  // 0 for "COMBAT_MISS" / "COMBAT_IMMUNE" (see `param(2)`)
    double block = 0;   // less `extra` when nothing was absorbed
    double critical = 0;
    double strength = 0;
    std::string sfx = "no_sfx";
    double dead = 0;
    double absorbed = 0;
    std::string absorbData = "no_data";
    double isFromBuff = 0;
    double extra = 0;
    std::optional<std::string> text;  // an extra line above the damage number
    std::vector<std::string> params;  // the raw fields

    /// Raw field `n`, counted from 1; empty when absent.
    std::string_view param(std::size_t n) const;
};

/// A heal as the native heal commands describe it (`HealInfoText`).
struct HealInfo {
    double amount = 0;
    double block = 0;
    double hp = 0;
    std::optional<std::string> text;
    std::vector<std::string> params;

    std::string_view param(std::size_t n) const;
};

AttackInfo ToAttackInfo(std::string_view text);
HealInfo ToHealInfo(std::string_view text);

// ---------------------------------------------------------------- PVP tiers

inline constexpr std::array<std::string_view, 10> tiers = {"I",  "II",  "III",  "IV", "V",
                                                           "VI", "VII", "VIII", "IX", "X"};

/// The tier numeral of tiers 0 to 9; the localized "MAX" for any other.
std::string getRankText(int tier);

struct PVPTierInfo {
    int tier = 0;
    double progress = 0;      // points into the tier
    double nextProgress = 0;  // points the tier spans; 0 at the top tier
    bool max = false;
    std::string text;
    double totalPointsRequired = 0;
};

/// The standing of a points total in the running tournament; none when no
/// event runs or the player's standing belongs to another one.
std::optional<PVPTierInfo> GetPVPTierInfo(double points);

}  // namespace Utils
