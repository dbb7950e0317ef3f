// Placing a solved puzzle's score in the Hall of Fame.

#include "EngineTestSupport.h"

namespace quorix::test {
namespace {

// A `before` shorter than the table is filled up by Table() with free rows of score 0. With an
// empty `after`, newRow is not read, hence the -1.
struct FameCase {
    const char* name;
    std::vector<std::string> before;
    long long score;
    std::vector<std::string> after;  // empty: the table stays as it was and nobody is asked
    int newRow;
};

class FameTest : public EngineTest {
protected:
    // The puzzle itself does not matter here: each test sets PuzzleScore by hand and calls
    // CheckHallOfFame() directly.
    void SetUp() override { Start({"03Stop,Sab,Sbottom,"}); }
    std::vector<std::string> Scores() const {
        std::vector<std::string> scores;
        for (const auto& row : state.TopScoreTable) scores.push_back(row.Score);
        return scores;
    }
};

// A new score goes right below the last row that is strictly higher, so it stands above its
// equals: 400 against 500, 400, 400, 300 takes row 1. What was in the tenth row drops out, even
// when it ties with the newcomer.
TEST_F(FameTest, PlacementBelowTheLastHigherScore) {
    const std::vector<std::string> full = {"900", "800", "700", "600", "500", "400", "300", "200", "150", "100"};
    const std::vector<FameCase> cases = {
        {"zero never enters", {}, 0, {}, -1},
        {"below zero never enters", {}, -20, {}, -1},
        {"below the tenth", full, 99, {}, -1},
        {"equal to the tenth", full, 100, {"900", "800", "700", "600", "500", "400", "300", "200", "150", "100"}, 9},
        {"between", full, 250, {"900", "800", "700", "600", "500", "400", "300", "250", "200", "150"}, 7},
        {"equal to the best", full, 900, {"900", "900", "800", "700", "600", "500", "400", "300", "200", "150"}, 0},
        {"above ties", {"500", "400", "400", "300"}, 400, {"500", "400", "400", "400", "300", "0", "0", "0", "0", "0"}, 1},
        {"free rows", {}, 1, {"1", "0", "0", "0", "0", "0", "0", "0", "0", "0"}, 0},
        {"a score text counts by its leading number", {"12x", "abc"}, 5, {"12x", "5", "abc", "0", "0", "0", "0", "0", "0", "0"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.Clear();
        state.TopScoreTable = Table(c.before);
        const auto before = state.TopScoreTable;
        const auto scoresBefore = Scores();
        // Set afresh for each case: host.Clear() leaves the queue alone, and a case in which
        // nobody is asked leaves its answer unused.
        host.answers = {"  New Player  "};
        game->PuzzleScore = c.score;
        game->CheckHallOfFame();
        if (c.after.empty()) {
            EXPECT_TRUE(host.calls.empty());
            EXPECT_EQ(Scores(), scoresBefore);
            for (int r = 0; r < kTopScoreRows; ++r) EXPECT_EQ(state.TopScoreTable[r].Name, before[r].Name);
            continue;
        }
        EXPECT_EQ(Scores(), c.after);
        EXPECT_EQ(state.TopScoreTable[c.newRow].Name, "New Player");
        for (int r = 0; r < kTopScoreRows; ++r) {
            // Ranks belong to the rows and stay put; only names and scores move down.
            EXPECT_EQ(state.TopScoreTable[r].Rank, before[r].Rank);
            // the rows above keep their names, the rows below carry the names of the row above
            if (r < c.newRow) {
                EXPECT_EQ(state.TopScoreTable[r].Name, before[r].Name);
            } else if (r > c.newRow) {
                EXPECT_EQ(state.TopScoreTable[r].Name, before[r - 1].Name);
            }
        }
        // The name is asked for first. FakeHost copies the table at the moment ShowFame is called,
        // so this also proves that the entry was in place before the window was shown.
        EXPECT_EQ(host.calls, (std::vector<std::string>{"InputBox", "ShowFame"}));
        ASSERT_EQ(host.fameShown.size(), 1u);
        EXPECT_EQ(host.fameShown[0][c.newRow].Name, "New Player");
    }
}

// An empty name still takes its row, and forty characters are stored uncut. For "\tBo\x7F\x85Cy"
// the control characters must become blanks before the ends are trimmed, because Trim does not
// remove a tab.
TEST_F(FameTest, TheNameDialog) {
    const std::string forty(40, 'x');
    const std::vector<std::pair<std::string, std::string>> answers = {
        {"  Ann Lee ", "Ann Lee"}, {"", ""}, {"   ", ""}, {forty, forty},
        // Fault guarded: a pasted name kept its line breaks and became several forged rows of the file.
        {"Ann\r\n999~Forged\n", "Ann 999~Forged"}, {"\tBo\x7F\x85" "Cy", "Bo Cy"}};
    for (const auto& [typed, stored] : answers) {
        SCOPED_TRACE(typed);
        // A fresh table lets the score of 10 land in row 0 every time. NewTopScores is not reset,
        // so it grows by one entry per answer.
        state.TopScoreTable = Table({});
        host.answers = {typed};
        game->PuzzleScore = 10;
        game->CheckHallOfFame();
        EXPECT_EQ(state.TopScoreTable[0].Name, stored);
        EXPECT_EQ(state.TopScoreTable[0].Score, "10");
    }
    // each entry is also kept for the save, which applies it to the file as it is then
    ASSERT_EQ(state.NewTopScores.size(), answers.size());
    EXPECT_EQ(state.NewTopScores.back().Name, "Bo Cy");
    EXPECT_EQ(state.NewTopScores.back().Score, "10");
    EXPECT_EQ(host.titles.back(), "Hall of Fame");
    EXPECT_EQ(host.prompts.back(),
              "Congratulations! You just made the Hall of Fame.\rPlease enter your name below (25 characters max).");
}

// Fault guarded: a game that ended while the name dialog was open lost the qualifying score.
TEST_F(FameTest, AnEntryKeptWhileItsNameIsAskedIsMadeOnce) {
    state.TopScoreTable = Table({"300", "100"});
    game->PuzzleScore = 200;
    EXPECT_FALSE(game->AskingFameName());
    host.answers = {"Too Late"};
    host.onInputBox = [this] {
        EXPECT_TRUE(game->AskingFameName());
        game->EnterFameName("  Dee\nPar ");
    };
    game->CheckHallOfFame();
    EXPECT_FALSE(game->AskingFameName());
    EXPECT_EQ(Scores(), (std::vector<std::string>{"300", "200", "100", "0", "0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(state.TopScoreTable[1].Name, "Dee Par");
    ASSERT_EQ(state.NewTopScores.size(), 1u);
    EXPECT_EQ(state.NewTopScores[0].Name, "Dee Par");
    // the dialog's late answer neither renames the entry nor opens the Hall of Fame
    EXPECT_EQ(host.Count("ShowFame"), 0);
    game->EnterFameName("Again");
    EXPECT_EQ(state.NewTopScores.size(), 1u);
}

}  // namespace
}  // namespace quorix::test
