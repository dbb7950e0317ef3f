#include "TopScores.h"

#include <cerrno>
#include <sys/stat.h>

#include "PackFile.h"
#include "SafeSave.h"
#include "Text.h"

namespace quorix {

std::string RankLabel(int row) { return " " + std::to_string(row + 1) + "."; }

void ParseScoreLine(std::string_view line, TopScoreRow& row) {
    if (line.empty()) {
        row.Name = kFreeRowName;
        row.Score = kFreeRowScore;
        return;
    }
    // Splits at the first tilde, so a name may hold others: "12~A~B" gives the score "12" and the
    // name "A~B". A line without one is taken whole as the name, and its score comes from the same
    // text.
    const auto tilde = line.find('~');
    row.Name = std::string(tilde == std::string_view::npos ? line : line.substr(tilde + 1));
    // The stored score is normalised through its value: "007" reads as "7".
    row.Score = std::to_string(LeadingNumber(line));
}

std::string FormatScoreLine(const TopScoreRow& row) {
    return Trim(OneLine(row.Score)) + "~" + Trim(OneLine(row.Name));
}

void ParseTopScoresText(std::string_view bytes, TopScoreArray& table) {
    std::size_t at = 0;
    for (int r = 0; r < kTopScoreRows; ++r) {
        auto& row = table[r];
        row.Rank = RankLabel(r);
        if (at >= bytes.size()) continue;  // the row keeps what it had
        // The search is for the line feed alone; a carriage return before it is cut off below, so
        // both kinds of line end are taken. A last line without a line feed moves `at` to the end.
        const auto lineFeed = bytes.find('\n', at);
        std::string_view line = bytes.substr(at, lineFeed == std::string_view::npos ? std::string_view::npos
                                                                                     : lineFeed - at);
        at = lineFeed == std::string_view::npos ? bytes.size() : lineFeed + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ParseScoreLine(line, row);
    }
}

std::string TopScoresText(const TopScoreArray& table) {
    std::string bytes;
    for (const auto& row : table) bytes += FormatScoreLine(row) + "\r\n";
    return bytes;
}

void FreeTopScores(TopScoreArray& table) {
    for (int r = 0; r < kTopScoreRows; ++r) {
        table[r].Rank = RankLabel(r);
        table[r].Name = kFreeRowName;
        table[r].Score = kFreeRowScore;
    }
}

void ClearTopScores(SharedState& state) {
    FreeTopScores(state.TopScoreTable);
    state.TopScoresCleared = true;
    state.NewTopScores.clear();  // the clear took them away again
}

void ApplyRunChanges(const SharedState& state, TopScoreArray& table) {
    if (state.TopScoresCleared) FreeTopScores(table);
    for (const auto& entry : state.NewTopScores) {
        // Each entry is placed in the table the earlier ones left, so their order counts. A
        // negative row means there is no place for it, and it is passed over.
        const int row = FameRow(table, LeadingNumber(entry.Score));
        if (row < 0) continue;
        MakeFameRoom(table, row);
        table[row].Name = entry.Name;
        table[row].Score = entry.Score;
    }
    for (int r = 0; r < kTopScoreRows; ++r) table[r].Rank = RankLabel(r);
}

RegularFile ReadTopScoresFile(const std::string& path, TopScoreArray& table) {
    RegularFile file = ReadRegularFile(path, kMaxTopScoresFile);
    if (file.status == FileRead::Read) ParseTopScoresText(file.bytes, table);
    return file;
}


void ReadTopScores(SharedState& state) {
    state.TopScoresUnreadable = false;
    state.TopScoresWriteProtected = false;
    state.TopScoresReadError.clear();
    const RegularFile file = ReadTopScoresFile(state.TopScoresPath, state.TopScoreTable);
    if (file.status == FileRead::Read) {
        state.TopScoresWriteProtected = !WritableByMe(file.info);
        return;
    }
    // No file yet, or one we must not read: show ten free rows rather than a blank table.
    FreeTopScores(state.TopScoreTable);
    state.TopScoresUnreadable = file.status == FileRead::Unusable;
    if (state.TopScoresUnreadable) state.TopScoresReadError = file.error;
}

namespace {

// Sets TopScoresPath to the score file in `folder` and reads it.
void LoadTopScoresFrom(SharedState& state, const std::string& folder) {
    state.TopScoresPath = WithTrailingSeparator(folder) + std::string(kTopScoresFile);
    state.TopScoresSeedPath.clear();
    ReadTopScores(state);
}

}  // namespace

void LoadTopScores(SharedState& state, const FileLayout& layout) {
    const std::string path = layout.TopScoresPath();
    if (path.empty()) {
        // no place for the table: free rows for this run, and every save fails
        state.TopScoresPath.clear();
        state.TopScoresSeedPath.clear();
        state.TopScoresUnreadable = false;
        FreeTopScores(state.TopScoreTable);
        return;
    }
    struct stat info {};
    // lstat does not follow links, so a link whose target is gone still counts as a file that
    // exists. An error other than ENOENT, such as a folder that may not be searched, does not
    // bring in the seed either.
    const bool seeded = !layout.ScoresSeedFolder.empty() && ::lstat(path.c_str(), &info) != 0 && errno == ENOENT;
    LoadTopScoresFrom(state, seeded ? layout.ScoresSeedFolder : layout.ScoresFolder);
    // Reading left the seed's path in TopScoresPath; it is kept here before the next line puts the
    // lasting path in its place.
    state.TopScoresSeedPath = seeded ? state.TopScoresPath : std::string();
    state.TopScoresPath = path;
    // the seed beside a read-only program is never written, whatever its bits
    if (seeded) state.TopScoresWriteProtected = false;
}

std::string TopScoresReadPath(const SharedState& state) {
    return state.TopScoresSeedPath.empty() ? state.TopScoresPath : state.TopScoresSeedPath;
}

SaveResult SaveTopScores(const SharedState& state, LockDeadline deadline, TopScoreArray* saved) {
    if (state.TopScoresPath.empty()) return {SaveOutcome::Failed, MakeError(FileError::NoHomeFolder), {}};
    if (state.TopScoresUnreadable || state.TopScoresWriteProtected) return {SaveOutcome::Withheld, {}, {}};
    // nothing to save: the file stays as it is, and a missing one is not made
    if (!state.TopScoresCleared && state.NewTopScores.empty()) return {SaveOutcome::Saved, {}, {}};

    const std::string lockPath = state.TopScoresPath + ".lock";
    FileLock lock;
    if (const auto error = lock.Take(lockPath, deadline)) return {SaveOutcome::Failed, error, lockPath};

    TopScoreArray table{};
    const RegularFile now = ReadTopScoresFile(state.TopScoresPath, table);
    if (now.status == FileRead::Unusable) return {SaveOutcome::Failed, now.error, {}};
    // protected since the game started: still the player's word
    if (now.status == FileRead::Read && !WritableByMe(now.info))
        return {SaveOutcome::Failed, MakeError(FileError::WriteProtected), {}};
    if (now.status == FileRead::Missing) {
        // still not made: start from what the game started from, the seed's table or free rows
        const RegularFile seed = state.TopScoresSeedPath.empty() ? RegularFile{}
                                                                 : ReadTopScoresFile(state.TopScoresSeedPath, table);
        if (seed.status == FileRead::Unusable) return {SaveOutcome::Failed, seed.error, state.TopScoresSeedPath};
        if (seed.status == FileRead::Missing) FreeTopScores(table);
    }
    ApplyRunChanges(state, table);
    const std::string text = TopScoresText(table);
    // what the file reads as, from the bytes in hand: names as the file keeps them
    if (saved != nullptr) ParseTopScoresText(text, *saved);
    if (now.status == FileRead::Read && text == now.bytes) return {SaveOutcome::Saved, {}, {}};
    const std::optional<mode_t> mode =
        now.status == FileRead::Read ? std::optional<mode_t>(now.info.st_mode) : std::nullopt;
    if (const auto error = WriteFileWhole(state.TopScoresPath, text, mode)) return {SaveOutcome::Failed, error, {}};
    return {SaveOutcome::Saved, {}, {}};
}

}  // namespace quorix
