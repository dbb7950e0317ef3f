#pragma once
// How many starter letters "Most letters hidden" gives a middle line. The game draws them and the
// pack linter asks whether a draw still leaves a rival answer open: both go by this one rule.

#include <cstddef>

namespace quorix {

// A line gets one starter letter, and a second one where the first leaves fewer than two
// characters showing on a line longer than six: a long line with one letter shown is a guess.
// `lineLength` counts every character of the line, outer blanks too; `shownAfterFirst` counts
// the places the first letter fills and the fixed characters inside the line.
bool WantsSecondStarterLetter(std::size_t lineLength, std::size_t shownAfterFirst);

}  // namespace quorix
