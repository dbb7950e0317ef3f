/*
 * Splits a decoded puzzle record into line slots and, separately, lists the reasons why a record
 * would be turned down. Both entry points take the count from CountOf and the entries from
 * Entries, so they agree on where each line begins. The parser judges nothing and copies what it
 * finds, while the fault check changes no puzzle lines, so a successful parse says nothing about
 * whether the result can be played.
 */
#include "PuzzleRecord.h"

#include <algorithm>
#include <set>

#include "Text.h"

namespace quorix {

namespace {

// The numeric value of the record's first two characters: leading blanks skipped, an optional
// sign, then digits up to the first other character; no number gives 0.
int CountOf(std::string_view record) { return static_cast<int>(LeadingNumber(record.substr(0, 2))); }

// The comma-ended entries after the count; the text after the last comma is returned apart.
std::vector<std::string_view> Entries(std::string_view body, std::string_view& rest) {
    // The views point into `body`, so they last only as long as the record's characters.
    // "Sab,Acd,x" gives "Sab" and "Acd" with "x" as the rest; two commas in a row give an empty
    // entry.
    std::vector<std::string_view> entries;
    std::size_t start = 0;
    for (auto comma = body.find(','); comma != std::string_view::npos; comma = body.find(',', start)) {
        entries.push_back(body.substr(start, comma - start));
        start = comma + 1;
    }
    rest = body.substr(start);
    return entries;
}

}  // namespace

void ParsePuzzleRecord(std::string_view record, PuzzleLines& lines, std::int16_t& lineCount) {
    // The count is stored as read, even above kMaxLines: "12" sets lineCount to 12 while eight
    // lines are filled. Loops that run up to lineCount need their own bound.
    lineCount = static_cast<std::int16_t>(CountOf(record));
    std::string_view rest;
    const auto entries = Entries(record.size() > 2 ? record.substr(2) : std::string_view(), rest);
    const int filled = std::min<int>(lineCount, kMaxLines);
    for (int i = 1; i <= filled; ++i) {
        // past the last comma-ended entry the lines stay empty
        const std::string_view entry =
            static_cast<std::size_t>(i) <= entries.size() ? entries[i - 1] : std::string_view();
        // Only Relation and Answer are replaced; Display, and slots above `filled`, keep what an
        // earlier record left there.
        lines[i].Relation = std::string(entry.substr(0, 1));
        lines[i].Answer = std::string(entry.size() > 1 ? entry.substr(1) : std::string_view());
    }
}

std::vector<std::string> RecordFaults(std::string_view record, RecordRules rules) {
    std::vector<std::string> faults;
    const bool authoring = rules == RecordRules::Authoring;
    const int count = CountOf(record);
    if (authoring) {
        const bool twoDigits = record.size() >= 2 && record[0] >= '0' && record[0] <= '9' && record[1] >= '0' &&
                               record[1] <= '9';
        if (!twoDigits) faults.push_back("the line count must be written with two digits, \"03\" to \"08\"");
    }
    if (count < 3 || count > kMaxLines) {
        faults.push_back("the line count is " + std::to_string(count) + "; a puzzle has 3 to 8 lines");
        // Later checks lean on the count, so a bad one ends the list here.
        return faults;
    }
    std::string_view rest;
    const auto entries = Entries(record.size() > 2 ? record.substr(2) : std::string_view(), rest);
    if (static_cast<int>(entries.size()) < count) {
        faults.push_back("the record has " + std::to_string(entries.size()) + " comma-ended entries but " +
                         std::to_string(count) + " lines");
        // Going on would index past the end of `entries` in the loop below.
        return faults;
    }
    // In play a surplus is harmless because the parser stops at the count. A comma inside one of
    // three lines makes four entries, which is how it shows up here.
    if (authoring && (static_cast<int>(entries.size()) > count || !rest.empty()))
        faults.push_back("text after the last entry (is there a comma inside a line?)");
    for (int i = 1; i <= count; ++i) {
        const auto entry = entries[i - 1];
        const std::string line = "line " + std::to_string(i);
        if (entry.find('~') != std::string_view::npos) faults.push_back(line + " holds a \"~\"");
        if (authoring) {
            if (entry.empty() || (entry[0] != 'S' && entry[0] != 'A'))
                faults.push_back(line + ": the relation letter must be S or A");
            if (entry.size() < 2) faults.push_back(line + " is empty");
        }
        // The first and last lines are exempt from the letter rules below.
        if (i == 1 || i == count) continue;
        const auto text = entry.size() > 1 ? entry.substr(1) : std::string_view();
        std::set<char> letters;
        bool allowed = true;
        for (const char c : text) {
            if (IsFixedCharacter(c)) continue;
            letters.insert(c);
            if (c < 'a' || c > 'z') allowed = false;
        }
        // Different characters count, not length: "oo-oo" has one and fails, "oak" has three and
        // passes.
        if (letters.size() < 2)
            faults.push_back(line + " needs at least two different letters");
        if (authoring && !allowed)
            faults.push_back(line + " may hold only lowercase letters, blanks, hyphens and semicolons");
    }
    return faults;
}

}  // namespace quorix
