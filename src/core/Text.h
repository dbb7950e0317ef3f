#pragma once
// Small text helpers shared by the file and game logic. Texts are single bytes: only the ASCII
// letters change case, so accented Latin-1 letters pass through untouched.

#include <cstdint>
#include <string>
#include <string_view>

namespace quorix {

// Leading and trailing blanks removed (blanks only: tabs and other characters stay).
std::string Trim(std::string_view text);

// A..Z turned into a..z; every other byte stays, so single-byte texts keep their accented letters.
std::string AsciiLower(std::string_view text);
// a..z turned into A..Z; every other byte stays.
char AsciiUpper(char c);
std::string AsciiUpper(std::string_view text);

// The folder separator of this platform.
#ifdef _WIN32
inline constexpr char kFolderSeparator = '\\';
#else
inline constexpr char kFolderSeparator = '/';
#endif
// `path` ending in exactly one more folder separator unless it already ends in one, so that a
// file name can be appended.
std::string WithTrailingSeparator(std::string path);

// Every run of control characters (line breaks, tabs, DEL and the C1 codes 128..159 of the
// single-byte texts) turned into one blank, so that a text pasted over several lines stays one
// line wherever it is written.
std::string OneLine(std::string_view text);

// The whole number at the start of `text` after leading blanks: an optional sign and digits,
// stopping at the first other character; 0 when there is none. Saturates instead of
// overflowing. `fractional` tells whether a fraction or exponent followed the digits.
struct LeadingNumberResult {
    std::int64_t value = 0;
    bool found = false;
    bool fractional = false;
};
LeadingNumberResult ParseLeadingNumber(std::string_view text);
std::int64_t LeadingNumber(std::string_view text);

}  // namespace quorix
