#include "PackTool.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <utility>

#include "PackFile.h"
#include "PuzzleRecord.h"
#include "SharedState.h"

namespace quorix::packtool {

namespace {

// The tool reads and writes in pieces this large: few system calls, and the piece being worked on
// stays in the processor's cache.
constexpr std::size_t kPiece = 128 * 1024;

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

// Sixteen bytes worked on at once; the compiler maps it to the processor's vector registers, or to
// plain code where there are none.
using Bytes = unsigned char __attribute__((vector_size(16)));
// What comparing two of them gives: every bit of a lane set where it holds.
using Mask = decltype(std::declval<Bytes>() == std::declval<Bytes>());

Bytes Load(const char* from) {
    Bytes bytes;
    std::memcpy(&bytes, from, sizeof bytes);
    return bytes;
}

bool Any(Mask lanes) {
    std::uint64_t halves[2];
    std::memcpy(halves, &lanes, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

// The first CR or LF in [from, to), or `to`.
const char* FindLineEnd(const char* from, const char* to) {
    for (; to - from >= 16; from += 16) {
        const Bytes bytes = Load(from);
        if (Any((bytes == '\r') | (bytes == '\n'))) break;
    }
    while (from < to && *from != '\r' && *from != '\n') ++from;
    return from;
}

enum class Shifted { Fine, OutsideAByte, ToALineEnd };

// `line` shifted into `to` (room for line.size() bytes). Where the answer is not Fine, `to` holds
// nothing useful and the slow, exact account of the fault is left to the caller.
Shifted Shift(std::string_view line, char* to, bool encode) {
    const char* from = line.data();
    Mask wrapped{}, endsFound{};  // of the bytes shifted sixteen at a time
    int spill = 0;                // bits beyond a byte: set when a code leaves 0..255
    bool ends = false;            // a shifted code is a CR or an LF
    // The shift changes every kShiftPeriod positions; each stretch of one shift is shifted
    // sixteen bytes at a time, the rest one by one.
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t step = (at + 1) / kShiftPeriod;
        const std::size_t stop = std::min(line.size(), (step + 1) * kShiftPeriod - 1);
        const int by = encode ? static_cast<int>(step) - kShiftBase : kShiftBase - static_cast<int>(step);
        if (by > -256 && by < 256) {
            // added in a byte, a code that leaves 0..255 wraps round and so moves the wrong way
            const Bytes add = Bytes{} + static_cast<unsigned char>(by);
            for (; stop - at >= 16; at += 16) {
                const Bytes code = Load(from + at);
                const Bytes moved = code + add;
                wrapped |= by >= 0 ? moved < code : moved > code;
                endsFound |= (moved == '\r') | (moved == '\n');
                std::memcpy(to + at, &moved, sizeof moved);
            }
        }
        for (; at < stop; ++at) {
            const int moved = static_cast<unsigned char>(from[at]) + by;
            spill |= moved;
            ends |= (moved == '\r') | (moved == '\n');
            to[at] = static_cast<char>(moved);
        }
    }
    if ((spill & ~0xFF) != 0 || Any(wrapped)) return Shifted::OutsideAByte;
    return ends || Any(endsFound) ? Shifted::ToALineEnd : Shifted::Fine;
}

// Splits a stream into lines at CR LF, LF or a lone CR, reading it in large pieces: a line is a
// view into the reader's own buffer, valid until the next line is asked for. A line longer than
// `maxLine` is read to its end, but only its length is kept, so memory stays bounded whatever the
// stream holds. A final line end adds no line.
class PackLines {
public:
    PackLines(std::istream& in, std::size_t maxLine)
        : in_(in.rdbuf()), maxLine_(maxLine), buffer_(std::max(kPiece, maxLine) + kPiece) {}

    bool Next() {
        text_ = {};
        length_ = 0;
        end_ = {};
        if (at_ == filled_ && !Read()) return false;
        ++number_;
        std::uint64_t dropped = 0;  // bytes of a line too long to keep, already let go
        std::size_t scan = at_;     // where the search for the line's end goes on
        for (;;) {
            const char* data = buffer_.data();
            auto stop = static_cast<std::size_t>(FindLineEnd(data + scan, data + filled_) - data);
            // a CR last in the buffer may be the first half of a CR LF: read on before deciding
            const bool undecided = stop == filled_ || (data[stop] == '\r' && stop + 1 == filled_);
            if (undecided && MakeRoomAndRead(dropped, stop)) {
                scan = std::min(stop, filled_);
                continue;
            }
            length_ = dropped + (stop - at_);
            if (dropped == 0) text_ = std::string_view(data + at_, std::min<std::size_t>(stop - at_, maxLine_));
            if (stop == filled_) {
                at_ = stop;
            } else if (data[stop] == '\r' && stop + 1 < filled_ && data[stop + 1] == '\n') {
                end_ = "\r\n";
                at_ = stop + 2;
            } else {
                end_ = data[stop] == '\r' ? "\r" : "\n";
                at_ = stop + 1;
            }
            return true;
        }
    }

    // Only a line that is not too long has its text.
    std::string_view text() const { return text_; }
    bool tooLong() const { return length_ > maxLine_; }
    // What closed the line: "\r\n", "\n", "\r", or "" for a last line without a line end.
    std::string_view end() const { return end_; }
    std::uint64_t number() const { return number_; }  // 1-based

    // The stream past the lines taken so far, a piece at a time, without looking for lines: what
    // was read ahead of them first. Empty at the end of the stream.
    std::string_view Rest() {
        if (at_ == filled_ && !Read()) return {};
        const std::string_view piece(buffer_.data() + at_, filled_ - at_);
        at_ = filled_;
        return piece;
    }

private:
    // Moves the line begun so far to the front of the buffer and reads more after it; `stop` is
    // where its search stopped and moves with it. A line already too long is let go but for a
    // last CR, which may yet pair with an LF. False at the end of the stream.
    bool MakeRoomAndRead(std::uint64_t& dropped, std::size_t& stop) {
        std::size_t keep = filled_ - at_;
        if (keep > maxLine_ + 1) {
            const std::size_t let = buffer_[filled_ - 1] == '\r' ? keep - 1 : keep;
            dropped += let;
            at_ += let;
            keep -= let;
        }
        std::memmove(buffer_.data(), buffer_.data() + at_, keep);
        stop -= std::min(stop, at_);
        at_ = 0;
        filled_ = keep;
        return Read();
    }

    // Reads more after what the buffer holds; false when the stream has no more.
    bool Read() {
        if (at_ == filled_) at_ = filled_ = 0;
        const auto got = in_->sgetn(buffer_.data() + filled_, static_cast<std::streamsize>(buffer_.size() - filled_));
        if (got <= 0) return false;
        filled_ += static_cast<std::size_t>(got);
        return true;
    }

    std::streambuf* in_;
    std::size_t maxLine_;
    std::vector<char> buffer_;
    std::size_t at_ = 0, filled_ = 0;
    std::string_view text_;
    std::uint64_t length_ = 0;
    std::string_view end_;
    std::uint64_t number_ = 0;
};

// Gathers what is written into large pieces for `sink`.
class Gathered {
public:
    Gathered(std::size_t longest, const LineSink& sink) : buffer_(std::max(kPiece, longest)), sink_(sink) {}

    // Room for `count` bytes, which Add then takes.
    char* Room(std::size_t count) {
        if (buffer_.size() - used_ < count) Flush();
        return buffer_.data() + used_;
    }
    void Add(std::size_t count) { used_ += count; }
    void Flush() {
        if (used_ > 0) sink_(std::string_view(buffer_.data(), used_));
        used_ = 0;
    }

private:
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    const LineSink& sink_;
};

// Finds the first line end that is not a CR LF in a stream given in pieces, counting the lines
// before it: so check judges the lines no game reaches about as fast as it can read them.
class LineEndScan {
public:
    // False once a wrong line end has been found: nothing after it matters.
    bool Take(const char* bytes, std::size_t count) {
        // every LF must follow a CR and every CR precede an LF: the two sides of one test
        auto wrong = [&](std::size_t i) {
            const bool cr = i == 0 ? lastWasCR_ : bytes[i - 1] == '\r';
            return (bytes[i] == '\n') != cr;
        };
        if (count == 0) return true;
        if (wrong(0)) return false;
        lineFeeds_ += bytes[0] == '\n';
        std::size_t at = 1;
        // in rounds short enough for the per-lane counts not to overflow
        constexpr std::size_t kRound = 16 * 255;
        while (count - at >= 16) {
            const std::size_t end = at + std::min(kRound, (count - at) / 16 * 16);
            Mask bad{};
            Bytes feeds{};
            for (std::size_t i = at; i < end; i += 16) {
                const Mask lf = Load(bytes + i) == '\n';
                bad |= lf ^ (Load(bytes + i - 1) == '\r');
                feeds -= reinterpret_cast<const Bytes&>(lf);
            }
            if (Any(bad)) {
                for (; !wrong(at); ++at) lineFeeds_ += bytes[at] == '\n';
                return false;
            }
            for (int lane = 0; lane < 16; ++lane) lineFeeds_ += feeds[lane];
            at = end;
        }
        for (; at < count; ++at) {
            if (wrong(at)) return false;
            lineFeeds_ += bytes[at] == '\n';
        }
        lastWasCR_ = bytes[count - 1] == '\r';
        return true;
    }
    // The stream has ended; false when it ended on a lone CR.
    bool End() { return !lastWasCR_; }
    // Lines before the one with the wrong line end.
    std::uint64_t linesBefore() const { return lineFeeds_; }

private:
    std::uint64_t lineFeeds_ = 0;
    bool lastWasCR_ = false;
};

}  // namespace

Result Encode(std::string_view plain, std::string_view fileName) {
    Result result;
    std::istringstream in{std::string(plain)};
    result.faults = Encode(in, fileName, [&](std::string_view lines) { result.output += lines; });
    if (!result.faults.empty()) result.output.clear();
    return result;
}

std::vector<std::string> Encode(std::istream& plain, std::string_view fileName, const LineSink& out,
                                std::size_t maxLine) {
    std::vector<std::string> faults;
    PackLines lines(plain, maxLine);
    Gathered encoded(maxLine + 2, out);
    while (lines.Next()) {
        const std::size_t n = lines.number();
        if (lines.tooLong()) {
            faults.push_back(Fault(fileName, n, TooLong(maxLine)));
            continue;
        }
        const std::string_view text = lines.text();
        char* to = encoded.Room(text.size() + 2);
        switch (Shift(text, to, true)) {
            case Shifted::Fine:
                to[text.size()] = '\r';
                to[text.size() + 1] = '\n';
                // after a fault nothing is kept: the room is only scratch for finding the rest
                if (faults.empty()) encoded.Add(text.size() + 2);
                break;
            case Shifted::OutsideAByte:
                faults.push_back(Fault(fileName, n, UnshiftableAt(text, true)));
                break;
            case Shifted::ToALineEnd:
                faults.push_back(Fault(fileName, n, "a character would encode to a line end"));
                break;
        }
    }
    if (faults.empty()) encoded.Flush();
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
    PackLines lines(pack, maxLine);
    const LineSink write = [&](std::string_view bytes) { out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); };
    Gathered decoded(maxLine + 1, write);
    // what was decoded before a fault is written before it, so the two read in order on a terminal
    auto report = [&](std::size_t n, const std::string& what) {
        decoded.Flush();
        fault(Fault(fileName, n, what));
    };
    while (lines.Next()) {
        const std::size_t n = lines.number();
        if (lines.tooLong()) {
            report(n, TooLong(maxLine));
            continue;
        }
        const std::string_view text = lines.text();
        char* to = decoded.Room(text.size() + 1);
        switch (Shift(text, to, false)) {
            case Shifted::Fine:
                to[text.size()] = '\n';
                decoded.Add(text.size() + 1);
                break;
            case Shifted::OutsideAByte:
                report(n, UnshiftableAt(text, false));
                break;
            case Shifted::ToALineEnd: {
                // written out, it would read back as two lines
                const std::string_view line(to, text.size());
                report(n, "position " + std::to_string(line.find_first_of("\r\n") + 1) + " decodes to a line end");
                break;
            }
        }
    }
    decoded.Flush();
}

std::vector<std::string> Check(std::istream& pack, std::string_view fileName, std::size_t maxLine) {
    // Gathered apart and put in this order at the end: the file is read only once.
    std::vector<std::string> lineEnds, header, records;
    PackLines lines(pack, maxLine);
    std::string decoded;
    std::uint64_t count = 0;
    // The header and every record a game can reach are judged whole.
    constexpr auto kReached = static_cast<std::uint64_t>(kMaxPuzzles) + 1;
    while (count < kReached && lines.Next()) {
        count = lines.number();
        // The game counts exactly two characters per line end, so anything but CR LF misplaces records.
        if (lineEnds.empty() && !lines.end().empty() && lines.end() != "\r\n")
            lineEnds.push_back(Fault(fileName, count, "line ends must be CR LF"));
        auto& faults = count == 1 ? header : records;
        if (lines.tooLong()) {
            faults.push_back(Fault(fileName, count, TooLong(maxLine)));
            continue;
        }
        decoded.resize(lines.text().size());
        if (Shift(lines.text(), decoded.data(), false) == Shifted::OutsideAByte) {
            faults.push_back(Fault(fileName, count, UnshiftableAt(lines.text(), false)));
            continue;
        }
        if (count == 1) {
            if (!IsAcceptedHeader(decoded))
                faults.push_back(Fault(fileName, 1, "the header must begin with \"" + std::string(kHeaderV11) +
                                                        "\" or \"" + std::string(kHeaderV12) + "\""));
            continue;
        }
        for (const auto& what : RecordFaults(decoded, RecordRules::Authoring))
            faults.push_back(Fault(fileName, count, what));
    }
    // Beyond them only the line ends matter, and only until the first wrong one.
    if (count == kReached) {
        std::string_view piece = lines.Rest();
        if (!piece.empty()) ++count;  // a byte after the line end begins another line
        if (!piece.empty() && lineEnds.empty()) {
            LineEndScan scan;
            bool right = true;
            while (right && !piece.empty()) {
                right = scan.Take(piece.data(), piece.size());
                if (right) piece = lines.Rest();
            }
            if (right) right = scan.End();
            if (!right)
                lineEnds.push_back(Fault(fileName, kReached + 1 + scan.linesBefore(), "line ends must be CR LF"));
        }
    }
    std::vector<std::string> faults = std::move(lineEnds);
    if (count == 0) {
        faults.push_back(Fault(fileName, 1, "the file is empty: it needs a header line"));
        return faults;
    }
    faults.insert(faults.end(), header.begin(), header.end());
    const std::uint64_t recordCount = count - 1;
    if (recordCount < 2) faults.push_back(Fault(fileName, 1, "a pack needs at least two records to be played"));
    if (recordCount > static_cast<std::uint64_t>(kMaxPuzzles))
        faults.push_back(Fault(fileName, kMaxPuzzles + 2, "more than 999 records: the game never reaches these"));
    faults.insert(faults.end(), records.begin(), records.end());
    return faults;
}

}  // namespace quorix::packtool
