#pragma once
// Where a new score goes in the Hall of Fame. The game places an entry by this rule when it is
// made, and the save places this run's entries again by it in the table as the file holds it
// then, so both always agree.

#include <array>
#include <cstdint>

#include "SharedState.h"

namespace quorix {

using TopScoreArray = std::array<TopScoreRow, kTopScoreRows>;

// The row a new score takes, or -1 when it does not enter: directly below the last row with a
// strictly higher score, so an equal score goes above the rows holding it. Scores of 0 or less,
// and scores below the tenth row's, never enter.
int FameRow(const TopScoreArray& table, std::int64_t score);
// Moves the rows from `row` on down by one, the tenth dropping out, to make room at `row`.
void MakeFameRoom(TopScoreArray& table, int row);

}  // namespace quorix
