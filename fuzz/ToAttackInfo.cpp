// A hit text from the native layer, read as the combat feed reads it: every
// field it has is kept as it came, numbers are finite, and nothing past the
// fields is read.

#include <cmath>

#include "FuzzSupport.h"
#include "ui/Utils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view in = fuzz::text(data, size);
    const Utils::AttackInfo a = Utils::ToAttackInfo(in);
    fuzz::dropLog();

    std::size_t bars = 0;
    for (char c : in) bars += c == '|';
    fuzz::check(a.params.size() == bars, "one field per closing bar");
    std::string joined;
    for (std::size_t n = 1; n <= a.params.size(); ++n) {
        fuzz::check(a.param(n) == a.params[n - 1], "param(n) is field n");
        joined += a.params[n - 1];
        joined += '|';
    }
    fuzz::check(in.substr(0, joined.size()) == joined, "fields are the text up to its last bar");
    fuzz::check(a.param(0).empty() && a.param(a.params.size() + 1).empty(),
                "fields outside the list are empty");
    for (double v : {a.damageType, a.damage, a.block, a.critical, a.strength, a.dead, a.absorbed,
                     a.isFromBuff, a.extra})
        fuzz::check(std::isfinite(v), "number fields are finite");
    fuzz::check(a.text.has_value() == (a.params.size() >= 12), "extra line only from field 12");
    return 0;
}
