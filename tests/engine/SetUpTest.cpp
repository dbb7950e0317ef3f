// Putting a puzzle on the board: the first activation, the selector's range, the starter letters
// and the records that cannot be played.

#include <set>

#include "EngineTestSupport.h"

namespace quorix::test {
namespace {

const std::string kFiveLines = "05Sfast,Aslow,Ssluggish,Alively,Sperky,";

std::set<char> Letters(const std::string& text) {
    std::set<char> letters;
    for (const char c : text)
        if (c >= 'a' && c <= 'z') letters.insert(c);
    return letters;
}

TEST_F(EngineTest, SetUpLeavesLineTwoReadyForPlay) {
    Start({"05Sfast,Aice-cream,S two words,Ssluggish,Sslow,"});
    const Board& b = game->board;
    EXPECT_EQ(game->LineCount, 5);
    EXPECT_EQ(game->CurrentLine, 2);
    EXPECT_EQ(game->PuzzleScore, 200);
    EXPECT_EQ(b.WordCaption[1], "f a s t ");
    EXPECT_EQ(b.WordCaption[2], "_ _ _ - _ _ _ _ _ ");
    EXPECT_EQ(Caption(3), " ___ _____");  // the leading blank is part of the answer
    EXPECT_EQ(b.WordCaption[5], "s l o w ");
    for (const int n : {6, 7, 8}) EXPECT_EQ(b.WordCaption[n], "") << n;
    EXPECT_EQ(b.WordColour[1], kSynonymText);
    EXPECT_EQ(b.WordColour[2], kAntonymText);
    EXPECT_EQ(game->CurrentLine, 2);
    EXPECT_EQ(b.PtrColour, kAntonymBar);
    EXPECT_EQ(b.UnderlnCaption, "");
    EXPECT_EQ(HiddenButtons(), "");
    EXPECT_TRUE(b.LttrsVisible);
    EXPECT_FALSE(b.SolvedVisible);
    EXPECT_EQ(b.LttrsCaption, "Guess a letter...");
    EXPECT_EQ(b.ScoreCaption, "Score:  200");
    EXPECT_EQ(b.PuzzNumCaption, "Puzzle # 1");
    EXPECT_TRUE(b.OverlayInFront);
    EXPECT_GE(b.FocusRequests, 1);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(EngineTest, RecordEntriesAfterTheCountAreIgnoredAndRelationsAreExact) {
    Start({"03Stop,amiddle,Sbottom,Aextra,"}, Scrambled());
    EXPECT_EQ(game->LineCount, 3);
    EXPECT_EQ(game->board.WordCaption[3], "b o t t o m ");
    EXPECT_EQ(game->board.WordCaption[4], "");
    // only a capital A is an antonym
    EXPECT_EQ(game->board.WordColour[2], kSynonymText);
    EXPECT_EQ(game->board.PtrColour, kSynonymBar);
    EXPECT_EQ(game->board.LttrsCaption, "Select letter to be positioned correctly...");
}

struct ClampCase {
    const char* name;
    int puzzleCount;
    int currentPuzzle;
    int expectedCount;
    int expectedPuzzle;
    int setUps;  // a selector that moves sets the puzzle up once more through its Change handling
};

TEST_F(EngineTest, FirstActivationKeepsThePuzzleInsideThePack) {
    const std::vector<ClampCase> cases = {
        {"in range", 5, 3, 5, 3, 2},
        {"first puzzle", 5, 0, 5, 0, 1},
        {"setting beyond a shorter pack", 3, 7, 3, 2, 2},
        {"no usable records", 0, 0, 1, 0, 1},
        {"negative setting", 4, -4, 4, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fetches = 0;
        Prepare(std::vector<std::string>(std::max(c.puzzleCount, 1), kFiveLines), {kHidden, false, c.currentPuzzle});
        state.PuzzleCount = c.puzzleCount;
        game->Activate();
        EXPECT_EQ(state.PuzzleCount, c.expectedCount);
        EXPECT_EQ(state.CurrentPuzzle, c.expectedPuzzle);
        EXPECT_EQ(game->board.PuzzValue, c.expectedPuzzle);
        EXPECT_EQ(game->board.PuzzMax, c.expectedCount - 1);
        EXPECT_EQ(game->board.PuzzNumCaption, "Puzzle # " + std::to_string(c.expectedPuzzle + 1));
        EXPECT_EQ(fetches, c.setUps);
        EXPECT_FALSE(state.FirstActivation);
    }
}

TEST_F(EngineTest, LaterActivationsLeaveThePuzzleAlone) {
    Start({kFiveLines, kFiveLines});
    Press("sl");
    const Board before = game->board;
    const int fetchesBefore = fetches;
    game->Activate();
    EXPECT_EQ(fetches, fetchesBefore);
    EXPECT_EQ(game->board.WordCaption, before.WordCaption);
    EXPECT_EQ(game->PuzzleScore, 238);
}

TEST_F(EngineTest, NoStarterLettersUnlessMostLettersHidden) {
    for (const Options& options : {Hidden(), Scrambled(), Options{kScrambled, true}}) {
        SCOPED_TRACE(options.gameType == kHidden ? "hidden" : "scrambled");
        Start({kFiveLines}, options);
        EXPECT_EQ(HiddenButtons(), "");
        if (options.gameType == kHidden) {
            EXPECT_EQ(Plain(3), "________");
        }
    }
}

TEST_F(EngineTest, StarterLettersOfShortLinesAreOneLetterAtEveryPlace) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Start({"04Stop,Sletter,Ssea-hog,Sbottom,"}, {kHidden, true, 0, seed});
        for (const int line : {2, 3}) {
            const std::string shown = Plain(line);
            const auto letters = Letters(shown);
            ASSERT_EQ(letters.size(), 1u) << shown;
            const char starter = *letters.begin();
            const std::string answer = line == 2 ? "letter" : "sea-hog";
            for (std::size_t i = 0; i < answer.size(); ++i)
                EXPECT_EQ(shown[i] == starter, answer[i] == starter) << shown;
        }
        // only line 2's starter is a used letter while line 2 is current
        EXPECT_EQ(HiddenButtons(), std::string(1, *Letters(Plain(2)).begin()));
        EXPECT_EQ(Caption(1), "top");
        EXPECT_EQ(Caption(4), "bottom");
    }
}

TEST_F(EngineTest, ElephantGetsASecondStarterUnlessTheFirstIsE) {
    int onlyE = 0;
    int two = 0;
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        Start({"03Stop,Selephant,Sbottom,"}, {kHidden, true, 0, seed});
        const auto letters = Letters(Plain(2));
        if (letters == std::set<char>{'e'}) {
            ++onlyE;
            EXPECT_EQ(Plain(2), "e_e_____");
        } else {
            ++two;
            EXPECT_EQ(letters.size(), 2u) << Plain(2);
        }
        EXPECT_EQ(Letters(HiddenButtons()), letters);
    }
    EXPECT_GT(onlyE, 0);
    EXPECT_GT(two, 0);
}

TEST_F(EngineTest, IceCreamNeverGetsASecondStarter) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Start({"03Stop,Sice cream,Sbottom,"}, {kHidden, true, 0, seed});
        EXPECT_EQ(Letters(Plain(2)).size(), 1u) << Plain(2);
        EXPECT_EQ(Plain(2)[3], ' ');
    }
}

TEST_F(EngineTest, StarterButtonsOfALaterLineAreHiddenWhenItBecomesCurrent) {
    Start({"04Stop,Sletter,Ssea-hog,Sbottom,"}, {kHidden, true, 0, 5});
    const auto line3 = Letters(Plain(3));
    Reveal();
    ASSERT_EQ(game->CurrentLine, 3);
    EXPECT_EQ(Letters(HiddenButtons()), line3);
}

TEST_F(EngineTest, ALineUncoveredWhollyByItsStartersWaitsForThePlayer) {
    std::uint32_t seed = 1;
    for (; seed <= 300; ++seed) {
        Start({"04Stop,Saaaaaab,Sbaaaaaa,Sbottom,"}, {kHidden, true, 0, seed});
        if (Plain(2) == "aaaaaab") break;
    }
    ASSERT_EQ(Plain(2), "aaaaaab") << "no seed drew the single b first";
    EXPECT_EQ(game->CurrentLine, 2);
    EXPECT_EQ(HiddenButtons(), "ab");
    Guess("aaaaaab");
    EXPECT_EQ(game->PuzzleScore, 200);  // nothing was left to find
    EXPECT_EQ(game->CurrentLine, 3);
}

TEST_F(EngineTest, EverySetUpDrawsAfreshAndStartsAt200) {
    Start({"03Stop,Sabcdefghij,Sbottom,", kFiveLines}, Scrambled());
    std::set<std::string> layouts;
    for (int k = 0; k < 5; ++k) {
        Press("ab");
        game->SetUpPuzzle();
        EXPECT_EQ(game->PuzzleScore, 200);
        EXPECT_EQ(game->CurrentLine, 2);
        layouts.insert(Plain(2));
    }
    EXPECT_GT(layouts.size(), 1u);
}

// Records that would hang the drawing, write past the lines or solve themselves at set-up.
TEST_F(EngineTest, DamagedRecordsShowAnEmptyBoardAndSayWhyOnce) {
    const std::vector<std::string> damaged = {
        "02Stop,Sbottom,",                                  // would solve itself at set-up
        "01Sonly,",
        "09Sa,Sab,Sab,Sab,Sab,Sab,Sab,Sab,Sz,",             // more lines than there are slots
        "-3Stop,Sab,Sbottom,",
        "03Stop,Amiddle,",                                  // an entry short
        "03Stop,Ami~ddle,Sbottom,",                         // the marker of a move
        "03S~top,Amiddle,Sbottom,",
        "04Stop,Saaa,Sab,Sbottom,",                         // one letter: no other arrangement
        "04Stop,Sab,S- ;,Sbottom,",                         // nothing but fixed characters
        "04Stop,Sab,S,Sbottom,",
        "garbage",
    };
    for (const Options& options : {Hidden(), HiddenWithStarters(), Scrambled()}) {
        for (const auto& record : damaged) {
            SCOPED_TRACE(record);
            host.Clear();
            // the damaged puzzle is the current one, so the first activation sets it up twice
            Start({kFiveLines, record, kFiveLines}, {options.gameType, options.starters, 1});
            EXPECT_EQ(game->LineCount, 0);
            EXPECT_TRUE(game->LastRecordDamaged());
            for (int n = 1; n <= 8; ++n) EXPECT_EQ(game->board.WordCaption[n], "");
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_EQ(host.messages[0], "Puzzle # 2 of this puzzle pack is damaged and cannot be played.");
            EXPECT_EQ(host.calls, (std::vector<std::string>{"RepaintNow", "ShowMessage"}));
            EXPECT_EQ(host.repaints[0].PuzzNumCaption, "Puzzle # 2");

            // nothing on the board can be played
            Press("abmz");
            Guess("middle");
            Reveal();
            EXPECT_EQ(game->PuzzleScore, 200);
            EXPECT_EQ(host.calls.size(), 2u);

            // the options still set it up again, and tell it again
            const bool oldType = state.GameType;
            state.GameType = !oldType;
            game->OptionsClosed(oldType, state.ShowStarterLetters, state.PackName, {});
            EXPECT_EQ(host.messages.size(), 2u);

            // moving on works
            DoubleClick(1);
            EXPECT_EQ(state.CurrentPuzzle, 2);
            EXPECT_EQ(game->LineCount, 5);
            EXPECT_FALSE(game->LastRecordDamaged());
            EXPECT_EQ(host.messages.size(), 2u);
        }
    }
}

// Closing a modal box activates the game window again: a notice shown before the first-run
// set-up had ended would run that set-up a second time from inside itself.
TEST_F(EngineTest, TheDamagedNoticeComesAfterTheFirstRunSetUpHasEnded) {
    Prepare({"03Stop,Saaa,Sbottom,", kFiveLines});
    bool firstActivationWhileShown = true;
    host.onShowMessage = [&] {
        firstActivationWhileShown = state.FirstActivation;
        game->Activate();
    };
    game->Activate();
    EXPECT_FALSE(firstActivationWhileShown);
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(host.messages.size(), 1u);
}

// A two-line record must not enter the previous puzzle's score in the Hall of Fame.
TEST_F(EngineTest, ATwoLineRecordNeverEntersAStaleScore) {
    Start({"03Stop,Sab,Sbottom,", "02Stop,Sbottom,"});
    Guess("ab");
    ASSERT_EQ(host.Count("InputBox"), 1);
    game->PuzzleScore = 5000;
    DoubleClick(1);
    EXPECT_EQ(host.Count("InputBox"), 1);
    EXPECT_EQ(host.Count("ShowFame"), 1);
    EXPECT_EQ(game->PuzzleScore, 200);
}

TEST_F(EngineTest, AnEmptyRecordIsASilentEmptyBoard) {
    Start({kFiveLines, ""}, {kHidden, true, 1});
    EXPECT_EQ(game->LineCount, 0);
    EXPECT_FALSE(game->LastRecordDamaged());
    EXPECT_TRUE(host.calls.empty());
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(game->board.WordCaption[n], "");
    EXPECT_EQ(game->board.PtrColour, kSynonymBar);
    EXPECT_EQ(game->board.ScoreCaption, "Score:  200");
    DoubleClick(2);
    EXPECT_EQ(game->LineCount, 5);
}

TEST_F(EngineTest, APackChangeToADamagedFirstPuzzleTellsItOnce) {
    Start({kFiveLines, kFiveLines, kFiveLines}, {kHidden, false, 2});
    const std::string oldPack = state.PackName;
    state.PackName = "PuzzlePack03.dat";
    game->OptionsClosed(state.GameType, state.ShowStarterLetters, oldPack, [this] {
        pack = {"03Stop,Sa,Sbottom,", kFiveLines};
        state.PuzzleCount = 2;
    });
    EXPECT_EQ(state.CurrentPuzzle, 0);
    EXPECT_EQ(game->board.PuzzValue, 0);
    EXPECT_EQ(game->board.PuzzMax, 1);
    EXPECT_EQ(host.messages, (std::vector<std::string>{DamagedPuzzleNotice(1)}));
}

// Capitals, digits and signs in a middle line have no button to place them: they are played
// by guess and reveal, and nothing that looks up a button may fail on them.
TEST_F(EngineTest, CharactersWithoutAButtonArePlayedByGuessAndReveal) {
    const std::vector<std::string> records = {"04SError,SPuzzlePack File,Sroom 101!,Sbottom,"};
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        for (const Options& options : {Hidden(), HiddenWithStarters(), Scrambled()}) {
            SCOPED_TRACE(seed);
            Start(records, {options.gameType, options.starters, 0, seed});
            Press("p");  // the capital P is never matched by its button
            EXPECT_EQ(game->CurrentLine, 2);
            if (options.gameType == kScrambled) {
                for (std::size_t i = 0; i < game->board.UnderlnCaption.size(); ++i) {
                    if (game->Lines[2].Display[i] == 'P') {
                        EXPECT_EQ(game->board.UnderlnCaption[i], ' ');
                    }
                }
            }
            Guess("puzzlepack file");
            ASSERT_EQ(game->CurrentLine, 3);
            // a digit or sign drawn as a starter shows, but has no button to hide
            const auto used = options.starters ? Letters(Plain(3)) : std::set<char>{};
            EXPECT_EQ(Letters(HiddenButtons()), used) << Plain(3);
            Press("mor");
            Reveal();
            EXPECT_EQ(Caption(3), "room 101!");
            EXPECT_TRUE(game->board.SolvedVisible);
        }
    }
}

}  // namespace
}  // namespace quorix::test
