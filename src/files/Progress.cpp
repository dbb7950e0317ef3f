/*
 * Turns solved puzzles, play days and the puzzle in hand into lines of text and back, and keeps
 * one run's copy of them in step with the file. Load parses the file into book_ and sets the
 * status that decides whether Save may write; RecordSolve and KeepInHand then change memory alone.
 * Save takes a lock, reads the file again, merges book_ into what it finds and writes the result,
 * so what another run saved in the meantime is kept.
 */
#include "Progress.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include "FileAccess.h"
#include "FileLayout.h"

namespace quorix {

// --- Days --------------------------------------------------------------------------------

Day DayOf(int year, unsigned month, unsigned day) {
    using namespace std::chrono;
    // Counts days from 1970-01-01, which is day 0; neighbouring dates differ by 1, and StreaksOf
    // relies on that. Nothing is checked here: 2023-02-30 would quietly become 2 March, so text
    // from outside goes through ParseDate.
    return static_cast<Day>(sys_days(std::chrono::year(year) / std::chrono::month(month) / std::chrono::day(day))
                                .time_since_epoch()
                                .count());
}

std::string DateText(Day day) {
    using namespace std::chrono;
    const year_month_day date{sys_days(days(day))};
    char text[16];
    // The zero padding gives years 0 to 9999 the ten characters that ParseDate insists on.
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

namespace {

template <class Number>
bool ParseNumber(std::string_view text, Number& value, int base = 10) {
    if (text.empty()) return false;
    // from_chars takes no leading blank or plus sign and reports overflow, and the end check
    // refuses leftovers: "12x" fails although value has already become 12. Callers must not use
    // value after false.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::optional<Day> ParseDate(std::string_view text) {
    int year = 0;
    unsigned month = 0, day = 0;
    // The length is tested first, so the fixed positions read after it exist.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !ParseNumber(text.substr(0, 4), year) ||
        !ParseNumber(text.substr(5, 2), month) || !ParseNumber(text.substr(8, 2), day))
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)};
    // Refuses dates the calendar lacks, such as 2023-02-29, before DayOf could roll them into the
    // next month.
    if (!date.ok()) return std::nullopt;
    return DayOf(year, month, day);
}

Day LocalToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0: 124, 0 and 5 stand for 2024-01-05.
    return DayOf(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1), static_cast<unsigned>(local.tm_mday));
}

// Relies on the map's ascending order to find runs in one pass. Days 3, 4 and 6 give runs of 1, 2
// and 1, so Longest is 2. With today 7, not yet played, Current counts back from 6 and is 1; with
// today 8 it starts at 7, finds nothing and stays 0.
Streaks StreaksOf(const std::map<Day, bool>& days, Day today) {
    Streaks streaks;
    int run = 0;
    Day previous = 0;
    for (const auto& [day, daily] : days) {
        run = run > 0 && day == previous + 1 ? run + 1 : 1;
        previous = day;
        streaks.Longest = std::max(streaks.Longest, run);
    }
    // a streak stays alive through the day until it is missed
    Day last = days.contains(today) ? today : today - 1;
    while (days.contains(last)) {
        ++streaks.Current;
        --last;
    }
    return streaks;
}

// --- The file's text ---------------------------------------------------------------------

namespace {

constexpr std::string_view kSolvedSection = "[Solved]";
constexpr std::string_view kDaysSection = "[Days]";
constexpr std::string_view kInHandSection = "[InHand]";
constexpr std::string_view kDailyMark = "daily";

// Names and lines may hold any byte: blanks, control characters and the file's own signs are
// written as %XX, so that every field is one word of one line.
std::string Escape(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : bytes) {
        // Without the unsigned cast, bytes from 0x80 up could be negative, pass the test below and
        // index kHex out of range. As it is they are written unchanged, and "My Pack" becomes
        // "My%20Pack".
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F || c == '%' || c == '=') {
            text += '%';
            text += kHex[u >> 4];
            text += kHex[u & 15];
        } else {
            text += c;
        }
    }
    return text;
}

bool Unescape(std::string_view text, std::string& bytes) {
    bytes.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        unsigned value = 0;
        // Both digits must be there: "%2" is refused, since 0 + 2 reaches its size of 2, while
        // "%20" passes. ParseNumber then refuses a pair that is not wholly hexadecimal.
        if (i + 2 >= text.size()) return false;
        if (!ParseNumber(text.substr(i + 1, 2), value, 16)) return false;
        bytes += static_cast<char>(value);
        i += 2;
    }
    return true;
}

// Runs of blanks yield no empty words. The views point into the line's own bytes and must not
// outlive them.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        if (end > at) words.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

std::string DigestText(std::uint64_t digest) {
    char text[20];
    // Padded to 16 digits because ParseInHand refuses a digest of any other length.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
    return text;
}

}  // namespace

// Puzzles are counted from 0 in memory and from 1 in the file, so each number gains 1 here and
// loses it again in the parser.
std::string ProgressText(const ProgressBook& book) {
    std::string text(kProgressHeader);
    text += "\n";
    text += kSolvedSection;
    text += "\n";
    for (const auto& [pack, puzzles] : book.Packs) {
        const std::string name = Escape(pack);
        for (const auto& [puzzle, solved] : puzzles)
            text += name + ' ' + std::to_string(puzzle + 1) + ' ' + std::to_string(solved.Best) + ' ' +
                    DateText(solved.FirstSolved) + '\n';
    }
    text += kDaysSection;
    text += "\n";
    for (const auto& [day, daily] : book.Days) text += DateText(day) + (daily ? " daily\n" : "\n");
    // With no puzzle in hand the whole section is left out, which reads back as none.
    if (const auto& hand = book.InHand) {
        text += kInHandSection;
        text += "\n";
        text += "Pack=" + Escape(hand->PackName) + '\n';
        text += "Puzzle=" + std::to_string(hand->Puzzle + 1) + '\n';
        text += "Record=" + DigestText(hand->RecordDigest) + '\n';
        text += std::string("Options=") + (hand->GameType ? 'h' : 's') + (hand->ShowStarterLetters ? 'y' : 'n') + '\n';
        text += "Current=" + std::to_string(hand->CurrentLine) + '\n';
        text += "Score=" + std::to_string(hand->PuzzleScore) + '\n';
        text += "Hidden=" + hand->HiddenLetters + '\n';
        for (std::size_t i = 0; i < hand->Displays.size(); ++i)
            text += "Line" + std::to_string(i + 1) + '=' + Escape(hand->Displays[i]) + '\n';
    }
    return text;
}

namespace {

bool ParseSolved(std::string_view line, ProgressBook& book) {
    const auto words = Words(line);
    std::string pack;
    int puzzle = 0;
    long long best = 0;
    if (words.size() != 4 || !Unescape(words[0], pack) || pack.empty() || !ParseNumber(words[1], puzzle) ||
        puzzle < 1 || !ParseNumber(words[2], best))
        return false;
    const auto day = ParseDate(words[3]);
    if (!day) return false;
    // The book is touched only after the whole line has passed. A second line for the same puzzle
    // replaces the first.
    SolvedPuzzle& solved = book.Packs[pack][puzzle - 1];
    solved = {best, *day};
    return true;
}

bool ParseDay(std::string_view line, ProgressBook& book) {
    const auto words = Words(line);
    if (words.empty() || words.size() > 2 || (words.size() == 2 && words[1] != kDailyMark)) return false;
    const auto day = ParseDate(words[0]);
    if (!day) return false;
    // A date listed twice stays one day, and it is daily if either line says so.
    book.Days[*day] = book.Days[*day] || words.size() == 2;
    return true;
}

bool ParseInHand(std::string_view line, PuzzleSnapshot& hand, std::map<int, std::string>& lines) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return false;
    const std::string_view key = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    if (key == "Pack") return Unescape(value, hand.PackName);
    // The test sees the number before it is lowered: "Puzzle=1" is accepted and leaves 0,
    // "Puzzle=0" is refused.
    if (key == "Puzzle") return ParseNumber(value, hand.Puzzle) && hand.Puzzle-- >= 1;
    if (key == "Record") return value.size() == 16 && ParseNumber(value, hand.RecordDigest, 16);
    if (key == "Options") {
        if (value.size() != 2 || (value[0] != 'h' && value[0] != 's') || (value[1] != 'y' && value[1] != 'n'))
            return false;
        hand.GameType = value[0] == 'h';
        hand.ShowStarterLetters = value[1] == 'y';
        return true;
    }
    if (key == "Current") return ParseNumber(value, hand.CurrentLine);
    if (key == "Score") return ParseNumber(value, hand.PuzzleScore);
    if (key == "Hidden") {
        hand.HiddenLetters = std::string(value);
        // An empty value passes, so a puzzle without hidden letters can be read back.
        return std::all_of(value.begin(), value.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    }
    // Lines are gathered by number, so they may stand in any order; ParseProgressText checks for
    // gaps once all are read.
    int number = 0;
    if (key.starts_with("Line") && ParseNumber(key.substr(4), number) && number >= 1 && number <= 99)
        return Unescape(value, lines[number]);
    return false;
}

}  // namespace

// One line that is not understood refuses the whole text. On false, book may already hold the
// lines before it, so Load and Save parse into a local book and drop it on failure.
bool ParseProgressText(std::string_view bytes, ProgressBook& book, std::string& fault) {
    book = ProgressBook{};
    enum class Section { None, Solved, Days, InHand } section = Section::None;
    PuzzleSnapshot hand;
    std::map<int, std::string> handLines;
    bool haveHand = false;
    std::size_t at = 0;
    int number = 0;
    while (at < bytes.size()) {
        // Without a final line feed, find gives npos and min turns it into the size, so the last
        // line is still read and the loop ends.
        const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
        std::string_view line = bytes.substr(at, end - at);
        at = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // an editor's line ends
        if (number == 1) {
            if (line != kProgressHeader) {
                fault = "it does not begin with \"" + std::string(kProgressHeader) + "\"";
                return false;
            }
            continue;
        }
        if (line.empty() || line.front() == ';') continue;
        bool understood = true;
        // The Solved and Days headings may come in any order and more than once; a line of data
        // before the first heading is refused.
        if (line == kSolvedSection) {
            section = Section::Solved;
        } else if (line == kDaysSection) {
            section = Section::Days;
        } else if (line == kInHandSection) {
            understood = !haveHand;  // one puzzle in hand, never two
            haveHand = true;
            section = Section::InHand;
        } else if (section == Section::Solved) understood = ParseSolved(line, book);
        else if (section == Section::Days) understood = ParseDay(line, book);
        else if (section == Section::InHand) understood = ParseInHand(line, hand, handLines);
        else understood = false;
        if (!understood) {
            fault = "line " + std::to_string(number) + " is not understood";
            return false;
        }
    }
    if (number == 0) {
        fault = "it is empty";
        return false;
    }
    if (haveHand) {
        // the lines of the puzzle in hand run from 1 without a gap
        for (const auto& [n, text] : handLines) {
            // Keys arrive in ascending order, so each must be one more than the lines already
            // taken: with 1, 2 and 4, two are held when 4 comes, 3 was due, and the text is
            // refused.
            if (n != static_cast<int>(hand.Displays.size()) + 1) {
                fault = "the puzzle in hand misses a line";
                return false;
            }
            hand.Displays.push_back(text);
        }
        book.InHand = std::move(hand);
    }
    return true;
}

// Keeps the higher score and the earlier date, each on its own: 500 on 2024-03-02 merged with 700
// on 2024-03-05 gives 700 on 2024-03-02. Merging the same solves again changes nothing, so Save
// can merge a book the file already partly holds. InHand is not touched; Save decides about it.
void MergeSolves(const ProgressBook& ours, ProgressBook& into) {
    for (const auto& [pack, puzzles] : ours.Packs) {
        auto& theirs = into.Packs[pack];
        for (const auto& [puzzle, solved] : puzzles) {
            const auto found = theirs.find(puzzle);
            if (found == theirs.end()) {
                theirs.emplace(puzzle, solved);
                continue;
            }
            found->second.Best = std::max(found->second.Best, solved.Best);
            found->second.FirstSolved = std::min(found->second.FirstSolved, solved.FirstSolved);
        }
    }
    for (const auto& [day, daily] : ours.Days) into.Days[day] = into.Days[day] || daily;
}

namespace {

class ProgressErrorCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "quorix.progress"; }
    std::string message(int) const override { return "It is not a progress file the game can read"; }
};

}  // namespace

std::error_code ProgressDamagedError() {
    // Error codes compare their category by address, so a single static object must serve every
    // call. The value 1 matters only in being nonzero, which makes the code count as an error.
    static const ProgressErrorCategory category;
    return {1, category};
}

// --- One run's progress --------------------------------------------------------------------

void ProgressKeeper::Load() {
    // Everything from an earlier Load is cleared first, so no early return below leaves old data
    // beside a new status.
    book_ = ProgressBook{};
    inHandAtStart_.reset();
    readError_.clear();
    fault_.clear();
    handDecided_ = false;
    if (path_.empty()) {
        status_ = Status::Nowhere;
        return;
    }
    const RegularFile file = ReadRegularFile(path_, kMaxProgressFile);
    if (file.status == FileRead::Missing) {
        // A missing file is a fresh start: the book is empty and saving is allowed.
        status_ = Status::Kept;
        return;
    }
    if (file.status == FileRead::Unusable) {
        status_ = Status::Unreadable;
        readError_ = file.error;
        return;
    }
    ProgressBook read;
    if (!ParseProgressText(file.bytes, read, fault_)) {
        // The book stays empty here, and Save withholds itself for this status, so the damaged
        // file is not overwritten with an empty one.
        status_ = Status::Damaged;
        readError_ = ProgressDamagedError();
        return;
    }
    book_ = std::move(read);
    inHandAtStart_ = book_.InHand;
    // A write-protected file is still loaded and can be looked up; only saving is withheld.
    status_ = WritableByMe(file.info) ? Status::Kept : Status::WriteProtected;
}

// The pointer leads into book_, so it must not be kept across Load or Save, which replace the
// book. Null means the puzzle is not recorded as solved.
const SolvedPuzzle* ProgressKeeper::Solved(const std::string& packName, int puzzle) const {
    const auto pack = book_.Packs.find(packName);
    if (pack == book_.Packs.end()) return nullptr;
    const auto found = pack->second.find(puzzle);
    return found == pack->second.end() ? nullptr : &found->second;
}

void ProgressKeeper::RecordSolve(const std::string& packName, int puzzle, long long score, Day day,
                                 bool puzzleOfTheDay) {
    if (!Usable()) return;
    // Goes through the same merge as the file, so a later, lower score leaves the best one
    // standing and a day once marked daily stays so.
    ProgressBook solve;
    solve.Packs[packName][puzzle] = {score, day};
    solve.Days[day] = puzzleOfTheDay;
    MergeSolves(solve, book_);
}

void ProgressKeeper::KeepInHand(std::optional<PuzzleSnapshot> snapshot) {
    if (!Usable()) return;
    book_.InHand = std::move(snapshot);
    // Tells "no puzzle in hand any more" apart from "never decided in this run"; an empty InHand
    // alone could mean either.
    handDecided_ = true;
}

// Writes only when Load ended in Kept. Withheld means that the file was deliberately left alone,
// Failed that the save could not be done.
SaveResult ProgressKeeper::Save(LockDeadline deadline) {
    if (status_ == Status::Nowhere) return {SaveOutcome::Failed, std::make_error_code(std::errc::invalid_argument), {}};
    if (status_ != Status::Kept) return {SaveOutcome::Withheld, {}, {}};

    // root with a player's home writes nothing of theirs, as the other files
    if (const auto error = AnotherUsersPlace(path_)) return {SaveOutcome::Failed, error, {}};
    // a fresh player's data folder is there only once something was saved into it
    if (const auto error = MakeFolderOf(path_)) return {SaveOutcome::Failed, error, FolderOf(path_)};
    const std::string lockPath = path_ + ".lock";
    FileLock lock;
    // The lock must come before the file is read: two runs reading the same old text would each
    // write a merge lacking the other's solves.
    if (const auto error = lock.Take(lockPath, deadline)) return {SaveOutcome::Failed, error, lockPath};

    // The file may have changed since Load, so it is checked afresh. If it is missing, merged
    // stays empty and book_ alone makes the new file.
    const RegularFile now = ReadRegularFile(path_, kMaxProgressFile);
    if (now.status == FileRead::Unusable) return {SaveOutcome::Failed, now.error, {}};
    if (now.status == FileRead::Read && !WritableByMe(now.info))
        return {SaveOutcome::Failed, MakeError(FileError::WriteProtected), {}};
    ProgressBook merged;
    if (now.status == FileRead::Read) {
        std::string fault;
        // damaged since the start: another program's doing, left as it is
        if (!ParseProgressText(now.bytes, merged, fault)) return {SaveOutcome::Failed, ProgressDamagedError(), {}};
    }
    MergeSolves(book_, merged);
    // When this run decided nothing, the puzzle in hand stays as the file has it, perhaps put
    // there by another run.
    if (handDecided_) merged.InHand = book_.InHand;
    // Must be built before merged is moved into book_. The book then still holds this run's
    // solves, so after a failed write a later Save can try again.
    const std::string text = ProgressText(merged);
    // what the others saved comes into view, and nothing is written when nothing changed
    book_ = std::move(merged);
    // Compares bytes, not meaning: a file edited by hand, with ';' lines or CR LF ends, differs
    // and is rewritten in the plain form without them.
    if (now.status == FileRead::Read && now.bytes == text) return {SaveOutcome::Saved, {}, {}};
    const std::optional<mode_t> mode =
        now.status == FileRead::Read ? std::optional<mode_t>(now.info.st_mode) : std::nullopt;
    if (const auto error = WriteFileWhole(path_, text, mode)) return {SaveOutcome::Failed, error, {}};
    return {SaveOutcome::Saved, {}, {}};
}

}  // namespace quorix
