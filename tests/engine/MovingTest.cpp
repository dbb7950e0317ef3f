// Moving through the pack: double-clicks on the playing field, the selector and the options.

#include "EngineTestSupport.h"

namespace quorix::test {
namespace {

const std::vector<std::string> kPack = {
    "03Sfirst,Sab,Sbottom,", "03Ssecond,Sab,Sbottom,", "03Sthird,Sab,Sbottom,", "03Sfourth,Sab,Sbottom,"};

// Button 2 goes back, 1 and 4 go forward. CurrentPuzzle and PuzzValue count from 0, the caption
// from 1, so index 1 reads "Puzzle # 2".
TEST_F(EngineTest, DoubleClicksMoveOnePuzzleEitherWay) {
    Start(kPack, {kHidden, false, 1});
    DoubleClick(1);
    EXPECT_EQ(state.CurrentPuzzle, 2);
    EXPECT_EQ(game->board.PuzzValue, 2);
    EXPECT_EQ(Caption(1), "third");
    DoubleClick(4);  // the middle button goes forward too
    EXPECT_EQ(state.CurrentPuzzle, 3);
    DoubleClick(2);
    DoubleClick(2);
    EXPECT_EQ(state.CurrentPuzzle, 1);
    EXPECT_EQ(game->board.PuzzNumCaption, "Puzzle # 2");
    EXPECT_TRUE(host.calls.empty());
}

// The double-click event carries no button; the direction comes from the press before it. The
// DoubleClick() helper sends both, so the event is called directly here.
TEST_F(EngineTest, ADoubleClickBeforeAnyPressGoesForward) {
    Start(kPack);
    game->OverlayDblClick();
    EXPECT_EQ(state.CurrentPuzzle, 1);
}

TEST_F(EngineTest, MovingAbandonsAHalfDoneLineWithoutPenalty) {
    Start(kPack, {kHidden, false, 1});
    Press("az");
    Guess("wrong");
    DoubleClick(1);
    // 200 is the score of a freshly set up puzzle; neither the letters nor the wrong guess carry
    // over.
    EXPECT_EQ(game->PuzzleScore, 200);
    EXPECT_EQ(game->board.ScoreCaption, "Score:  200");
    EXPECT_EQ(Plain(2), "__");
    EXPECT_EQ(HiddenButtons(), "");
    EXPECT_EQ(game->board.GuessText, "");
}

struct EndCase {
    const char* packName;
    int puzzle;
    int button;
    std::string notice;
};

// The pack name is compared without regard to case. PuzzlePack01.dat has a notice of its own, and
// every other name here, the empty one included, gets the second.
TEST_F(EngineTest, EitherEndOfThePackShowsANoticeAndNothingElse) {
    const std::string firstPack = EndOfPackNotice("PuzzlePack01.dat");
    const std::string otherPack = EndOfPackNotice("PuzzlePack02.dat");
    ASSERT_NE(firstPack, otherPack);
    const std::vector<EndCase> cases = {
        {"PuzzlePack01.dat", 0, 2, "You are already at the first puzzle."},
        {"PuzzlePack01.dat", 3, 1, firstPack},
        {"PUZZLEpack01.Dat", 3, 1, firstPack},
        {"PuzzlePack02.dat", 3, 1, otherPack},
        {"PuzzlePackExtra.dat", 3, 4, otherPack},
        {"", 3, 1, otherPack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.packName) + " " + std::to_string(c.button));
        host.Clear();
        // The 1 before the pack name is the random seed; Options is filled by position.
        Start(kPack, {kHidden, false, c.puzzle, 1, c.packName});
        // The right letter lifts the score from 200 to 222, so a puzzle wrongly set up again would
        // show as 200 below.
        Press("a");
        const Board before = game->board;
        const int fetchesBefore = fetches;
        DoubleClick(c.button);
        EXPECT_EQ(host.messages, std::vector<std::string>{c.notice});
        EXPECT_EQ(fetches, fetchesBefore);
        EXPECT_EQ(state.CurrentPuzzle, c.puzzle);
        EXPECT_EQ(game->board.PuzzValue, before.PuzzValue);
        EXPECT_EQ(game->board.WordCaption, before.WordCaption);
        EXPECT_EQ(game->PuzzleScore, 222);
    }
}

// PuzzMax is the highest index, not the count, so one puzzle gives 0. The notices come again on
// each attempt.
TEST_F(EngineTest, APackOfOnePuzzleHasNowhereToGo) {
    Start({kPack[0]});
    for (int k = 0; k < 2; ++k) {
        DoubleClick(1);
        DoubleClick(2);
    }
    EXPECT_EQ(host.messages, (std::vector<std::string>{EndOfPackNotice("PuzzlePack02.dat"), "You are already at the first puzzle.",
                                                       EndOfPackNotice("PuzzlePack02.dat"), "You are already at the first puzzle."}));
    EXPECT_EQ(game->board.PuzzMax, 0);
}

TEST_F(EngineTest, TheSelectorSetsUpTheChosenPuzzle) {
    Start(kPack);
    EXPECT_EQ(game->board.PuzzMax, 3);
    int fetchesBefore = fetches;
    game->SetPuzzValue(3);  // dragged to its far right
    EXPECT_EQ(state.CurrentPuzzle, 3);
    EXPECT_EQ(Caption(1), "fourth");
    EXPECT_EQ(fetches, fetchesBefore + 1);
    Press("a");
    // Setting the value it already has must not fetch the record, or the letter just played would
    // be lost.
    game->SetPuzzValue(3);  // no change, no set-up
    EXPECT_EQ(fetches, fetchesBefore + 1);
    EXPECT_EQ(game->PuzzleScore, 222);
    game->SetPuzzValue(0 + 10);  // a page step past the end stops at the end
    EXPECT_EQ(game->board.PuzzValue, 3);
    // Values are held within 0 and PuzzMax: 10 became 3 above, and -5 becomes 0 here, which does
    // set up the first puzzle.
    game->SetPuzzValue(-5);
    EXPECT_EQ(game->board.PuzzValue, 0);
    EXPECT_EQ(state.CurrentPuzzle, 0);
    EXPECT_EQ(Caption(1), "first");
}

TEST_F(EngineTest, OptionsSetUpAgainOnlyWhenSomethingChanged) {
    Start(kPack, {kHidden, false, 2});
    Press("a");
    const int fetchesBefore = fetches;
    const int focus = game->board.FocusRequests;
    // The arguments are the settings from before the dialog, while `state` holds those after it.
    // Here they agree, so the game only asks for the focus again.
    game->OptionsClosed(state.GameType, state.ShowStarterLetters, state.PackName, [] { FAIL() << "indexed"; });
    EXPECT_EQ(fetches, fetchesBefore);
    EXPECT_EQ(game->PuzzleScore, 222);
    EXPECT_EQ(game->board.FocusRequests, focus + 1);

    // all letters hidden to most letters hidden restarts the puzzle
    state.ShowStarterLetters = true;
    // The pack name is unchanged, so the pack must not be indexed again, and the player stays at
    // puzzle index 2.
    game->OptionsClosed(kHidden, false, state.PackName, [] { FAIL() << "indexed"; });
    EXPECT_EQ(fetches, fetchesBefore + 1);
    EXPECT_EQ(game->PuzzleScore, 200);
    EXPECT_EQ(state.CurrentPuzzle, 2);
    // The one missing button is the starter letter, given at set-up.
    EXPECT_EQ(HiddenButtons().size(), 1u);
}

TEST_F(EngineTest, ANewPackStartsAtItsFirstPuzzleUnderTheNewGameType) {
    Start(kPack, {kHidden, false, 2});
    const std::string oldPack = state.PackName;
    state.PackName = "PuzzlePack01.dat";
    state.GameType = kScrambled;
    int indexed = 0;
    // The callback replaces the records and the count, so it has to run before the set-up reads
    // them. The old index 2 would lie outside the new pack of two, hence the return to 0.
    game->OptionsClosed(kHidden, false, oldPack, [&] {
        ++indexed;
        pack = {"03Snew,Sab,Sbottom,", "03Snext,Sab,Sbottom,"};
        state.PuzzleCount = 2;
    });
    EXPECT_EQ(indexed, 1);
    EXPECT_EQ(state.CurrentPuzzle, 0);
    EXPECT_EQ(game->board.PuzzValue, 0);
    EXPECT_EQ(game->board.PuzzMax, 1);
    EXPECT_EQ(Caption(1), "new");
    // A scrambled two-letter word can only show swapped, so this holds for any seed.
    EXPECT_EQ(Plain(2), "ba");
    EXPECT_EQ(game->board.LttrsCaption, "Select letter to be positioned correctly...");
    // The first double-click reaches the last puzzle, index 1; the second meets the end and names
    // the new pack's notice.
    DoubleClick(1);
    DoubleClick(1);
    EXPECT_EQ(host.messages, std::vector<std::string>{EndOfPackNotice("PuzzlePack01.dat")});
}

TEST_F(EngineTest, AMissingNewPackShowsTheOnlyPuzzleThereIs) {
    Start(kPack, {kHidden, false, 3});
    const std::string oldPack = state.PackName;
    state.PackName = "";
    // Indexing finds nothing and leaves a count of 0. The game raises it to 1, which keeps the
    // selector's range at 0 to 0 instead of ending at -1.
    game->OptionsClosed(state.GameType, state.ShowStarterLetters, oldPack, [&] { state.PuzzleCount = 0; });
    EXPECT_EQ(state.PuzzleCount, 1);
    EXPECT_EQ(state.CurrentPuzzle, 0);
    EXPECT_EQ(game->board.PuzzValue, 0);
    EXPECT_EQ(game->board.PuzzMax, 0);
}

}  // namespace
}  // namespace quorix::test
