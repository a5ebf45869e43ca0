// The prize text: entries closed by "|", empty pieces dropped before they
// are counted, values that do not read, and text after the last "|".

#include <gtest/gtest.h>

#include "combat/PrizeList.h"

namespace {

struct Case {
    const char* text;
    std::vector<std::tuple<std::string, std::optional<double>, std::optional<int>>> entries;
};

TEST(PrizeList, ReadsEntriesAsTheNativeLayerWritesThem) {
    const std::optional<double> none;
    const Case cases[] = {
        {"CHEST,1,42|ITEM,1,7|", {{"CHEST", 1, 42}, {"ITEM", 1, 7}}},
        {"CHEST,1,42|ITEM,1,7", {{"CHEST", 1, 42}}},  // the trailing entry has no "|"
        {"GOLD,500|DIAMONDS,20|", {{"GOLD", 500, -1}, {"DIAMONDS", 20, -1}}},
        {"ITEM,,7|", {{"ITEM", 7, -1}}},  // the empty piece is dropped
        {",,GOLD,,5,|", {{"GOLD", 5, -1}}},
        {"|", {{"", -1, -1}}},
        {"", {}},
        {"no bar at all", {}},
        {"GOLD,lots|ITEM,1,x|ITEM,1,2.5|", {{"GOLD", none, -1}, {"ITEM", 1, {}}, {"ITEM", 1, {}}}},
        {"gold,5|", {{"gold", 5, -1}}},  // types are compared exactly, later
        {"ITEM,1,99999999999999|", {{"ITEM", 1, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = PrizeList::parse(c.text);
        ASSERT_EQ(got.size(), c.entries.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].type, std::get<0>(c.entries[i]));
            EXPECT_EQ(got[i].amount, std::get<1>(c.entries[i]));
            EXPECT_EQ(got[i].item_id, std::get<2>(c.entries[i]));
        }
    }
}

TEST(PrizeList, OnlyChestsAndItemsWithAnIdHoldAnItem) {
    const auto e = PrizeList::parse("CHEST,1,42|ITEM,1|GOLD,1,5|ITEM,1,-3|ITEM,1,0|");
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0].item(), 42);
    EXPECT_EQ(e[1].item(), std::nullopt);
    EXPECT_EQ(e[2].item(), std::nullopt);
    EXPECT_EQ(e[3].item(), std::nullopt);
    EXPECT_EQ(e[4].item(), 0);
}

}  // namespace
