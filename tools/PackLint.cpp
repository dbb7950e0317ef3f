/*
 * Lints puzzle packs and gathers the result in one report. Each pack must first pass the format
 * check; it is then read again from the top, and every record becomes a puzzle that JudgeChain
 * scores and warns about. Those warnings, together with repeats and falls in difficulty found
 * here, go into the report as lines and into counters per pack, which are summed for the run. The
 * two repeat finders live as long as the run, so a repeat is found across packs too, and the order
 * of the packs decides which place is named as the first.
 */
#include "PackLint.h"

#include <algorithm>
#include <cstdio>

#include "FileAccess.h"
#include "PackFile.h"
#include "PackTool.h"
#include "Text.h"

namespace quorix::packtool {

namespace {

std::string At(const std::string& file, std::size_t fileLine) { return file + ":" + std::to_string(fileLine) + ": "; }

std::string Quote(std::string_view text) { return "'" + std::string(text) + "'"; }

// Only exactly 1 takes the singular, so a count of zero reads "0 rivals".
std::string Counted(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// Sums field by field: a counter left out here would still show in a pack's totals but be missing
// from the run's.
void Add(LintCounts& to, const LintCounts& from) {
    to.links += from.links;
    to.confirmed += from.confirmed;
    to.rivalLines += from.rivalLines;
    to.rivals += from.rivals;
    to.noTurn += from.noTurn;
    to.repeatedWords += from.repeatedWords;
    to.shortLines += from.shortLines;
    to.giveaways += from.giveaways;
    to.uncommonWords += from.uncommonWords;
    to.rareSenses += from.rareSenses;
    to.markedSenses += from.markedSenses;
    to.outOfOrder += from.outOfOrder;
}

// Unconfirmed and GiveawayAntonym raise no counter here, though Lint still prints them and counts
// them in the report's warnings; unconfirmed links show in the totals as the gap between links and
// confirmed.
void Count(LintCounts& counts, const ChainWarning& w, const ChainJudgement& judged) {
    switch (w.kind) {
        case WarningKind::Rivals:
            ++counts.rivalLines;
            counts.rivals += static_cast<int>(judged.rivals[static_cast<std::size_t>(w.line) - 2].size());
            break;
        case WarningKind::NoTurn: ++counts.noTurn; break;
        case WarningKind::ShortLine: ++counts.shortLines; break;
        case WarningKind::GiveawayForm: ++counts.giveaways; break;
        case WarningKind::UncommonWord: ++counts.uncommonWords; break;
        case WarningKind::RareSense: ++counts.rareSenses; break;
        case WarningKind::MarkedSense: ++counts.markedSenses; break;
        case WarningKind::Unconfirmed:
        case WarningKind::GiveawayAntonym: break;
    }
}

}  // namespace

// The pair is put in alphabetical order, so a link counts as the same read downwards or upwards:
// "Hot" over "cold" and "cold" over "hot" both give {"cold", "hot"}. The relation is not part of
// the key.
std::optional<Place> RepeatFinder::Seen(std::string_view upper, std::string_view lower, const Place& here) {
    std::string a = AsciiLower(Trim(upper)), b = AsciiLower(Trim(lower));
    if (b < a) std::swap(a, b);
    // emplace leaves an existing entry alone, so a third occurrence is still told the place of the
    // first.
    const auto [it, inserted] = first_.emplace(std::pair{a, b}, here);
    if (inserted) return std::nullopt;
    return it->second;
}

std::vector<std::pair<std::size_t, Place>> WordRepeatFinder::Seen(const std::vector<std::string>& texts, const std::string& file,
                                                                  std::size_t fileLine) {
    std::vector<std::pair<std::size_t, Place>> repeats;
    std::set<std::string> here;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        std::string word = AsciiLower(Trim(texts[k]));
        // Without this set, a word standing twice in one puzzle would find the place it had just
        // filed and be reported as a repeat of its own puzzle.
        if (word.empty() || !here.insert(word).second) continue;
        const auto [it, inserted] = first_.emplace(word, Place{file, fileLine, static_cast<int>(k) + 1});
        if (!inserted) repeats.emplace_back(k, it->second);
    }
    return repeats;
}

std::string Totals(int links, int confirmed) {
    char share[16];
    // The 100.0 makes the division a floating one: 2 of 3 gives 66.7. A pack without links gives
    // 0.0 instead of dividing by zero.
    std::snprintf(share, sizeof share, "%.1f", links > 0 ? 100.0 * confirmed / links : 0.0);
    return std::to_string(links) + " links, " + std::to_string(confirmed) + " confirmed (" + share + "%)";
}

std::string WarningTotals(const LintCounts& c) {
    return Counted(c.rivalLines, "line with rivals", "lines with rivals") + " (" + Counted(c.rivals, "rival", "rivals") + "), " +
           Counted(c.noTurn, "puzzle without a turn", "puzzles without a turn") + ", " +
           Counted(c.repeatedWords, "repeated word", "repeated words") + ", " +
           Counted(c.shortLines, "short line", "short lines") + ", " +
           Counted(c.giveaways, "giveaway by form", "giveaways by form") + ", " +
           Counted(c.uncommonWords, "line with an uncommon word", "lines with an uncommon word") + ", " +
           Counted(c.rareSenses, "link in a rare sense", "links in a rare sense") + ", " +
           Counted(c.markedSenses, "link in a marked sense", "links in a marked sense") + ", " +
           Counted(c.outOfOrder, "puzzle out of order", "puzzles out of order");
}

// A pack that fails the check adds only its faults, which count as no warnings, and the run goes
// on with the next pack. The streams must be seekable, as each is read twice.
LintReport Lint(Lexicon& lexicon, const std::vector<PackInput>& packs) {
    LintReport report;
    RepeatFinder repeats;
    WordRepeatFinder words;
    int linted = 0;
    // Adds the line and raises the count together, so that the two cannot drift apart.
    auto warn = [&](std::string line) {
        report.lines.push_back(std::move(line));
        ++report.warnings;
    };
    for (const auto& pack : packs) {
        std::istream& in = *pack.in;
        const auto faults = Check(in, pack.file);
        if (!faults.empty()) {
            report.lines.insert(report.lines.end(), faults.begin(), faults.end());
            report.failedCheck = true;
            continue;
        }
        // the check has read it to the end; the lint reads it again from the top
        in.clear();
        // The state has to be cleared before this, since seekg does not move a stream whose
        // failbit is set.
        in.seekg(0);
        ++linted;
        LintCounts counts;
        // Declared per pack, so the first puzzle of a pack is never compared with the last of the
        // pack before.
        std::optional<std::pair<int, std::size_t>> previous;  // score and file line of the puzzle before
        LineReader lines(in, kMaxPackLine, LineReader::Ends::AnyLineEnd);
        while (lines.Next()) {
            const std::size_t fileLine = lines.number();
            if (fileLine == 1) continue;
            const auto record = ShiftLine(lines.text(), false);
            if (!record) continue;  // the check has passed it, so this cannot happen
            const Puzzle puzzle = ExtractLinks(*record);
            const ChainJudgement judged = JudgeChain(lexicon, puzzle);
            const Difficulty& d = judged.difficulty;
            const std::string at = At(pack.file, fileLine);
            report.lines.push_back(at + "score " + std::to_string(d.Score()) + " (letters " + std::to_string(d.letters) +
                                   ", familiarity " + std::to_string(d.familiarity) + ", rare senses " +
                                   std::to_string(d.rareSenses) + ", rivals " + std::to_string(d.rivals) + ", turns " +
                                   std::to_string(d.turns) + ", unconfirmed " + std::to_string(d.unconfirmed) + ")");
            for (const auto& v : judged.verdicts) {
                ++counts.links;
                if (v.support != Support::None) ++counts.confirmed;
            }
            for (const auto& w : judged.warnings) {
                warn(at + w.text);
                Count(counts, w, judged);
            }
            // A repeated link raises the report's warnings but none of the counters, so it does
            // not appear in the totals.
            for (const auto& link : puzzle.links)
                if (const auto first = repeats.Seen(link.upper, link.lower, {pack.file, fileLine, link.line}))
                    warn(at + "line " + std::to_string(link.line) + ": \"" + link.upper + (link.antonym ? "\" -A-> \"" : "\" -S-> \"") +
                         link.lower + "\" repeats the link at " + first->file + ":" + std::to_string(first->fileLine) + " line " +
                         std::to_string(first->line));
            for (const auto& [k, first] : words.Seen(puzzle.texts, pack.file, fileLine)) {
                warn(at + "line " + std::to_string(k + 1) + " " + Quote(puzzle.texts[k]) + " is also in the puzzle at " +
                     first.file + ":" + std::to_string(first.fileLine) + " line " + std::to_string(first.line));
                ++counts.repeatedWords;
            }
            // a pack rises in difficulty: a player who finds one puzzle hard should not meet an
            // easier one after it
            if (previous && d.Score() < previous->first) {
                warn(at + "score " + std::to_string(d.Score()) + " is below the score " + std::to_string(previous->first) +
                     " of the puzzle before it at line " + std::to_string(previous->second) + ": order the pack by difficulty");
                ++counts.outOfOrder;
            }
            // Moves on even after a fall, so each puzzle is measured against its direct
            // predecessor: scores 5, 9, 6, 7 give one warning, at the 6.
            previous = std::pair{d.Score(), fileLine};
        }
        report.lines.push_back(pack.file + ": " + Totals(counts.links, counts.confirmed));
        report.lines.push_back(pack.file + ": " + WarningTotals(counts));
        Add(report.counts, counts);
    }
    report.links = report.counts.links;
    report.confirmed = report.counts.confirmed;
    // a run that linted nothing has no totals: its output is the check's, line for line
    if (linted > 0) {
        report.lines.push_back("total: " + Totals(report.links, report.confirmed));
        report.lines.push_back("total: " + WarningTotals(report.counts));
    }
    return report;
}

}  // namespace quorix::packtool
