// Any bytes as a pack file on disk: the header check, the index, every fetch and the parse of
// every fetched record, each compared with a small model of the format. A first byte with its
// low bit set turns "\xFE n" into a run of (n % 80 + 1) KiB, so that lines longer than the
// longest one the game reads are reached too.

#include <cstdint>
#include <string>
#include <vector>

#include "FileAccess.h"
#include "FuzzSupport.h"
#include "PackFile.h"
#include "PuzzleRecord.h"

namespace {

using namespace quorix;
using quorix::fuzz::Require;

class CountingNotifier : public Notifier {
public:
    void ShowMessage(const std::string& text) override {
        Require(text == BadPackMessage(), "the only message is the bad-pack message");
        ++count;
    }
    int count = 0;
};

std::string Expand(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return {};
    std::string bytes;
    const bool runs = (data[0] & 1) != 0;
    for (std::size_t i = 1; i < size; ++i) {
        if (runs && data[i] == 0xFE && i + 1 < size && bytes.size() < 512 * 1024) {
            bytes.append((data[++i] % 80 + 1) * 1024, '\x50');
            continue;
        }
        bytes.push_back(static_cast<char>(data[i]));
    }
    return bytes;
}

// The game's lines: each ends at LF, a CR just before it (or at the very end) is no part of it,
// and a final line end adds no line.
std::vector<std::string> ModelLines(const std::string& file) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < file.size()) {
        auto end = file.find('\n', start);
        if (end == std::string::npos) end = file.size();
        std::string line = file.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// What a fetch at `offset` reads: the bytes from there to the next LF, as the game measures them.
std::string ModelFetch(const std::string& file, std::int64_t offset) {
    // no line at the offset (a pack cut short, or LF line ends that the offsets overran): damaged
    if (offset >= static_cast<std::int64_t>(file.size())) return FallbackRecord;
    const auto lines = ModelLines(file.substr(static_cast<std::size_t>(offset)));
    if (lines.empty()) return FallbackRecord;
    if (lines[0].size() > kMaxPackLine) return FallbackRecord;
    const auto decoded = quorix::fuzz::ModelShift(lines[0], false);
    return decoded ? *decoded : FallbackRecord;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = Expand(data, size);
    const std::string folder = quorix::fuzz::ScratchFolder();
    quorix::fuzz::WriteBytes(folder + "PuzzlePack01.dat", file);

    SharedState state;
    state.PackName = "PuzzlePack01.dat";
    CountingNotifier notifier;
    BuildPuzzleIndex(state, folder, notifier);

    const auto lines = ModelLines(file);
    const std::string header = lines.empty() ? std::string() : lines[0];
    const auto decodedHeader =
        header.size() > kMaxPackLine ? std::nullopt : quorix::fuzz::ModelShift(header, false);
    const std::string start = decodedHeader ? decodedHeader->substr(0, 23) : std::string();
    const bool accepted = decodedHeader && (start == "Quorix v1.1 Puzzle File" || start == "Quorix v1.2 Puzzle File");
    Require(notifier.count == (accepted ? 0 : 1), "a refused header is told once, an accepted one never");
    const int records = accepted ? static_cast<int>(std::min<std::size_t>(lines.size() - 1, 999)) : 0;
    Require(state.PuzzleCount == records, "every line after the header is a record, up to 999");

    std::int64_t offset = static_cast<std::int64_t>(header.size()) + 2;
    for (int k = 0; k < records; ++k) {
        Require(state.PuzzleIndex[k] == offset, "the index holds each record's offset, two per line end");
        offset += static_cast<std::int64_t>(lines[k + 1].size()) + 2;
    }

    for (int k = -1; k <= state.PuzzleCount; ++k) {
        state.CurrentPuzzle = k;
        const std::string record = FetchPuzzleRecord(state, folder);
        if (state.PuzzleCount <= 1) {
            Require(record == FallbackRecord, "a pack of fewer than two records shows the fallback");
        } else if (k < 0 || k >= state.PuzzleCount) {
            Require(record.empty(), "a puzzle outside the index fetches nothing");
        } else {
            Require(record == ModelFetch(file, state.PuzzleIndex[k]), "a fetch decodes the line at its offset");
        }
        PuzzleLines parsed;
        std::int16_t lineCount = 0;
        ParsePuzzleRecord(record, parsed, lineCount);
        const bool playable = RecordFaults(record, RecordRules::Playable).empty();
        Require(!playable || (lineCount >= 3 && lineCount <= kMaxLines), "a playable record has 3 to 8 lines");
        if (playable && RecordFaults(record, RecordRules::Authoring).empty()) {
            for (int i = 1; i <= lineCount; ++i) Require(!parsed[i].Answer.empty(), "an authored line has text");
        }
    }
    return 0;
}
