// The Hall of Fame saved as soon as it changes: each change reaches the file once, a save that
// fails keeps the change for the next one, and a game killed at any moment loses nothing that it
// had already entered.

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <regex>
#include <unistd.h>

#include "ChildProcess.h"
#include "FameEntry.h"
#include "SafeSave.h"
#include "Session.h"
#include "Settings.h"
#include "TempFolder.h"
#include "TopScores.h"

namespace quorix {
namespace {

using testing::Enter;

// The file's rows as "score~name", best first.
std::vector<std::string> Rows(const std::string& text) {
    std::vector<std::string> rows;
    static const std::regex kLine("([^\r\n]*)\r\n");
    for (std::sregex_iterator it(text.begin(), text.end(), kLine), end; it != end; ++it) rows.push_back((*it)[1]);
    return rows;
}

std::vector<std::string> Rows(const TopScoreArray& table) {
    std::vector<std::string> rows;
    for (const TopScoreRow& row : table) rows.push_back(row.Score + "~" + row.Name);
    return rows;
}

std::vector<std::string> WithFreeRows(std::vector<std::string> rows) {
    rows.resize(kTopScoreRows, "0~Get Your Name Here");
    return rows;
}

class SaveAtOnceTest : public ::testing::Test {
protected:
    FileLayout Layout() const { return FileLayout::Portable(folder.path()); }
    void Load(SharedState& game) const { LoadTopScores(game, Layout()); }

    testing::TempFolder folder;
    SharedState state;
};

TEST_F(SaveAtOnceTest, EachChangeReachesTheFileOnceAndTheTableShowsTheFile) {
    // Fault guarded: an entry saved at once was applied again by every later save of the run.
    Load(state);
    Enter(state, 250, "Ann");
    ASSERT_EQ(SaveTopScoresNow(state, Layout()).outcome, SaveOutcome::Saved);
    EXPECT_EQ(Rows(folder.Read("TopScores.ini")), WithFreeRows({"250~Ann"}));
    EXPECT_TRUE(state.NewTopScores.empty());

    SharedState other;  // a second game, started before the first entry
    Load(other);
    Enter(other, 400, "Bo");
    ASSERT_EQ(SaveTopScoresNow(other, Layout()).outcome, SaveOutcome::Saved);

    Enter(state, 300, "Cy");
    ASSERT_EQ(SaveTopScoresNow(state, Layout()).outcome, SaveOutcome::Saved);
    const std::vector<std::string> all = WithFreeRows({"400~Bo", "300~Cy", "250~Ann"});
    EXPECT_EQ(Rows(folder.Read("TopScores.ini")), all);
    EXPECT_EQ(Rows(state.TopScoreTable), all);  // the other game's entry shows too
    MemorySettingsStore store;
    EXPECT_EQ(SaveOnQuit(state, Layout(), store).topScores.outcome, SaveOutcome::Saved);
    EXPECT_EQ(Rows(folder.Read("TopScores.ini")), all);

    ClearTopScores(state);
    ASSERT_EQ(SaveTopScoresNow(state, Layout()).outcome, SaveOutcome::Saved);
    EXPECT_EQ(Rows(folder.Read("TopScores.ini")), WithFreeRows({}));
    Enter(state, 100, "Di");
    ASSERT_EQ(SaveTopScoresNow(state, Layout()).outcome, SaveOutcome::Saved);
    EXPECT_EQ(Rows(folder.Read("TopScores.ini")), WithFreeRows({"100~Di"}));  // the clear is not made again
}

TEST_F(SaveAtOnceTest, AFailedSaveKeepsTheChangesForTheNextOne) {
    Load(state);
    const std::string scores = state.TopScoresPath;
    folder.Write("not-a-folder", "");
    state.TopScoresPath = folder.file("not-a-folder/TopScores.ini");  // no file can be made there
    ClearTopScores(state);
    Enter(state, 250, "Ann");
    EXPECT_EQ(SaveTopScoresNow(state, Layout()).outcome, SaveOutcome::Failed);
    EXPECT_EQ(state.NewTopScores.size(), 1u);

    folder.Write("TopScores.ini", "900~Old\r\n");
    state.TopScoresPath = scores;
    ASSERT_EQ(SaveTopScoresNow(state, Layout()).outcome, SaveOutcome::Saved);
    EXPECT_EQ(Rows(folder.Read("TopScores.ini")), WithFreeRows({"250~Ann"}));
}

TEST_F(SaveAtOnceTest, AnUnreadableScoreFileIsLeftAloneAndTheChangesKept) {
    folder.Write("private", "999~secret\r\n");
    std::filesystem::create_symlink(folder.file("private"), folder.file("TopScores.ini"));
    Load(state);
    ASSERT_TRUE(state.TopScoresUnreadable);
    Enter(state, 250, "Ann");
    EXPECT_EQ(SaveTopScoresNow(state, Layout()).outcome, SaveOutcome::Withheld);
    EXPECT_EQ(state.NewTopScores.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("TopScores.ini")));
    EXPECT_EQ(folder.Read("private"), "999~secret\r\n");
}

// Two games make entries, each saved at once; one is killed with SIGKILL part of the way, maybe
// in the middle of a save. Every entry either game had finished saving is in the file.
TEST(KilledGameTest, NothingAlreadyEnteredIsLost) {
    testing::TempFolder folder;
    const FileLayout layout = FileLayout::Portable(folder.path());
    constexpr int kEntries = 5;  // two games of five fit the ten rows: none drops out
    int reports[2][2];
    pid_t games[2];
    for (int g = 0; g < 2; ++g) {
        ASSERT_EQ(::pipe(reports[g]), 0);
        games[g] = testing::StartChild([&, g] {
            ::close(reports[g][0]);
            SharedState state;
            LoadTopScores(state, layout);
            for (int i = 0; i < kEntries; ++i) {
                // distinct scores, so that the file's order says nothing about who saved first
                Enter(state, 100 * (i + 1) + g, "game" + std::to_string(g) + "-" + std::to_string(i));
                if (SaveTopScoresNow(state, layout).outcome != SaveOutcome::Saved) return 1;
                const char entered = static_cast<char>(i);
                if (::write(reports[g][1], &entered, 1) != 1) return 2;
                ::usleep(20 * 1000);
            }
            return 0;
        }, 30);
        ::close(reports[g][1]);
    }

    // The first game is killed once it has saved two entries.
    std::vector<std::string> saved;
    char entered = 0;
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(::read(reports[0][0], &entered, 1), 1);
        saved.push_back("game0-" + std::to_string(entered));
    }
    ASSERT_EQ(::kill(games[0], SIGKILL), 0);
    const testing::ChildOutcome killed = testing::WaitForChild(games[0]);
    EXPECT_EQ(killed.signal, SIGKILL);
    while (::read(reports[0][0], &entered, 1) == 1) saved.push_back("game0-" + std::to_string(entered));
    const testing::ChildOutcome survivor = testing::WaitForChild(games[1]);
    EXPECT_TRUE(survivor.Succeeded()) << survivor.exitCode << " signal " << survivor.signal;
    const std::size_t firstGames = saved.size();
    while (::read(reports[1][0], &entered, 1) == 1) saved.push_back("game1-" + std::to_string(entered));
    EXPECT_EQ(saved.size() - firstGames, static_cast<std::size_t>(kEntries));
    for (int g = 0; g < 2; ++g) ::close(reports[g][0]);

    const std::string text = folder.Read("TopScores.ini");
    const std::vector<std::string> rows = Rows(text);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kTopScoreRows)) << text;
    for (const std::string& name : saved) {
        const auto holds = [&](const std::string& row) { return row.ends_with("~" + name); };
        EXPECT_EQ(std::count_if(rows.begin(), rows.end(), holds), 1) << name << " in\n" << text;
    }
}

}  // namespace
}  // namespace quorix
