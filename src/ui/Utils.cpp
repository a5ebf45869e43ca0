/*
 * Turns values into display text, and localized or native text back into values. The positional
 * `FillText` walks the text, has `readDirective` parse what follows a "%" and passes the result to
 * `render`, which builds a format with `formatOf` and prints it with `printOne`. `ToNumber` is the
 * strict number parser shared by `render` and the field lists, which `ToAttackInfo` and
 * `ToHealInfo` split once and then read by position. `GetPVPTierInfo` combines the native event
 * and standing records, fetched anew on each call.
 */
#include "ui/Utils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "native/Game.h"
#include "native/Pvp.h"

namespace Utils {

namespace {

// Compares with the ASCII digits directly: `std::isdigit` is undefined for a negative char, which
// a UTF-8 byte can be.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Without a format, `to_chars` writes the fewest characters that read back as the same double,
// whatever the locale: 0.1 gives "0.1", 1e20 gives "1e+20". It adds no NUL, so `r.ptr` marks the
// end.
std::string shortest(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Drops the fraction toward zero and pins the result just inside the range of long long, because
// converting an out-of-range double is undefined. So -2.7 gives -2, 1e30 gives
// 9200000000000000000, and NaN or an infinity gives 0.
long long clampToLong(double v) {
    if (!std::isfinite(v)) return 0;
    constexpr double lim = 9.2e18;
    return static_cast<long long>(std::clamp(std::trunc(v), -lim, lim));
}

/// One printf-style directive, checked against a fixed grammar. The format
/// handed to snprintf is rebuilt from its parts, never copied from the text.
struct Directive {
    std::size_t length = 0;  // characters it covers in the text
    int position = 0;        // "%2$s": 2; 0 for the next value
    std::string flags;
    int width = -1;
    int precision = -1;
    char conversion = 0;
};

constexpr int kMaxField = 64;  // widths and precisions beyond this are not ours
constexpr std::string_view kRemaining = "%remaining%";

// Reads the digits at `i` and leaves `i` behind them; with no digit there it returns false and
// changes neither `i` nor `out`. The value sticks at 100000, so a long run cannot overflow yet
// still exceeds `kMaxField` when it is a width or precision.
bool readCount(std::string_view s, std::size_t& i, int& out) {
    if (i >= s.size() || !isDigit(s[i])) return false;
    long n = 0;
    while (i < s.size() && isDigit(s[i])) {
        n = std::min<long>(n * 10 + (s[i] - '0'), 100000);
        ++i;
    }
    out = int(n);
    return true;
}

/// Reads a directive at `s[0] == '%'`; false when it is not one.
bool readDirective(std::string_view s, Directive& d) {
    std::size_t i = 1;
    // "%N$": a value by its place.
    {
        // A separate cursor, so that digits without a "$" stay unread: "%12d" leaves the 12 for
        // the width, while "%2$s" sets position 2 and moves `i` past the "$".
        std::size_t j = i;
        int n = 0;
        if (readCount(s, j, n) && j < s.size() && s[j] == '$' && n > 0) {
            d.position = n;
            i = j + 1;
        }
    }
    while (i < s.size() && std::string_view("-+ #0").find(s[i]) != std::string_view::npos) {
        // A repeated flag is kept once, which bounds the length of the rebuilt format.
        if (d.flags.find(s[i]) == std::string::npos) d.flags += s[i];
        ++i;
    }
    // A leading 0 has already gone to the flags, so "%02d" has flag 0 and width 2. Without digits
    // the width stays -1, meaning none.
    if (readCount(s, i, d.width) && d.width > kMaxField) return false;
    if (i < s.size() && s[i] == '.') {
        ++i;
        // A bare "." means precision 0, as in C; `readCount` leaves that 0 alone when no digit
        // follows.
        d.precision = 0;
        readCount(s, i, d.precision);
        if (d.precision > kMaxField) return false;
    }
    // Length modifiers mean nothing here: values carry their own type.
    while (i < s.size() && std::string_view("hlLqjzt").find(s[i]) != std::string_view::npos) ++i;
    if (i >= s.size()) return false;
    const char c = s[i];
    if (std::string_view("diouxXeEfFgGaAcs@").find(c) == std::string_view::npos) return false;
    d.conversion = c;
    // `i` counts from the "%", so "%02d" has its conversion at index 3 and covers 4 characters.
    d.length = i + 1;
    return true;
}

/// The directive's own flags, less those C leaves undefined for the conversion.
std::string formatOf(const Directive& d, std::string_view conversion) {
    std::string_view allowed = "-+ #0";
    // The last letter decides, so "lld" is held to the rules of "d". The floating conversions keep
    // the full set above.
    const char c = conversion.back();
    if (c == 's') allowed = "-";
    if (c == 'd' || c == 'i') allowed = "-+ 0";
    if (c == 'u') allowed = "-0";
    if (c == 'o' || c == 'x' || c == 'X') allowed = "-#0";
    // The parts must follow in printf's order: flags, width, precision, conversion. Flags "0#"
    // with width 5 and "lld" give "%05lld", the "#" being dropped.
    std::string f = "%";
    for (char flag : d.flags) {
        if (allowed.find(flag) != std::string_view::npos) f += flag;
    }
    if (d.width >= 0) f += std::to_string(d.width);
    if (d.precision >= 0) {
        f += '.';
        f += std::to_string(d.precision);
    }
    f += conversion;
    return f;
}

// Prints twice: the first pass measures, the second writes into a string one longer, for the NUL
// that the resize then cuts off. An error or an empty result gives an empty string. `value` must
// have the type the format's conversion expects, which `render` ensures by choosing both together.
template <class T>
std::string printOne(const std::string& format, T value) {
    const int n = std::snprintf(nullptr, 0, format.c_str(), value);
    if (n <= 0) return {};
    std::string out(std::size_t(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), format.c_str(), value);
    out.resize(std::size_t(n));
    return out;
}

// Chooses the argument type from the conversion and converts the value to it. A text that
// `ToNumber` accepts counts as a number, so "7" under "%02d" prints "07". Width and flags have no
// effect on "%c".
std::string render(const Directive& d, const TextValue& v) {
    const char c = d.conversion;
    if (c == 's' || c == '@') return printOne(formatOf(d, "s"), v.str().c_str());
    std::optional<double> n;
    if (v.isNumber()) {
        n = v.number();
    } else {
        n = ToNumber(v.str());
    }
    if (c == 'c') {
        if (v.isNumber()) {
            // Only a printable ASCII code: a control character (NUL among
            // them) would cut or garble the text it lands in.
            const long long code = clampToLong(v.number());
            return code >= 0x20 && code < 0x7f ? std::string(1, char(code)) : std::string();
        }
        // The first character, with all its UTF-8 bytes: half a letter is none.
        const std::string t = v.str();
        // UTF-8 continuation bytes have the form 10xxxxxx, which the mask tests: "é" is C3 A9, so
        // `n` ends at 2.
        std::size_t n = t.empty() ? 0 : 1;
        while (n < t.size() && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80) ++n;
        return t.substr(0, n);
    }
    if (!n) return v.str();  // a text where a number belongs: shown plainly
    switch (c) {
        case 'd':
        case 'i':
            return printOne(formatOf(d, "lld"), clampToLong(*n));
        case 'o':
        case 'u':
        case 'x':
        case 'X':
            // A negative number wraps modulo 2^64 in the cast: -1 under "%x" prints sixteen f's.
            return printOne(formatOf(d, std::string("ll") + c),
                            static_cast<unsigned long long>(clampToLong(*n)));
        default:
            // The floating conversions take the double itself. NaN and infinities print as zero in
            // the requested form, "0.0" for "%.1f".
            return printOne(formatOf(d, std::string(1, c)), std::isfinite(*n) ? *n : 0.0);
    }
}

}  // namespace

// Below 1e15 a whole double is exact and fits a long long, so 12.0 reads "12" and -0.0 reads "0".
// Larger numbers and fractions go through `shortest`, where an exponent can appear.
std::string TextValue::str() const {
    if (!isNumber_) return text_;
    if (!std::isfinite(number_)) return "0";
    if (number_ == std::trunc(number_) && std::fabs(number_) < 1e15) {
        return std::to_string(static_cast<long long>(number_));
    }
    return shortest(number_);
}

// Copies the plain stretches and resolves each "%" in turn. Every branch that continues moves `i`
// past what it consumed, so the loop ends, and inserted values go only to `out`, which is not
// searched.
std::string FillText(std::string_view text, const std::vector<TextValue>& values) {
    std::string out;
    out.reserve(text.size());
    std::size_t next = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t pct = text.find('%', i);
        if (pct == std::string_view::npos) {
            out += text.substr(i);
            break;
        }
        out += text.substr(i, pct - i);
        const std::string_view rest = text.substr(pct);
        // A named placeholder is the named form's to fill ("% le" of it
        // would otherwise read as a directive).
        if (rest.starts_with(kRemaining)) {
            out += kRemaining;
            i = pct + kRemaining.size();
            continue;
        }
        if (rest.size() > 1 && rest[1] == '%') {
            out += '%';
            i = pct + 2;
            continue;
        }
        Directive d;
        if (!readDirective(rest, d)) {
            // Just the "%" is copied; scanning resumes at the next character, so the rest of
            // "50%!" comes through as plain text.
            out += '%';
            i = pct + 1;
            continue;
        }
        // A placed directive leaves `next` alone: in "%2$s %d" the first takes the second value
        // and "%d" still takes the first.
        const std::size_t index = d.position > 0 ? std::size_t(d.position - 1) : next++;
        if (index < values.size()) {
            out += render(d, values[index]);
        } else {
            out += rest.substr(0, d.length);
        }
        i = pct + d.length;
    }
    return out;
}

std::string FillText(std::string_view text, std::string_view placeholder, const TextValue& value) {
    // An empty placeholder would match at every position without moving `i`, and the loop would
    // not end.
    if (placeholder.empty()) return std::string(text);
    const std::string v = value.str();
    std::string out;
    std::size_t i = 0;
    while (true) {
        const std::size_t at = text.find(placeholder, i);
        if (at == std::string_view::npos) break;
        out += text.substr(i, at - i);
        out += v;
        i = at + placeholder.size();
    }
    out += text.substr(i);
    return out;
}

// Checks the whole text against the grammar before converting, since `from_chars` alone would stop
// at the first odd character and accept "1e3" or "inf". "-3.5" and "+7" pass; ".5", "5." and "1 "
// do not.
std::optional<double> ToNumber(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t digits = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    // An empty text or a lone sign ends here, so `text[0]` below exists.
    if (i == digits) return std::nullopt;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fraction = ++i;
        while (i < text.size() && isDigit(text[i])) ++i;
        if (i == fraction) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    // from_chars takes no "+"; the grammar is checked above.
    const std::size_t from = text[0] == '+' ? 1 : 0;
    double v = 0;
    auto r = std::from_chars(text.data() + from, text.data() + text.size(), v);
    // Digits alone can exceed the range of a double, for instance a run of 400 nines; that counts
    // as no number.
    if (r.ec != std::errc() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Working byte by byte is enough: in UTF-8 the bytes of a multi-byte character are all 0x80 or
// above and cannot equal "<" or ">".
std::string PlainText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '<') {
            out += "\u2039";
        } else if (c == '>') {
            out += "\u203a";
        } else {
            out += c;
        }
    }
    return out;
}

std::string FormatNumber(double num) {
    if (!std::isfinite(num) || num == 0) return "0";
    // Room for any double in fixed form: the largest has 309 digits, the tiniest run to a little
    // over 320 characters.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(num), std::chars_format::fixed);
    const std::string digits(buf, r.ptr);
    // Without a point `find` gives npos, and the minimum turns it into the length: all digits are
    // then grouped and the tail is empty.
    const std::size_t point = std::min(digits.find('.'), digits.size());
    std::string out = num < 0 ? "-" : "";
    for (std::size_t k = 0; k < point; ++k) {
        // A comma goes where a multiple of three digits remains: 1234567 gets one before `k` = 1
        // and `k` = 4. The test on `k` keeps 123456 from starting with one.
        if (k > 0 && (point - k) % 3 == 0) out += ',';
        out += digits[k];
    }
    out += digits.substr(point);
    return out;
}

// Rounds up before splitting, so the carry reaches the minutes: 59.2 gives "01:00". 3725 gives
// "01:02:05" with `HH` and "02:05" without. NaN and infinities read as 0.
std::string FormatTime(double seconds, bool HH) {
    // A day count in the thousands is no time the screens show; the cap keeps
    // the arithmetic in range for any value the native layer hands over.
    const double s = std::isfinite(seconds) ? std::clamp(std::ceil(seconds), 0.0, 1e9) : 0.0;
    const long long total = static_cast<long long>(s);
    const long long hours = total / 3600;
    const long long minutes = total % 3600 / 60;
    const long long secs = total % 60;
    char buf[48];
    if (HH) {
        std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", hours, minutes, secs);
    } else {
        std::snprintf(buf, sizeof buf, "%02lld:%02lld", minutes, secs);
    }
    return buf;
}

// ---------------------------------------------------------------- field lists

namespace {

/// The fields of a "|"-closed field list (a last field without "|" is dropped).
std::vector<std::string> SplitFields(std::string_view text) {
    // Empty fields are kept so that later ones hold their numbers: "5||x|y" gives "5", "" and "x".
    std::vector<std::string> fields;
    std::size_t i = 0;
    while (true) {
        const std::size_t bar = text.find('|', i);
        if (bar == std::string_view::npos) break;  // text after the last "|" is no field
        fields.emplace_back(text.substr(i, bar - i));
        i = bar + 1;
    }
    return fields;
}

// `n` counts from 1; 0 or a number past the end gives an empty view. The view points into `params`
// and is valid only while those strings stay unchanged.
std::string_view fieldAt(const std::vector<std::string>& params, std::size_t n) {
    return n >= 1 && n <= params.size() ? std::string_view(params[n - 1]) : std::string_view();
}

/// A number field: absent, empty or not a number gives 0.
double numberField(const std::vector<std::string>& params, std::size_t n) {
    return ToNumber(fieldAt(params, n)).value_or(0);
}

/// A text field: absent gives `def`; present (even empty) gives itself.
template <class T>
void textField(const std::vector<std::string>& params, std::size_t n, T& out) {
    // Serves plain and optional strings alike: an absent field leaves the member's initial value,
    // such as "no_sfx" or no text. `n` must be at least 1.
    if (n <= params.size()) out = params[n - 1];
}

std::string joinFields(const std::vector<std::string>& params) {
    std::string s;
    for (const auto& p : params) s += p + "|";
    return s;
}

std::string num(double v) {
    return TextValue(v).str();
}

}  // namespace

std::string_view AttackInfo::param(std::size_t n) const {
    return fieldAt(params, n);
}
std::string_view HealInfo::param(std::size_t n) const {
    return fieldAt(params, n);
}

// The field numbers are the contract with the native text, so their order must match it. A short
// text still parses: missing numbers become 0 and missing texts keep their defaults.
AttackInfo ToAttackInfo(std::string_view text) {
    AttackInfo a;
    a.params = SplitFields(text);
    const auto& p = a.params;
    a.damageType = numberField(p, 1);
    a.damage = numberField(p, 2);
    a.block = numberField(p, 3);
    a.critical = numberField(p, 4);
    a.strength = numberField(p, 5);
    textField(p, 6, a.sfx);
    a.dead = numberField(p, 7);
    a.absorbed = numberField(p, 8);
    textField(p, 9, a.absorbData);
    a.isFromBuff = numberField(p, 10);
    a.extra = numberField(p, 11);
    textField(p, 12, a.text);
    // Block 30 with extra 10 and nothing absorbed becomes 20. `params` keeps the raw 30, so
    // `param(3)` and `block` can differ.
    if (a.absorbed <= 0) a.block -= a.extra;
    eng::debugLog("ToAttackInfo: " + joinFields(p) + " -> type " + num(a.damageType) + ", damage " +
                  num(a.damage) + ", block " + num(a.block) + ", critical " + num(a.critical) +
                  ", strength " + num(a.strength) + ", dead " + num(a.dead) + ", absorbed " +
                  num(a.absorbed) + ", fromBuff " + num(a.isFromBuff) + ", extra " + num(a.extra));
    return a;
}

// Works like `ToAttackInfo` but adjusts nothing afterwards: "50|0|120|" gives amount 50, block 0,
// hp 120 and no `text`.
HealInfo ToHealInfo(std::string_view text) {
    HealInfo h;
    h.params = SplitFields(text);
    const auto& p = h.params;
    h.amount = numberField(p, 1);
    h.block = numberField(p, 2);
    h.hp = numberField(p, 3);
    textField(p, 4, h.text);
    eng::debugLog("ToHealInfo: " + joinFields(p) + " -> amount " + num(h.amount) + ", block " +
                  num(h.block) + ", hp " + num(h.hp));
    return h;
}

// ---------------------------------------------------------------- PVP tiers

std::string getRankText(int tier) {
    // Tiers count from 0, so 3 gives "IV".
    if (tier >= 0 && std::size_t(tier) < tiers.size()) return std::string(tiers[std::size_t(tier)]);
    return LOC("MAX");
}

std::optional<PVPTierInfo> GetPVPTierInfo(double points) {
    const game::PVPTournamentRecord standing = game::getPVPTournamentInfo();
    const game::PVPEventRecord event = game::getPVPEvent();
    // -1 is tested separately, because a standing that also held -1 would pass the comparison.
    if (event.id == -1 || event.id != standing.id_) return std::nullopt;
    PVPTierInfo info;
    info.tier = event.getTierForPoints(points);
    info.progress = event.getTierProgress(points);
    info.nextProgress = event.getTierMaxPoints(points);
    // A span of 0 marks the top tier, so `max` must be set after `nextProgress`.
    info.max = info.nextProgress == 0;
    info.text = getRankText(info.tier);
    info.totalPointsRequired = event.getRequiredPointsForTier(info.tier);
    return info;
}

}  // namespace Utils
