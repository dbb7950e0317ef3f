#pragma once
// The player's own record: which puzzles of which pack were solved, with the best score and the
// day first solved; the days on which a puzzle was solved; and the puzzle in hand at the last
// Quit. Kept in Progress.ini beside TopScores.ini and saved as that is: whole, under a lock,
// merged with what other games saved meanwhile. The form of the file is in docs/progress-file.md.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "PuzzleSnapshot.h"
#include "SafeSave.h"

namespace quorix {

inline constexpr std::string_view kProgressFile = "Progress.ini";
// Every puzzle of a hundred full packs solved, and fifty years of days, fit in a few megabytes: a
// larger file is not one the game wrote.
inline constexpr std::size_t kMaxProgressFile = 8 * 1024 * 1024;
inline constexpr std::string_view kProgressHeader = "; Quorix progress 1";

// A calendar day: the days since 1970-01-01.
using Day = int;
Day DayOf(int year, unsigned month, unsigned day);
std::string DateText(Day day);  // "2027-01-31"
std::optional<Day> ParseDate(std::string_view text);
// Today where the player is.
Day LocalToday();

struct SolvedPuzzle {
    long long Best = 0;
    Day FirstSolved = 0;
    friend bool operator==(const SolvedPuzzle&, const SolvedPuzzle&) = default;
};

struct ProgressBook {
    // By pack file name, then puzzle (0-based, as CurrentPuzzle).
    std::map<std::string, std::map<int, SolvedPuzzle>> Packs;
    // The days on which a puzzle was solved, each saying whether the day's own puzzle was among them.
    std::map<Day, bool> Days;
    std::optional<PuzzleSnapshot> InHand;
    friend bool operator==(const ProgressBook&, const ProgressBook&) = default;
};

std::string ProgressText(const ProgressBook& book);
// False, with the reason, when the bytes are not a progress file as the game writes it.
bool ParseProgressText(std::string_view bytes, ProgressBook& book, std::string& fault);
// What `ours` knows added to `into`: the better score and the earlier day of each solve, every
// day. The puzzle in hand is not merged: the game that saves last left it last.
void MergeSolves(const ProgressBook& ours, ProgressBook& into);

struct Streaks {
    int Current = 0;  // the days in a row up to today, or up to yesterday while today has none yet
    int Longest = 0;
};
Streaks StreaksOf(const std::map<Day, bool>& days, Day today);

// The error told for a file that is there and readable but not a progress file.
std::error_code ProgressDamagedError();

// The progress of one run: read once at Play Game, saved on each solve and on Quit.
class ProgressKeeper {
public:
    enum class Status {
        Kept,            // read (or not made yet): shown, and saved
        Nowhere,         // no per-user folder: kept for this run only, every save fails
        Unreadable,      // something at the name that cannot be read: none this run, never saved over
        Damaged,         // read, but not a progress file: none this run, left as it is
        WriteProtected,  // read and shown, but the player took away the right to write it
    };

    // An empty path: there is no place for the file.
    explicit ProgressKeeper(std::string path) : path_(std::move(path)) {}

    void Load();
    Status status() const { return status_; }
    // Whether this run keeps progress at all: not when the file could not be read.
    bool Usable() const { return status_ != Status::Unreadable && status_ != Status::Damaged; }
    const std::string& path() const { return path_; }
    // Why the file could not be read, or is damaged.
    const std::error_code& readError() const { return readError_; }
    const std::string& fault() const { return fault_; }

    const ProgressBook& Book() const { return book_; }
    const SolvedPuzzle* Solved(const std::string& packName, int puzzle) const;

    void RecordSolve(const std::string& packName, int puzzle, long long score, Day day, bool puzzleOfTheDay);
    // The puzzle in hand for the next start; nullopt keeps none.
    void KeepInHand(std::optional<PuzzleSnapshot> snapshot);
    // The puzzle in hand as the file held it at Load.
    const std::optional<PuzzleSnapshot>& InHandAtStart() const { return inHandAtStart_; }

    // Under the lock Progress.ini.lock it reads the file again, adds this run's solves to what it
    // holds now, sets the puzzle in hand when this run has decided it, and replaces the file whole
    // when that changes it. The per-user folder is made first when it is missing (never, run as
    // root, in another user's home). The lock is waited for until `deadline`: the Quit gives all
    // its files one deadline together.
    SaveResult Save(LockDeadline deadline);
    SaveResult Save(std::chrono::milliseconds lockWait = FileLock::kWait) { return Save(LockDeadlineIn(lockWait)); }

private:
    std::string path_;
    Status status_ = Status::Kept;
    std::error_code readError_;
    std::string fault_;
    ProgressBook book_;  // as shown: the file at Load with this run's solves
    std::optional<PuzzleSnapshot> inHandAtStart_;
    bool handDecided_ = false;
};

}  // namespace quorix
