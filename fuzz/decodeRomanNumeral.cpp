// A bonus mission's tier from the native layer: any text reads as a number
// without overflow, and a numeral with a letter outside I, V, X, L, C, D, M
// reads as 0.

#include <string>

#include "FuzzSupport.h"
#include "tavern/News.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view in = fuzz::text(data, size);
    const int value = News::decodeRomanNumeral(in);
    fuzz::check(value >= -1000000 && value <= 1000000, "the tier stays bounded");
    // Wrapped in a span, an outside letter makes the whole numeral 0.
    std::string wrapped = "<c=#FFD700FF>" + std::string(in.substr(0, in.find('<'))) + "Q</c>";
    fuzz::check(News::decodeRomanNumeral(wrapped) == 0, "another letter reads as 0");
    return 0;
}
