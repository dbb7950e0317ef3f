// Whole puzzles played from set-up to the Hall of Fame: a tiny pack, a fixed seed, a list of
// actions, then what every control shows.

#include <sstream>

#include "EngineTestSupport.h"

namespace quorix::test {
namespace {

// "press:abc" presses the buttons in order, "guess:text" types and checks, "reveal",
// "next" and "back" double-click with the left and the right button.
using Script = std::vector<std::string>;

struct Expected {
    std::vector<std::string> words;  // plain form, line 1 first; the rest of the eight are blank
    std::vector<Rgb> colours;
    int currentLine;  // the line the highlight bar stands behind
    Rgb ptrColour;
    std::string hiddenButtons;
    bool solved;
    std::string score;
    std::vector<std::string> calls;
    std::vector<std::string> fameScores;
};

class ScriptedGame : public EngineTest {
protected:
    void Play(const Script& script) {
        for (const std::string& step : script) {
            SCOPED_TRACE(step);
            const auto colon = step.find(':');
            const std::string act = step.substr(0, colon);
            const std::string text = colon == std::string::npos ? "" : step.substr(colon + 1);
            if (act == "press") {
                for (const char c : text) {
                    ASSERT_TRUE(Visible(c)) << "a hidden button cannot be pressed: " << c;
                    game->LetterClick(c);
                }
            } else if (act == "guess") {
                Guess(text);
            } else if (act == "reveal") {
                Reveal();
            } else if (act == "next") {
                DoubleClick(1);
            } else if (act == "back") {
                DoubleClick(2);
            } else {
                FAIL() << "unknown step";
            }
        }
    }

    void Check(const Expected& e) {
        const Board& b = game->board;
        for (int n = 1; n <= 8; ++n) {
            SCOPED_TRACE(n);
            const bool shown = n <= static_cast<int>(e.words.size());
            EXPECT_EQ(b.WordCaption[n], shown ? Spread(e.words[n - 1]) : "");
            if (shown) {
                EXPECT_EQ(b.WordColour[n], e.colours[n - 1]);
            }
        }
        EXPECT_EQ(game->CurrentLine, e.currentLine);
        EXPECT_EQ(b.PtrColour, e.ptrColour);
        EXPECT_EQ(HiddenButtons(), e.hiddenButtons);
        EXPECT_EQ(b.SolvedVisible, e.solved);
        EXPECT_EQ(b.LttrsVisible, !e.solved);
        EXPECT_EQ(b.ScoreCaption, e.score);
        EXPECT_EQ(host.calls, e.calls);
        std::vector<std::string> scores;
        for (const auto& row : state.TopScoreTable) scores.push_back(row.Score);
        EXPECT_EQ(scores, e.fameScores);
    }

    static constexpr const char* kAll = "abcdefghijklmnopqrstuvwxyz";
    const Rgb S = kSynonymText;
    const Rgb A = kAntonymText;
};

TEST_F(ScriptedGame, HiddenByLettersGuessAndRevealIntoTheFifthRow) {
    state.TopScoreTable = Table({"500", "400", "300", "250", "200", "150", "100", "50"});
    host.answers = {"  Ann Lee  "};
    Start({"05Sfast,Aslow,Ssluggish,Alively,Sperky,", "03Sx,Sab,Sy,"}, Hidden());
    Play({
        "press:eslow",     // one miss (-11), four letters found (+19 each): 265, line 2 done
        "press:g",         // +13 for both g's: 278
        "guess:slug gish", // -50: 228
        "guess:  Sluggish ", // 6 letters still hidden, 17 each: 330
        "reveal",          // 6 letters, 19 each: 216, solved
    });
    Check({{"fast", "slow", "sluggish", "lively", "perky"},
           {S, A, S, A, S},
           5,
           kSynonymBar,
           kAll,
           true,
           "Score:  216",
           {"Beep", "Beep", "RepaintNow", "InputBox", "ShowFame"},
           {"500", "400", "300", "250", "216", "200", "150", "100", "50", "0"}});
    EXPECT_EQ(state.TopScoreTable[4].Name, "Ann Lee");
    EXPECT_EQ(state.TopScoreTable[5].Name, "Player 5");
    EXPECT_EQ(game->board.PuzzNumCaption, "Puzzle # 1");
    EXPECT_EQ(game->board.GuessText, "");
}

TEST_F(ScriptedGame, HiddenWithStarterLettersSolvedByLettersAtTheTop) {
    state.TopScoreTable = Table({"300", "250"});
    host.answers = {"Bo"};
    Start({"04Sbig,Shuge,Atiny,Ssmall,"}, {kHidden, true, 0, 11});
    EXPECT_EQ(Plain(2), "__g_");
    EXPECT_EQ(Plain(3), "t___");
    EXPECT_EQ(HiddenButtons(), "g");  // line 3's starter is not used up yet
    Play({"press:hue"});              // 3 x 19: 257
    EXPECT_EQ(HiddenButtons(), "t");  // the new line's starter counts as used
    EXPECT_EQ(game->board.PtrColour, kAntonymBar);
    Play({"press:ziny"});             // -11, then 3 x 19: 303
    Check({{"big", "huge", "tiny", "small"},
           {S, S, A, S},
           4,
           kSynonymBar,
           kAll,
           true,
           "Score:  303",
           {"Beep", "RepaintNow", "InputBox", "ShowFame"},
           {"303", "300", "250", "0", "0", "0", "0", "0", "0", "0"}});
    EXPECT_EQ(state.TopScoreTable[0].Name, "Bo");
}

TEST_F(ScriptedGame, ScrambledByLettersThenARightGuessTyingTheBest) {
    state.TopScoreTable = Table({"202", "150"});
    host.answers = {"  Cy"};
    Start({"04Shot,Acold,Sice cold,Sfrozen,"}, {kScrambled, false, 0, 5});
    EXPECT_EQ(Plain(2), "cldo");
    EXPECT_EQ(Plain(3), "die cocl");
    Play({"press:o"});  // the o trades places with the l: -21
    EXPECT_EQ(Plain(2), "codl");
    EXPECT_EQ(Unspread(game->board.UnderlnCaption), " _  ");
    Play({"press:l"});  // the d falls into place too: -21, line 2 done
    EXPECT_EQ(game->board.UnderlnCaption, "");
    Play({"press:z"});  // not in the word: a beep only
    EXPECT_EQ(game->board.UnderlnCaption, std::string(16, ' '));
    Play({"guess:ICE COLD"});  // e, the blank, c and o stood in place: 4 x 11
    Check({{"hot", "cold", "ice cold", "frozen"},
           {S, A, S, S},
           4,
           kSynonymBar,
           kAll,
           true,
           "Score:  202",
           {"Beep", "RepaintNow", "InputBox", "ShowFame"},
           {"202", "202", "150", "0", "0", "0", "0", "0", "0", "0"}});
    EXPECT_EQ(state.TopScoreTable[0].Name, "Cy");
    EXPECT_EQ(state.TopScoreTable[1].Name, "Player 1");
}

TEST_F(ScriptedGame, ScrambledRevealedBelowTheTenthRowThenTheNextPuzzle) {
    const std::vector<std::string> full = {"900", "850", "800", "750", "700", "650", "600", "550", "520", "500"};
    state.TopScoreTable = Table(full);
    // the starter option means nothing to a scrambled game
    Start({"03Sup,Adown,Sbelow,", "04Sbig,Shuge,Atiny,Ssmall,"}, {kScrambled, true, 0, 9});
    EXPECT_EQ(Plain(2), "ondw");
    EXPECT_EQ(HiddenButtons(), "");
    Play({"reveal"});  // nothing in place: 4 x 21
    Check({{"up", "down", "below"}, {S, A, S}, 3, kSynonymBar, kAll, true, "Score:  116", {"RepaintNow"}, full});

    Play({"next"});
    EXPECT_EQ(game->board.PuzzNumCaption, "Puzzle # 2");
    EXPECT_EQ(game->board.ScoreCaption, "Score:  200");
    EXPECT_FALSE(game->board.SolvedVisible);
    EXPECT_EQ(HiddenButtons(), "");
    EXPECT_EQ(game->CurrentLine, 2);
    EXPECT_EQ(Caption(1), "big");
}

}  // namespace
}  // namespace quorix::test
