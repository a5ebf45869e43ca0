#pragma once
// The prize text of PVP tier rewards and tournament results: entries of
// type, amount and item id, each closed by "|" ("CHEST,1,42|GOLD,500|").
// Text after the last "|" is not an entry. An entry's pieces are split at
// "," with empty pieces dropped before they are counted, so "ITEM,,7|"
// reads 7 as the amount. The text comes from outside: anything that does
// not read gives no value, never an error.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace PrizeList {

struct Entry {
    /// "CHEST", "ITEM", "GOLD", "DIAMONDS", compared exactly; "" when absent.
    std::string type;
    /// -1 when absent; none when the piece is not a number.
    std::optional<double> amount = -1;
    /// -1 when absent; none when the piece is not a whole number id.
    std::optional<int> item_id = -1;

    bool isItem() const { return type == "ITEM" || type == "CHEST"; }
    /// The item a chest or item entry holds; none for a missing or bad id.
    std::optional<int> item() const;
};

std::vector<Entry> parse(std::string_view text);

}  // namespace PrizeList
