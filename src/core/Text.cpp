/*
 * Byte-wise text helpers that keep no state between calls. OneLine and Trim together turn a text
 * typed by the player into one clean line, and ParseLeadingNumber reads a stored number without
 * failing, whatever follows the digits. LeadingNumber is the short form for callers that treat a
 * missing number as 0.
 */
#include "Text.h"

#include <limits>

namespace quorix {

std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string AsciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = AsciiUpper(c);
    return out;
}

std::string WithTrailingSeparator(std::string path) {
    if (path.empty() || path.back() != kFolderSeparator) path.push_back(kFolderSeparator);
    return path;
}

std::string OneLine(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    // Remembers whether the byte before was a control character, so that CR LF gives one blank and
    // not two. A real blank beside the run is kept as well.
    bool inControls = false;
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        const bool control = code < 32 || (code >= 127 && code < 160);
        if (control && !inControls) line.push_back(' ');
        if (!control) line.push_back(c);
        inControls = control;
    }
    return line;
}

LeadingNumberResult ParseLeadingNumber(std::string_view text) {
    LeadingNumberResult result;
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    std::int64_t magnitude = 0;
    bool saturated = false;
    const std::size_t digitsStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        const int digit = text[i] - '0';
        // Tested before multiplying, because signed overflow is undefined. After
        // 922337203685477580 a digit 7 still fits and gives the maximum exactly, while an 8
        // saturates; later digits are then passed over without being added.
        if (!saturated && magnitude > (kMax - digit) / 10) saturated = true;
        if (!saturated) magnitude = magnitude * 10 + digit;
        ++i;
    }
    // A lone sign counts as no number: `found` stays false and the value 0.
    if (i == digitsStart) return result;
    if (saturated) magnitude = kMax;
    result.found = true;
    result.value = negative ? -magnitude : magnitude;
    if (i < text.size() && (text[i] == '.' || text[i] == 'e' || text[i] == 'E')) {
        // a fraction only counts when digits follow: "12." is still twelve
        if (i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9') result.fractional = true;
    }
    return result;
}

std::int64_t LeadingNumber(std::string_view text) { return ParseLeadingNumber(text).value; }

}  // namespace quorix
