// The puzzle in hand put back at the next start: exactly as it was left when it still fits, and
// afresh when anything it was made from has changed.

#include "EngineTestSupport.h"

namespace quorix::test {
namespace {

const std::vector<std::string> kPack = {
    "03Sfirst,Sab,Sbottom,",
    "05Sfast,Aice-cream,Selephant,Alively,Sperky,",
};

// Everything the window shows but the focus, which only counts requests.
void ExpectSameBoard(const Board& got, const Board& want) {
    // Word controls count from 1, and the loop runs past the puzzle's own lines so that a leftover
    // caption on an unused row shows up too.
    for (int n = 1; n <= kMaxLines; ++n) {
        EXPECT_EQ(got.WordCaption[n], want.WordCaption[n]) << "word" << n;
        EXPECT_EQ(got.WordColour[n], want.WordColour[n]) << "word" << n;
    }
    EXPECT_EQ(got.PtrColour, want.PtrColour);
    EXPECT_EQ(got.UnderlnCaption, want.UnderlnCaption);
    EXPECT_EQ(got.LetterVisible, want.LetterVisible);
    EXPECT_EQ(got.LttrsVisible, want.LttrsVisible);
    EXPECT_EQ(got.SolvedVisible, want.SolvedVisible);
    EXPECT_EQ(got.LttrsCaption, want.LttrsCaption);
    EXPECT_EQ(got.ScoreCaption, want.ScoreCaption);
    EXPECT_EQ(got.PuzzNumCaption, want.PuzzNumCaption);
    EXPECT_EQ(got.PuzzValue, want.PuzzValue);
    EXPECT_EQ(got.PuzzMax, want.PuzzMax);
}

struct PlayCase {
    const char* name;
    Options options;
};

// Holds a copy of what the first run showed, because Prepare replaces the Game object and a
// reference into the old one would dangle.
class RestoreTest : public EngineTest {
protected:
    // Plays, takes the snapshot, then starts a second run with another seed that resumes it.
    PuzzleSnapshot PlayAndResume(Options options, const std::function<void()>& play) {
        Start(kPack, options);
        play();
        before = game->board;
        beforeLines = game->Lines;
        beforeLine = game->CurrentLine;
        beforeScore = game->PuzzleScore;
        // Taken after play and before Prepare, which destroys the game being saved.
        const std::optional<PuzzleSnapshot> snapshot = game->Snapshot();
        EXPECT_TRUE(snapshot.has_value());
        options.seed += 41;  // the fresh set-up of the second run differs
        // Drops the calls of the first run, so later counts belong to the resumed run alone.
        host.Clear();
        Prepare(kPack, options);
        // Has to come before Activate, as the snapshot is taken up during the first activation.
        // Without a snapshot the second run starts afresh, and the caller's Resumed check fails.
        if (snapshot) game->ResumeAtFirstActivation(*snapshot);
        game->Activate();
        return snapshot.value_or(PuzzleSnapshot{});
    }

    Board before;
    PuzzleLines beforeLines{};
    int beforeLine = 0;
    long long beforeScore = 0;
};

TEST_F(RestoreTest, EveryGameTypeComesBackExactlyAsItWasLeft) {
    const std::vector<PlayCase> cases = {
        {"hidden", Hidden()},
        {"starter letters", HiddenWithStarters()},
        {"scrambled, letters placed", Scrambled()},
    };
    for (const PlayCase& c : cases) {
        SCOPED_TRACE(c.name);
        Options options = c.options;
        options.currentPuzzle = 1;
        PlayAndResume(options, [&] {
            Press("e");    // in ice-cream: scored, and in a scramble placed and underlined
            Guess("x");    // wrong: 50 off
            if (options.gameType == kHidden) {
                Guess("ice-cream");  // line 3 becomes current
                PressVisible("qp");
            } else {
                PressVisible("c");
            }
        });
        EXPECT_TRUE(game->Resumed());
        EXPECT_EQ(game->CurrentLine, beforeLine);
        EXPECT_EQ(game->PuzzleScore, beforeScore);
        for (int i = 1; i <= 5; ++i) EXPECT_EQ(game->Lines[i].Display, beforeLines[i].Display) << i;
        ExpectSameBoard(game->board, before);
        // and play goes on from there as it would have
        const long long score = game->PuzzleScore;
        // Reveal solves the current line at a cost for each letter not yet found, so the line must
        // still be unfinished here. The cost differs between game types, so only a drop is
        // checked.
        Reveal();
        EXPECT_EQ(game->CurrentLine, beforeLine + 1);
        EXPECT_LT(game->PuzzleScore, score);
    }
}

TEST_F(RestoreTest, StarterLettersAndScramblesAreTheSavedOnesNotNewDraws) {
    // Guards against a restore that keeps the second run's own draws.
    Options options = HiddenWithStarters();
    options.currentPuzzle = 1;
    Start(kPack, options);
    const std::string firstRun = Plain(3);
    options.seed += 41;
    Prepare(kPack, options);
    game->Activate();
    // Seeds 1 and 42 are the pair PlayAndResume uses as well. If both drew the same letters for
    // "elephant", a run keeping its own draws would look like a restored one.
    ASSERT_NE(Plain(3), firstRun) << "the seeds must draw other starter letters";

    Options scrambled = Scrambled();
    scrambled.currentPuzzle = 1;
    PlayAndResume(scrambled, [] {});
    for (int i = 2; i <= 4; ++i) EXPECT_EQ(game->Lines[i].Display, beforeLines[i].Display) << i;
}

TEST_F(RestoreTest, ASolvedPuzzleComesBackSolvedWithoutAskingForTheHallOfFameAgain) {
    Options options = Hidden();
    PlayAndResume(options, [&] { Guess("ab"); });
    EXPECT_TRUE(game->Resumed());
    EXPECT_EQ(game->CurrentLine, 3);
    EXPECT_TRUE(game->board.SolvedVisible);
    EXPECT_FALSE(game->board.LttrsVisible);
    // The first run did ask for a name when "ab" solved the puzzle, but PlayAndResume cleared that
    // call.
    EXPECT_EQ(host.Count("InputBox"), 0);
    EXPECT_EQ(host.Count("ShowFame"), 0);
    ExpectSameBoard(game->board, before);
}

struct RefusalCase {
    const char* name;
    // Runs between the snapshot and the second run, and may alter the saved state, the options or
    // the pack records.
    std::function<void(PuzzleSnapshot&, Options&, std::vector<std::string>&)> change;
};

TEST_F(RestoreTest, AnythingChangedStartsThePuzzleAfresh) {
    const std::vector<RefusalCase> cases = {
        {"the record was changed in the pack",
         [](PuzzleSnapshot&, Options&, std::vector<std::string>& pack) {
             // Only the last word differs, which is open from the start and never played.
             pack[1] = "05Sfast,Aice-cream,Selephant,Alively,Sperkier,";
         }},
        {"another puzzle is current", [](PuzzleSnapshot&, Options& o, auto&) { o.currentPuzzle = 0; }},
        {"another pack", [](PuzzleSnapshot&, Options& o, auto&) { o.packName = "PuzzlePack01.dat"; }},
        {"other game type", [](PuzzleSnapshot&, Options& o, auto&) { o.gameType = kScrambled; }},
        {"a letter uncovered that the answer lacks",
         [](PuzzleSnapshot& s, Options&, auto&) { s.Displays[1] = "z__-_____"; }},
        {"a hyphen hidden", [](PuzzleSnapshot& s, Options&, auto&) { s.Displays[1] = "_________"; }},
        {"a line too short", [](PuzzleSnapshot& s, Options&, auto&) { s.Displays[2] = "ele"; }},
        {"a line above the current one unsolved",
         [](PuzzleSnapshot& s, Options&, auto&) { s.CurrentLine = 3; }},
        {"the current line beyond the puzzle", [](PuzzleSnapshot& s, Options&, auto&) { s.CurrentLine = 9; }},
        {"one line missing", [](PuzzleSnapshot& s, Options&, auto&) { s.Displays.pop_back(); }},
        {"a button that is no letter", [](PuzzleSnapshot& s, Options&, auto&) { s.HiddenLetters = "e!"; }},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        Options options = Hidden();
        options.currentPuzzle = 1;
        Start(kPack, options);
        // Moves the score off 200 and uses up a button, so the checks below can tell a fresh board
        // from a restored one.
        Press("e");
        std::optional<PuzzleSnapshot> snapshot = game->Snapshot();
        ASSERT_TRUE(snapshot);
        std::vector<std::string> records = kPack;
        c.change(*snapshot, options, records);
        Prepare(records, options);
        game->ResumeAtFirstActivation(*snapshot);
        game->Activate();
        EXPECT_FALSE(game->Resumed());
        EXPECT_EQ(game->CurrentLine, 2);
        EXPECT_EQ(game->PuzzleScore, 200);
        EXPECT_EQ(HiddenButtons(), "");
    }
}

TEST_F(RestoreTest, AScrambleMustHoldTheAnswersOwnLetters) {
    Options options = Scrambled();
    options.currentPuzzle = 1;
    Start(kPack, options);
    std::optional<PuzzleSnapshot> snapshot = game->Snapshot();
    ASSERT_TRUE(snapshot);
    // Same length as "elephant" with z in place of t, so only a comparison of the letters can
    // refuse it.
    snapshot->Displays[2] = "elephanz";
    Prepare(kPack, options);
    game->ResumeAtFirstActivation(*snapshot);
    game->Activate();
    EXPECT_FALSE(game->Resumed());
}

TEST_F(RestoreTest, NoSnapshotOfABoardWithoutAPuzzle) {
    Start({"05Sfast,Afast,"});  // damaged: an empty board
    EXPECT_FALSE(game->Snapshot().has_value());
}

TEST_F(RestoreTest, GoingToAPuzzleOfAnotherPackIndexesItFirst) {
    Start(kPack);
    Press("a");
    int indexed = 0;
    game->GoToPuzzle("PuzzlePack01.dat", 1, [&] {
        ++indexed;
        // The new pack name must already be in the shared state when the callback runs, since
        // indexing depends on it.
        EXPECT_EQ(state.PackName, "PuzzlePack01.dat");
    });
    EXPECT_EQ(indexed, 1);
    EXPECT_EQ(state.CurrentPuzzle, 1);
    EXPECT_EQ(game->board.PuzzValue, 1);
    EXPECT_EQ(Caption(1), "fast");
    EXPECT_EQ(game->PuzzleScore, 200);

    // already there: the puzzle in play is kept
    Press("i");
    const long long score = game->PuzzleScore;
    game->GoToPuzzle("PuzzlePack01.dat", 1, [&] { ++indexed; });
    EXPECT_EQ(indexed, 1);
    EXPECT_EQ(game->PuzzleScore, score);

    // Another puzzle of the same pack is set up without indexing again, so the counter stays at 1.
    game->GoToPuzzle("PuzzlePack01.dat", 0, [&] { ++indexed; });
    EXPECT_EQ(indexed, 1);
    EXPECT_EQ(Caption(1), "first");
}

}  // namespace
}  // namespace quorix::test
