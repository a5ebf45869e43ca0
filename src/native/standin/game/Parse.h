#pragma once
// How the stand-in reads the values that tests, state files and scripts give
// it: whole texts only, so "12abc" or "on!" is malformed, never half read
// (a malformed value leaves the target as it was).

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

/// A finite decimal number with an optional sign.
inline bool parseNumber(std::string_view v, double& out) {
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    if (v.empty()) return false;
    double n = 0;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), n);
    if (r.ec != std::errc() || r.ptr != v.data() + v.size() || !std::isfinite(n)) return false;
    out = n;
    return true;
}

/// A whole number (int, unsigned, ...).
template <class T>
bool parseWhole(std::string_view v, T& out) {
    if (v.empty()) return false;
    T n{};
    const auto r = std::from_chars(v.data(), v.data() + v.size(), n);
    if (r.ec != std::errc() || r.ptr != v.data() + v.size()) return false;
    out = n;
    return true;
}

/// "on", "true", "yes", "1" and their opposites.
inline bool parseFlag(std::string_view v, bool& out) {
    if (v == "true" || v == "1" || v == "on" || v == "yes") return out = true, true;
    if (v == "false" || v == "0" || v == "off" || v == "no") return out = false, true;
    return false;
}

/// The value of one state key, read into a field. Every read gives false,
/// with the reason in `error` (when given), for a malformed value.
struct ValueReader {
    std::string_view value;
    std::string* error = nullptr;

    bool fail(std::string why) const {
        if (error) *error = std::move(why);
        return false;
    }
    bool flag(bool& field) const {
        return parseFlag(value, field) || fail("not on or off: " + std::string(value));
    }
    bool number(double& field) const {
        return parseNumber(value, field) || fail("not a number: " + std::string(value));
    }
    /// A whole number of at least 0 (never a double cast to int: a huge one
    /// would be undefined).
    bool count(int& field) const {
        int n = 0;
        if (!parseWhole(value, n) || n < 0) return fail("not a count: " + std::string(value));
        field = n;
        return true;
    }
    bool whole(int& field) const {
        return parseWhole(value, field) || fail("not a whole number: " + std::string(value));
    }
    bool text(std::string& field) const {
        field = std::string(value);
        return true;
    }
};

/// The pieces of a text between `sep`, empty ones kept ("a,,b": "a", "", "b").
inline std::vector<std::string_view> pieces(std::string_view v, char sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const auto at = v.find(sep, start);
        out.push_back(
            v.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return out;
        start = at + 1;
    }
}

/// What a section of the state makes of a key: empty when the key is not
/// one of its own, else whether the value was good.
using KeyResult = std::optional<bool>;

}  // namespace standin
