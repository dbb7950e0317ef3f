// Playing a line: letter buttons, guesses, reveals, advancing and the solved state.

#include "EngineTestSupport.h"

namespace quorix::test {
namespace {

// A press handles every copy of its letter but is priced as one event. banana has 6 characters,
// and a letter found at that length pays 16 in a hidden game, so three a's take 200 to 216, not
// 248. The press also hides the button and discards a half-typed guess.
TEST_F(EngineTest, OneLetterPressUncoversEveryCopyAndScoresOnce) {
    Start({"04Stop,Sbanana,Sab,Sbottom,"});
    game->SetGuessText("half typed");
    Press("a");
    EXPECT_EQ(Plain(2), "_a_a_a");
    EXPECT_EQ(game->PuzzleScore, 216);
    EXPECT_FALSE(Visible('a'));
    EXPECT_EQ(game->board.GuessText, "");
    EXPECT_EQ(game->board.WordCaption[2], "_ a _ a _ a ");
}

TEST_F(EngineTest, ScrambledPressPlacesEveryCopyAndCostsOnce) {
    Start({"04Stop,Sbananas,Sab,Sbottom,"}, Scrambled());
    // A fixed layout replaces the random one so that the swap can be traced. Two a's of bsaanan
    // already stand right; the third trades places with the s, which gives basanan for a single
    // charge of 18.
    game->Lines[2].Display = Spread("bsaanan");
    Press("a");
    EXPECT_EQ(Plain(2), "basanan");
    EXPECT_EQ(game->PuzzleScore, 182);
    // the b stood in place from the start: it still costs, and nothing moves
    Press("b");
    EXPECT_EQ(Plain(2), "basanan");
    EXPECT_EQ(game->PuzzleScore, 164);
    Press("n");
    EXPECT_EQ(game->CurrentLine, 3);
    EXPECT_EQ(game->board.WordCaption[2], Spread("bananas"));
    EXPECT_EQ(game->PuzzleScore, 200 - 3 * 18);
}

TEST_F(EngineTest, ALetterNotInTheWord) {
    struct Case {
        Options options;
        long long score;
    };
    // A miss costs 14 at six characters in a hidden game and nothing in a scrambled one; the beep,
    // the hidden button and the cleared guess are the same in both.
    for (const Case& c : {Case{Hidden(), 200 - 14}, Case{Scrambled(), 200}}) {
        SCOPED_TRACE(c.options.gameType == kHidden ? "hidden" : "scrambled");
        host.Clear();
        Start({"04Stop,Sbanana,Sab,Sbottom,"}, c.options);
        const std::string before = game->Lines[2].Display;
        game->SetGuessText("x");
        Press("z");
        EXPECT_EQ(game->PuzzleScore, c.score);
        EXPECT_EQ(host.calls, std::vector<std::string>{"Beep"});
        EXPECT_FALSE(Visible('z'));
        EXPECT_EQ(game->Lines[2].Display, before);
        EXPECT_EQ(game->board.GuessText, "");
        EXPECT_EQ(game->board.ScoreCaption, ScoreCaption(c.score));
    }
}

TEST_F(EngineTest, TheLastMissingLetterAdvancesAtOnce) {
    Start({"04Stop,Sab,Aba,Sbottom,"}, Scrambled());
    game->SetGuessText("typed");
    Press("a");
    EXPECT_EQ(game->CurrentLine, 3);
    EXPECT_EQ(game->board.UnderlnCaption, "");
    EXPECT_EQ(game->board.GuessText, "");
    EXPECT_EQ(HiddenButtons(), "");  // the row comes back for the new line
    EXPECT_EQ(game->board.PtrColour, kAntonymBar);
    EXPECT_EQ(game->board.WordCaption[2], "a b ");
}

TEST_F(EngineTest, CapitalsAreNeverUncoveredByAButton) {
    Start({"03Stop,SPaper,Sbottom,"});
    Press("p");
    EXPECT_EQ(Plain(2), "__p__");
    Press("aer");
    EXPECT_EQ(Plain(2), "_aper");
    EXPECT_EQ(game->CurrentLine, 2);
    Reveal();
    EXPECT_TRUE(game->board.SolvedVisible);
}

struct GuessCase {
    const char* guess;
    bool right;
};

TEST_F(EngineTest, GuessesForgiveCaseAndOuterBlanksOnly) {
    const std::vector<GuessCase> cases = {
        {"ice cream", true},    {"ICE CREAM", true},   {"Ice cReam", true},
        {"  ice cream  ", true}, {"icecream", false},   {"ice  cream", false},
        {"ice-cream", false},   {"ice crea", false},   {"ice cream!", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.guess);
        host.Clear();
        Start({"04Stop,Sice cream,Sab,Sbottom,"});
        // Read after Start, because setting up a puzzle asks for the focus too.
        const int focus = game->board.FocusRequests;
        Guess(c.guess);
        EXPECT_EQ(game->board.FocusRequests > focus, true);
        if (c.right) {
            EXPECT_EQ(game->CurrentLine, 3);
            // The blank is shown from the start and earns nothing: 8 hidden letters at 25 - 9 = 16
            // each add 128. A wrong guess costs a flat 50 whatever the length.
            EXPECT_EQ(game->PuzzleScore, 200 + 8 * 16);
            EXPECT_EQ(game->board.GuessText, "");
            EXPECT_EQ(game->board.WordCaption[2], Spread("ice cream"));
            EXPECT_TRUE(host.calls.empty());
        } else {
            EXPECT_EQ(game->CurrentLine, 2);
            EXPECT_EQ(game->PuzzleScore, 150);
            EXPECT_EQ(game->board.GuessText, c.guess);  // the wrong text stays for correcting
            EXPECT_EQ(host.calls, std::vector<std::string>{"Beep"});
        }
    }
}

TEST_F(EngineTest, AnEmptyOrBlankGuessIsIgnored) {
    Start({"04Stop,Sice cream,Sab,Sbottom,"});
    // Neither text counts as a wrong guess: no charge, no beep, and the box keeps what was typed.
    // Only the focus goes back to it, once per check.
    for (const std::string guess : {"", "   "}) {
        const int focus = game->board.FocusRequests;
        Guess(guess);
        EXPECT_EQ(game->PuzzleScore, 200);
        EXPECT_EQ(game->board.GuessText, guess);
        EXPECT_EQ(game->board.FocusRequests, focus + 1);
    }
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(EngineTest, TheBarColourFollowsTheCurrentLine) {
    Start({"05Stop,Sab,Aab,Sab,Abottom,"}, Scrambled());
    const std::vector<std::tuple<int, Rgb>> expected = {
        {2, kSynonymBar}, {3, kAntonymBar}, {4, kSynonymBar}, {5, kAntonymBar}};
    for (const auto& [line, colour] : expected) {
        SCOPED_TRACE(line);
        EXPECT_EQ(game->CurrentLine, line);
        EXPECT_EQ(game->board.PtrColour, colour);
        Press("a");
    }
}

TEST_F(EngineTest, FinishingTheLastLineShowsTheSolvedState) {
    Start({"03Stop,Aab,Sbottom,"});
    host.answers.push_back("Kim");
    Press("a");
    EXPECT_EQ(host.calls, std::vector<std::string>{});
    Press("b");
    EXPECT_EQ(game->CurrentLine, 3);
    EXPECT_EQ(game->board.PtrColour, kSynonymBar);
    EXPECT_EQ(HiddenButtons(), "abcdefghijklmnopqrstuvwxyz");
    EXPECT_FALSE(game->board.LttrsVisible);
    EXPECT_TRUE(game->board.SolvedVisible);
    // Both letters were found at length 2, for 22 each: 200 + 44.
    EXPECT_EQ(game->board.ScoreCaption, "Score:  244");
    // the finished puzzle is on the screen before any dialog; the letter row goes after it
    EXPECT_EQ(host.calls, (std::vector<std::string>{"RepaintNow", "InputBox", "ShowFame"}));
    // Each entry is the board as it stood at a repaint. The letter row is still visible in this
    // copy but gone from the final board, which proves the order.
    ASSERT_EQ(host.repaints.size(), 1u);
    EXPECT_EQ(host.repaints[0].WordCaption[2], "a b ");
    EXPECT_EQ(host.repaints[0].ScoreCaption, "Score:  244");
    EXPECT_TRUE(host.repaints[0].LttrsVisible);
}

TEST_F(EngineTest, NothingPlaysOnceSolved) {
    Start({"03Stop,Aab,Sbottom,"});
    Reveal();
    ASSERT_TRUE(game->board.SolvedVisible);
    host.Clear();
    const Board before = game->board;
    const long long score = game->PuzzleScore;
    game->SelectLetter('a', false);
    game->SetGuessText("ab");
    game->cmdCheckClick();
    game->cmdRevealClick();
    EXPECT_EQ(game->PuzzleScore, score);
    EXPECT_EQ(game->CurrentLine, 3);
    EXPECT_EQ(game->board.WordCaption, before.WordCaption);
    EXPECT_EQ(game->board.LetterVisible, before.LetterVisible);
    EXPECT_EQ(game->board.GuessText, "ab");
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(game->board.FocusRequests, before.FocusRequests + 2);  // the check's focus and the refresh's
}

}  // namespace
}  // namespace quorix::test
