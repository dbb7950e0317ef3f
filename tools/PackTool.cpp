/*
 * Encoding and decoding share one path: a LineReader hands over a line at a time, ShiftLine shifts
 * its characters by position, and the result goes on to a sink or stream. A line that fails
 * becomes a "FILE:LINE: what" fault and the loop goes on, so one run reports the bad lines
 * together. The overloads that take text wrap it in a string stream and call the stream versions.
 * Check decodes in the same way but writes nothing, and judges the header, the records and their
 * number instead.
 */
#include "PackTool.h"

#include <sstream>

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
    // Positions count from 1 because the shift depends on them; the same number is shown to the
    // author, hence the `i - 1` when indexing.
    for (std::size_t i = 1; i <= line.size(); ++i) {
        // Where char is signed, a byte above 127 would turn negative without this cast and be
        // shifted and reported wrongly.
        const int code = static_cast<unsigned char>(line[i - 1]);
        const int moved = ShiftCode(code, i, encode);
        if (moved < 0 || moved > 255)
            return "character code " + std::to_string(code) + " at position " + std::to_string(i) +
                   (encode ? " cannot be encoded" : " decodes outside 0 to 255");
    }
    // Reached only when no single character is at fault, as with an empty line.
    return "a character cannot be shifted";
}

std::string TooLong(std::size_t maxLine) {
    return "the line is longer than " + std::to_string(maxLine) + " characters: the game reads it as damaged";
}

}  // namespace

Result Encode(std::string_view plain, std::string_view fileName) {
    Result result;
    std::istringstream in{std::string(plain)};
    result.faults = Encode(in, fileName, [&](std::string_view line) { result.output += line; });
    // Lines before the first fault have already been appended, so the partial pack is dropped.
    if (!result.faults.empty()) result.output.clear();
    return result;
}

std::vector<std::string> Encode(std::istream& plain, std::string_view fileName, const LineSink& out,
                                std::size_t maxLine) {
    std::vector<std::string> faults;
    LineReader lines(plain, maxLine, LineReader::Ends::AnyLineEnd);
    while (lines.Next()) {
        const std::size_t n = lines.number();
        if (lines.tooLong()) {
            faults.push_back(Fault(fileName, n, TooLong(maxLine)));
            continue;
        }
        const auto encoded = ShiftLine(lines.text(), true);
        if (!encoded) {
            faults.push_back(Fault(fileName, n, UnshiftableAt(lines.text(), true)));
            continue;
        }
        // Such a character inside a record would split it in two when the pack is read back.
        if (encoded->find_first_of("\r\n") != std::string::npos) {
            faults.push_back(Fault(fileName, n, "a character would encode to a line end"));
            continue;
        }
        if (faults.empty()) out(*encoded + "\r\n");
    }
    return faults;
}

Result Decode(std::string_view pack, std::string_view fileName) {
    Result result;
    std::istringstream in{std::string(pack)};
    std::ostringstream out;
    // Unlike Encode, the output is kept beside the faults. Bad lines are left out of it, so later
    // output lines no longer match the pack's line numbers.
    Decode(in, fileName, out, [&](const std::string& what) { result.faults.push_back(what); });
    result.output = out.str();
    return result;
}

std::vector<std::string> Check(std::string_view pack, std::string_view fileName) {
    std::istringstream in{std::string(pack)};
    return Check(in, fileName);
}

void Decode(std::istream& pack, std::string_view fileName, std::ostream& out, const FaultSink& fault,
            std::size_t maxLine) {
    LineReader lines(pack, maxLine, LineReader::Ends::AnyLineEnd);
    while (lines.Next()) {
        const std::size_t n = lines.number();
        if (lines.tooLong()) {
            fault(Fault(fileName, n, TooLong(maxLine)));
            continue;
        }
        const auto decoded = ShiftLine(lines.text(), false);
        if (!decoded) {
            fault(Fault(fileName, n, UnshiftableAt(lines.text(), false)));
            continue;
        }
        // written out, it would read back as two lines
        if (const auto at = decoded->find_first_of("\r\n"); at != std::string::npos) {
            fault(Fault(fileName, n, "position " + std::to_string(at + 1) + " decodes to a line end"));
            continue;
        }
        out << *decoded << '\n';
    }
}

std::vector<std::string> Check(std::istream& pack, std::string_view fileName, std::size_t maxLine) {
    // Gathered apart and put in this order at the end: the file is read only once.
    std::vector<std::string> lineEnds, header, records;
    LineReader lines(pack, maxLine, LineReader::Ends::AnyLineEnd);
    std::size_t count = 0;
    while (lines.Next()) {
        // Set before any skip, so after the loop it holds the last line's number, with overlong
        // and surplus lines counted too.
        count = lines.number();
        // The game counts exactly two characters per line end, so anything but CR LF misplaces records.
        if (lineEnds.empty() && !lines.end().empty() && lines.end() != "\r\n")
            lineEnds.push_back(Fault(fileName, count, "line ends must be CR LF"));
        if (count > static_cast<std::size_t>(kMaxPuzzles) + 1) continue;  // the game never reaches these
        auto& faults = count == 1 ? header : records;
        if (lines.tooLong()) {
            faults.push_back(Fault(fileName, count, TooLong(maxLine)));
            continue;
        }
        const auto decoded = ShiftLine(lines.text(), false);
        if (!decoded) {
            faults.push_back(Fault(fileName, count, UnshiftableAt(lines.text(), false)));
            continue;
        }
        if (count == 1) {
            if (!IsAcceptedHeader(*decoded))
                faults.push_back(Fault(fileName, 1, "the header must begin with \"" + std::string(kHeaderV11) +
                                                        "\" or \"" + std::string(kHeaderV12) + "\""));
            continue;
        }
        for (const auto& what : RecordFaults(*decoded, RecordRules::Authoring))
            faults.push_back(Fault(fileName, count, what));
    }
    std::vector<std::string> faults = std::move(lineEnds);
    // Returning here also protects the subtraction below: 0 - 1 would wrap to a huge unsigned
    // count and report too many records.
    if (count == 0) {
        faults.push_back(Fault(fileName, 1, "the file is empty: it needs a header line"));
        return faults;
    }
    faults.insert(faults.end(), header.begin(), header.end());
    const std::size_t recordCount = count - 1;
    if (recordCount < 2) faults.push_back(Fault(fileName, 1, "a pack needs at least two records to be played"));
    if (recordCount > static_cast<std::size_t>(kMaxPuzzles))
        faults.push_back(Fault(fileName, kMaxPuzzles + 2, "more than 999 records: the game never reaches these"));
    faults.insert(faults.end(), records.begin(), records.end());
    return faults;
}

}  // namespace quorix::packtool
