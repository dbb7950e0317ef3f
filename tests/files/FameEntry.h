#pragma once
// A solved puzzle's entry, made as the game makes it, for the tests of the saves.

#include <gtest/gtest.h>

#include <string>

#include "FamePlacement.h"
#include "SharedState.h"
#include "TopScores.h"

namespace quorix::testing {

// Places the score by the game's rule and records it as this run's entry.
inline void Enter(SharedState& state, int score, const std::string& name) {
    const int row = FameRow(state.TopScoreTable, score);
    ASSERT_GE(row, 0);
    MakeFameRoom(state.TopScoreTable, row);
    state.TopScoreTable[row] = {RankLabel(row), name, std::to_string(score)};
    state.NewTopScores.push_back(state.TopScoreTable[row]);
}

}  // namespace quorix::testing
