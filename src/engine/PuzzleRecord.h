#pragma once
// The lines of a puzzle and the decoded record they are read from:
// two digits for the line count, then per line a relation character, the text and a comma.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorix {

struct PuzzleLine {
    std::string Relation;  // "A": antonym of the line above; anything else: synonym
    std::string Answer;
    std::string Display;   // always as long as Answer once built
};

// Slot 0 is never used; slots 1..8 hold the lines.
inline constexpr int kLineSlots = 9;
inline constexpr int kMaxLines = kLineSlots - 1;
using PuzzleLines = std::array<PuzzleLine, kLineSlots>;

// Blank, hyphen and semicolon: never hidden, never scrambled, never starter letters.
inline constexpr std::string_view kFixedCharacters = "- ;";
inline bool IsFixedCharacter(char c) { return kFixedCharacters.find(c) != std::string_view::npos; }

// Sets lineCount from the record's first two characters and Relation and Answer of lines
// 1..lineCount. Only the first kMaxLines lines are written, whatever the count says; a
// missing entry leaves its line empty.
void ParsePuzzleRecord(std::string_view record, PuzzleLines& lines, std::int16_t& lineCount);

// Why a record cannot be played. `Authoring` adds the rules that a pack author must follow
// but that the game itself survives (two-digit count, character set, relation letters).
enum class RecordRules { Playable, Authoring };
std::vector<std::string> RecordFaults(std::string_view record, RecordRules rules);

}  // namespace quorix
