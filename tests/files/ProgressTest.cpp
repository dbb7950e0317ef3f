// The player's progress file: its text, its faults as the Hall of Fame's, two games saving it,
// the streaks, and the puzzle of the day over a whole year.

#include "Progress.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "ChildProcess.h"
#include "DailyPuzzle.h"
#include "FileAccess.h"
#include "TempFolder.h"

namespace quorix {
namespace {

// A puzzle in hand chosen to strain the text form: the pack name holds a blank, a percent sign, an
// equals sign and a line end, the score is negative, and the third line starts with a blank. The
// same values come back on each call, so tests can compare against a fresh one.
PuzzleSnapshot AHand() {
    PuzzleSnapshot hand;
    hand.PackName = "PuzzlePack Odd%=\n.dat";
    hand.Puzzle = 12;
    hand.RecordDigest = RecordDigest("05Sfast,Aice-cream,Selephant,Alively,Sperky,");
    hand.GameType = false;
    hand.ShowStarterLetters = false;
    hand.CurrentLine = 3;
    hand.PuzzleScore = -181;
    hand.Displays = {"fast", "ice-cream", " eelphant", "ylevil", "perky"};
    hand.HiddenLetters = "ep";
    return hand;
}

TEST(ProgressTextTest, WhatIsWrittenReadsBackTheSameWhateverTheNamesHold) {
    ProgressBook book;
    // Puzzles count from 0 in the book but from 1 in the file: entry 0 is written as
    // "PuzzlePack01.dat 1" and entry 3 below as 4. The pair holds the best score and the day of
    // the first solve.
    book.Packs["PuzzlePack01.dat"][0] = {257, DayOf(2026, 12, 30)};
    book.Packs["PuzzlePack01.dat"][59] = {-20, DayOf(2027, 1, 1)};
    book.Packs["PuzzlePack with blanks.dat"][3] = {200, DayOf(1999, 2, 28)};
    book.Days[DayOf(2026, 12, 30)] = true;
    book.Days[DayOf(2027, 1, 1)] = false;
    book.InHand = AHand();
    const std::string text = ProgressText(book);
    EXPECT_TRUE(text.starts_with("; Quorix progress 1\n[Solved]\n")) << text;
    EXPECT_NE(text.find("\nPuzzlePack01.dat 1 257 2026-12-30\n"), std::string::npos) << text;
    // Blanks separate the fields of a line, so those inside a name are written as %20.
    EXPECT_NE(text.find("\nPuzzlePack%20with%20blanks.dat 4 200 1999-02-28\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Line3=%20eelphant\n"), std::string::npos) << text;  // the leading blank stays
    ProgressBook read;
    std::string fault;
    ASSERT_TRUE(ParseProgressText(text, read, fault)) << fault;
    EXPECT_EQ(read, book);

    // an editor's CR LF line ends and comments read the same
    std::string edited;
    // Turns each LF into CR LF, so a parser that left the CR on a line would spoil its last field.
    for (const char c : text) edited += c == '\n' ? std::string("\r\n") : std::string(1, c);
    edited += "; the player's own note\r\n\r\n";
    ASSERT_TRUE(ParseProgressText(edited, read, fault)) << fault;
    EXPECT_EQ(read, book);
}

// A refusal has to give a reason as well as false. The cases go from a wrong first line, through
// unknown sections and fields that do not parse, to lines that are well formed but contradict each
// other.
TEST(ProgressTextTest, ADamagedFileIsRefusedWithItsReason) {
    const std::string header = "; Quorix progress 1\n";
    // Apart from the first three, each text starts with a good header, so it is refused for what
    // follows. Examples: 2027 is no leap year, so 29 February is no date; puzzle numbers in the
    // file start at 1, so 0 is out of range; an escape needs two hex digits, which %G1 and %4
    // before a blank do not have.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"another file", "150~Ann\r\n"},
        {"a newer form", "; Quorix progress 2\n"},
        {"an unknown section", header + "[Scores]\n"},
        {"a line outside any section", header + "PuzzlePack01.dat 1 200 2027-01-01\n"},
        {"a solve without its day", header + "[Solved]\nPuzzlePack01.dat 1 200\n"},
        {"puzzle 0", header + "[Solved]\nPuzzlePack01.dat 0 200 2027-01-01\n"},
        {"a score that is no number", header + "[Solved]\nPuzzlePack01.dat 1 2x0 2027-01-01\n"},
        {"a day that is no date", header + "[Days]\n2027-02-29\n"},
        {"a bad escape", header + "[Solved]\nPuzzle%G1.dat 1 200 2027-01-01\n"},
        {"an escape cut short", header + "[Solved]\nPuzzle%4 1 200 2027-01-01\n"},
        {"two puzzles in hand", header + "[InHand]\nScore=1\n[InHand]\nScore=2\n"},
        {"a gap in the lines in hand", header + "[InHand]\nLine1=a\nLine3=c\n"},
        {"a button that is no letter", header + "[InHand]\nHidden=a1\n"},
        {"options unknown", header + "[InHand]\nOptions=hx\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressBook book;
        std::string fault;
        EXPECT_FALSE(ParseProgressText(c.text, book, fault));
        EXPECT_FALSE(fault.empty());
    }
}

// The current streak may end today or yesterday, so it is not lost before the player has had a
// chance to play today. With days 2 and 3 back both are missing: the current streak is 0 while the
// longest is still 2.
TEST(StreaksTest, DaysInARowUpToTodayOrYesterday) {
    const Day today = DayOf(2027, 3, 10);
    const struct {
        const char* name;
        // Counted back from 10 March 2027, 9 is 1 March and 10 is 28 February. So 9 to 12 is a run
        // of four across the month's end, apart from today's run of one.
        std::vector<int> daysBack;  // 0 is today
        int current, longest;
    } cases[] = {
        {"none", {}, 0, 0},
        {"today alone", {0}, 1, 1},
        {"not yet today: yesterday's streak still counts", {1, 2, 3}, 3, 3},
        {"missed yesterday", {2, 3}, 0, 2},
        {"a longer one before", {0, 1, 5, 6, 7, 8}, 2, 4},
        {"across the end of February", {0, 9, 10, 11, 12}, 1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<Day, bool> days;
        // Stored with false, so a streak depends on a day being in the map and not on its flag.
        for (const int back : c.daysBack) days[today - back] = false;
        const Streaks streaks = StreaksOf(days, today);
        EXPECT_EQ(streaks.Current, c.current);
        EXPECT_EQ(streaks.Longest, c.longest);
    }
}

// With 60 + 65 = 125 puzzles, the pick has to run through all of them before one returns. The
// year's 365 days hold nearly three such rounds.
TEST(DailyPuzzleTest, OneYearNeverRepeatsAPuzzleSoonerThanThePacksAllow) {
    // The shipped packs: 60 and 65 puzzles. 125 puzzles cannot fill a year without repeats; each
    // comes back only after all the others have had their day.
    const std::vector<PackSize> packs = {{"PuzzlePack01.dat", 60}, {"PuzzlePack02.dat", 65}};
    const int total = 125;
    std::map<std::pair<std::string, int>, Day> lastSeen;
    std::set<std::pair<std::string, int>> seen;
    int packChanges = 0;
    std::optional<DailyPick> previous;
    for (Day day = DayOf(2027, 1, 1); day <= DayOf(2027, 12, 31); ++day) {
        const std::optional<DailyPick> pick = PuzzleOfTheDay(day, packs);
        ASSERT_TRUE(pick) << DateText(day);
        const auto key = std::make_pair(pick->PackName, pick->Puzzle);
        ASSERT_GE(pick->Puzzle, 0);
        ASSERT_LT(pick->Puzzle, pick->PackName == "PuzzlePack01.dat" ? 60 : 65);
        // Demands a gap of exactly 125 days, which is stricter than no early repeat: each round
        // has to keep the order of the one before.
        if (const auto last = lastSeen.find(key); last != lastSeen.end())
            EXPECT_EQ(day - last->second, total) << DateText(day);
        lastSeen[key] = day;
        seen.insert(key);
        // Counts the days on which the pack differs from the day before; the first day has nothing
        // to compare with.
        if (previous && previous->PackName != pick->PackName) ++packChanges;
        previous = pick;
        EXPECT_EQ(PuzzleOfTheDay(day, packs), pick);  // the same whenever it is asked
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(total));
    EXPECT_GT(packChanges, 100);  // the days do not walk through one pack and then the next
    // a fixed rule of the date: every player, every build, every year gets these
    EXPECT_EQ(PuzzleOfTheDay(DayOf(2027, 1, 1), packs), (DailyPick{"PuzzlePack02.dat", 3}));
    // The day before 1 January 1970, so dates ahead of the Unix epoch have to give a pick too.
    EXPECT_EQ(PuzzleOfTheDay(DayOf(1969, 12, 31), packs).has_value(), true);
    // Without a single puzzle in the packs there is nothing to choose, and the answer is an empty
    // optional.
    EXPECT_FALSE(PuzzleOfTheDay(DayOf(2027, 1, 1), {{"PuzzlePack01.dat", 0}}));
}

// Pack sizes follow the game's own rules: a pack with one record counts 0 puzzles because it plays
// the fallback, and a folder with a pack's name is left out.
TEST(PackProgressTest, PacksAreCountedAsTheGameFindsThemAndSolvesBeyondAPacksEndAreLeftOut) {
    testing::TempFolder folder;
    folder.WritePack("PuzzlePack01.dat", {"Quorix v1.2 Puzzle File", "03Sa,Sb,Sc,", "03Sd,Se,Sf,", "03Sg,Sh,Si,"});
    folder.WritePack("PuzzlePackMine.dat", {"Quorix v1.2 Puzzle File", "03Sa,Sb,Sc,", "03Sd,Se,Sf,"});
    folder.WritePack("PuzzlePackOne.dat", {"Quorix v1.2 Puzzle File", "03Sa,Sb,Sc,"});  // plays the fallback
    std::filesystem::create_directory(folder.file("PuzzlePackFolder.dat"));
    const FileLayout layout = FileLayout::Portable(folder.path());
    const std::vector<PackSize> shipped = ShippedPackSizes(layout);
    // The shipped list has an entry for each shipped pack, found or not, so its size is fixed and
    // a missing one shows as 0.
    ASSERT_EQ(shipped.size(), std::size(kShippedPacks));
    EXPECT_EQ(shipped[0].Puzzles, 3);
    EXPECT_EQ(shipped[1].Puzzles, 0);  // missing
    const std::vector<PackSize> all = AllPackSizes(layout);
    // This list holds the packs actually found: the folder and the missing shipped packs are not
    // in it. The three come in the order 01, Mine, One.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].PackName, "PuzzlePackMine.dat");
    EXPECT_EQ(all[2].Puzzles, 0);

    ProgressBook book;
    book.Packs["PuzzlePack01.dat"][0] = {200, 1};
    book.Packs["PuzzlePack01.dat"][2] = {251, 1};
    // The pack has three puzzles, so number 7 is past its end. If it were counted, the solved
    // puzzles would be 3 and the mean (200 + 251 + 999) / 3, about 483.
    book.Packs["PuzzlePack01.dat"][7] = {999, 1};  // from a longer pack of that name
    const std::vector<PackProgress> progress = PackProgressOf(book, all);
    EXPECT_EQ(progress[0].Solved, 2);
    EXPECT_EQ(progress[0].MeanBest, 226);  // 225.5, rounded
    // No solves give a mean of 0, so the average must not divide by the number solved without a
    // check.
    EXPECT_EQ(progress[1].Solved, 0);
    EXPECT_EQ(progress[1].MeanBest, 0);
}

// Each test gets its own folder with no progress file in it. Keepers made by Loaded share nothing
// but that path, so two of them behave like two runs of the game.
class ProgressFileTest : public ::testing::Test {
protected:
    std::string Path() const { return folder.file("Progress.ini"); }
    ProgressKeeper Loaded() const {
        ProgressKeeper keeper(Path());
        keeper.Load();
        return keeper;
    }
    testing::TempFolder folder;
    // Holds the targets of links, outside the progress folder, so a test can see whether a save
    // reached through a link.
    testing::TempFolder elsewhere;
    const Day today = DayOf(2027, 1, 1);
};

// A missing file is a normal first start with the status Kept, not a fault. Loading alone does not
// make the file; the save does.
TEST_F(ProgressFileTest, AMissingFileStartsEmptyAndTheSaveMakesItWithItsLockOnly) {
    ProgressKeeper keeper = Loaded();
    EXPECT_EQ(keeper.status(), ProgressKeeper::Status::Kept);
    EXPECT_TRUE(keeper.Book().Packs.empty());
    keeper.RecordSolve("PuzzlePack01.dat", 4, 231, today, true);
    keeper.KeepInHand(AHand());
    ASSERT_EQ(keeper.Save().outcome, SaveOutcome::Saved);
    ProgressKeeper again = Loaded();
    ASSERT_NE(again.Solved("PuzzlePack01.dat", 4), nullptr);
    EXPECT_EQ(again.Solved("PuzzlePack01.dat", 4)->Best, 231);
    EXPECT_EQ(again.Book().Days.at(today), true);
    EXPECT_EQ(again.InHandAtStart(), AHand());
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.insert(entry.path().filename().string());
    // The exact set of names also shows that a save leaves no temporary file behind, while the
    // lock file stays.
    EXPECT_EQ(names, (std::set<std::string>{"Progress.ini", "Progress.ini.lock"}));
}

// Neither data nor data/Quorix exists at the start. Load has to take that as a missing file, and
// Save has to make both levels before it can write.
TEST_F(ProgressFileTest, AFreshPlayersDataFolderIsMadeByTheFirstSave) {
    // Fault guarded: an installed game's first solve failed with "No such file or directory",
    // the per-user folder being there only once the Hall of Fame had saved into it.
    const std::string path = folder.file("data/Quorix/Progress.ini");
    ProgressKeeper keeper(path);
    keeper.Load();
    ASSERT_EQ(keeper.status(), ProgressKeeper::Status::Kept);
    keeper.RecordSolve("PuzzlePack01.dat", 1, 210, today, false);
    ASSERT_EQ(keeper.Save().outcome, SaveOutcome::Saved);
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

// The score and the day follow different rules: the best of 180, 257 and 200 is kept whatever the
// order, while the day stays that of the first solve.
TEST_F(ProgressFileTest, ASolveKeepsTheBestScoreAndTheFirstDay) {
    ProgressKeeper keeper = Loaded();
    keeper.RecordSolve("PuzzlePack01.dat", 0, 180, today, false);
    keeper.RecordSolve("PuzzlePack01.dat", 0, 257, today + 3, false);
    keeper.RecordSolve("PuzzlePack01.dat", 0, 200, today + 5, true);
    const SolvedPuzzle* solved = keeper.Solved("PuzzlePack01.dat", 0);
    ASSERT_NE(solved, nullptr);
    EXPECT_EQ(solved->Best, 257);
    EXPECT_EQ(solved->FirstSolved, today);
    // Each solve falls on another day, so one puzzle solved three times still gives three played
    // days.
    EXPECT_EQ(keeper.Book().Days.size(), 3u);
    EXPECT_EQ(keeper.Solved("PuzzlePack02.dat", 0), nullptr);
}

// A file refused at the start turns progress off for the run: solves and the puzzle in hand are
// not taken in, and the save is withheld, so the player's file is not replaced by an empty book.
TEST_F(ProgressFileTest, AFileThatCannotBeReadIsToldAndLeftAsItIs) {
    const std::string damaged = "; Quorix progress 1\n[Solved]\nnonsense\n";
    const struct {
        const char* name;
        std::function<void(const std::string&)> plant;
        ProgressKeeper::Status status;
    } cases[] = {
        {"damaged", [&](const std::string& at) { folder.Write("Progress.ini", damaged); (void)at; },
         ProgressKeeper::Status::Damaged},
        {"too large", [&](const std::string&) { folder.Write("Progress.ini", std::string(kMaxProgressFile + 1, ';')); },
         ProgressKeeper::Status::Unreadable},
        {"a link", [&](const std::string& at) {
             elsewhere.Write("private", damaged);
             std::filesystem::create_symlink(elsewhere.file("private"), at);
         }, ProgressKeeper::Status::Unreadable},
        {"a pipe", [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
         ProgressKeeper::Status::Unreadable},
        {"a folder", [](const std::string& at) { std::filesystem::create_directory(at); },
         ProgressKeeper::Status::Unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left a folder or a link here. remove_all takes away either one
        // and does not follow the link to its target.
        std::filesystem::remove_all(Path());
        c.plant(Path());
        struct stat before {};
        // lstat looks at the link itself; stat would report on the file it points to and miss a
        // link that had been replaced.
        ASSERT_EQ(::lstat(Path().c_str(), &before), 0);
        // a pipe must not hang the game: the whole run is bounded
        const testing::ChildOutcome outcome = testing::RunInChild([&] {
            ProgressKeeper keeper = Loaded();
            // The exit codes tell the failed step: 1 for the status or the read error, 2 for
            // progress taken in although the file was refused, 3 for a save that was not withheld.
            if (keeper.status() != c.status || keeper.Usable() || !keeper.readError()) return 1;
            keeper.RecordSolve("PuzzlePack01.dat", 0, 200, today, true);
            keeper.KeepInHand(AHand());
            if (!keeper.Book().Packs.empty() || keeper.Book().InHand) return 2;  // no progress this run
            return keeper.Save().outcome == SaveOutcome::Withheld ? 0 : 3;
        }, 10);
        EXPECT_TRUE(outcome.Succeeded()) << outcome.exitCode << " signal " << outcome.signal;
        struct stat after {};
        ASSERT_EQ(::lstat(Path().c_str(), &after), 0);
        // A save replaces the file, which gives a new inode, and writing in place would change the
        // time. Both staying the same means that neither happened.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mtime, before.st_mtime);
    }
    // The link's target has to keep its text as well, since the checks in the loop look only at
    // the link.
    EXPECT_EQ(elsewhere.Read("private"), damaged);
}

// Here the file is missing at the start, so the keeper is usable and tries to save. It then has to
// look at the file again at that moment, and it answers Failed, not Withheld as for a file refused
// at the start.
TEST_F(ProgressFileTest, AFileDamagedOrLinkedAfterTheStartIsNotSavedOver) {
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "link" : "damaged");
        std::filesystem::remove_all(Path());
        ProgressKeeper keeper = Loaded();
        keeper.RecordSolve("PuzzlePack01.dat", 0, 200, today, false);
        if (link) {
            elsewhere.Write("bashrc", "kept");
            std::filesystem::create_symlink(elsewhere.file("bashrc"), Path());
        } else {
            folder.Write("Progress.ini", "not ours");
        }
        EXPECT_EQ(keeper.Save().outcome, SaveOutcome::Failed);
        EXPECT_EQ(link ? elsewhere.Read("bashrc") : folder.Read("Progress.ini"), link ? "kept" : "not ours");
    }
}

// The old solves stay readable while new ones are not saved. Replacing a file needs rights on the
// folder and not on the file, so the 0444 mode would not stop a save by itself: the keeper has to
// notice it.
TEST_F(ProgressFileTest, AWriteProtectedFileIsShownAndLeftAlone) {
    ProgressKeeper first = Loaded();
    first.RecordSolve("PuzzlePack01.dat", 2, 222, today, false);
    ASSERT_EQ(first.Save().outcome, SaveOutcome::Saved);
    const std::string saved = folder.Read("Progress.ini");
    ASSERT_EQ(::chmod(Path().c_str(), 0444), 0);
    ProgressKeeper keeper = Loaded();
    EXPECT_EQ(keeper.status(), ProgressKeeper::Status::WriteProtected);
    ASSERT_NE(keeper.Solved("PuzzlePack01.dat", 2), nullptr);
    keeper.RecordSolve("PuzzlePack01.dat", 3, 200, today, false);
    EXPECT_EQ(keeper.Save().outcome, SaveOutcome::Withheld);
    EXPECT_EQ(folder.Read("Progress.ini"), saved);
}

// A second process holds the lock throughout, as another game stuck in a save would. The save has
// to give up after its time limit, name the lock file as the cause and keep the solve in memory.
TEST_F(ProgressFileTest, AHeldLockFailsTheSaveInBoundedTimeAndLosesNothing) {
    int held[2];
    ASSERT_EQ(::pipe(held), 0);
    const pid_t holder = testing::StartChild([&] {
        FileLock lock;
        // Take returns an error that tests true on failure, so the child leaves with 1 if it did
        // not get the lock.
        if (lock.Take(Path() + ".lock")) return 1;
        char byte = 'x';
        // The byte tells the parent that the lock is taken. After it the child only waits for its
        // signal, so the lock stays held during the save.
        if (::write(held[1], &byte, 1) != 1) return 2;
        ::pause();
        return 0;
    });
    char byte;
    // Blocks until the child's byte arrives. Without this the save below could run before the lock
    // is taken, and succeed.
    ASSERT_EQ(::read(held[0], &byte, 1), 1);
    ProgressKeeper keeper = Loaded();
    keeper.RecordSolve("PuzzlePack01.dat", 0, 200, today, false);
    const SaveResult blocked = keeper.Save(std::chrono::milliseconds(200));
    EXPECT_EQ(blocked.outcome, SaveOutcome::Failed);
    EXPECT_EQ(blocked.error, MakeError(FileError::LockTimedOut));
    EXPECT_EQ(blocked.about, Path() + ".lock");
    // The file is made only under the lock, so a save that timed out leaves none.
    EXPECT_FALSE(std::filesystem::exists(Path()));
    ::kill(holder, SIGKILL);
    // Waits until the holder is really gone, and its lock with it, before the next save. The lock
    // file may remain on disk; it is the hold on it that blocks.
    testing::WaitForChild(holder);
    EXPECT_EQ(keeper.Save().outcome, SaveOutcome::Saved);  // kept for the next try
    EXPECT_NE(Loaded().Solved("PuzzlePack01.dat", 0), nullptr);
    ::close(held[0]);
    ::close(held[1]);
}

// Each save merges what the file holds with the game's own solves: the better score and the
// earlier day win. The puzzle in hand cannot be merged, so the last save decides it.
TEST_F(ProgressFileTest, TwoGamesKeepEachOthersSolvesAndTheLastToQuitLeavesItsPuzzleInHand) {
    ProgressKeeper a = Loaded();
    ProgressKeeper b = Loaded();
    a.RecordSolve("PuzzlePack01.dat", 0, 190, today, false);
    a.RecordSolve("PuzzlePack01.dat", 1, 150, today, false);
    b.RecordSolve("PuzzlePack01.dat", 1, 240, today + 1, true);
    b.RecordSolve("PuzzlePack02.dat", 7, 205, today + 1, false);
    PuzzleSnapshot handA = AHand();
    // Differs from b's puzzle in hand, which has 12, so the result shows whose was written last.
    handA.Puzzle = 1;
    a.KeepInHand(handA);
    b.KeepInHand(AHand());
    ASSERT_EQ(a.Save().outcome, SaveOutcome::Saved);
    ASSERT_EQ(b.Save().outcome, SaveOutcome::Saved);
    // a later save of the first game brings nothing back that the second improved
    ASSERT_EQ(a.Save().outcome, SaveOutcome::Saved);
    const ProgressKeeper read = Loaded();
    EXPECT_EQ(read.Solved("PuzzlePack01.dat", 0)->Best, 190);
    // a writes 150 for puzzle 1, b raises it to 240 a day later, and a's second save, which still
    // knows the 150, has to leave the 240. The first day remains a's.
    EXPECT_EQ(read.Solved("PuzzlePack01.dat", 1)->Best, 240);
    EXPECT_EQ(read.Solved("PuzzlePack01.dat", 1)->FirstSolved, today);
    EXPECT_EQ(read.Solved("PuzzlePack02.dat", 7)->Best, 205);
    EXPECT_EQ(read.Book().Days.at(today + 1), true);
    // a saved last, so its puzzle in hand replaces the one b had written in between.
    EXPECT_EQ(read.InHandAtStart(), handA);
    // and the first game now shows the second one's solves too
    EXPECT_NE(a.Solved("PuzzlePack02.dat", 7), nullptr);
}

// A save with nothing new still reports Saved, but it leaves the file alone.
TEST_F(ProgressFileTest, NothingIsWrittenWhenNothingChanged) {
    ProgressKeeper first = Loaded();
    first.RecordSolve("PuzzlePack01.dat", 0, 190, today, false);
    ASSERT_EQ(first.Save().outcome, SaveOutcome::Saved);
    struct stat before {};
    ASSERT_EQ(::stat(Path().c_str(), &before), 0);
    ProgressKeeper again = Loaded();
    // 100 is below the saved 190 and the day is already listed, so neither the score nor the days
    // change. A solve on another day would add a day and so be a change.
    again.RecordSolve("PuzzlePack01.dat", 0, 100, today, false);  // worse, the same day: nothing new
    EXPECT_EQ(again.Save().outcome, SaveOutcome::Saved);
    struct stat after {};
    ASSERT_EQ(::stat(Path().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);  // a save replaces the file: a new one would be another
}

// Having nowhere to save differs from a damaged file: solves are still taken in and can be asked
// for during the run, and a save answers Failed, not Withheld.
TEST(ProgressNoHomeTest, WithoutAHomeProgressLastsTheRunAndEverySaveFails) {
    testing::TempFolder program;
    const FileLayout layout = FindFileLayout(WithTrailingSeparator(program.path()), LayoutEnvironment{});
    ASSERT_TRUE(layout.Installed);
    EXPECT_EQ(layout.ProgressPath(), "");
    ProgressKeeper keeper(layout.ProgressPath());
    keeper.Load();
    EXPECT_EQ(keeper.status(), ProgressKeeper::Status::Nowhere);
    keeper.RecordSolve("PuzzlePack01.dat", 0, 190, DayOf(2027, 1, 1), false);
    EXPECT_NE(keeper.Solved("PuzzlePack01.dat", 0), nullptr);
    EXPECT_EQ(keeper.Save().outcome, SaveOutcome::Failed);
    // The keeper must not fall back to the program's own folder, not even for a lock file.
    EXPECT_TRUE(std::filesystem::is_empty(program.path()));
}

}  // namespace
}  // namespace quorix
