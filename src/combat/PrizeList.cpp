/*
 * Turns prize text into entries: parse cuts the text at each "|", piecesOf cuts an entry at its
 * commas, and wholeId vets the id.
 */
#include "combat/PrizeList.h"

#include <cmath>
#include <limits>

#include "ui/Utils.h"

namespace PrizeList {

namespace {

std::vector<std::string_view> piecesOf(std::string_view entry) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start <= entry.size()) {
        const auto at = entry.find(',', start);
        const auto end = at == std::string_view::npos ? entry.size() : at;
        if (end > start) out.push_back(entry.substr(start, end - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return out;
}

// The range is tested on the double, since casting one beyond int's range is undefined. "12.5"
// gives none, and NaN fails the floor test as it equals nothing.
std::optional<int> wholeId(std::string_view text) {
    const std::optional<double> n = Utils::ToNumber(text);
    if (!n || *n != std::floor(*n) || *n < std::numeric_limits<int>::min() ||
        *n > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*n);
}

}  // namespace

std::optional<int> Entry::item() const {
    // An absent id keeps its default of -1, so the sign test turns it into none.
    if (!isItem() || !item_id || *item_id < 0) return std::nullopt;
    return item_id;
}

std::vector<Entry> parse(std::string_view text) {
    std::vector<Entry> entries;
    std::size_t start = 0;
    while (true) {
        const auto close = text.find('|', start);
        if (close == std::string_view::npos) break;
        const auto pieces = piecesOf(text.substr(start, close - start));
        start = close + 1;
        Entry e;
        // A lone "|" yields no pieces and still adds an entry, with its defaults.
        if (pieces.size() > 0) e.type = std::string(pieces[0]);
        if (pieces.size() > 1) e.amount = Utils::ToNumber(pieces[1]);
        if (pieces.size() > 2) e.item_id = wholeId(pieces[2]);
        entries.push_back(std::move(e));
    }
    return entries;
}

}  // namespace PrizeList
