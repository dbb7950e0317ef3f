#include "TopScores.h"

#include "SafeSave.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include "ChildProcess.h"
#include "TempFolder.h"

namespace quorix {
namespace {

TEST(ParseScoreLineTest, SplitsScoreAndName) {
    struct Case {
        std::string line, name, score;
    } cases[] = {
        {"150~Ann Lee", "Ann Lee", "150"},
        {"150", "150", "150"},
        {"~", "", "0"},
        {"abc~x~y", "x~y", "0"},
        {"", "Get Your Name Here", "0"},
        {"007~Ann", "Ann", "7"},
        {"-40~Bo", "Bo", "-40"},
        // Fault guarded: a score too large for its type must not overflow.
        {"99999999999999999999999~Big", "Big", "9223372036854775807"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TopScoreRow row;
        ParseScoreLine(c.line, row);
        EXPECT_EQ(row.Name, c.name);
        EXPECT_EQ(row.Score, c.score);
    }
}

class TopScoresFileTest : public ::testing::Test {
protected:
    testing::TempFolder folder;
    SharedState state;
};

TEST_F(TopScoresFileTest, AMissingFileGivesTenFreeRowsWithRankLabels) {
    LoadTopScores(state, FileLayout::Portable(folder.path()));
    EXPECT_EQ(state.TopScoresPath, folder.file("TopScores.ini"));
    for (int r = 0; r < kTopScoreRows; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(state.TopScoreTable[r].Rank, " " + std::to_string(r + 1) + ".");
        EXPECT_EQ(state.TopScoreTable[r].Name, "Get Your Name Here");
        EXPECT_EQ(state.TopScoreTable[r].Score, "0");
    }
}

TEST_F(TopScoresFileTest, AShortFileFillsItsRowsAndLeavesTheRestAsTheyWere) {
    folder.Write("TopScores.ini", "300~Ann\r\n200~Bo\r\n100~Cy\r\n");
    LoadTopScores(state, FileLayout::Portable(folder.path()));
    EXPECT_EQ(state.TopScoreTable[2].Name, "Cy");
    EXPECT_EQ(state.TopScoreTable[2].Score, "100");
    EXPECT_EQ(state.TopScoreTable[3].Rank, " 4.");
    EXPECT_EQ(state.TopScoreTable[3].Name, "");
    EXPECT_EQ(state.TopScoreTable[9].Rank, " 10.");
    EXPECT_EQ(state.TopScoreTable[9].Score, "");
}

TEST_F(TopScoresFileTest, SavingWritesTrimmedLinesThatReadBackTheSame) {
    folder.Write("TopScores.ini", "300~Cy\r\n");  // the rows after it stay empty
    LoadTopScores(state, FileLayout::Portable(folder.path()));
    // entries as the game makes them: the table and this run's list of them
    state.NewTopScores = {{" 1.", "  Ann Lee  ", " 450 "}, {" 2.", std::string(40, 'n'), "300"}};
    ASSERT_EQ(SaveTopScores(state).outcome, SaveOutcome::Saved);
    const std::string text = folder.Read("TopScores.ini");
    EXPECT_EQ(text.substr(0, 30), "450~Ann Lee\r\n300~" + std::string(13, 'n'));
    EXPECT_NE(text.find("\r\n300~Cy\r\n~\r\n"), std::string::npos);  // an equal score goes above
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10);

    SharedState reread;
    LoadTopScores(reread, FileLayout::Portable(folder.path()));
    EXPECT_EQ(reread.TopScoreTable[0].Name, "Ann Lee");
    EXPECT_EQ(reread.TopScoreTable[1].Name, std::string(40, 'n'));  // long names stay whole
    EXPECT_EQ(reread.TopScoreTable[3].Name, "");
    EXPECT_EQ(reread.TopScoreTable[3].Score, "0");
}

TEST_F(TopScoresFileTest, ASaveWhoseWriteFailsReportsItAndKeepsTheOldFileWhole) {
    // Fault guarded: the old table was deleted before the new one was written, so a failed write lost it.
    folder.Write("TopScores.ini", "300~Ann\r\n");
    const testing::ChildOutcome outcome = testing::RunInChild([&] {
        IgnoreWriteSignals();
        // the lock is taken; only the new table, ten long rows, is too large to be written
        const rlimit limit{256, 256};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 1;
        SharedState child;
        LoadTopScores(child, FileLayout::Portable(folder.path()));
        for (int r = 0; r < kTopScoreRows; ++r) child.NewTopScores.push_back({"", std::string(40, 'a' + r), "500"});
        return SaveTopScores(child).outcome == SaveOutcome::Failed ? 0 : 2;
    });
    EXPECT_TRUE(outcome.Succeeded()) << outcome.exitCode << " signal " << outcome.signal;
    EXPECT_EQ(folder.Read("TopScores.ini"), "300~Ann\r\n");
}

TEST(ApplyRunChangesTest, AnEntryThatAnotherGamesSaveHasPushedOutIsDropped) {
    // Fault guarded: an entry that no longer entered the table as the file held it was written at row -1.
    SharedState state;
    state.NewTopScores = {{" 1.", "Ann", "150"}, {" 2.", "Bo", "905"}};
    TopScoreArray now{};
    const std::string file = [] {
        std::string text;
        for (int r = 0; r < kTopScoreRows; ++r) text += std::to_string(900 - 10 * r) + "~Row" + std::to_string(r) + "\r\n";
        return text;
    }();
    ParseTopScoresText(file, now);
    ApplyRunChanges(state, now);
    // Bo still enters at the top; Ann's 150 is below every row now and leaves no trace
    EXPECT_EQ(now[0].Name, "Bo");
    for (int r = 1; r < kTopScoreRows; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(now[r].Name, "Row" + std::to_string(r - 1));
        EXPECT_EQ(now[r].Rank, RankLabel(r));
    }
}

TEST_F(TopScoresFileTest, AFileOfExactlyTheSizeLimitIsReadAndOneByteMoreIsNot) {
    std::string text = "300~Ann\r\n";
    text.resize(kMaxTopScoresFile, ' ');  // a second line of blanks fills it to the byte
    folder.Write("TopScores.ini", text);
    LoadTopScores(state, FileLayout::Portable(folder.path()));
    EXPECT_FALSE(state.TopScoresUnreadable);
    EXPECT_EQ(state.TopScoreTable[0].Name, "Ann");

    folder.Write("TopScores.ini", text + " ");
    SharedState larger;
    LoadTopScores(larger, FileLayout::Portable(folder.path()));
    EXPECT_TRUE(larger.TopScoresUnreadable);
}

TEST_F(TopScoresFileTest, SavingIntoAMissingFolderFails) {
    state.TopScoresPath = folder.file("gone/TopScores.ini");
    state.TopScoresCleared = true;
    EXPECT_EQ(SaveTopScores(state).outcome, SaveOutcome::Failed);
}

}  // namespace
}  // namespace quorix
