#include "StarterLetters.h"

#include <gtest/gtest.h>

namespace quorix {
namespace {

// The game and the linter both go by this rule, so a change to it shows in both.
TEST(StarterLettersTest, ASecondLetterOnlyForALongLineThatShowsOneCharacter) {
    const struct {
        std::size_t length;
        std::size_t shown;
        bool second;
    } cases[] = {
        {7, 1, true},    // "giraffe" with "g" drawn
        {7, 2, false},   // "giraffe" with "f": both of its places show
        {6, 1, false},   // six characters are not long
        {8, 0, true},    // nothing shown at all
        {8, 2, false},   // "ice cream" style: the inner blank and one letter
        {1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " long, " + std::to_string(c.shown) + " shown");
        EXPECT_EQ(WantsSecondStarterLetter(c.length, c.shown), c.second);
    }
}

}  // namespace
}  // namespace quorix
