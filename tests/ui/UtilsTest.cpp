// Formatting and parsing helpers: numbers, times, placeholders of localized
// texts, hit and heal texts, PVP tiers, and the colour table.

#include <cmath>

#include "TestSupport.h"
#include "ui/Color.h"
#include "ui/Utils.h"

namespace {

// Runs the text helpers over tables of inputs and wanted results, one row for each rule or edge
// case. The parsers are meant to give a default or an empty optional for malformed input, so many
// rows hold broken text. Tests that need localized texts or a running event set them in state()
// first, as the helpers read them from there.
class UtilsTest : public StandinTest {};

// Only the digits before the point are grouped, and the sign is not counted: -999 gets no comma,
// -1234 becomes "-1,234" and 1234.5 keeps its fraction. Minus zero loses its sign, and NaN and
// infinity give "0".
TEST_F(UtilsTest, FormatsNumbersWithThousandsSeparators) {
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {12345, "12,345"},
        {999999, "999,999"},
        {1000000, "1,000,000"},
        {1234567, "1,234,567"},
        {-1234, "-1,234"},
        {-999, "-999"},
        {-0.0, "0"},
        {1234.5, "1,234.5"},
        {NAN, "0"},
        {INFINITY, "0"},
    };
    for (const auto& [n, want] : cases) EXPECT_EQ(Utils::FormatNumber(n), want) << n;
}

TEST_F(UtilsTest, FormatsTimesRoundingUpToWholeSeconds) {
    struct Case {
        double seconds;
        // Asks for an hours field. Without it whole hours are dropped, not added to the minutes:
        // 3700 s is 1 h 1 min 40 s and gives "01:40".
        bool hh;
        std::string want;
    };
    // Rounding up comes before the split into fields, so 59.4 becomes 60 and then "01:00", never
    // "00:60". Hours do not wrap at 24, and negative or NaN times count as zero.
    const std::vector<Case> cases = {
        {0, false, "00:00"},           {59.4, false, "01:00"},   {59, false, "00:59"},
        {0.01, false, "00:01"},        {3661, true, "01:01:01"}, {3700, false, "01:40"},
        {3600 * 25, true, "25:00:00"}, {-5, false, "00:00"},     {NAN, true, "00:00:00"},
        {599.5, false, "10:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::FormatTime(c.seconds, c.hh), c.want) << c.seconds;
}

TEST_F(UtilsTest, ReadsAsANumberOnlyByTheStrictDecimalRule) {
    // Stricter than strtod, which would take " 1", "1e3", "0x10" and "inf". A point needs digits
    // on both sides. The 400 nines are well formed but exceed the range of a double, so they are
    // refused too.
    const std::vector<std::pair<std::string, std::optional<double>>> cases = {
        {"0", 0},
        {"120", 120},
        {"-5", -5},
        {"+5", 5},
        {"2.5", 2.5},
        {"-0.25", -0.25},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"1.", std::nullopt},
        {".5", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1,000", std::nullopt},
        {"COMBAT_MISS", std::nullopt},
        {"1.2.3", std::nullopt},
        {"--1", std::nullopt},
        {std::string(400, '9'), std::nullopt},
    };
    // Compares optionals, so a refused text is told apart from one that reads as 0.
    for (const auto& [text, want] : cases)
        EXPECT_EQ(Utils::ToNumber(text), want) << '"' << text << '"';
}

// The text is scanned once and each directive takes the next value, or the one that its position
// names, as in "%2$s". Whatever is not a supported directive is copied as it stands.
TEST_F(UtilsTest, FillsPrintfStyleDirectivesInOrderWithoutUsingTheTextAsAFormat) {
    using V = std::vector<Utils::TextValue>;
    struct Case {
        std::string text;
        // Numbers and texts may be mixed, and a value need not match its directive: "%d" with "42"
        // gives 42, and with "lots" just the text.
        V values;
        std::string want;
    };
    // A width is a minimum, so "%02d" pads 3 to "03" but leaves 120 alone. Printf would read the
    // "% s" in "100% sure" as a directive; here no value is left for it, so it stays. "%n", "%p"
    // and "%*d" are not supported and use up no value, and a huge width such as 999999 is refused,
    // not padded out. For "%c" the number 65 is a character code, and the codes 0 and 10 give
    // nothing.
    const std::vector<Case> cases = {
        {"Retry in %d", {10}, "Retry in 10"},
        {"Retry in %i s", {3.0}, "Retry in 3 s"},
        {"%s vs %s", {"Ann", "Bob"}, "Ann vs Bob"},
        {"%2$s before %1$s", {"one", "two"}, "two before one"},
        {"%02d", {3}, "03"},
        {"%02d", {120}, "120"},
        {"%.1f%%", {12.345}, "12.3%"},
        {"%@ joined", {"Cy"}, "Cy joined"},
        {"%ld keys", {4}, "4 keys"},
        {"%d", {"42"}, "42"},                // a number given as text
        {"%d gold", {"lots"}, "lots gold"},  // a text where a number belongs: plain
        {"%s", {7}, "7"},
        {"%s", {2.5}, "2.5"},
        // Values are data: never scanned again, never a format.
        {"Hi %s", {"%s%n%x"}, "Hi %s%n%x"},
        // No value left, or not a directive: stays as written.
        {"%d and %d", {1}, "1 and %d"},
        {"100% sure", {}, "100% sure"},
        {"50%", {1}, "50%"},
        {"%n%p%*d", {1, 2}, "%n%p%*d"},
        {"%999999d", {1}, "%999999d"},
        {"%remaining% left", {5}, "%remaining% left"},
        {"no directives", {1, 2}, "no directives"},
        {"%5s|%-5s|", {"ab", "cd"}, "   ab|cd   |"},
        {"%#s %0s", {"a", "b"}, "a b"},
        // One whole character: a letter of several bytes stays whole, a code
        // that is no printable character gives nothing.
        {"%c.", {"\xC3\x89mile"}, "\xC3\x89."},
        {"%c%c", {65, "b"}, "Ab"},
        {"[%c][%c]", {0, 10}, "[][]"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::FillText(c.text, c.values), c.want) << c.text;
}

TEST_F(UtilsTest, ReplacesNamedPlaceholdersEverywhereInOnePass) {
    EXPECT_EQ(Utils::FillText("XXX of XXX", "XXX", 3), "3 of 3");
    EXPECT_EQ(Utils::FillText("Day #DAY#", "#DAY#", 12), "Day 12");
    // Only the placeholder that was named is replaced; "#DAY#" waits for a call of its own.
    EXPECT_EQ(Utils::FillText("#DAYS# days (#DAY#)", "#DAYS#", 5), "5 days (#DAY#)");
    // The named form does not read percent signs as directives, so they can be part of a
    // placeholder.
    EXPECT_EQ(Utils::FillText("%remaining% left", "%remaining%", "02:00"), "02:00 left");
    // The value holds the placeholder itself. Scanning it again would replace without end, so the
    // search must go on after the inserted text.
    EXPECT_EQ(Utils::FillText("a XXX b", "XXX", "XXX%s"), "a XXX%s b");
    EXPECT_EQ(Utils::FillText("none here", "XXX", 1), "none here");
    // The arsenal text's count: at least two digits.
    EXPECT_EQ(Utils::FillText("Over by XXX", "XXX", Utils::FillText("%02d", {1})), "Over by 01");
}

TEST_F(UtilsTest, ParsesHitTexts) {
    struct Case {
        std::string text;
        // These come from the first five fields, in this order.
        double damageType, damage, block, critical, strength;
        std::string sfx;
        // Taken from the eighth field. Unless it is 0, the extra in the eleventh field is not
        // subtracted from block.
        double absorbed;
        std::string absorbData;
        // No value means that there was no twelfth field; an empty text means that the field was
        // there but empty.
        std::optional<std::string> extraLine;
    };
    // A field counts only when a "|" ends it. In the first row block is 30 - 10 = 20 because
    // nothing was absorbed; the second row absorbs 5 and keeps 30. Without its last "|" the first
    // row's extra is lost and block stays 30. Numbers follow the strict decimal rule, so "1e9"
    // gives 0.
    const std::vector<Case> cases = {
        // The documented example: block 30 less extra 10.
        {"2|120|30|1|2|no_sfx|0|0|no_data|0|10|", 2, 120, 20, 1, 2, "no_sfx", 0, "no_data", {}},
        // Something absorbed: block is kept.
        {"1|50|30|0|0|audio/hit.wav|0|5|1:5|0|10|", 1, 50, 30, 0, 0, "audio/hit.wav", 5, "1:5", {}},
        // The miss word gives damage 0.
        {"2|COMBAT_MISS|30|1|2|no_sfx|0|0|no_data|0|10|",
         2,
         0,
         20,
         1,
         2,
         "no_sfx",
         0,
         "no_data",
         {}},
        // A last field without "|" is not read: extra stays 0.
        {"2|120|30|1|2|no_sfx|0|0|no_data|0|10", 2, 120, 30, 1, 2, "no_sfx", 0, "no_data", {}},
        // An empty sound field is the empty text, not the default.
        {"0|1|0|0|0||", 0, 1, 0, 0, 0, "", 0, "no_data", {}},
        // Malformed numbers give 0; nothing at all gives every default.
        {"x|1e9|-|0x1|.5|s|", 0, 0, 0, 0, 0, "s", 0, "no_data", {}},
        {"", 0, 0, 0, 0, 0, "no_sfx", 0, "no_data", {}},
        {"no bars at all", 0, 0, 0, 0, 0, "no_sfx", 0, "no_data", {}},
        // The twelfth field is an extra line, kept as it is (even "%s").
        {"3|9|0|0|0|no_sfx|1|0|no_data|1|0|POISON %s|", 3, 9, 0, 0, 0, "no_sfx", 0, "no_data",
         "POISON %s"},
        {"3|9|0|0|0|no_sfx|1|0|no_data|1|0||", 3, 9, 0, 0, 0, "no_sfx", 0, "no_data", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Utils::AttackInfo a = Utils::ToAttackInfo(c.text);
        EXPECT_EQ(a.damageType, c.damageType);
        EXPECT_EQ(a.damage, c.damage);
        EXPECT_EQ(a.block, c.block);
        EXPECT_EQ(a.critical, c.critical);
        EXPECT_EQ(a.strength, c.strength);
        EXPECT_EQ(a.sfx, c.sfx);
        EXPECT_EQ(a.absorbed, c.absorbed);
        EXPECT_EQ(a.absorbData, c.absorbData);
        EXPECT_EQ(a.text, c.extraLine);
    }
    const auto miss = Utils::ToAttackInfo("2|COMBAT_MISS|30|");
    // The raw field is kept although damage reads as 0, so a miss can still be told from a hit of
    // 0. param() counts from 1 and gives an empty text outside the range.
    EXPECT_EQ(miss.param(2), "COMBAT_MISS");
    EXPECT_EQ(miss.params.size(), 3u);
    EXPECT_EQ(miss.param(4), "");
    EXPECT_EQ(miss.param(0), "");
    // The "|" ends a field and does not separate two, so "1|2|" has two fields and not a third,
    // empty one.
    EXPECT_EQ(Utils::ToAttackInfo("1|2|").params, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Utils::ToAttackInfo("||").params, (std::vector<std::string>{"", ""}));
}

TEST_F(UtilsTest, ParsesHealTexts) {
    const auto h = Utils::ToHealInfo("40|5|300|Regenerate|");
    EXPECT_EQ(h.amount, 40);
    EXPECT_EQ(h.block, 5);
    EXPECT_EQ(h.hp, 300);
    EXPECT_EQ(h.text, "Regenerate");

    // "Regenerate" has no "|" after it, so it is dropped: three fields remain and the text is
    // unset. The malformed block gives 0 without disturbing the fields after it.
    const auto cut = Utils::ToHealInfo("40|abc|300|Regenerate");
    EXPECT_EQ(cut.block, 0);
    EXPECT_EQ(cut.hp, 300);
    EXPECT_EQ(cut.text, std::nullopt);
    EXPECT_EQ(cut.params.size(), 3u);

    const auto empty = Utils::ToHealInfo("");
    EXPECT_EQ(empty.amount, 0);
    EXPECT_TRUE(empty.params.empty());
}

TEST_F(UtilsTest, EachParseLeavesItsFieldsInTheDebugLog) {
    engine().debugLines.clear();
    (void)Utils::ToAttackInfo("2|120|");
    (void)Utils::ToHealInfo("5|");
    ASSERT_EQ(engine().debugLines.size(), 2u);
    EXPECT_NE(engine().debugLines[0].find("2|120|"), std::string::npos);
    // The line holds the values as parsed, not just the raw text.
    EXPECT_NE(engine().debugLines[0].find("damage 120"), std::string::npos);
    EXPECT_NE(engine().debugLines[1].find("amount 5"), std::string::npos);
}

TEST_F(UtilsTest, NamesTiersAndMax) {
    state().texts["MAX"] = "Max";
    EXPECT_EQ(Utils::getRankText(0), "I");
    EXPECT_EQ(Utils::getRankText(3), "IV");
    EXPECT_EQ(Utils::getRankText(9), "X");
    EXPECT_EQ(Utils::getRankText(10), "Max");
    EXPECT_EQ(Utils::getRankText(-1), "Max");
    EXPECT_EQ(Utils::getRankText(-7), "Max");
}

TEST_F(UtilsTest, TierStandingNeedsTheRunningEvent) {
    EXPECT_FALSE(Utils::GetPVPTierInfo(100).has_value()) << "no event runs";

    state().pvp.event.id = 4;
    // The points at which each tier begins, in rising order; the index is the tier.
    state().pvp.event.tierStarts = {0, 100, 250, 500};
    // The standing must carry the id of the running event, and 3 is not 4.
    state().pvp.tournament.id_ = 3;
    EXPECT_FALSE(Utils::GetPVPTierInfo(100).has_value()) << "standing of another event";

    state().pvp.tournament.id_ = 4;
    // 180 lies between 100 and 250, so the tier is 1. Progress is 180 - 100 = 80 out of 250 - 100
    // = 150; nextProgress is the whole span of the tier, not the 70 points still missing.
    const auto mid = Utils::GetPVPTierInfo(180);
    ASSERT_TRUE(mid.has_value());
    EXPECT_EQ(mid->tier, 1);
    EXPECT_EQ(mid->text, "II");
    EXPECT_EQ(mid->progress, 80);
    EXPECT_EQ(mid->nextProgress, 150);
    EXPECT_FALSE(mid->max);
    EXPECT_EQ(mid->totalPointsRequired, 100);

    // 900 is past the last start, 500. With no tier after it there is no span to fill, so
    // nextProgress is 0 and max is set.
    const auto top = Utils::GetPVPTierInfo(900);
    ASSERT_TRUE(top.has_value());
    EXPECT_EQ(top->tier, 3);
    EXPECT_EQ(top->nextProgress, 0);
    EXPECT_TRUE(top->max);
}

TEST_F(UtilsTest, ColoursDamageTypesAndWrapsSpans) {
    EXPECT_EQ(Color::forDamageType(0), Color::SLASHING);
    EXPECT_EQ(Color::forDamageType(4), Color::RADIANT);
    EXPECT_EQ(Color::forDamageType(5), Color::DEMONIC);
    // Only the whole numbers 0 to 5 have a colour of their own; a fraction such as 1.5 is not
    // rounded to a neighbour but gets the default.
    EXPECT_EQ(Color::forDamageType(6), Color::DEFAULT);
    EXPECT_EQ(Color::forDamageType(-1), Color::DEFAULT);
    EXPECT_EQ(Color::forDamageType(1.5), Color::DEFAULT);
    EXPECT_EQ(Color::span(Color::STAT_INCREASE, "+5"), "<c=#a1ff2fFF>+5</c>");
}

}  // namespace
