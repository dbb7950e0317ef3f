/*
 * Checks how stored text turns into the game's state and back, with a settings store held in
 * memory and a temporary folder as the program folder. Each load case puts one text into the
 * store, loads, and compares the fields it should have set. The last two tests go through a whole
 * start, including the indexing of a pack, and a whole quit, which saves the settings and the top
 * scores.
 */
#include "Settings.h"

#include <gtest/gtest.h>

#include "Session.h"

#include "TempFolder.h"
#include "TopScores.h"

namespace quorix {
namespace {

// Makes any message shown during a test a failure that prints the message.
class NoMessages : public Notifier {
public:
    void ShowMessage(const std::string& text) override { ADD_FAILURE() << text; }
};

class SettingsTest : public ::testing::Test {
protected:
    // Loading and saving look under this section, the same one that Put and Get use, so both sides
    // meet at the same keys.
    SettingsTest() { state.SettingsSection = "Quorix"; }
    void Put(std::string_view key, std::string_view value) { store.Store("Quorix", "Quorix", key, value); }
    std::string Get(std::string_view key) { return store.Read("Quorix", "Quorix", key); }

    testing::TempFolder folder;
    MemorySettingsStore store;
    SharedState state;
};

// The letters are case-sensitive: "Hy" does not begin with a small h and gives the scrambled game.
// Outer blanks are cut first, so " hn " equals "hn", and an empty or one-letter text leaves the
// starter letters on.
TEST_F(SettingsTest, OptionsTextSetsGameTypeAndStarterLetters) {
    struct Case {
        std::string text;
        bool gameType, starters;
    } cases[] = {
        {"hn", kHidden, false}, {"hy", kHidden, true},   {"sn", kScrambled, false}, {"sy", kScrambled, true},
        {"Hy", kScrambled, true}, {"h", kHidden, true}, {"", kHidden, true},       {" hn ", kHidden, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Put("Options", c.text);
        // The same state serves all cases, so a load has to set both fields each time and not only
        // when the text asks for a change.
        LoadSettings(state, FileLayout::Portable(folder.path()), store);
        EXPECT_EQ(state.GameType, c.gameType);
        EXPECT_EQ(state.ShowStarterLetters, c.starters);
    }
}

// The text must begin with a whole number: "7 and more" gives 7, yet "2.5" gives 0 and not 2. A
// negative number gives 0, and one too large stops at the greatest int, 2147483647.
TEST_F(SettingsTest, LastPuzzleReadsAsAWholeNumberOrZero) {
    struct Case {
        std::string text;
        int puzzle;
    } cases[] = {
        {"12", 12}, {"", 0}, {"x12", 0}, {"7 and more", 7},
        // Fault guarded: an edited store with a negative, fractional or huge number.
        {"-3", 0}, {"2.5", 0}, {"99999999999999999999", 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Put("LastPuzzle", c.text);
        LoadSettings(state, FileLayout::Portable(folder.path()), store);
        EXPECT_EQ(state.CurrentPuzzle, c.puzzle);
    }
}

TEST_F(SettingsTest, AnAbsentOrUnusablePackNameFallsBackToTheFirstPackAndIsStored) {
    folder.Write("PuzzlePack02.dat", "x");
    // This file exists, so the last two cases are turned down for the form of the name and not
    // because nothing is there.
    folder.Write("Other.dat", "x");
    struct Case {
        std::string stored, expected;
    } cases[] = {
        {"", "PuzzlePack01.dat"},
        {"PuzzlePack02.dat", "PuzzlePack02.dat"},
        {"  PuzzlePack02.dat  ", "PuzzlePack02.dat"},
        {"PuzzlePack09.dat", "PuzzlePack01.dat"},
        // Fault guarded: a setting that names a file outside the program folder.
        {"../" + folder.path().substr(folder.path().rfind('/') + 1) + "/Other.dat", "PuzzlePack01.dat"},
        {folder.file("Other.dat"), "PuzzlePack01.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Put("PuzzlePack", c.stored);
        LoadSettings(state, FileLayout::Portable(folder.path()), store);
        EXPECT_EQ(state.PackName, c.expected);
        if (c.expected == "PuzzlePack01.dat") {
            EXPECT_EQ(Get("PuzzlePack"), "PuzzlePack01.dat");
        }
    }
}

TEST_F(SettingsTest, StartGameOnAFirstRunUsesTheDefaultsAndIndexesThePack) {
    // Two puzzles of three lines each follow the heading, which is where the PuzzleCount of 2
    // comes from.
    folder.WritePack("PuzzlePack01.dat", {"Quorix v1.2 Puzzle File", "03Sa,Sbc,Sd,", "03Se,Sfg,Sh,"});
    NoMessages quiet;
    StartGame(state, FileLayout::Portable(folder.path()), store, quiet);
    EXPECT_EQ(state.GameType, kHidden);
    EXPECT_TRUE(state.ShowStarterLetters);
    EXPECT_EQ(state.CurrentPuzzle, 0);
    EXPECT_EQ(state.PackName, "PuzzlePack01.dat");
    EXPECT_EQ(Get("PuzzlePack"), "PuzzlePack01.dat");
    EXPECT_EQ(state.PuzzleCount, 2);
    EXPECT_TRUE(state.FirstActivation);
    EXPECT_EQ(state.TopScoreTable[0].Name, "Get Your Name Here");
}

TEST_F(SettingsTest, SaveOnQuitStoresTheThreeSettingsAndTheTopScores) {
    LoadSettings(state, FileLayout::Portable(folder.path()), store);
    state.GameType = kScrambled;
    state.ShowStarterLetters = false;
    state.CurrentPuzzle = 0;
    state.PackName = "PuzzlePack02.dat";
    state.TopScoreTable[0].Name = "Ann";
    state.TopScoreTable[0].Score = "250";
    // The save merges the run's list of new entries into the table, so the row has to be in this
    // list as well as in the table.
    state.NewTopScores.push_back(state.TopScoreTable[0]);
    const QuitSave saved = SaveOnQuit(state, FileLayout::Portable(folder.path()), store);
    EXPECT_EQ(saved.settings.outcome, SaveOutcome::Saved);
    EXPECT_EQ(saved.topScores.outcome, SaveOutcome::Saved);
    EXPECT_EQ(Get("Options"), "sn");
    EXPECT_EQ(Get("LastPuzzle"), "0");
    EXPECT_EQ(Get("PuzzlePack"), "PuzzlePack02.dat");
    // Nine characters make up the first line: three digits, the tilde, three letters, CR and LF.
    EXPECT_EQ(folder.Read("TopScores.ini").substr(0, 9), "250~Ann\r\n");
}

}  // namespace
}  // namespace quorix
