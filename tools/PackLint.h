#pragma once
// The pack linter: the link rules run over every puzzle of the packs given, and what only a
// whole run can see: links and words used twice, and a pack out of the order of difficulty. The
// sources sit behind `Lexicon`, so this part needs no database; the standard one lives in
// StandardLexicon.

#include <cstddef>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "LinkRules.h"

namespace quorix::packtool {

// Where a link was first used, for reporting repeats; a link is the same in either direction
// and whatever its relation letter.
struct Place {
    std::string file;
    std::size_t fileLine = 0;
    int line = 0;
};
class RepeatFinder {
public:
    // The place that used this pair of words first; nullopt (and it is noted) when this is the first.
    std::optional<Place> Seen(std::string_view upper, std::string_view lower, const Place& here);

private:
    std::map<std::pair<std::string, std::string>, Place> first_;
};

// Where a word (any line of a puzzle) was first used, for reporting a word in two puzzles;
// letter case and outer blanks do not count.
class WordRepeatFinder {
public:
    // Call once per puzzle with all its texts; gives, per text that an earlier puzzle holds too,
    // the line index in `texts` (0 = top) and the place of the first use.
    std::vector<std::pair<std::size_t, Place>> Seen(const std::vector<std::string>& texts, const std::string& file,
                                                    std::size_t fileLine);

private:
    std::map<std::string, Place> first_;
};

// --- the whole run ---

struct PackInput {
    std::string file;                  // as named on the command line
    std::shared_ptr<std::istream> in;  // the encoded pack, read line by line, twice
};

// What a run found, per pack and over all of them.
struct LintCounts {
    int links = 0;
    int confirmed = 0;
    int rivalLines = 0;     // middle lines with at least one rival
    int rivals = 0;
    int noTurn = 0;         // puzzles without a turn of sense
    int repeatedWords = 0;  // words that an earlier puzzle holds too
    int shortLines = 0;
    int giveaways = 0;      // links whose answer the other word gives away by its form
    int uncommonWords = 0;  // lines with a word beyond the medium dictionary
    int rareSenses = 0;     // links held only by a rare sense
    int markedSenses = 0;   // links held only by an archaic, slang or regional sense
    int outOfOrder = 0;     // puzzles easier than the one before them
};

struct LintReport {
    std::vector<std::string> lines;  // everything to print, in order
    int links = 0;
    int confirmed = 0;
    // every warning: --strict fails on any
    int warnings = 0;
    LintCounts counts;
    bool failedCheck = false;
};

// Lints every pack in the order given; a pack that fails the format check is reported with the
// check's own lines and not linted.
LintReport Lint(Lexicon& lexicon, const std::vector<PackInput>& packs);

// "12 links, 9 confirmed (75.0%)"
std::string Totals(int links, int confirmed);
// "3 lines with rivals (4 rivals), 1 puzzle without a turn, 2 repeated words, 0 short lines, ..."
std::string WarningTotals(const LintCounts& counts);

}  // namespace quorix::packtool
