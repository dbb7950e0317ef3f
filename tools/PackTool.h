#pragma once
// The work of the pack authoring tool, apart from its command line so that tests can call it.

#include <string>
#include <string_view>
#include <vector>

namespace quorix::packtool {

// Splits a text into lines at CR LF, LF or CR; a final line end adds no line.
std::vector<std::string> SplitLines(std::string_view text);

struct Result {
    std::string output;               // the encoded pack, or the decoded lines
    std::vector<std::string> faults;  // "FILE:LINE: what is wrong"
};

// The decoded lines (header first) as a pack file: every line shifted, CR LF after each.
Result Encode(std::string_view plain, std::string_view fileName);
// A pack file's lines decoded, one per line, LF after each.
Result Decode(std::string_view pack, std::string_view fileName);
// Every rule a playable pack follows; no faults means every record can be played.
std::vector<std::string> Check(std::string_view pack, std::string_view fileName);

}  // namespace quorix::packtool
