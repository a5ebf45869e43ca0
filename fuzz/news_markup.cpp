// Fuzz target: the news markup reader, on any text from outside, with keys
// that bring in more markup, and the attribute readers the layout uses on
// every element. A run ends with no finding when nothing crashes, nothing
// reads out of bounds and every value comes back within its bounds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tavern/NewsMarkup.h"

namespace {

std::optional<std::string> texts(std::string_view key) {
    if (key == "MENU_NEWS") return "News";
    if (key == "HEAD") return "<h1>Heading</h1><hr/>";
    if (key == "SELF") return "LOC[SELF]";
    return std::nullopt;
}

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto elements = NewsMarkup::read(text, texts);
    check(!elements.empty() && !elements.front().block && !elements.back().block);
    for (const NewsMarkup::Element& e : elements) {
        if (!e.block) continue;
        for (const char* name : {"scale", "offsetY"}) {
            const double n = NewsMarkup::number(e, name, 1, NewsMarkup::kMinScale, 4);
            check(n >= NewsMarkup::kMinScale && n <= 4);
        }
        for (const char* name : {"id", "ids"}) {
            const auto v = e.attr(name);
            check(NewsMarkup::ids(v.value_or(""), NewsMarkup::kMaxGridItems).size() <=
                  NewsMarkup::kMaxGridItems);
        }
        for (const char* name : {"name", "sheet"}) {
            const auto v = e.attr(name);
            if (v && NewsMarkup::isAssetName(*v))
                check(v->find("..") == std::string_view::npos && v->front() != '/');
        }
    }
    return 0;
}
