#pragma once
// The Hall of Fame file TopScores.ini: ten lines "score~name", CR LF, single bytes.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "FamePlacement.h"
#include "FileAccess.h"
#include "FileLayout.h"
#include "SafeSave.h"
#include "SharedState.h"

namespace quorix {

inline constexpr std::string_view kTopScoresFile = "TopScores.ini";
inline constexpr std::string_view kFreeRowName = "Get Your Name Here";
inline constexpr std::string_view kFreeRowScore = "0";
// Ten rows fit in a few hundred bytes; a file far larger than any name is not one the game wrote.
inline constexpr std::size_t kMaxTopScoresFile = 1024 * 1024;

// The rank label of row r (0-based): " 1." .. " 10.".
std::string RankLabel(int row);

// Splits one file line into the row's name and score text.
void ParseScoreLine(std::string_view line, TopScoreRow& row);
// The file line of a row. Line breaks and other control characters never reach the file, so
// one row can never be read back as several.
std::string FormatScoreLine(const TopScoreRow& row);

// Fills the rank labels and, from the lines of a file's bytes, the rows those lines reach; the
// rows after the last line keep what they had.
void ParseTopScoresText(std::string_view bytes, TopScoreArray& table);
// The bytes of the file for a table: ten lines, each ended by CR LF.
std::string TopScoresText(const TopScoreArray& table);
// Every row free, with its rank label.
void FreeTopScores(TopScoreArray& table);

// Clear Scores: every name and score free (the rank labels stay), and the clear remembered
// for the save.
void ClearTopScores(SharedState& state);
// This run's changes (a Clear Scores, then each new entry in turn, placed by the rule above)
// applied to a table as it is read from the file now.
void ApplyRunChanges(const SharedState& state, TopScoreArray& table);

// Reads the score file at `path` into `table` (rank labels set; rows beyond its lines kept).
RegularFile ReadTopScoresFile(const std::string& path, TopScoreArray& table);

// Sets TopScoresPath to the score file where the layout keeps it and reads it (ReadTopScores):
// while that file does not exist yet, the
// table is read from the layout's seed (the one beside a read-only program), which the save then
// starts from too (TopScoresSeedPath).
void LoadTopScores(SharedState& state, const FileLayout& layout);
// The file the table was read from: the seed when there was one, else TopScoresPath.
std::string TopScoresReadPath(const SharedState& state);
// Fills TopScoreTable from the file at TopScoresPath. A missing file gives ten free rows with
// rank labels. A file that is there but cannot be read (not a regular file, a link, no
// permission) gives free rows too and sets TopScoresUnreadable: it is then never saved over. A
// file read whole that the player may not write sets TopScoresWriteProtected: left alone too.
void ReadTopScores(SharedState& state);

// Saves this run's Hall of Fame changes. Under the lock TopScores.ini.lock, so that games
// quitting together take turns, it reads the file again, applies this run's changes to what it
// holds now, and replaces it whole, keeping its permission bits, owner and group. A run without
// changes, or whose changes leave the file as it is, writes nothing (and makes no file).
// `saved`, when given, gets the table the file holds after a save of changes, read once.
SaveResult SaveTopScores(const SharedState& state, LockDeadline deadline = LockDeadlineIn(FileLock::kWait),
                         TopScoreArray* saved = nullptr);

}  // namespace quorix
