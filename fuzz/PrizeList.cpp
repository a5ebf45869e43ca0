// A prize text from the native layer: one entry per closing bar, pieces
// split at commas and never holding one, and an item only from a chest or
// item entry with a whole id of at least 0.

#include "combat/PrizeList.h"

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view in = fuzz::text(data, size);
    const auto entries = PrizeList::parse(in);
    fuzz::dropLog();

    std::size_t bars = 0;
    for (char c : in) bars += c == '|';
    fuzz::check(entries.size() == bars, "one entry per closing bar");
    for (const auto& e : entries) {
        fuzz::check(e.type.find_first_of(",|") == std::string::npos, "the type is one piece");
        if (const auto item = e.item()) {
            fuzz::check(e.isItem() && *item >= 0, "items only from chests and items");
        }
    }
    return 0;
}
