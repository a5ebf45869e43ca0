// A heal text from the native layer: fields kept as they came, numbers
// finite, nothing read past the fields.

#include <cmath>

#include "FuzzSupport.h"
#include "ui/Utils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view in = fuzz::text(data, size);
    const Utils::HealInfo h = Utils::ToHealInfo(in);
    fuzz::dropLog();

    std::size_t bars = 0;
    for (char c : in) bars += c == '|';
    fuzz::check(h.params.size() == bars, "one field per closing bar");
    for (std::size_t n = 1; n <= h.params.size(); ++n)
        fuzz::check(h.param(n) == h.params[n - 1], "param(n) is field n");
    fuzz::check(h.param(0).empty() && h.param(h.params.size() + 1).empty(),
                "fields outside the list are empty");
    for (double v : {h.amount, h.block, h.hp}) fuzz::check(std::isfinite(v), "numbers are finite");
    fuzz::check(h.text.has_value() == (h.params.size() >= 4), "extra line only from field 4");
    return 0;
}
