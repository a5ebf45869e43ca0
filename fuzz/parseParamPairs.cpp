// "PARAM" pairs of a menu command: every pair read has a key and a value
// made of printable non-blank characters, no comma, and "key=value" stands
// in the parameter once its commas are removed.

#include <map>
#include <string>

#include "FuzzSupport.h"
#include "flow/controller/MenuCommands.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view in = fuzz::text(data, size);
    std::map<std::string, std::string, std::less<>> pairs;
    MenuCommands::parseParamPairs(in, pairs);

    std::string stripped;
    for (char c : in)
        if (c != ',') stripped += c;
    const auto printable = [](const std::string& s) {
        for (char c : s)
            if (c <= ' ' || c >= 0x7f || c == ',') return false;
        return true;
    };
    for (const auto& [key, value] : pairs) {
        fuzz::check(!key.empty() && !value.empty(), "key and value are not empty");
        fuzz::check(printable(key) && printable(value), "key and value are printable, no comma");
        fuzz::check(stripped.find(key + "=" + value) != std::string::npos,
                    "the pair is in the text");
    }

    // Reading into a filled map keeps what the text does not name.
    std::map<std::string, std::string, std::less<>> kept{{" ", "old"}};
    MenuCommands::parseParamPairs(in, kept);
    fuzz::check(kept.count(" ") == 1 && kept.at(" ") == "old", "a key no text can hold stays");
    return 0;
}
