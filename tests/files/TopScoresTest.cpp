#include "TopScores.h"

#include "SafeSave.h"

#include <gtest/gtest.h>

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

TEST_F(TopScoresFileTest, AFailedSaveReportsItAndKeepsTheOldFileWhole) {
    // Fault guarded: the old table was deleted before the new one was written, so a failed write lost it.
    folder.Write("TopScores.ini", "300~Ann\r\n");
    LoadTopScores(state, FileLayout::Portable(folder.path()));
    state.TopScoreTable[0].Name = "Changed";
    std::filesystem::create_directory(folder.file("TopScores.ini.lock"));  // the save cannot take its lock
    EXPECT_EQ(SaveTopScores(state).outcome, SaveOutcome::Failed);
    EXPECT_EQ(folder.Read("TopScores.ini"), "300~Ann\r\n");
}

TEST_F(TopScoresFileTest, SavingIntoAMissingFolderFails) {
    state.TopScoresPath = folder.file("gone/TopScores.ini");
    EXPECT_EQ(SaveTopScores(state).outcome, SaveOutcome::Failed);
}

}  // namespace
}  // namespace quorix
