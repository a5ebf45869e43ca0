// libFuzzer target: the prize text parser never crashes, reads only inside
// its input, and every entry it gives is well formed.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "combat/PrizeList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t closes = 0;
    for (char c : text) closes += c == '|';
    const auto entries = PrizeList::parse(text);
    if (entries.size() != closes) __builtin_trap();
    for (const auto& e : entries) {
        if (e.type.find_first_of(",|") != std::string::npos) __builtin_trap();
        if (e.item() && *e.item() < 0) __builtin_trap();
    }
    return 0;
}
