// Every change of the score: one table over word lengths and game types, then the cases where
// some of the line was already found.

#include "EngineTestSupport.h"

namespace quorix::test {
namespace {

struct Amounts {
    int length;
    // Three halves of the length, rounded down and capped at 20: length 5 gives 7. hiddenFound is
    // 25 minus this value and hiddenMissed is 5 plus it.
    int valueHidden;
    // 1.8 times the length, rounded down and capped at 20: length 7 gives 12.
    int valueScrambled;
    int hiddenFound;       // +
    int hiddenMissed;      // -
    // 25 minus the length, with no lower limit, so it reaches 0 at 25 and turns negative from 26
    // on.
    int scrambledPlaced;   // -
    int perLetterHiddenGuessAndReveal;
    // 25 minus valueScrambled, which never falls below 5 because that value is capped.
    int perLetterScrambledGuess;
};

// GoogleTest finds this overload by argument lookup and prints the length in failure messages
// instead of raw bytes.
void PrintTo(const Amounts& a, std::ostream* os) { *os << "L=" << a.length; }

// Long phrases make 25 - L zero or negative: the amounts are applied as they stand.
const Amounts kAmounts[] = {
    { 1,  1,  1,  24,   6,  24,  24,  24},
    { 2,  3,  3,  22,   8,  23,  23,  22},
    { 3,  4,  5,  21,   9,  22,  22,  20},
    { 4,  6,  7,  19,  11,  21,  21,  18},
    { 5,  7,  9,  18,  12,  20,  20,  16},
    { 6,  9, 10,  16,  14,  19,  19,  15},
    { 7, 10, 12,  15,  15,  18,  18,  13},
    { 8, 12, 14,  13,  17,  17,  17,  11},
    { 9, 13, 16,  12,  18,  16,  16,   9},
    {10, 15, 18,  10,  20,  15,  15,   7},
    {11, 16, 19,   9,  21,  14,  14,   6},
    {12, 18, 20,   7,  23,  13,  13,   5},
    {13, 19, 20,   6,  24,  12,  12,   5},
    {14, 20, 20,   5,  25,  11,  11,   5},
    {15, 20, 20,   5,  25,  10,  10,   5},
    {16, 20, 20,   5,  25,   9,   9,   5},
    {17, 20, 20,   5,  25,   8,   8,   5},
    {18, 20, 20,   5,  25,   7,   7,   5},
    {19, 20, 20,   5,  25,   6,   6,   5},
    {20, 20, 20,   5,  25,   5,   5,   5},
    {21, 20, 20,   5,  25,   4,   4,   5},
    {22, 20, 20,   5,  25,   3,   3,   5},
    {23, 20, 20,   5,  25,   2,   2,   5},
    {24, 20, 20,   5,  25,   1,   1,   5},
    {25, 20, 20,   5,  25,   0,   0,   5},
    {26, 20, 20,   5,  25,  -1,  -1,   5},
    {27, 20, 20,   5,  25,  -2,  -2,   5},
    {28, 20, 20,   5,  25,  -3,  -3,   5},
    {29, 20, 20,   5,  25,  -4,  -4,   5},
    {30, 20, 20,   5,  25,  -5,  -5,   5},
};

class ScoringTable : public EngineTest, public ::testing::WithParamInterface<Amounts> {
protected:
    // A line of the given length with nothing found or in place yet; then one event.
    long long Delta(bool gameType, ScoreEvent event) {
        const int length = GetParam().length;
        std::string answer;
        std::string display;
        // The letters alternate, and a scrambled display holds the opposite letter at every place.
        // Length 3 gives the answer aba against bab: nothing is in place, though the display is no
        // true rearrangement.
        for (int i = 0; i < length; ++i) {
            answer += i % 2 ? 'b' : 'a';
            display += gameType == kHidden ? '_' : (i % 2 ? 'a' : 'b');
        }
        state.GameType = gameType;
        game->Lines[2].Answer = Spread(answer);
        game->Lines[2].Display = Spread(display);
        game->CurrentLine = 2;
        // Set anew for each event, so the ten calls of one test do not add up and each returns its
        // own change.
        game->PuzzleScore = 1000;
        game->UpdtScore(event);
        EXPECT_EQ(game->board.ScoreCaption, ScoreCaption(game->PuzzleScore));
        return game->PuzzleScore - 1000;
    }
    void SetUp() override { Start({"03Stop,Sab,Sbottom,"}); }
};

TEST_P(ScoringTable, EveryEventOfBothGameTypes) {
    const Amounts& a = GetParam();
    const int L = a.length;
    // For length 7 a found letter adds 15 and a missed one takes 15, while a right guess adds 7 *
    // 18 = 126 and a reveal takes the same. At length 26 the per-letter amount is -1, so a right
    // guess costs 26 and a reveal pays 26.
    EXPECT_EQ(Delta(kHidden, ScoreEvent::LetterInWord), a.hiddenFound);
    EXPECT_EQ(Delta(kHidden, ScoreEvent::LetterNotInWord), -a.hiddenMissed);
    EXPECT_EQ(Delta(kHidden, ScoreEvent::RightGuess), L * a.perLetterHiddenGuessAndReveal);
    EXPECT_EQ(Delta(kHidden, ScoreEvent::WrongGuess), -50);
    EXPECT_EQ(Delta(kHidden, ScoreEvent::WordRevealed), -L * a.perLetterHiddenGuessAndReveal);
    EXPECT_EQ(Delta(kScrambled, ScoreEvent::LetterInWord), -a.scrambledPlaced);
    EXPECT_EQ(Delta(kScrambled, ScoreEvent::LetterNotInWord), 0);
    EXPECT_EQ(Delta(kScrambled, ScoreEvent::RightGuess), L * a.perLetterScrambledGuess);
    EXPECT_EQ(Delta(kScrambled, ScoreEvent::WrongGuess), -50);
    EXPECT_EQ(Delta(kScrambled, ScoreEvent::WordRevealed), -L * a.scrambledPlaced);
    // a missed letter and a wrong guess beep in both game types; nothing else does
    EXPECT_EQ(host.calls, std::vector<std::string>(4, "Beep"));
}

// The lambda names each case by its length, such as L7, in place of a running index.
INSTANTIATE_TEST_SUITE_P(Lengths1To30, ScoringTable, ::testing::ValuesIn(kAmounts),
                         [](const auto& info) { return "L" + std::to_string(info.param.length); });

TEST_F(EngineTest, RightGuessAtOncePaysForEveryLetter) {
    Start({"03Stop,Shouse,Sbottom,"});
    Guess("house");
    EXPECT_EQ(game->PuzzleScore, 300);
}

TEST_F(EngineTest, RightGuessAfterLettersPaysOnlyForTheRest) {
    Start({"03Stop,Shouse,Sbottom,"});
    // Three letters found at 18 each add 54. Only the o and the e are left, so the guess pays 2 *
    // 20.
    Press("hus");
    EXPECT_EQ(game->PuzzleScore, 254);
    Guess("house");
    EXPECT_EQ(game->PuzzleScore, 254 + 2 * 20);
}

TEST_F(EngineTest, ScrambledGuessPaysForTheLettersNotInPlace) {
    Start({"03Stop,Sbalcony,Sbottom,"}, Scrambled());
    // Compared with balcony place by place, only the first and last letters match, so 5 of the 7
    // are paid for.
    game->Lines[2].Display = Spread("blconay");  // b and y stand in place by chance
    Guess("balcony");
    EXPECT_EQ(game->PuzzleScore, 200 + 5 * 13);
}

// All 5 characters set the price, 25 - 5 = 20, but the blank is already in place, so the reveal
// charges for 4.
TEST_F(EngineTest, APhraseCountsItsBlankInLengthAndInPlace) {
    Start({"03Stop,Sa cat,Sbottom,"});
    Reveal();
    EXPECT_EQ(game->PuzzleScore, 200 - 4 * 20);
}

TEST_F(EngineTest, RevealAfterLettersCostsOnlyTheRest) {
    Start({"03Stop,Shouse,Sbottom,"}, Scrambled());
    game->Lines[2].Display = Spread("ouseh");
    // The h goes to the front and the o takes its old place at the end. Only the h is then right,
    // so the reveal still charges for four letters.
    Press("h");
    EXPECT_EQ(Plain(2), "huseo");
    EXPECT_EQ(game->PuzzleScore, 180);
    Reveal();
    EXPECT_EQ(game->PuzzleScore, 180 - 4 * 20);
}

TEST_F(EngineTest, AScrambledSwapCanFinishTheLine) {
    Start({"03Stop,Sa cat,Sbottom,"}, Scrambled());
    // The two places are each other's, so one press and one charge of 20 put both right and solve
    // the puzzle.
    game->Lines[2].Display = Spread("t caa");
    Press("t");  // the a that stood on t's place goes where the t was
    EXPECT_EQ(Plain(2), "a cat");
    EXPECT_EQ(game->PuzzleScore, 180);
    EXPECT_TRUE(game->board.SolvedVisible);
}

TEST_F(EngineTest, WrongGuessesCanTakeTheScoreBelowZero) {
    Start({"03Stop,Shouse,Sbottom,"});
    Guess("mouse");
    Guess("louse");
    EXPECT_EQ(game->board.ScoreCaption, "Score:  100");
    EXPECT_EQ(host.Count("Beep"), 2);
    Guess("douse");
    Guess("rouse");
    EXPECT_EQ(game->board.ScoreCaption, "Score:  0");
    Guess("souse");
    // The minus sign takes the place of the second blank, so the caption keeps its width before
    // the digits. The miss that follows costs 12 at length 5.
    EXPECT_EQ(game->board.ScoreCaption, "Score: -50");
    Press("z");
    EXPECT_EQ(game->board.ScoreCaption, "Score: -62");
}

}  // namespace
}  // namespace quorix::test
