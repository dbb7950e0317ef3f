/*
 * Checks encoding, decoding and validation of puzzle packs, from plain text to the shifted lines
 * of a pack file and back. Most tests encode readable lines and pass the result to Check or
 * Decode; those about raw codes or line ends put the bytes together by hand from shifted lines.
 * Faults come back as texts that begin with the file name and line number, and the tests compare
 * that text. Encode gives no output at all when a line is at fault, while Decode goes on with the
 * lines it can read.
 */
#include "PackTool.h"

#include <gtest/gtest.h>

#include <sstream>

#include "PackFile.h"

namespace quorix::packtool {
namespace {

// The caller supplies the header as the first element, so that a test can also give a wrong one.
std::string Pack(const std::vector<std::string>& lines) {
    std::string plain;
    for (const auto& line : lines) plain += line + "\n";
    return Encode(plain, "plain.txt").output;
}

TEST(PackToolTest, EncodeAcceptsAnyLineEndAndDecodeGivesTheLinesBack) {
    const std::string expected = "Quorix v1.2 Puzzle File\n03Shot,Acold,Schilly,\n";
    for (const char* plain : {"Quorix v1.2 Puzzle File\r\n03Shot,Acold,Schilly,\r\n",
                              "Quorix v1.2 Puzzle File\n03Shot,Acold,Schilly,", "Quorix v1.2 Puzzle File\r03Shot,Acold,Schilly,\r"}) {
        const auto encoded = Encode(plain, "plain.txt");
        ASSERT_TRUE(encoded.faults.empty());
        // One line feed for each line, whether the input had CR LF, LF or CR, and whether or not
        // its last line was ended. It also shows that no shifted character turned into a line
        // feed.
        EXPECT_EQ(std::count(encoded.output.begin(), encoded.output.end(), '\n'), 2);
        EXPECT_EQ(Decode(encoded.output, "p.dat").output, expected);
    }
}

TEST(PackToolTest, EncodeRefusesALineThatCannotBeShifted) {
    // "03Sa" fills positions 1 to 4, which puts the control code at position 5. The comma after
    // the escape is no hex digit and so ends it.
    const auto result = Encode("Quorix v1.2 Puzzle File\n03Sa\x01,Sbc,Sd,\n", "plain.txt");
    ASSERT_EQ(result.faults.size(), 1u);
    EXPECT_EQ(result.faults[0], "plain.txt:2: character code 1 at position 5 cannot be encoded");
    // The header could have been encoded, but no partial pack is returned.
    EXPECT_TRUE(result.output.empty());
}

TEST(PackToolTest, CheckNamesEachFaultWithItsLine) {
    const std::string good = "03Shot,Acold,Schilly,";
    // Nearly every case keeps the good record beside the broken line, so that the pack has its two
    // records and the fault about too few does not come up. The second case leaves one out to
    // cause just that fault.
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
        // One broken line may raise more than one fault, so the expected one may stand anywhere in
        // the list. It is compared as a prefix, which leaves the rest of the wording free.
        const bool named = std::any_of(faults.begin(), faults.end(),
                                       [&](const std::string& f) { return f.rfind(c.fault, 0) == 0; });
        EXPECT_TRUE(named) << ::testing::PrintToString(faults);
    }
    EXPECT_TRUE(Check(Pack({"Quorix v1.2 Puzzle File", good, good}), "p.dat").empty());
}

TEST(PackToolTest, CheckRefusesWrongLineEndsCodesOutsideAByteAndTooManyRecords) {
    // ShiftLine encodes one line without its end, so each pack below can get the line ends it
    // needs.
    const std::string header = *ShiftLine("Quorix v1.2 Puzzle File", true);
    const std::string record = *ShiftLine("03Shot,Acold,Schilly,", true);
    auto faults = Check(header + "\n" + record + "\n" + record + "\n", "p.dat");
    ASSERT_FALSE(faults.empty());
    EXPECT_EQ(faults[0], "p.dat:1: line ends must be CR LF");

    // Both bytes of the third line are out of range, yet one fault is expected, for the first
    // position: a line is given up at its first bad code.
    faults = Check(header + "\r\n" + record + "\r\n\xF9\xF9\r\n", "p.dat");
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0], "p.dat:3: character code 249 at position 1 decodes outside 0 to 255");

    std::vector<std::string> lines{"Quorix v1.2 Puzzle File"};
    lines.insert(lines.end(), 1000, "03Shot,Acold,Schilly,");
    faults = Check(Pack(lines), "p.dat");
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].rfind("p.dat:1001: more than 999 records", 0), 0u);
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

    std::istringstream again(pack);
    std::ostringstream out;
    std::vector<std::string> reported;
    // Decode hands faults to the callback and text to the stream. It drops the long line alone and
    // accepts the bare LF that Check reports. The first stream is used up by now, hence the second
    // one over the same pack.
    Decode(again, "p.dat", out, [&](const std::string& fault) { reported.push_back(fault); }, 200);
    EXPECT_EQ(out.str(), "Quorix v1.2 Puzzle File\n03Shot,Acold,Schilly,\n03Shot,Acold,Schilly,\n");
    EXPECT_EQ(reported, std::vector<std::string>{tooLong});
}

TEST(PackToolTest, DecodeRefusesALineThatWouldDecodeToALineEnd) {
    // Fault guarded: such a line came out as two, so encoding the decoded lines gave another pack.
    std::string line(400, '\x50');
    line[384] = '\x00';  // position 385: step 6, so the code decodes to 10, a line feed
    const auto result = Decode(*ShiftLine("Quorix v1.2 Puzzle File", true) + "\r\n" + line + "\r\n", "p.dat");
    // The whole line is withheld, including the 384 characters before the fault.
    EXPECT_EQ(result.output, "Quorix v1.2 Puzzle File\n");
    EXPECT_EQ(result.faults, std::vector<std::string>{"p.dat:2: position 385 decodes to a line end"});
}

}  // namespace
}  // namespace quorix::packtool
