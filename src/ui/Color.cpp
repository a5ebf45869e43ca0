/*
 * Picks the markup colour for a damage type and wraps text in a colour span.
 */
#include "ui/Color.h"

#include <array>

namespace Color {

std::string_view forDamageType(double damageType) {
    static constexpr std::array<std::string_view, 6> byType = {SLASHING, CRUSHING, BURNING,
                                                               CAUSTIC,  RADIANT,  DEMONIC};
    // Negated so that NaN fails too. -1 and 6 also give DEFAULT, and 2.5 is caught below, since
    // its cast gives 2.
    if (!(damageType >= 0 && damageType < double(byType.size()))) return DEFAULT;
    const auto i = static_cast<std::size_t>(damageType);
    if (double(i) != damageType) return DEFAULT;
    return byType[i];
}

std::string span(std::string_view colour, std::string_view text) {
    std::string out;
    // The 9 is the markup: 4 for the opening, 1 for the bracket, 4 for the closing tag.
    out.reserve(colour.size() + text.size() + 9);
    out += "<c=#";
    out += colour;
    out += '>';
    out += text;
    out += "</c>";
    return out;
}

}  // namespace Color
