#pragma once
// The colours texts use in colour markup: RRGGBB then the alpha "FF", put
// into a span "<c=#" + colour + ">" ... "</c>" and handed as they are to the
// damage numbers.

#include <string>
#include <string_view>

namespace Color {

inline constexpr std::string_view DEFAULT = "ffffffFF";
inline constexpr std::string_view RADIANT = "f9c513FF";
inline constexpr std::string_view BURNING = "e3000bFF";
inline constexpr std::string_view CAUSTIC = "7ae309FF";
inline constexpr std::string_view SLASHING = "009eccFF";
inline constexpr std::string_view CRUSHING = "ff8105FF";
inline constexpr std::string_view DEMONIC = "a93a93FF";
inline constexpr std::string_view STAT_INCREASE = "a1ff2fFF";
inline constexpr std::string_view STAT_DECREASE = "a90909FF";
inline constexpr std::string_view PLAYER_LEVEL = "2c450cFF";
inline constexpr std::string_view DIAMOND = "00ffffFF";
inline constexpr std::string_view GRAY = "676767FF";
inline constexpr std::string_view ACTION_POINTS = "0d334dFF";

/// The colour of a damage type (0 slashing ... 5 demonic). The type comes
/// from the native hit texts, so one outside the table gives `DEFAULT`.
std::string_view forDamageType(double damageType);

/// `text` inside a colour span of `colour`.
std::string span(std::string_view colour, std::string_view text);

}  // namespace Color
