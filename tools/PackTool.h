#pragma once
// The work of the pack authoring tool, apart from its command line so that tests can call it.

#include <cstddef>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "FileAccess.h"

namespace quorix::packtool {

struct Result {
    std::string output;               // the encoded pack, or the decoded lines
    std::vector<std::string> faults;  // "FILE:LINE: what is wrong"
};

// The decoded lines (header first; CR LF, LF or CR after each) as a pack file: every line shifted,
// CR LF after each.
Result Encode(std::string_view plain, std::string_view fileName);
// A pack file's lines decoded, one per line, LF after each.
Result Decode(std::string_view pack, std::string_view fileName);
// The same read from a stream one line at a time: the encoded lines, CR LF after each, go to
// `out` as they come, gathered into pieces of whole lines, so memory stays bounded whatever the
// input holds. A line longer than `maxLine` is a fault. Answers the faults; with any, what went
// to `out` is not a pack.
using LineSink = std::function<void(std::string_view)>;
std::vector<std::string> Encode(std::istream& plain, std::string_view fileName, const LineSink& out,
                                std::size_t maxLine = kMaxPackLine);
// Every rule a playable pack follows; no faults means every record can be played.
std::vector<std::string> Check(std::string_view pack, std::string_view fileName);

// The same two read from a stream one line at a time, so that memory stays bounded whatever the
// file holds: a line longer than `maxLine` (the game reads such a record as damaged) is reported
// with its number and skipped. Decode writes each decoded line to `out` and each fault to
// `fault` as it comes.
using FaultSink = std::function<void(const std::string&)>;
void Decode(std::istream& pack, std::string_view fileName, std::ostream& out, const FaultSink& fault,
            std::size_t maxLine = kMaxPackLine);
std::vector<std::string> Check(std::istream& pack, std::string_view fileName, std::size_t maxLine = kMaxPackLine);

}  // namespace quorix::packtool
