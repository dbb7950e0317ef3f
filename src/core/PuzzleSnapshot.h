#pragma once
// The puzzle in hand as plain data: what the game window needs to put a half-played puzzle back
// exactly as it was left, and what the progress file keeps of it between runs.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorix {

struct PuzzleSnapshot {
    std::string PackName;  // file name only
    int Puzzle = 0;        // 0-based, as CurrentPuzzle
    // Of the decoded record: a pack replaced under the same name starts the puzzle afresh, and
    // the file holds no answer in the clear.
    std::uint64_t RecordDigest = 0;
    bool GameType = true;  // kHidden or kScrambled
    bool ShowStarterLetters = false;
    int CurrentLine = 0;  // LineCount once solved
    long long PuzzleScore = 0;
    std::vector<std::string> Displays;  // lines 1..LineCount, plain form
    std::string HiddenLetters;          // the letter buttons hidden, a..z in alphabetical order

    friend bool operator==(const PuzzleSnapshot&, const PuzzleSnapshot&) = default;
};

// FNV-1a over the bytes: stable across builds and machines, which a std::hash is not.
inline std::uint64_t RecordDigest(std::string_view record) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : record) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

}  // namespace quorix
