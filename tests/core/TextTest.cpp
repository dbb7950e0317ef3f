/*
 * Pins down the string helpers by example, with the expected results as literals. Text is handled
 * as single bytes, so \xC9 and \xE9 are one Latin-1 letter each. The tests share no state and can
 * run in any order.
 */
#include "Text.h"

#include <gtest/gtest.h>

namespace quorix {
namespace {

TEST(TrimTest, RemovesOuterBlanksOnly) {
    EXPECT_EQ(Trim("  two words  "), "two words");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim("\tx "), "\tx");
}

TEST(CaseTest, OnlyAsciiLettersChangeCase) {
    EXPECT_EQ(AsciiLower("PuzzlePack01.DAT"), "puzzlepack01.dat");
    EXPECT_EQ(AsciiUpper("PuzzlePack01.dat"), "PUZZLEPACK01.DAT");
    EXPECT_EQ(AsciiLower("CAF\xC9"), "caf\xC9");  // a Latin-1 capital stays a capital
    EXPECT_EQ(AsciiUpper("caf\xE9 ~1"), "CAF\xE9 ~1");
}

TEST(WithTrailingSeparatorTest, AppendsTheSeparatorOnlyWhenMissing) {
    const std::string sep(1, kFolderSeparator);
    EXPECT_EQ(WithTrailingSeparator("games"), "games" + sep);
    EXPECT_EQ(WithTrailingSeparator("games" + sep), "games" + sep);
    EXPECT_EQ(WithTrailingSeparator(""), sep);
}

TEST(OneLineTest, EveryRunOfControlCharactersBecomesOneBlank) {
    EXPECT_EQ(OneLine("Ann\r\nLee"), "Ann Lee");
    // The literal is split because a hex escape takes in every hex digit after it, the b included.
    EXPECT_EQ(OneLine("\ta\x01\x7F\x9F" "b\n"), " a b ");
    EXPECT_EQ(OneLine("caf\xE9 ~ 100%"), "caf\xE9 ~ 100%");  // printable single bytes stay
    EXPECT_EQ(OneLine(std::string("a\0b", 3)), "a b");
}

// A number beyond 64 bits counts as found and stops at INT64_MAX or, below zero, at -INT64_MAX,
// not INT64_MIN. The fractional flag needs a digit after the point: 1.5 sets it, 12. does not.
TEST(LeadingNumberTest, ReadsTheNumberAtTheStart) {
    struct Case {
        std::string text;
        std::int64_t value;
        bool found, fractional;
    } cases[] = {
        {"12", 12, true, false},       {"  12abc", 12, true, false}, {"abc", 0, false, false},
        {"", 0, false, false},         {"-3", -3, true, false},      {"1.5", 1, true, true},
        {"12.", 12, true, false},      {"-", 0, false, false},
        {"99999999999999999999", INT64_MAX, true, false},
        {"-99999999999999999999", -INT64_MAX, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto n = ParseLeadingNumber(c.text);
        EXPECT_EQ(n.value, c.value);
        EXPECT_EQ(n.found, c.found);
        EXPECT_EQ(n.fractional, c.fractional);
    }
}

}  // namespace
}  // namespace quorix
