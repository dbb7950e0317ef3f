// Any bytes as a pack given to quorix-pack: decode must give the lines a small model gives,
// encoding what decode printed must give the file back (with CR LF line ends), check must find
// a fault exactly when the model finds one, and a pack that check passes must play in the game:
// indexed whole, every record fetched as decoded and playable.
//
// Input: one byte choosing the longest line read (16 to 1036 bytes, so that long lines are
// reached), then the pack. Decode and check read it twice: whole, and handed out a few bytes at a
// time, so that every line end and every long line also falls across the edge of a read.

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "PackFile.h"
#include "PackTool.h"
#include "PuzzleRecord.h"

namespace {

using namespace quorix;
using quorix::fuzz::Require;

struct ModelLine {
    std::string text;
    std::string end;
};

// Lines end at CR LF, LF or a lone CR; a final line end adds no line.
std::vector<ModelLine> ModelLines(const std::string& file) {
    std::vector<ModelLine> lines;
    std::size_t i = 0;
    while (i < file.size()) {
        ModelLine line;
        while (i < file.size() && file[i] != '\r' && file[i] != '\n') line.text += file[i++];
        if (i < file.size() && file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n') {
            line.end = "\r\n";
            i += 2;
        } else if (i < file.size()) {
            line.end = std::string(1, file[i++]);
        }
        lines.push_back(line);
    }
    return lines;
}

// A stream that gives at most `piece` bytes to each read.
class Trickle : public std::streambuf {
public:
    Trickle(const std::string& bytes, std::size_t piece) : piece_(piece) {
        char* begin = const_cast<char*>(bytes.data());
        setg(begin, begin, begin + bytes.size());
    }

protected:
    std::streamsize xsgetn(char* to, std::streamsize count) override {
        return std::streambuf::xsgetn(to, std::min(count, static_cast<std::streamsize>(piece_)));
    }

private:
    std::size_t piece_;
};

class QuietNotifier : public Notifier {
public:
    void ShowMessage(const std::string&) override { ++count; }
    int count = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t maxLine = 16 + static_cast<std::size_t>(data[0]) * 4;
    const std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto lines = ModelLines(file);

    // decode
    std::string expectedOut, canonical;
    std::size_t expectedFaults = 0;
    for (const auto& line : lines) {
        const auto decoded = line.text.size() > maxLine ? std::nullopt : quorix::fuzz::ModelShift(line.text, false);
        if (!decoded || decoded->find_first_of("\r\n") != std::string::npos) {
            ++expectedFaults;
            continue;
        }
        expectedOut += *decoded + "\n";
        canonical += line.text + "\r\n";
    }
    const std::size_t piece = 1 + file.size() % 61;
    std::ostringstream out;
    for (const bool trickled : {false, true}) {
        std::istringstream whole(file);
        Trickle bytes(file, piece);
        std::istream pack(trickled ? static_cast<std::streambuf*>(&bytes) : whole.rdbuf());
        std::ostringstream printed;
        std::size_t faults = 0;
        packtool::Decode(pack, "p.dat", printed, [&](const std::string& fault) {
            Require(fault.rfind("p.dat:", 0) == 0, "a fault names its file");
            ++faults;
        }, maxLine);
        Require(printed.str() == expectedOut, "decode prints the decoded lines");
        Require(faults == expectedFaults, "decode reports each line it cannot print");
        if (!trickled) out << printed.str();
    }

    // encode what decode printed: the file comes back, line by line
    const auto encoded = packtool::Encode(out.str(), "plain.txt");
    Require(encoded.faults.empty(), "decoded lines always encode");
    Require(encoded.output == canonical, "decode then encode gives the file back");
    const std::string plain = out.str();
    Trickle plainBytes(plain, piece);
    std::istream plainIn(&plainBytes);
    std::string pieces;
    Require(packtool::Encode(plainIn, "plain.txt", [&](std::string_view lines) { pieces += lines; }, maxLine).empty(),
            "decoded lines encode in any pieces");
    Require(pieces == canonical, "encode writes the same in any pieces");

    // check
    bool playable = lines.size() >= 3 && lines.size() <= 1000;
    for (std::size_t n = 0; n < lines.size() && playable; ++n) {
        const auto decoded =
            lines[n].text.size() > maxLine ? std::nullopt : quorix::fuzz::ModelShift(lines[n].text, false);
        if (!decoded || (!lines[n].end.empty() && lines[n].end != "\r\n")) {
            playable = false;
        } else if (n == 0) {
            const std::string start = decoded->substr(0, 23);
            playable = start == "Quorix v1.1 Puzzle File" || start == "Quorix v1.2 Puzzle File";
        } else {
            playable = RecordFaults(*decoded, RecordRules::Authoring).empty();
        }
    }
    std::istringstream again(file);
    const auto checkFaults = packtool::Check(again, "p.dat", maxLine);
    Require(checkFaults.empty() == playable, "check passes exactly the packs the model passes");
    // the first line end that is not CR LF is named, however far into the file it lies
    const auto wrongEnd = std::find_if(lines.begin(), lines.end(),
                                       [](const ModelLine& line) { return !line.end.empty() && line.end != "\r\n"; });
    if (wrongEnd != lines.end())
        Require(checkFaults.front() ==
                    "p.dat:" + std::to_string(wrongEnd - lines.begin() + 1) + ": line ends must be CR LF",
                "check names the first wrong line end");
    else
        Require(std::none_of(checkFaults.begin(), checkFaults.end(),
                             [](const std::string& fault) { return fault.ends_with("line ends must be CR LF"); }),
                "check finds no wrong line end where there is none");
    Trickle bytes(file, piece);
    std::istream trickled(&bytes);
    Require(packtool::Check(trickled, "p.dat", maxLine) == checkFaults, "check reads the same in any pieces");
    if (!playable) return 0;

    // a pack that check passes plays in the game
    const std::string folder = quorix::fuzz::ScratchFolder();
    quorix::fuzz::WriteBytes(folder + "PuzzlePack01.dat", file);
    SharedState state;
    state.PackName = "PuzzlePack01.dat";
    QuietNotifier notifier;
    BuildPuzzleIndex(state, folder, notifier);
    Require(notifier.count == 0, "a checked pack is accepted");
    Require(state.PuzzleCount == static_cast<int>(lines.size()) - 1, "every record of a checked pack is indexed");
    for (int k = 0; k < state.PuzzleCount; ++k) {
        state.CurrentPuzzle = k;
        const std::string record = FetchPuzzleRecord(state, folder);
        Require(record == *quorix::fuzz::ModelShift(lines[k + 1].text, false), "each record fetches as decoded");
        Require(RecordFaults(record, RecordRules::Playable).empty(), "each record of a checked pack is playable");
    }
    return 0;
}
