// The packs the game ships with, as the build encoded them.

#include <gtest/gtest.h>

#include <set>
#include <string_view>
#include <vector>

#include "DailyPuzzle.h"
#include "PackFile.h"
#include "PuzzleRecord.h"

namespace quorix {
namespace {

// Turns each message the index build shows into a test failure carrying its text. ADD_FAILURE does
// not stop the test, so the count check after it still runs.
class FailOnMessage : public Notifier {
public:
    void ShowMessage(const std::string& text) override { ADD_FAILURE() << text; }
};

TEST(ShippedPacksTest, EveryPackIndexesWithItsPuzzleCountAndEveryRecordIsPlayable) {
    struct Case {
        const char* name;
        int count;
    } cases[] = {{"PuzzlePack01.dat", 60}, {"PuzzlePack02.dat", 65}, {"PuzzlePack03.dat", 115}};
    // Declared outside the pack loop, so a record repeated in another pack is caught as well as
    // one repeated within its own.
    std::set<std::string> seen;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SharedState state;
        state.PackName = c.name;
        FailOnMessage notifier;
        BuildPuzzleIndex(state, QUORIX_BIN_DIR, notifier);
        // A wrong count ends the whole test here, leaving the later packs unread.
        ASSERT_EQ(state.PuzzleCount, c.count);
        for (int p = 0; p < state.PuzzleCount; ++p) {
            state.CurrentPuzzle = p;
            const std::string record = FetchPuzzleRecord(state, QUORIX_BIN_DIR);
            EXPECT_TRUE(RecordFaults(record, RecordRules::Authoring).empty()) << record;
            EXPECT_TRUE(seen.insert(record).second) << "twice: " << record;
        }
    }
}

TEST(ShippedPacksTest, ThePuzzleOfTheDayDrawsFromEveryPackTheBuildShips) {
    // Fault guarded: the third pack shipped while the rule of the day still counted two.
    const std::vector<std::string_view> built = {QUORIX_SHIPPED_PACK_NAMES};
    const std::vector<std::string_view> daily(std::begin(kShippedPacks), std::end(kShippedPacks));
    // Vector equality compares order as well as names, so the same packs listed in another order
    // fail too.
    EXPECT_EQ(daily, built);
}

}  // namespace
}  // namespace quorix
