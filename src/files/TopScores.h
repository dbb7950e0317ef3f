#pragma once
// The Hall of Fame file TopScores.ini: ten lines "score~name", CR LF, single bytes.

#include <string>
#include <string_view>

#include "FileLayout.h"
#include "SharedState.h"

namespace quorix {

inline constexpr std::string_view kTopScoresFile = "TopScores.ini";
inline constexpr std::string_view kFreeRowName = "Get Your Name Here";
inline constexpr std::string_view kFreeRowScore = "0";

// The rank label of row r (0-based): " 1." .. " 10.".
std::string RankLabel(int row);

// Splits one file line into the row's name and score text.
void ParseScoreLine(std::string_view line, TopScoreRow& row);
std::string FormatScoreLine(const TopScoreRow& row);

// Fills TopScoresPath and TopScoreTable. A missing file gives ten free rows with rank labels.
void LoadTopScores(SharedState& state, const std::string& programFolder);
// The same for the table where the layout keeps it: while that file does not exist yet, the
// table is read from the layout's seed (the one beside a read-only program), and saved in its place.
void LoadTopScores(SharedState& state, const FileLayout& layout);

// Replaces the file at TopScoresPath. The new table is written beside the old file and renamed
// over it, so a failed write leaves the old file whole. Returns false when it failed.
bool SaveTopScores(const SharedState& state);

}  // namespace quorix
