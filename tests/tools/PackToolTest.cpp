/*
 * Encodes, decodes and checks small packs held in memory, and compares the output and the fault
 * texts word for word or by their start. Plain text goes through Encode, or line by line through
 * ShiftLine with true, to become pack bytes; Decode and Check then read those bytes back. Most
 * tests use the overloads that take a string and return output and faults together, while two use
 * the stream overloads, which hand out faults through a callback or take a line limit. The tests
 * share no state, so they can run in any order.
 */
#include "PackTool.h"

#include <gtest/gtest.h>

#include <sstream>

#include "PackFile.h"

namespace quorix::packtool {
namespace {

// Joins the lines with LF and returns only the encoded bytes. Faults from Encode are dropped, so
// pass lines that can be shifted: a refused line leaves the output empty. An empty string in the
// list becomes an empty record.
std::string Pack(const std::vector<std::string>& lines) {
    std::string plain;
    for (const auto& line : lines) plain += line + "\n";
    return Encode(plain, "plain.txt").output;
}

TEST(PackToolTest, EncodeAcceptsAnyLineEndAndDecodeGivesTheLinesBack) {
    const std::string expected = "Quorix v1.2 Puzzle File\n03Shot,Acold,Schilly,\n";
    // Three inputs cover CR LF, LF with the last line unended, and CR alone. All must give the
    // same two lines.
    for (const char* plain : {"Quorix v1.2 Puzzle File\r\n03Shot,Acold,Schilly,\r\n",
                              "Quorix v1.2 Puzzle File\n03Shot,Acold,Schilly,", "Quorix v1.2 Puzzle File\r03Shot,Acold,Schilly,\r"}) {
        const auto encoded = Encode(plain, "plain.txt");
        ASSERT_TRUE(encoded.faults.empty());
        // Two line feeds mean that the unended last line got its end, and that no shifted
        // character became a line feed by itself.
        EXPECT_EQ(std::count(encoded.output.begin(), encoded.output.end(), '\n'), 2);
        EXPECT_EQ(Decode(encoded.output, "p.dat").output, expected);
    }
}

TEST(PackToolTest, EncodeRefusesALineThatCannotBeShifted) {
    // Positions count from 1: 0, 3, S and a come first, so the code 1 stands at position 5.
    const auto result = Encode("Quorix v1.2 Puzzle File\n03Sa\x01,Sbc,Sd,\n", "plain.txt");
    ASSERT_EQ(result.faults.size(), 1u);
    EXPECT_EQ(result.faults[0], "plain.txt:2: character code 1 at position 5 cannot be encoded");
    // Encoding is all or nothing. The header could be shifted, yet nothing of it comes out, unlike
    // Decode, which keeps the good lines around a bad one.
    EXPECT_TRUE(result.output.empty());
}

TEST(PackToolTest, ACodeThatCannotBeShiftedIsFoundAnywhereInALongLine) {
    // Long lines are shifted many bytes at a time: a bad code must be found in every lane.
    const std::string header = *ShiftLine("Quorix v1.2 Puzzle File", true);
    // The positions sit on and beside multiples of 16, 64 and 128, where one block of bytes ends
    // and the next begins, plus the first and last characters of the line.
    for (const std::size_t position : {1u, 16u, 17u, 33u, 63u, 64u, 80u, 127u, 128u, 200u}) {
        SCOPED_TRACE(position);
        std::string line(200, 'P');
        line[position - 1] = '\xFF';
        // Comparing the whole list also proves that the filler P raises no fault of its own, in
        // this direction or in the encoding below.
        EXPECT_EQ(Decode(header + "\r\n" + line + "\r\n", "p.dat").faults,
                  std::vector<std::string>{"p.dat:2: character code 255 at position " + std::to_string(position) +
                                           " decodes outside 0 to 255"});
        line[position - 1] = '\x01';
        EXPECT_EQ(Encode("Quorix v1.2 Puzzle File\n" + line + "\n", "plain.txt").faults,
                  std::vector<std::string>{"plain.txt:2: character code 1 at position " + std::to_string(position) +
                                           " cannot be encoded"});
    }
}

TEST(PackToolTest, CheckNamesEachFaultWithItsLine) {
    const std::string good = "03Shot,Acold,Schilly,";
    struct Case {
        std::vector<std::string> lines;
        std::string fault;
    } cases[] = {
        {{"Quorix v1.3 Puzzle File", good, good}, "p.dat:1: the header must begin with"},
        {{"Quorix v1.2 Puzzle File", good}, "p.dat:1: a pack needs at least two records"},
        {{"Quorix v1.2 Puzzle File", good, "3Shot,Acold,Schilly,"}, "p.dat:3: the line count must be written with two digits"},
        {{"Quorix v1.2 Puzzle File", good, "09Sa,Sbc,Sd,"}, "p.dat:3: the line count is 9"},
        {{"Quorix v1.2 Puzzle File", good, "02Sa,Sb,"}, "p.dat:3: the line count is 2"},
        {{"Quorix v1.2 Puzzle File", good, "04Sa,Sbc,Sd,"}, "p.dat:3: the record has 3 comma-ended entries but 4 lines"},
        {{"Quorix v1.2 Puzzle File", good, "03Sa,SbC,Sd,"}, "p.dat:3: line 2 may hold only lowercase letters"},
        {{"Quorix v1.2 Puzzle File", good, "03Sa,Sbbb,Sd,"}, "p.dat:3: line 2 needs at least two different letters"},
        {{"Quorix v1.2 Puzzle File", good, "03Sa~,Sbc,Sd,"}, "p.dat:3: line 1 holds a \"~\""},
        {{"Quorix v1.2 Puzzle File", good, "03Sa,Sb,c,Sd,"}, "p.dat:3: text after the last entry"},
        {{"Quorix v1.2 Puzzle File", good, "03Sa,Qbc,Sd,"}, "p.dat:3: line 2: the relation letter must be S or A"},
        {{"Quorix v1.2 Puzzle File", good, ""}, "p.dat:3: the line count is 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        const auto faults = Check(Pack(c.lines), "p.dat");
        // One mistake may raise several faults, so it is enough that one of them starts with the
        // expected text. rfind with start 0 can match only at the very beginning, which leaves the
        // rest of the wording free.
        const bool named = std::any_of(faults.begin(), faults.end(),
                                       [&](const std::string& f) { return f.rfind(c.fault, 0) == 0; });
        EXPECT_TRUE(named) << ::testing::PrintToString(faults);
    }
    // The control: the same header and record pass when unspoiled, so the faults above come from
    // the spoiled parts. It also shows that Check accepts two equal records.
    EXPECT_TRUE(Check(Pack({"Quorix v1.2 Puzzle File", good, good}), "p.dat").empty());
}

TEST(PackToolTest, CheckRefusesWrongLineEndsCodesOutsideAByteAndTooManyRecords) {
    const std::string header = *ShiftLine("Quorix v1.2 Puzzle File", true);
    const std::string record = *ShiftLine("03Shot,Acold,Schilly,", true);
    auto faults = Check(header + "\n" + record + "\n" + record + "\n", "p.dat");
    ASSERT_FALSE(faults.empty());
    EXPECT_EQ(faults[0], "p.dat:1: line ends must be CR LF");

    faults = Check(header + "\r\n" + record + "\r\n\xF9\xF9\r\n", "p.dat");
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0], "p.dat:3: character code 249 at position 1 decodes outside 0 to 255");

    std::vector<std::string> lines{"Quorix v1.2 Puzzle File"};
    lines.insert(lines.end(), 1000, "03Shot,Acold,Schilly,");
    faults = Check(Pack(lines), "p.dat");
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].rfind("p.dat:1001: more than 999 records", 0), 0u);
}

TEST(PackToolTest, CheckNamesTheFirstWrongLineEndEvenPastTheRecordsAGameReads) {
    // Past record 999 check reads line ends only, and a long way: across many reads of the file.
    std::string pack = *ShiftLine("Quorix v1.2 Puzzle File", true) + "\r\n";
    for (int i = 0; i < 999; ++i) pack += *ShiftLine("03Shot,Acold,Schilly,", true) + "\r\n";
    std::string far;
    for (int i = 0; i < 20000; ++i) far += "abcdefghij\r\n";  // lines 1001 to 21000
    const struct Case {
        std::string tail;
        std::size_t line;  // 0: no wrong line end
    } cases[] = {
        {far, 0},
        {far + "x", 0},
        {"x\n" + far, 1001},
        {far + "\r\n\n", 21002},
        {far + "x\ry\r\n", 21001},
        {far + "\r", 21001},
        {far + "x\r", 21001},
        {"\r" + far, 1001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto faults = Check(pack + c.tail, "p.dat");
        const std::string tooMany = "p.dat:1001: more than 999 records: the game never reaches these";
        if (c.line == 0) {
            EXPECT_EQ(faults, std::vector<std::string>{tooMany});
        } else {
            // The wrong line end comes first in the list even when its line lies far behind 1001.
            EXPECT_EQ(faults, (std::vector<std::string>{"p.dat:" + std::to_string(c.line) + ": line ends must be CR LF",
                                                        tooMany}));
        }
    }
}

TEST(PackToolTest, DecodeWritesTheLinesBeforeAFaultBeforeReportingIt) {
    // On a terminal the lines and the faults then read in the order of the file.
    const std::string pack = *ShiftLine("Quorix v1.2 Puzzle File", true) + "\r\n" +
                             *ShiftLine("03Shot,Acold,Schilly,", true) + "\r\n\xF9\r\n" +
                             *ShiftLine("03Sup,Adown,Sbelow,", true) + "\r\n";
    std::istringstream in(pack);
    std::ostringstream out;
    std::vector<std::string> printedBefore;
    // The callback copies what has been written at the moment a fault is reported. Output held
    // back until after the report would show up here as a shorter copy.
    Decode(in, "p.dat", out, [&](const std::string&) { printedBefore.push_back(out.str()); });
    EXPECT_EQ(printedBefore, std::vector<std::string>{"Quorix v1.2 Puzzle File\n03Shot,Acold,Schilly,\n"});
    // The bad line leaves nothing behind, not even an empty line, and decoding goes on with the
    // next one.
    EXPECT_EQ(out.str(), "Quorix v1.2 Puzzle File\n03Shot,Acold,Schilly,\n03Sup,Adown,Sbelow,\n");
}

TEST(PackToolTest, ALineTooLongToPlayIsReportedWithItsNumberAndTheRestIsStillRead) {
    // Fault guarded: check and decode read a whole pack into memory, several times its size.
    const std::string header = *ShiftLine("Quorix v1.2 Puzzle File", true);
    const std::string record = *ShiftLine("03Shot,Acold,Schilly,", true);
    const std::string pack = header + "\r\n" + record + "\r\n" + std::string(300, 'X') + "\r\n" + record + "\n";
    const std::string tooLong = "p.dat:3: the line is longer than 200 characters: the game reads it as damaged";

    std::istringstream in(pack);
    const auto faults = Check(in, "p.dat", 200);
    EXPECT_EQ(faults, (std::vector<std::string>{"p.dat:4: line ends must be CR LF", tooLong}));

    // The first stream has been read to its end, so Decode needs a fresh one.
    std::istringstream again(pack);
    std::ostringstream out;
    std::vector<std::string> reported;
    Decode(again, "p.dat", out, [&](const std::string& fault) { reported.push_back(fault); }, 200);
    EXPECT_EQ(out.str(), "Quorix v1.2 Puzzle File\n03Shot,Acold,Schilly,\n03Shot,Acold,Schilly,\n");
    EXPECT_EQ(reported, std::vector<std::string>{tooLong});
}

TEST(PackToolTest, DecodeRefusesALineThatWouldDecodeToALineEnd) {
    // Fault guarded: such a line came out as two, so encoding the decoded lines gave another pack.
    std::string line(400, '\x50');
    line[384] = '\x00';  // position 385: step 6, so the code decodes to 10, a line feed
    const auto result = Decode(*ShiftLine("Quorix v1.2 Puzzle File", true) + "\r\n" + line + "\r\n", "p.dat");
    // The whole line is withheld, including the 384 characters before the bad one.
    EXPECT_EQ(result.output, "Quorix v1.2 Puzzle File\n");
    EXPECT_EQ(result.faults, std::vector<std::string>{"p.dat:2: position 385 decodes to a line end"});
}

}  // namespace
}  // namespace quorix::packtool
