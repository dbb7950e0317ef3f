// The text operations every other rule stands on, and the one source of randomness.

#include <cmath>
#include <set>

#include "EngineTestSupport.h"

namespace quorix::test {
namespace {

TEST(SpreadForm, SpreadAndUnspread) {
    // A blank follows each character, so three characters become six. Unspread keeps the first of
    // each pair, which is why blanks of the text itself survive the round trip.
    EXPECT_EQ(Spread("cat"), "c a t ");
    EXPECT_EQ(Spread("a b"), "a   b ");  // the inner blank keeps its own added blank
    EXPECT_EQ(Spread(""), "");
    EXPECT_EQ(Unspread("c a t "), "cat");
    EXPECT_EQ(Unspread("a   b "), "a b");
    EXPECT_EQ(Unspread(Spread(" two words ")), " two words ");
    EXPECT_EQ(Unspread("c a t"), "ca");  // an odd length drops the last character
}

TEST(SpreadForm, ShownCharacters) {
    // The text is unspread to "_o_-_" first, and what is left after dropping the underscores is
    // "o-".
    EXPECT_EQ(ShownCharacters("_ o _ - _ "), "o-");
    // the leading blank goes before the underscores do, so nothing of ' or' shows yet
    EXPECT_EQ(ShownCharacters("  _ _ "), "");
    // An inner blank stays; just the underscores around it go.
    EXPECT_EQ(ShownCharacters(Spread("i__ c__a_")), "i ca");
    EXPECT_EQ(ShownCharacters(""), "");
}

TEST(SpreadForm, ReplaceAt) {
    // Positions count from 1, and one character gives way to the whole replacement, so the text
    // can grow: position 3 of "abc" with "xy" gives four characters.
    EXPECT_EQ(ReplaceAt("abc", 1, "~"), "~bc");
    EXPECT_EQ(ReplaceAt("abc", 3, "xy"), "abxy");
    // outside the text nothing is replaced
    EXPECT_EQ(ReplaceAt("abc", 0, "~"), "abc");
    EXPECT_EQ(ReplaceAt("abc", 4, "~"), "abc");
}

// A blank stands where the minus would, so the digits start in the same column for either sign.
// The smallest long long is included because it has no positive counterpart to negate into.
TEST(Captions, ScoreHasOneSignPosition) {
    EXPECT_EQ(ScoreCaption(200), "Score:  200");
    EXPECT_EQ(ScoreCaption(0), "Score:  0");
    EXPECT_EQ(ScoreCaption(-35), "Score: -35");
    EXPECT_EQ(ScoreCaption(std::numeric_limits<long long>::min()), "Score: -9223372036854775808");
}

TEST(Captions, LetterButtonsAreFoundRegardlessOfCase) {
    EXPECT_EQ(LetterButtonIndex('a'), 0);
    EXPECT_EQ(LetterButtonIndex('P'), LetterButtonIndex('p'));
    EXPECT_EQ(LetterButtonIndex('z'), 25);
    // The last three bytes lie above 127 and are negative where char is signed, so an index
    // computed from them without a range check could land anywhere.
    for (const char c : std::string("09;- ,~_\xe9\xc9\x80"))
        EXPECT_EQ(LetterButtonIndex(c), -1) << int(static_cast<unsigned char>(c));
}

TEST(Notices, EndOfPackByPackName) {
    const std::string first =
        "You have completed the first puzzle pack.\r        Go to the Game Options screen\r"
        "        to load the second puzzle pack.";
    // The pack name is compared whole and without regard to case; a longer name that merely starts
    // with it gets the other notice.
    EXPECT_EQ(EndOfPackNotice("PuzzlePack01.dat"), first);
    EXPECT_EQ(EndOfPackNotice("puzzlepack01.DAT"), first);
    const std::string other = EndOfPackNotice("PuzzlePack02.dat");
    EXPECT_EQ(other,
              "        You have completed the last puzzle.\r   Additional puzzle packs are now available.\r"
              "See details at the Brindlewick Website,\rhttps://puzzles.brindlewick.example/");
    EXPECT_EQ(EndOfPackNotice("PuzzlePack01.dat.bak"), other);
    EXPECT_EQ(other.find('\n'), std::string::npos);
}

// Two sources with the same seed run in step, so the test also proves that a call draws exactly
// one number. A draw of 0.5 with n = 6 gives floor(4.0) = 4.
TEST(Random, RandomUpToIsTheFloorOfTheNextNumberTimesN) {
    FakeHost host;
    SharedState state;
    FixedRandomSource drawn(7);
    FixedRandomSource reference(7);
    Game game(state, {}, host, drawn);
    for (const int n : {1, 2, 3, 6, 10, 29, 1000}) {
        for (int k = 0; k < 50; ++k) {
            const int value = game.RandomUpTo(n);
            EXPECT_EQ(value, static_cast<int>(std::floor(reference.Next() * n + 1)));
            EXPECT_GE(value, 1);
            EXPECT_LE(value, n);
        }
    }
}

TEST(Random, TheLargestDrawBelowOneStaysWithinN) {
    // Fault guarded: floor(r * n + 1) rounds up to n + 1 for the largest r below 1 when n is a
    // power of two, and a shuffle would then read past its pool.
    class Constant : public FixedRandomSource {
    public:
        explicit Constant(double r) : r_(r) {}
        double Next() override { return r_; }

    private:
        double r_;
    };
    FakeHost host;
    SharedState state;
    // The second value is 1 - 2^-53. With n = 8 the sum 9 - 2^-50 lies halfway between two doubles
    // and rounds to 9; with n = 1000 it stays below 1001.
    for (const double r : {0.0, std::nextafter(1.0, 0.0)}) {
        Constant random(r);
        Game game(state, {}, host, random);
        for (const int n : {1, 2, 8, 1024, 1000}) {
            SCOPED_TRACE(std::to_string(r) + " of " + std::to_string(n));
            EXPECT_EQ(game.RandomUpTo(n), r == 0.0 ? 1 : n);
        }
    }
}

TEST(Random, EveryValueCanBeDrawn) {
    FakeHost host;
    SharedState state;
    FixedRandomSource random(3);
    Game game(state, {}, host, random);
    std::set<int> seen;
    // The fixed seed makes the outcome repeatable, and 600 draws leave a negligible chance of
    // missing one of six values.
    for (int k = 0; k < 600; ++k) seen.insert(game.RandomUpTo(6));
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6}));
}

class CountingRandom : public FixedRandomSource {
public:
    using FixedRandomSource::FixedRandomSource;
    // Counts the call and leaves the sequence as it was.
    void SeedFromClock() override { ++clockSeeds; }
    int clockSeeds = 0;
};

// FirstActivation is the latch: it starts true and is false afterwards, so neither the second
// activation nor setting up another puzzle seeds again.
TEST(Random, SeededFromTheClockOncePerRun) {
    FakeHost host;
    SharedState state;
    state.FirstActivation = true;
    state.PuzzleCount = 2;
    CountingRandom random(1);
    Game game(state, [] { return std::string("03Stop,Amiddle,Sbottom,"); }, host, random);
    game.Activate();
    game.Activate();
    game.SetPuzzValue(1);
    game.SetUpPuzzle();
    EXPECT_EQ(random.clockSeeds, 1);
    EXPECT_FALSE(state.FirstActivation);
}

}  // namespace
}  // namespace quorix::test
