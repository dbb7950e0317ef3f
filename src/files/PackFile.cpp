#include "PackFile.h"

#include <filesystem>
#include <fstream>

#include "FileAccess.h"
#include "Text.h"

namespace quorix {

const std::string FallbackRecord =
    "07SError,SPuzzlePack File,Scould not be found;,Shas been corrupted;,"
    "Sor is out of date;,Scopy a puzzle pack,Sinto the game folder,";

int ShiftCode(int code, std::size_t position, bool encode) {
    const int step = static_cast<int>(position) / kShiftPeriod;
    return encode ? code + (step - kShiftBase) : code + (kShiftBase - step);
}

std::optional<std::string> ShiftLine(std::string_view line, bool encode) {
    std::string shifted;
    shifted.reserve(line.size());
    for (std::size_t i = 1; i <= line.size(); ++i) {
        const int moved = ShiftCode(static_cast<unsigned char>(line[i - 1]), i, encode);
        if (moved < 0 || moved > 255) return std::nullopt;
        shifted.push_back(static_cast<char>(static_cast<unsigned char>(moved)));
    }
    return shifted;
}

bool IsAcceptedHeader(std::string_view decodedHeader) {
    const auto start = decodedHeader.substr(0, kHeaderV12.size());
    return start == kHeaderV11 || start == kHeaderV12;
}

std::string BadPackMessage() {
    return "Puzzle file could not be read. Either it is not a proper puzzle file,\r"
           "or you need a later version of Quorix to read it.";
}

void ShowBadPackMessage(Notifier& notifier) { notifier.ShowMessage(BadPackMessage()); }

bool CheckPackHeader(std::string_view decodedHeader, Notifier& notifier) {
    if (IsAcceptedHeader(decodedHeader)) return true;
    ShowBadPackMessage(notifier);
    return false;
}

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
    return name.find("..") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

namespace {

bool FileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

}  // namespace

void BuildPuzzleIndex(SharedState& state, const std::string& programFolder, Notifier& notifier) {
    state.PuzzleCount = 0;
    if (!IsPlainFileName(state.PackName)) return;
    const std::string path = WithTrailingSeparator(programFolder) + state.PackName;
    if (!FileExists(path)) return;
    // From here on the pack is there, so a pack that cannot be read is reported like a bad one.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        ShowBadPackMessage(notifier);
        return;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        ShowBadPackMessage(notifier);
        return;
    }
    LineReader lines(in, kMaxPackLine, LineReader::Ends::LineFeed);
    lines.Next();  // an empty file has an empty header, which is refused
    const auto header = lines.tooLong() ? std::nullopt : ShiftLine(lines.text(), false);
    if (!header) {
        ShowBadPackMessage(notifier);
        return;
    }
    if (!CheckPackHeader(*header, notifier)) return;
    // Records are measured, never kept: a damaged pack with an enormous line costs no memory.
    std::int64_t offset = static_cast<std::int64_t>(lines.length()) + 2;
    while (state.PuzzleCount < kMaxPuzzles && lines.Next()) {
        if (offset > INT32_MAX) break;  // beyond what the index can hold: the rest is unreachable
        state.PuzzleIndex[state.PuzzleCount] = static_cast<std::int32_t>(offset);
        ++state.PuzzleCount;
        offset += static_cast<std::int64_t>(lines.length()) + 2;
    }
}

std::string FetchPuzzleRecord(const SharedState& state, const std::string& programFolder) {
    if (state.PuzzleCount <= 1) return FallbackRecord;
    if (state.CurrentPuzzle < 0 || state.CurrentPuzzle >= state.PuzzleCount) return {};
    if (!IsPlainFileName(state.PackName)) return {};
    std::ifstream in(WithTrailingSeparator(programFolder) + state.PackName, std::ios::binary);
    if (!in.is_open()) return {};
    in.seekg(state.PuzzleIndex[state.CurrentPuzzle]);
    if (!in) return {};
    LineReader lines(in, kMaxPackLine, LineReader::Ends::LineFeed);
    if (!lines.Next()) return {};
    // a record longer than any that can be played is damaged, like one that cannot be decoded
    if (lines.tooLong()) return FallbackRecord;
    const auto record = ShiftLine(lines.text(), false);
    return record ? *record : FallbackRecord;
}

}  // namespace quorix
