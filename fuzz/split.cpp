// The controller's text split: the first byte gives the separator's length
// (0 to 3), the next bytes the separator, the rest the text. The pieces
// joined with the separator give the text back, and none holds it.

#include <string>

#include "FuzzSupport.h"
#include "flow/controller/TransitionManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view in = fuzz::text(data, size);
    if (in.empty()) return 0;
    const std::size_t sepSize = std::min<std::size_t>(std::uint8_t(in[0]) % 4, in.size() - 1);
    const std::string_view sep = in.substr(1, sepSize);
    const std::string_view text = in.substr(1 + sepSize);
    const std::vector<std::string> pieces = TransitionManager::split(text, sep);

    fuzz::check(!pieces.empty(), "at least one piece");
    std::string joined;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        if (k > 0) joined += sep;
        joined += pieces[k];
        if (!sep.empty())
            fuzz::check(pieces[k].find(sep) == std::string::npos, "no piece holds the separator");
    }
    fuzz::check(joined == text, "pieces joined give the text back");
    if (sep.empty()) fuzz::check(pieces.size() == 1, "no separator, one piece");
    return 0;
}
