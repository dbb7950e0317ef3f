/*
 * Feeds puzzle records, written as plain strings, to the parser and to the rule check. A record is
 * two characters of count followed by entries, each made of one relation character, an answer and
 * a closing comma; entry n goes to slot n. The parser reports the count as it reads it and fills
 * what it can, even from a damaged record. Whether a record may be played or authored is decided
 * separately, by RecordFaults.
 */
#include "PuzzleRecord.h"

#include <gtest/gtest.h>

namespace quorix {
namespace {

struct Parsed {
    PuzzleLines lines{};
    // Starts at a value no case here expects, so a count the parser failed to set would show up
    // instead of passing for 0.
    std::int16_t count = -1;
};

Parsed Parse(std::string_view record) {
    Parsed p;
    ParsePuzzleRecord(record, p.lines, p.count);
    return p;
}

TEST(ParsePuzzleRecordTest, ReadsTheCountAndEachEntry) {
    const auto p = Parse("03Stop,Amiddle,Sbottom,");
    ASSERT_EQ(p.count, 3);
    EXPECT_EQ(p.lines[1].Relation, "S");
    EXPECT_EQ(p.lines[1].Answer, "top");
    EXPECT_EQ(p.lines[2].Relation, "A");
    EXPECT_EQ(p.lines[2].Answer, "middle");
    EXPECT_EQ(p.lines[3].Answer, "bottom");
    EXPECT_EQ(p.lines[0].Answer, "");  // slot 0 is never used
}

TEST(ParsePuzzleRecordTest, EntriesBeyondTheCountAreIgnoredAndBlanksAreKept) {
    const auto p = Parse("03Stop,S two words,Sbottom,Sextra,");
    EXPECT_EQ(p.count, 3);
    EXPECT_EQ(p.lines[2].Answer, " two words");
    EXPECT_EQ(p.lines[4].Answer, "");
}

TEST(ParsePuzzleRecordTest, CountsThatAreNotTwoDigits) {
    struct Case {
        std::string record;
        // The count is read from the first two characters as far as they form a number: 3S gives
        // 3, xx gives 0, and a minus sign is kept.
        int count;
    } cases[] = {{"", 0}, {"xx", 0}, {"3Stop,", 3}, {" 5", 5}, {"-2Sa,", -2}, {"99", 99}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(Parse(c.record).count, c.count);
    }
    // A one-digit count reads its entries one character late.
    EXPECT_EQ(Parse("3Stop,Sab,Sc,").lines[1].Relation, "t");
}

TEST(ParsePuzzleRecordTest, ACountAboveEightNeverWritesPastTheSlots) {
    // Fault guarded: a count of 12 wrote lines 9 to 12 past the end of the table.
    std::string record = "12";
    for (int i = 1; i <= 12; ++i) record += "Sw" + std::to_string(i) + ",";
    const auto p = Parse(record);
    // The count comes back as 12, not cut to 8, so code that loops up to it must check the range
    // first.
    EXPECT_EQ(p.count, 12);
    EXPECT_EQ(p.lines[8].Answer, "w8");
}

TEST(ParsePuzzleRecordTest, MissingCommasLeaveTheLinesEmpty) {
    const auto p = Parse("04Sa,Sbc");
    EXPECT_EQ(p.count, 4);
    EXPECT_EQ(p.lines[1].Answer, "a");
    // An entry is stored only once its comma is found, so bc is dropped and the later slots stay
    // empty too.
    EXPECT_EQ(p.lines[2].Answer, "");
    EXPECT_EQ(p.lines[4].Relation, "");
}

TEST(RecordFaultsTest, PlayableAndAuthoringRules) {
    // Authoring is the stricter rule set: no row is authored without being playable. Capitals and
    // signs pass in the first and last lines, as in Hot and cold!, but a capital in a middle line
    // fails authoring.
    struct Case {
        std::string record;
        bool playable, authored;
    } cases[] = {
        {"03Shot,Acold,Schilly,", true, true},
        {"03SHot,Sice cream,Scold!,", true, true},
        {"02Sa,Sb,", false, false},
        {"09Sa,Sb,Sc,Sd,Se,Sf,Sg,Sh,Si,", false, false},
        {"04Sa,Sbc,Sde,", false, false},
        {"03Sa,Sb~c,Sd,", false, false},
        {"03S~,Sbc,Sd,", false, false},
        {"03Sa,Saaa,Sd,", false, false},
        {"03Sa,S- ;-,Sd,", false, false},
        {"03Sa,SCat,Sd,", true, false},        // the game plays it by guess and reveal
        {"3Sa,Sbc,Sd,", true, false},          // read one character late, but still safe to play
        {"03Sa,Xbc,Sd,", true, false},
        {"03Sa,Sbc,Sd,trailing", true, false},
        {"03Sa,Sbc,Sd,Se,", true, false},
        {"03Sa,S,Sd,", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(RecordFaults(c.record, RecordRules::Playable).empty(), c.playable);
        EXPECT_EQ(RecordFaults(c.record, RecordRules::Authoring).empty(), c.authored);
    }
}

}  // namespace
}  // namespace quorix
