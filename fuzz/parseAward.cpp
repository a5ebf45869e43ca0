// A login award text from the native layer: amounts are never negative,
// and each kind counts only when the text names it.

#include <cctype>

#include "FuzzSupport.h"
#include "tavern/LoginBonus.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view in = fuzz::text(data, size);
    const LoginBonus::Award a = LoginBonus::parseAward(in);
    fuzz::check(a.gold >= 0 && a.diamonds >= 0, "amounts are never negative");
    bool namesGold = false, namesDiamonds = false;
    for (std::size_t i = 0; i + 2 < size; ++i) {
        const char c = char(std::tolower(static_cast<unsigned char>(in[i])));
        if (in[i + 1] != ':' || !std::isdigit(static_cast<unsigned char>(in[i + 2]))) continue;
        namesGold |= c == 'g';
        namesDiamonds |= c == 'd';
    }
    fuzz::check(namesGold || a.gold == 0, "gold only when named");
    fuzz::check(namesDiamonds || a.diamonds == 0, "diamonds only when named");
    return 0;
}
