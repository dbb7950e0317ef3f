#include "PackTool.h"

#include "PackFile.h"
#include "PuzzleRecord.h"
#include "SharedState.h"

namespace quorix::packtool {

namespace {

std::string Fault(std::string_view file, std::size_t line, const std::string& what) {
    return std::string(file) + ":" + std::to_string(line) + ": " + what;
}

// Names the first position whose code cannot be shifted, so the author can find it.
std::string UnshiftableAt(std::string_view line, bool encode) {
    for (std::size_t i = 1; i <= line.size(); ++i) {
        const int code = static_cast<unsigned char>(line[i - 1]);
        const int moved = ShiftCode(code, i, encode);
        if (moved < 0 || moved > 255)
            return "character code " + std::to_string(code) + " at position " + std::to_string(i) +
                   (encode ? " cannot be encoded" : " decodes outside 0 to 255");
    }
    return "a character cannot be shifted";
}

// The 1-based number of the first line that ends in anything but CR LF; 0 when there is none.
std::size_t FirstLineWithBadEnd(std::string_view text) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            ++line;
        } else if (text[i] == '\r' || text[i] == '\n') {
            return line;
        }
    }
    return 0;
}

}  // namespace

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

Result Encode(std::string_view plain, std::string_view fileName) {
    Result result;
    const auto lines = SplitLines(plain);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const auto encoded = ShiftLine(lines[n], true);
        if (!encoded) {
            result.faults.push_back(Fault(fileName, n + 1, UnshiftableAt(lines[n], true)));
            continue;
        }
        if (encoded->find_first_of("\r\n") != std::string::npos) {
            result.faults.push_back(Fault(fileName, n + 1, "a character would encode to a line end"));
            continue;
        }
        result.output += *encoded + "\r\n";
    }
    if (!result.faults.empty()) result.output.clear();
    return result;
}

Result Decode(std::string_view pack, std::string_view fileName) {
    Result result;
    const auto lines = SplitLines(pack);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const auto decoded = ShiftLine(lines[n], false);
        if (!decoded) {
            result.faults.push_back(Fault(fileName, n + 1, UnshiftableAt(lines[n], false)));
            continue;
        }
        result.output += *decoded + "\n";
    }
    return result;
}

std::vector<std::string> Check(std::string_view pack, std::string_view fileName) {
    std::vector<std::string> faults;
    // The game counts exactly two characters per line end, so anything but CR LF misplaces records.
    if (const std::size_t bad = FirstLineWithBadEnd(pack); bad != 0)
        faults.push_back(Fault(fileName, bad, "line ends must be CR LF"));
    const std::vector<std::string> lines = SplitLines(pack);
    if (lines.empty()) {
        faults.push_back(Fault(fileName, 1, "the file is empty: it needs a header line"));
        return faults;
    }
    const auto header = ShiftLine(lines[0], false);
    if (!header) {
        faults.push_back(Fault(fileName, 1, UnshiftableAt(lines[0], false)));
    } else if (!IsAcceptedHeader(*header)) {
        faults.push_back(Fault(fileName, 1, "the header must begin with \"" + std::string(kHeaderV11) + "\" or \"" +
                                                std::string(kHeaderV12) + "\""));
    }
    const std::size_t records = lines.size() - 1;
    if (records < 2) faults.push_back(Fault(fileName, 1, "a pack needs at least two records to be played"));
    if (records > static_cast<std::size_t>(kMaxPuzzles))
        faults.push_back(Fault(fileName, kMaxPuzzles + 2, "more than 999 records: the game never reaches these"));
    for (std::size_t n = 1; n < lines.size() && n <= static_cast<std::size_t>(kMaxPuzzles); ++n) {
        const auto record = ShiftLine(lines[n], false);
        if (!record) {
            faults.push_back(Fault(fileName, n + 1, UnshiftableAt(lines[n], false)));
            continue;
        }
        for (const auto& what : RecordFaults(*record, RecordRules::Authoring))
            faults.push_back(Fault(fileName, n + 1, what));
    }
    return faults;
}

}  // namespace quorix::packtool
