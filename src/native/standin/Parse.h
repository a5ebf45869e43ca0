#pragma once
// How the stand-in reads the values that tests, state files and scripts give
// it: whole texts only, so "12abc" or "on!" is malformed, never half read.

#include <charconv>
#include <cmath>
#include <string_view>

namespace standin {

/// A finite decimal number with an optional sign.
inline bool parseNumber(std::string_view v, double& out) {
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    if (v.empty()) return false;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), out);
    return r.ec == std::errc() && r.ptr == v.data() + v.size() && std::isfinite(out);
}

/// A whole number (int, unsigned, ...).
template <class T>
bool parseWhole(std::string_view v, T& out) {
    if (v.empty()) return false;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), out);
    return r.ec == std::errc() && r.ptr == v.data() + v.size();
}

/// "on", "true", "yes", "1" and their opposites.
inline bool parseFlag(std::string_view v, bool& out) {
    if (v == "true" || v == "1" || v == "on" || v == "yes") return out = true, true;
    if (v == "false" || v == "0" || v == "off" || v == "no") return out = false, true;
    return false;
}

}  // namespace standin
