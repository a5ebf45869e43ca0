// A login award text from the native layer: each amount is the first run
// of digits after its letter and a colon (either case), read in full, or the
// largest amount when the digits say more; a kind the text does not name is
// 0.

#include <cctype>
#include <limits>

#include "FuzzSupport.h"
#include "tavern/LoginBonus.h"

namespace {

/// The amount the text gives for `letter`, worked out from its digits apart
/// from the reader: the digits as a decimal string compared with the
/// largest amount's.
long long expected(std::string_view in, char letter) {
    for (std::size_t i = 0; i + 2 < in.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(in[i])) != letter || in[i + 1] != ':') continue;
        std::size_t end = i + 2;
        while (end < in.size() && std::isdigit(static_cast<unsigned char>(in[end]))) ++end;
        if (end == i + 2) continue;
        std::string_view digits = in.substr(i + 2, end - i - 2);
        while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
        const std::string max = std::to_string(std::numeric_limits<long long>::max());
        if (digits.size() > max.size() || (digits.size() == max.size() && digits > max))
            return std::numeric_limits<long long>::max();
        return std::stoll(std::string(digits));
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view in = fuzz::text(data, size);
    const LoginBonus::Award a = LoginBonus::parseAward(in);
    fuzz::check(a.gold == expected(in, 'g'), "gold is the digits given after g:");
    fuzz::check(a.diamonds == expected(in, 'd'), "diamonds are the digits given after d:");
    return 0;
}
