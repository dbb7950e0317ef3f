// How lines look: hidden and scrambled displays, applying a letter, the refresh, the underline
// row and the letter row.

#include <algorithm>
#include <set>

#include "EngineTestSupport.h"

namespace quorix::test {
namespace {

bool SameCharacters(std::string a, std::string b) {
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

TEST_F(EngineTest, ScrambledTwoLettersAlwaysStartSwapped) {
    // half of the first draws give 'ab' again and must be thrown away
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        Start({"03Stop,Sab,Sbottom,"}, {kScrambled, false, 0, seed});
        EXPECT_EQ(game->Lines[2].Display, "b a ");
    }
}

TEST_F(EngineTest, ScrambledPhrasesKeepTheirFixedCharactersInPlace) {
    bool crossedWords = false;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Start({"04Stop,Sice cream,Swell-to-do;a b,Sbottom,"}, {kScrambled, false, 0, seed});
        const std::string ice = Plain(2);
        EXPECT_EQ(game->Lines[2].Display.size(), 18u);
        EXPECT_EQ(ice[3], ' ');
        EXPECT_EQ(game->Lines[2].Display[6], ' ');
        EXPECT_NE(ice, "ice cream");
        EXPECT_TRUE(SameCharacters(ice, "ice cream")) << ice;
        crossedWords = crossedWords || !SameCharacters(ice.substr(0, 3), "ice");

        const std::string well = Plain(3);
        EXPECT_NE(well, "well-to-do;a b");
        EXPECT_TRUE(SameCharacters(well, "well-to-do;a b")) << well;
        for (const std::size_t i : {4u, 7u, 10u, 12u}) EXPECT_EQ(well[i], "well-to-do;a b"[i]) << well;
    }
    EXPECT_TRUE(crossedWords);
}

// The fixed characters were put back in the order of their set, the hyphen before the blank.
TEST_F(EngineTest, ScrambledLinesPlaceTheBlankFirstThenTheHyphen) {
    // 'so - so' drawn as '- s oos'. Blanks first: '-s o os'; then the hyphen: 'os - os'.
    // Hyphen first would give 'so - os'.
    Prepare({"03Stop,Sso - so,Sbottom,"}, Scrambled());
    random.Script({{4, 7}, {3, 6}, {1, 5}, {1, 4}, {2, 3}, {1, 2}});
    game->Activate();
    EXPECT_TRUE(random.script.empty());
    EXPECT_EQ(Plain(2), "os - os");
}

struct ApplyCase {
    bool gameType;
    const char* answer;
    const char* display;
    char letter;
    const char* expected;
};

TEST_F(EngineTest, ApplyLetterUncoversOrMovesEveryCopy) {
    const std::vector<ApplyCase> cases = {
        {kHidden, "banana", "______", 'a', "_a_a_a"},
        {kHidden, "banana", "_a_a_a", 'a', "_a_a_a"},  // already uncovered
        {kHidden, "Paper", "_____", 'p', "__p__"},     // the capital is not the letter
        {kHidden, "sea-hog", "___-___", 'z', "___-___"},
        {kScrambled, "aab", "baa", 'a', "aab"},        // the worked example: ~ba, ~~b, aab
        {kScrambled, "aab", "aba", 'b', "aab"},
        {kScrambled, "banana", "nnaaab", 'a', "nanaba"},
        {kScrambled, "abc", "acb", 'a', "acb"},        // already in place
        {kScrambled, "abc", "acb", 'z', "acb"},
        {kScrambled, "Paper", "rpPae", 'p', "rPpae"},
    };
    Start({"03Stop,Sab,Sbottom,"});
    for (const auto& c : cases) {
        for (const bool spread : {false, true}) {
            SCOPED_TRACE(std::string(c.answer) + " " + c.display + " " + c.letter + (spread ? " spread" : ""));
            state.GameType = c.gameType;
            game->Lines[2].Answer = spread ? Spread(c.answer) : c.answer;
            game->Lines[2].Display = spread ? Spread(c.display) : c.display;
            game->ApplyLetter(2, c.letter);
            EXPECT_EQ(game->Lines[2].Display, spread ? Spread(c.expected) : c.expected);
        }
    }
}

TEST_F(EngineTest, ApplyLetterOutsideTheLinesChangesNothing) {
    Start({"03Stop,Sab,Sbottom,"});
    const auto lines = game->Lines;
    for (const int line : {-1, 0, 9, 1000}) game->ApplyLetter(line, 'a');
    for (int i = 0; i < kLineSlots; ++i) EXPECT_EQ(game->Lines[i].Display, lines[i].Display);
}

TEST_F(EngineTest, RefreshShowsLinesScoreAndPuzzleNumber) {
    std::vector<std::string> records(10, "05Stop,Aab,Sab,Sab,Abottom,");
    Start(records, {kHidden, false, 9});
    game->board.WordColour[7] = kAntonymText;
    game->PuzzleScore = -35;
    const int focus = game->board.FocusRequests;
    game->RefreshDisplay();
    const Board& b = game->board;
    EXPECT_EQ(b.PuzzNumCaption, "Puzzle # 10");
    EXPECT_EQ(b.ScoreCaption, "Score: -35");
    EXPECT_EQ(b.WordColour[5], kAntonymText);
    EXPECT_EQ(b.WordColour[4], kSynonymText);
    EXPECT_EQ(b.WordColour[7], kAntonymText);  // a blank label keeps its colour
    EXPECT_EQ(b.WordCaption[6], "");
    EXPECT_EQ(b.FocusRequests, focus + 1);
}

TEST_F(EngineTest, UnderlineMarksThePlacedLettersOfAScrambledLine) {
    Start({"03Stop,Sice cream,Sbottom,"}, {kScrambled, false, 0, 4});
    // a known layout, so that the test reads without the scramble
    game->Lines[2].Display = Spread("mea rceci");
    Press("e");  // the second e stands in place already; the first trades places with the a
    EXPECT_EQ(Plain(2), "mae rceci");
    ASSERT_EQ(game->board.UnderlnCaption.size(), 18u);
    EXPECT_EQ(Unspread(game->board.UnderlnCaption), "  _   _  ");
    Press("c");
    EXPECT_EQ(Plain(2), "mce caeri");
    EXPECT_EQ(Unspread(game->board.UnderlnCaption), " __ _ _  ");
    Press("z");
    EXPECT_EQ(Unspread(game->board.UnderlnCaption), " __ _ _  ");
    EXPECT_EQ(game->board.UnderlnCaption.find_first_not_of(" _"), std::string::npos);
}

TEST_F(EngineTest, ShowLetterButtonsSwapsTheRowForTheSolvedLabel) {
    Start({"03Stop,Sab,Sbottom,"});
    Press("qa");
    game->ShowLetterButtons(false);
    EXPECT_EQ(HiddenButtons(), "abcdefghijklmnopqrstuvwxyz");
    EXPECT_FALSE(game->board.LttrsVisible);
    EXPECT_TRUE(game->board.SolvedVisible);
    game->ShowLetterButtons(true);
    EXPECT_EQ(HiddenButtons(), "");
    EXPECT_TRUE(game->board.LttrsVisible);
    EXPECT_FALSE(game->board.SolvedVisible);
}

}  // namespace
}  // namespace quorix::test
