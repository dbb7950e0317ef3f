#pragma once
// The puzzle of the day: the same for every player on a date, drawn from the shipped packs by a
// fixed rule of the date alone. And the packs' sizes that it and the progress window count on.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FileLayout.h"
#include "Progress.h"

namespace quorix {

// The packs the game ships, in the order the rule counts their puzzles. The packs/ folder of
// the sources holds them; a pack added there belongs here too.
inline constexpr std::string_view kShippedPacks[] = {"PuzzlePack01.dat", "PuzzlePack02.dat", "PuzzlePack03.dat"};

struct PackSize {
    std::string PackName;
    int Puzzles = 0;
};

struct DailyPick {
    std::string PackName;
    int Puzzle = 0;  // 0-based
    friend bool operator==(const DailyPick&, const DailyPick&) = default;
};

// The rule: the shipped puzzles counted pack by pack make one list of n; day d takes the entry
// (d * step) mod n, with a step that shares no factor with n. So each puzzle comes once in every
// n days in a row, and the days next to each other lie far apart in the list. nullopt for no
// puzzles at all.
std::optional<DailyPick> PuzzleOfTheDay(Day day, const std::vector<PackSize>& packs);

// The shipped packs as the layout finds them, each with its number of puzzles (0 when missing).
std::vector<PackSize> ShippedPackSizes(const FileLayout& layout);
// Every pack the player can choose, by name, as Game Options lists them, with its puzzles.
std::vector<PackSize> AllPackSizes(const FileLayout& layout);

struct PackProgress {
    std::string PackName;
    int Puzzles = 0;
    int Solved = 0;         // of those puzzles
    long long MeanBest = 0;  // rounded; 0 with none solved
};
// Each pack of `packs` with what the book holds of it; solves of puzzles beyond its end (a pack
// that has since shrunk) are not counted.
std::vector<PackProgress> PackProgressOf(const ProgressBook& book, const std::vector<PackSize>& packs);

}  // namespace quorix
