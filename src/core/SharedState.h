#pragma once
// The program-wide state that every window reads and writes. There is exactly one instance per
// run, owned by main() and handed to each module by reference; tests make their own.

#include <array>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

namespace quorix {

// `GameType` values: the flag is true for Hidden, false for Scrambled.
inline constexpr bool kHidden = true;
inline constexpr bool kScrambled = false;

inline constexpr int kMaxPuzzles = 999;
inline constexpr int kIndexSlots = 1001;
inline constexpr int kTopScoreRows = 10;

struct TopScoreRow {
    std::string Rank;   // " 1." .. " 10.": never stored in the file
    std::string Name;
    std::string Score;  // decimal text, kept as text so the window shows exactly what is stored
};

struct SharedState {
    bool GameType = false;            // kHidden or kScrambled
    bool ShowStarterLetters = false;  // "Most letters hidden"
    bool FirstActivation = false;     // the game window has not done its first set-up yet
    std::string TopScoresPath;
    std::string SettingsSection;
    std::string PackName;             // file name only, no folder
    std::array<std::int32_t, kIndexSlots> PuzzleIndex{};
    int PuzzleCount = 0;              // 0..999
    int CurrentPuzzle = 0;            // 0-based
    std::array<TopScoreRow, kTopScoreRows> TopScoreTable{};
    std::int16_t IntroPage = 0;
    // Shapes beside the lines tell synonym from antonym without colour: the setting or the
    // command line turns them on.
    bool RelationMarks = false;

    // Where the table was read from while TopScoresPath did not exist yet; empty when it was not.
    std::string TopScoresSeedPath;
    // The score file was there at start but could not be read: it is never saved over in this run.
    bool TopScoresUnreadable = false;
    std::error_code TopScoresReadError;  // why it could not be read
    // The score file was read, but the player took away the right to write it: it is left as it is.
    bool TopScoresWriteProtected = false;
    // This run's changes to the Hall of Fame. The save applies them to the file as it is then,
    // so that games quitting at the same time keep each other's entries.
    bool TopScoresCleared = false;
    std::vector<TopScoreRow> NewTopScores;  // in the order they were made, since the last clear
};

}  // namespace quorix
