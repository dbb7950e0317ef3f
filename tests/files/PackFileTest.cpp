/*
 * Follows a puzzle pack from the shifted text of its lines, through the header check and the
 * offset index, to the decoding of one record. The fixture joins the steps: Index fills the shared
 * state from a pack in a temporary folder, and Fetch reads a record through that same state, so
 * Index has to run first. Several tests change the file between the two calls to see what an index
 * that no longer fits gives. Cases that could block, or that need a reader without root's rights,
 * run in a child process, and huge packs are judged by the bytes read.
 */
#include "PackFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <sstream>

#include "ChildProcess.h"
#include "FileAccess.h"
#include "TempFolder.h"

namespace quorix {
namespace {

// Collects messages instead of showing them, so a test can count them and compare their text.
// Nothing empties the list on its own: a test that indexes several packs has to clear it or know
// that the earlier ones were silent.
class RecordingNotifier : public Notifier {
public:
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

// GoogleTest builds a new fixture for each test, so folder, state and messages start fresh. Within
// one test they carry over from one Index call to the next.
class PackFileTest : public ::testing::Test {
protected:
    // The pack's name reaches BuildPuzzleIndex only through the state, so it has to be set before
    // the call.
    void Index(const std::string& packName = "PuzzlePack01.dat") {
        state.PackName = packName;
        BuildPuzzleIndex(state, folder.path(), notifier);
    }
    // Puzzle numbers count from 0. The index is not rebuilt here, so a file changed after Index is
    // read with the old offsets.
    std::string Fetch(int puzzle) {
        state.CurrentPuzzle = puzzle;
        return FetchPuzzleRecord(state, folder.path());
    }
    testing::TempFolder folder;
    SharedState state;
    RecordingNotifier notifier;
};

TEST(ShiftLineTest, EveryCodeARecordMayHoldSurvivesARoundTripAndNeverEncodesToALineEnd) {
    // The longest line a record may have, with each code at every step of the shift.
    for (int code = 32; code <= 255; ++code) {
        // The shift depends on the position, so filling the whole line with one code tries that
        // code at each position from 1 to 999.
        const std::string line(999, static_cast<char>(code));
        const auto encoded = ShiftLine(line, true);
        ASSERT_TRUE(encoded) << code;
        // A pack is split into lines before its records are decoded, so a CR or LF among the
        // encoded codes would cut a record in two.
        for (const char c : *encoded) {
            ASSERT_NE(c, '\r') << code;
            ASSERT_NE(c, '\n') << code;
        }
        EXPECT_EQ(ShiftLine(*encoded, false), line) << code;
    }
}

// Positions count from 1 and the step is a whole-number division: encoding gives code - kShiftBase
// + position / kShiftPeriod. Index kShiftPeriod - 1 is position kShiftPeriod, the first with a
// step of 1, and index 2 * kShiftPeriod - 1 is the first with a step of 2.
TEST(ShiftLineTest, TheStepGrowsWithThePositionWithinTheLine) {
    const std::string line(200, 'a');
    const auto encoded = *ShiftLine(line, true);
    EXPECT_EQ(encoded[0], 'a' - kShiftBase);                  // position 1
    EXPECT_EQ(encoded[kShiftPeriod - 1], 'a' - kShiftBase + 1);  // position P: one step on
    EXPECT_EQ(encoded[2 * kShiftPeriod - 1], 'a' - kShiftBase + 2);
}

TEST(ShiftLineTest, ACodeShiftedOutsideAByteIsRefused) {
    // Fault guarded: a damaged pack decoding to codes above 255 or below 0 crashed or wrapped.
    EXPECT_FALSE(ShiftLine(std::string(1, static_cast<char>(250)), false));
    // Near the start of a line encoding lowers a code, so 5 would drop below 0. Decoding raises
    // it, which is why 250 above would pass 255.
    EXPECT_FALSE(ShiftLine(std::string(1, '\x05'), true));
}

// The header is matched as a prefix with its case: text after it is accepted, while one missing
// letter, another version or a small q is refused.
TEST(CheckPackHeaderTest, AcceptsBothVersionsAndRefusesAnythingElseWithTheMessage) {
    struct Case {
        std::string header;
        bool accepted;
    } cases[] = {
        {"Quorix v1.2 Puzzle File", true},
        {"Quorix v1.1 Puzzle File", true},
        {"Quorix v1.2 Puzzle File, with more after it", true},
        {"Quorix v1.2 Puzzle Fil", false},
        {"Quorix v1.3 Puzzle File", false},
        {"quorix v1.2 Puzzle File", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        RecordingNotifier notifier;
        EXPECT_EQ(CheckPackHeader(c.header, notifier), c.accepted);
        // Stops the test here on a wrong count, since messages[0] below may be read only when a
        // message is there.
        ASSERT_EQ(notifier.messages.size(), c.accepted ? 0u : 1u);
        if (!c.accepted) {
            EXPECT_EQ(notifier.messages[0], BadPackMessage());
        }
    }
    EXPECT_EQ(BadPackMessage(),
              "Puzzle file could not be read. Either it is not a proper puzzle file,\r"
              "or you need a later version of Quorix to read it.");
}

TEST_F(PackFileTest, IndexHoldsTheOffsetOfEachRecordAndFetchDecodesIt) {
    // The header has 23 characters and its CR LF two more, so the first record starts at 25. That
    // record takes 5 + 2 bytes, which puts the second at 32.
    folder.WritePack("PuzzlePack01.dat", {"Quorix v1.2 Puzzle File", "03Sa,", "03Sabc,"});
    Index();
    EXPECT_EQ(state.PuzzleCount, 2);
    EXPECT_EQ(state.PuzzleIndex[0], 25);
    EXPECT_EQ(state.PuzzleIndex[1], 32);
    // The later record is fetched first, so a fetch has to go by the stored offset and not by
    // where the last one stopped.
    EXPECT_EQ(Fetch(1), "03Sabc,");
    EXPECT_EQ(Fetch(0), "03Sa,");
    EXPECT_TRUE(notifier.messages.empty());
}

TEST_F(PackFileTest, ARecordLongerThanAnyPlayableOneReadsAsDamagedAndTheOthersStayInPlace) {
    // Fault guarded: a pack with one enormous line was read into memory whole to index and fetch it.
    const std::string header = *ShiftLine("Quorix v1.2 Puzzle File", true);
    const std::string record = *ShiftLine("03Shot,Acold,Schilly,", true);
    // One byte over the limit, the shortest line that counts as too long.
    const std::string enormous(kMaxPackLine + 1, 'X');
    folder.Write("PuzzlePack01.dat", header + "\r\n" + record + "\r\n" + enormous + "\r\n" + record + "\r\n");
    Index();
    ASSERT_EQ(state.PuzzleCount, 3);
    // The long line is skipped by its full length, not by the part that was kept. With a record of
    // 21 bytes it starts at 25 + 23 = 48, and the next record follows after its kMaxPackLine + 1
    // bytes and the CR LF.
    EXPECT_EQ(state.PuzzleIndex[2], static_cast<std::int32_t>(25 + record.size() + 2 + enormous.size() + 2));
    // The long line keeps its place in the index and gives the fallback, so the numbers of the
    // puzzles after it do not move.
    EXPECT_EQ(Fetch(1), FallbackRecord);
    EXPECT_EQ(Fetch(2), "03Shot,Acold,Schilly,");
    EXPECT_TRUE(notifier.messages.empty());

    // a header that long is no header
    folder.Write("PuzzlePack01.dat", header + std::string(kMaxPackLine, 'X') + "\r\n" + record + "\r\n" + record);
    Index();
    EXPECT_EQ(state.PuzzleCount, 0);
    // The first Index was silent, so the list holds just this refusal. Two good records follow the
    // header, so the count of 0 comes from the header alone.
    EXPECT_EQ(notifier.messages, std::vector<std::string>{BadPackMessage()});
}

// With a limit of 4, "abcde" is kept as "abcd" but measured as 5. In LineFeed mode a lone CR
// inside a line is text, and one CR before the LF or before the end of the input belongs to the
// line end, so "\r\rx\r" gives "\r\rx" with length 3. In AnyLineEnd mode the same bytes make two
// empty lines and "x".
TEST(LineReaderTest, KeepsAtMostTheLimitOfALineButMeasuresItWhole) {
    struct Case {
        const char* what;
        LineReader::Ends ends;
        std::string text;
        std::vector<std::string> lines, lineEnds;
        std::vector<std::uint64_t> lengths;
    } cases[] = {
        {"game", LineReader::Ends::LineFeed, "abcd\r\nabcde\n\r\rx\r", {"abcd", "abcd", "\r\rx"},
         {"\r\n", "\n", "\r"}, {4, 5, 3}},
        {"tool", LineReader::Ends::AnyLineEnd, "abcd\r\nabcde\n\r\rx\r", {"abcd", "abcd", "", "", "x"},
         {"\r\n", "\n", "\r", "\r", "\r"}, {4, 5, 0, 0, 1}},
        {"empty", LineReader::Ends::LineFeed, "", {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream in(c.text);
        LineReader reader(in, 4, c.ends);
        std::vector<std::string> lines, lineEnds;
        std::vector<std::uint64_t> lengths;
        while (reader.Next()) {
            lines.push_back(reader.text());
            lineEnds.emplace_back(reader.end());
            lengths.push_back(reader.length());
            EXPECT_EQ(reader.tooLong(), reader.length() > 4);
            // Lines are numbered from 1: the line just pushed makes the list as long as its own
            // number.
            EXPECT_EQ(reader.number(), lines.size());
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(lineEnds, c.lineEnds);
        EXPECT_EQ(lengths, c.lengths);
    }
}

TEST(LineReaderTest, LinesAcrossItsReadsComeOutAsASimpleSplitGivesThem) {
    // line ends at every kind of place, a CR LF split over two reads among them
    std::mt19937 random(7);
    // The first CR is at offset 8191 and its LF at 8192, so reads of 8192 bytes part them. The b's
    // then start at 8193 and end before offset 16383, which puts the first CR of "\r\r\n" on the
    // last byte of the second such block.
    std::string text = std::string(8191, 'a') + "\r\n" + std::string(8190, 'b') + "\r\r\n";
    const char* ends[] = {"\r\n", "\n", "\r", "\r\r\n", "\n\r"};
    while (text.size() < 100000) text += std::string(random() % 3000, 'c') + ends[random() % 5];
    for (const auto mode : {LineReader::Ends::LineFeed, LineReader::Ends::AnyLineEnd}) {
        SCOPED_TRACE(mode == LineReader::Ends::LineFeed ? "game" : "tool");
        // The expected lines come from a plain split of the whole text in memory, which has no
        // read boundaries to get wrong.
        std::vector<std::string> expected;
        for (std::size_t at = 0; at < text.size();) {
            const auto stop = text.find_first_of(mode == LineReader::Ends::LineFeed ? "\n" : "\r\n", at);
            std::string line = text.substr(at, stop == std::string::npos ? std::string::npos : stop - at);
            at = stop == std::string::npos ? text.size() : stop + 1;
            // Only one CR is taken off, so "\r\r\n" leaves a CR in the text. The last line loses
            // its CR too, although no LF follows it.
            if (mode == LineReader::Ends::LineFeed && !line.empty() && line.back() == '\r') line.pop_back();
            // By now at is just past the stop, so text[at] is the character after the CR. Without
            // the skip below, each CR LF would yield an extra empty line.
            const bool crLf = stop != std::string::npos && text[stop] == '\r' && at < text.size() && text[at] == '\n';
            if (mode == LineReader::Ends::AnyLineEnd && crLf) ++at;
            expected.push_back(line);
        }
        std::istringstream in(text);
        LineReader reader(in, 2000, mode);
        std::size_t n = 0;
        while (reader.Next()) {
            // Guards expected[n] below against a reader that returns too many lines; the check
            // after the loop catches one that returns too few.
            ASSERT_LT(n, expected.size());
            EXPECT_EQ(reader.length(), expected[n].size()) << n;
            EXPECT_EQ(reader.text(), expected[n].substr(0, 2000)) << n;
            ++n;
        }
        EXPECT_EQ(n, expected.size());
    }
}

// The empty line counts as puzzle 1 and decodes to an empty record, not to the fallback. Dropping
// it would renumber the puzzle after it. The last record has no line end here and is indexed all
// the same.
TEST_F(PackFileTest, AFinalLineEndAddsNoRecordAndAnEmptyLineIsARecord) {
    folder.Write("PuzzlePack01.dat", *ShiftLine("Quorix v1.1 Puzzle File", true) + "\r\n" +
                                         *ShiftLine("03Sa,Sb,Sc,", true) + "\r\n\r\n" +
                                         *ShiftLine("03Sd,Se,Sf,", true));
    Index();
    EXPECT_EQ(state.PuzzleCount, 3);
    EXPECT_EQ(Fetch(1), "");
    EXPECT_EQ(Fetch(2), "03Sd,Se,Sf,");
}

TEST_F(PackFileTest, OnlyTheFirst999RecordsAreIndexed) {
    std::vector<std::string> lines{"Quorix v1.2 Puzzle File"};
    // Writes 1000 records, n0 to n999. With 999 kept, the last index is 998 and holds n998.
    for (int i = 0; i < 1000; ++i) lines.push_back("03Sn" + std::to_string(i) + ",Sab,Sc,");
    folder.WritePack("PuzzlePack01.dat", lines);
    Index();
    EXPECT_EQ(state.PuzzleCount, 999);
    EXPECT_EQ(Fetch(998), "03Sn998,Sab,Sc,");
}

// A pack needs at least two records to be played: with one, the count is 1 but the fetch still
// gives the fallback. This differs from a bad number in a usable pack, which fetches an empty
// string.
TEST_F(PackFileTest, PacksThatCannotBeUsedGiveTheFallbackRecord) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        int count;
        std::size_t messages;
    } cases[] = {
        {"header only", {"Quorix v1.2 Puzzle File"}, 0, 0},
        {"a single record", {"Quorix v1.2 Puzzle File", "03Sa,Sbc,Sd,"}, 1, 0},
        {"a refused header", {"Quorix v9.9 Puzzle File", "03Sa,Sbc,Sd,", "03Sa,Sbc,Sd,"}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        notifier.messages.clear();
        folder.WritePack("PuzzlePack01.dat", c.lines);
        Index();
        EXPECT_EQ(state.PuzzleCount, c.count);
        EXPECT_EQ(notifier.messages.size(), c.messages);
        EXPECT_EQ(Fetch(0), FallbackRecord);
    }
}

// What is no regular file counts as no pack and passes without a message, while a regular file
// that cannot be opened gives one message.
TEST_F(PackFileTest, OnlyARegularFileIsAPackAndOneThatCannotBeReadIsReported) {
    // Fault guarded: a pack that exists but cannot be read must not crash or index garbage.
    struct Case {
        const char* what;
        // Returns void because ASSERT_EQ leaves its function with a bare return. A failed
        // assertion therefore ends only the lambda, not the test.
        std::function<void(const std::string&)> plant;
    } notPacks[] = {
        {"nothing", [](const std::string&) {}},
        {"folder", [](const std::string& at) { std::filesystem::create_directory(at); }},
        {"pipe", [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
    };
    for (const auto& c : notPacks) {
        SCOPED_TRACE(c.what);
        c.plant(folder.file(std::string("PuzzlePack-") + c.what + ".dat"));
        // Opening a pipe for reading waits for a writer, so the run gets a bound of 10. The child
        // works on its own copy of state and notifier, so the check is made inside it and comes
        // back as the exit code.
        const auto outcome = testing::RunInChild([&] {
            Index(std::string("PuzzlePack-") + c.what + ".dat");
            return state.PuzzleCount == 0 && notifier.messages.empty() ? 0 : 1;
        }, 10);
        EXPECT_TRUE(outcome.Succeeded()) << outcome.exitCode << " signal " << outcome.signal;
    }

    // a regular file the player may not read is there, and told (root reads anything)
    folder.WritePack("PuzzlePack02.dat", {std::string(kHeaderV12), "03Shot,Acold,Schilly,", "03Sup,Adown,Sbelow,"});
    ::chmod(folder.file("PuzzlePack02.dat").c_str(), 0);
    // The child below runs as the plain user, who has to be able to enter the folder; otherwise
    // the file's mode would not be what stops the read.
    testing::GiveToPlainUser(folder.path());
    const auto outcome = testing::RunInChild([&] {
        Index("PuzzlePack02.dat");
        return state.PuzzleCount == 0 && notifier.messages.size() == 1 ? 0 : 1;
    }, 10, true);
    EXPECT_TRUE(outcome.Succeeded()) << outcome.exitCode << " signal " << outcome.signal;
}

TEST_F(PackFileTest, APackReplacedSinceIndexingFetchesTheFallbackWithoutWaiting) {
    // Fault guarded: a pack replaced by a pipe after it was indexed blocked the next puzzle for
    // ever; replaced by a link to /dev/zero, it spun for ever. The link is planted by the plain
    // user: root must never aim at a real device.
    folder.WritePack("PuzzlePack01.dat", {std::string(kHeaderV12), "03Shot,Acold,Schilly,", "03Sup,Adown,Sbelow,"});
    // Indexed in the parent while the pack is still good. The children start with this state and
    // so fetch with valid offsets from a file that has changed.
    Index();
    ASSERT_EQ(state.PuzzleCount, 2);
    testing::GiveToPlainUser(folder.path());
    testing::GiveToPlainUser(folder.file("PuzzlePack01.dat"));
    const std::string pack = folder.file("PuzzlePack01.dat");
    const std::function<bool()> replace[] = {
        [&] { return ::unlink(pack.c_str()) == 0 && ::mkfifo(pack.c_str(), 0600) == 0; },
        [&] { return ::unlink(pack.c_str()) == 0 && ::symlink("/dev/zero", pack.c_str()) == 0; },
    };
    for (const auto& by : replace) {
        // Exit code 1 means the pack could not be replaced, 2 that the fetch gave something other
        // than the fallback.
        const auto outcome = testing::RunInChild([&] {
            if (!by()) return 1;
            return Fetch(1) == FallbackRecord ? 0 : 2;
        }, 10, true);
        EXPECT_TRUE(outcome.Succeeded()) << outcome.exitCode << " signal " << outcome.signal;
        // Removes the pipe or the link itself, not the link's target. The same pack is then
        // written again, so the next case starts from a file that fits the index.
        std::filesystem::remove(pack);
        folder.WritePack("PuzzlePack01.dat", {std::string(kHeaderV12), "03Shot,Acold,Schilly,", "03Sup,Adown,Sbelow,"});
        testing::GiveToPlainUser(pack);
    }
}

// What this process has read so far, in bytes, as the kernel counts it.
std::uint64_t BytesRead() {
    // The file is a list of "name: number" pairs. rchar counts the bytes handed over by read
    // calls, whether they came from the disk or the cache, so holes in a sparse file count too.
    // The result is 0 if the counter is not found.
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

// Both files end in a long run of NULs without a line end, so a reader that looks for the end of
// the line has to stop by its own limit. The bounds leave 1 MiB of slack, which also covers
// reading the counter itself.
TEST_F(PackFileTest, IndexingStopsReadingAtItsBound) {
    // Fault guarded: a pack whose first line was huge was read to its end although its header was
    // refused after 64 KiB (a 16 GiB sparse file: 40 s frozen at start).
    const struct {
        // The sizes are cast before the shift, because 16 << 30 does not fit an int of 32 bits.
        const char* what;
        std::vector<std::string> lines;  // written first; the file then grows to `size` with NULs
        std::uint64_t size;
        int count;
        std::size_t messages;
        std::uint64_t mostRead;
    } cases[] = {
        {"huge header", {}, std::uint64_t(16) << 30, 0, 1, 1 << 20},
        {"huge last record", {std::string(kHeaderV12), "03Shot,Acold,Schilly,", "03Sup,Adown,Sbelow,"},
         std::uint64_t(1) << 30, 2, 0, kMaxPackBytes + (1 << 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        notifier.messages.clear();
        folder.WritePack("PuzzlePack01.dat", c.lines);
        std::filesystem::resize_file(folder.file("PuzzlePack01.dat"), c.size);
        const std::uint64_t before = BytesRead();
        Index();
        const std::uint64_t read = BytesRead() - before;
        EXPECT_EQ(state.PuzzleCount, c.count);
        EXPECT_EQ(notifier.messages.size(), c.messages);
        EXPECT_LT(read, c.mostRead);
    }
}

TEST_F(PackFileTest, AHeaderThatDecodesOutsideAByteIsRefused) {
    // 0xF8 is 248, and decoding raises it past 255 at the start of the line. The line has the 23
    // bytes of a real header, so it is not refused for being short.
    folder.Write("PuzzlePack01.dat", std::string(23, '\xF8') + "\r\n");
    Index();
    EXPECT_EQ(state.PuzzleCount, 0);
    EXPECT_EQ(notifier.messages.size(), 1u);
}

TEST_F(PackFileTest, ARecordThatDecodesOutsideAByteFetchesTheFallback) {
    // Fault guarded: a shifted code above 255 in a damaged record.
    folder.Write("PuzzlePack01.dat",
                 *ShiftLine("Quorix v1.2 Puzzle File", true) + "\r\n" + *ShiftLine("03Sa,Sbc,Sd,", true) + "\r\n" +
                     "\xF9\xF9\xF9\r\n");
    Index();
    // The damaged record is counted, since indexing does not decode records; the damage shows only
    // when it is fetched. The good record beside it makes two, so the fallback is not due to a
    // pack that is too small.
    ASSERT_EQ(state.PuzzleCount, 2);
    EXPECT_EQ(Fetch(1), FallbackRecord);
}

// A missing file gives an empty record, unlike one that is still there but replaced or cut short,
// which gives the fallback.
TEST_F(PackFileTest, APackGoneSinceIndexingFetchesAnEmptyRecord) {
    folder.WritePack("PuzzlePack01.dat", {"Quorix v1.2 Puzzle File", "03Sa,Sbc,Sd,", "03Se,Sfg,Sh,"});
    Index();
    std::filesystem::remove(folder.file("PuzzlePack01.dat"));
    EXPECT_EQ(Fetch(1), "");
}

TEST_F(PackFileTest, APackCutShortSinceIndexingFetchesTheDamagedPackNotice) {
    // Fault guarded: a pack truncated to its header line while playing gave an empty board with
    // no word said.
    folder.WritePack("PuzzlePack01.dat", {"Quorix v1.2 Puzzle File", "03Sa,Sbc,Sd,", "03Se,Sfg,Sh,"});
    Index();
    // The file now ends at byte 25, while the index still sends puzzle 1 to 25 + 12 + 2 = 39, past
    // the end.
    std::filesystem::resize_file(folder.file("PuzzlePack01.dat"), std::string("Quorix v1.2 Puzzle File\r\n").size());
    EXPECT_EQ(Fetch(1), FallbackRecord);
}

TEST_F(PackFileTest, APuzzleNumberOutsideTheIndexFetchesNothing) {
    // Fault guarded: a negative puzzle number from an edited setting read before the index.
    folder.WritePack("PuzzlePack01.dat", {"Quorix v1.2 Puzzle File", "03Sa,Sbc,Sd,", "03Se,Sfg,Sh,"});
    Index();
    // Two records make 0 and 1 the valid numbers, so -1 and 2 are the nearest ones outside on
    // either side.
    EXPECT_EQ(Fetch(-1), "");
    EXPECT_EQ(Fetch(2), "");
}

TEST(FallbackRecordTest, IsASevenLineNoticeOfCommaEndedEntries) {
    EXPECT_EQ(FallbackRecord.rfind("07SError,SPuzzlePack File,Scould not be found;,Shas been corrupted;,", 0), 0u);
    // The leading 07 has to agree with the number of entries. Each entry ends in a comma, the last
    // one too, so seven commas are expected.
    EXPECT_EQ(std::count(FallbackRecord.begin(), FallbackRecord.end(), ','), 7);
    EXPECT_EQ(FallbackRecord.back(), ',');
}

TEST(IsPlainFileNameTest, RefusesNamesThatLeaveTheProgramFolder) {
    EXPECT_TRUE(IsPlainFileName("PuzzlePack02.dat"));
    // Both kinds of slash are refused, and so is ".." anywhere in the name, even in
    // "PuzzlePack..dat", which would not leave the folder.
    for (const char* name : {"", "..", "../PuzzlePack01.dat", "sub/PuzzlePack01.dat", "a\\b.dat", "PuzzlePack..dat"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(IsPlainFileName(name));
    }
}

}  // namespace
}  // namespace quorix
