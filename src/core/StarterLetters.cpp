/*
 * Decides whether a line gets a second starter letter: with one character showing, seven
 * characters qualify and six do not.
 */
#include "StarterLetters.h"

namespace quorix {

namespace {
constexpr std::size_t kLongestLineOfOneStarter = 6;
constexpr std::size_t kFewestShownByOneStarter = 2;
}  // namespace

bool WantsSecondStarterLetter(std::size_t lineLength, std::size_t shownAfterFirst) {
    return shownAfterFirst < kFewestShownByOneStarter && lineLength > kLongestLineOfOneStarter;
}

}  // namespace quorix
