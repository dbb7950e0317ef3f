#include "PackFile.h"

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

void BuildPuzzleIndex(SharedState& state, const std::string& programFolder, Notifier& notifier) {
    state.PuzzleCount = 0;
    if (!IsPlainFileName(state.PackName)) return;
    const std::string path = WithTrailingSeparator(programFolder) + state.PackName;
    if (!RegularFileExists(path)) return;
    // From here on the pack is there, so a pack that cannot be read is reported like a bad one.
    RegularFileStream pack(path);
    if (pack.status() != FileRead::Read) {
        ShowBadPackMessage(notifier);
        return;
    }
    LineReader lines(pack.stream(), kMaxPackLine, LineReader::Ends::LineFeed);
    // a header longer than any accepted one is refused without reading the rest of it
    lines.StopAt(kMaxPackLine + 2);
    lines.Next();  // an empty file has an empty header, which is refused
    const auto header = lines.tooLong() || lines.cut() ? std::nullopt : ShiftLine(lines.text(), false);
    if (!header) {
        ShowBadPackMessage(notifier);
        return;
    }
    if (!CheckPackHeader(*header, notifier)) return;
    // Records are measured, never kept: a damaged pack with an enormous line costs no memory, and
    // nothing beyond what 999 readable records can fill is read at all.
    static_assert(kMaxPackBytes <= INT32_MAX, "every offset read fits the index");
    lines.StopAt(kMaxPackBytes);
    std::int64_t offset = static_cast<std::int64_t>(lines.length()) + 2;
    while (state.PuzzleCount < kMaxPuzzles && lines.Next() && !lines.cut()) {
        state.PuzzleIndex[state.PuzzleCount] = static_cast<std::int32_t>(offset);
        ++state.PuzzleCount;
        offset += static_cast<std::int64_t>(lines.length()) + 2;
    }
}

std::string FetchPuzzleRecord(const SharedState& state, const std::string& programFolder) {
    if (state.PuzzleCount <= 1) return FallbackRecord;
    if (state.CurrentPuzzle < 0 || state.CurrentPuzzle >= state.PuzzleCount) return {};
    if (!IsPlainFileName(state.PackName)) return {};
    RegularFileStream pack(WithTrailingSeparator(programFolder) + state.PackName);
    if (pack.status() == FileRead::Missing) return {};
    // replaced by something that is no pack since it was indexed: a pipe, a device, a folder
    if (pack.status() != FileRead::Read || !pack.Seek(static_cast<std::uint64_t>(state.PuzzleIndex[state.CurrentPuzzle])))
        return FallbackRecord;
    LineReader lines(pack.stream(), kMaxPackLine, LineReader::Ends::LineFeed);
    lines.StopAt(kMaxPackLine + 2);
    // cut short since it was indexed (to its header, say): a damaged pack, told as one
    if (!lines.Next()) return FallbackRecord;
    // a record longer than any that can be played is damaged, like one that cannot be decoded
    if (lines.tooLong() || lines.cut()) return FallbackRecord;
    const auto record = ShiftLine(lines.text(), false);
    return record ? *record : FallbackRecord;
}

}  // namespace quorix
