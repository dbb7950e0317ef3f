#include "PackLint.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "PackFile.h"
#include "PackTool.h"
#include "PuzzleRecord.h"
#include "Text.h"

namespace quorix::packtool {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::vector<std::string> Halves(std::string_view text) {
    std::vector<std::string> parts;
    std::string part;
    for (const char c : text) {
        if (c == '-' || c == ' ') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

// Prefixes that turn a word into its opposite; the longer spelling of one prefix comes first so
// that "non-" is named rather than "non".
constexpr std::array<std::string_view, 9> kNegatingPrefixes = {"non-", "non", "un-", "un", "dis", "in", "im", "il", "ir"};

// Prefixes that stand for opposites, so that swapping one for the other flips a word.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kOppositePrefixes = {{
    {"in", "ex"}, {"im", "ex"}, {"in", "de"}, {"at", "de"}, {"ac", "de"}, {"in", "out"},
    {"up", "down"}, {"over", "under"}, {"pre", "post"}, {"pro", "con"}, {"en", "dis"}, {"max", "min"},
}};

// A stem this short is a coincidence of spelling rather than the same word; a negating prefix
// needs less (do, undo).
constexpr std::size_t kShortestStem = 3;
constexpr std::size_t kShortestNegated = 2;

std::optional<std::string> SwappedPrefix(std::string_view a, std::string_view b) {
    for (const auto& [one, other] : kOppositePrefixes) {
        for (const auto& [x, y] : {std::pair{one, other}, std::pair{other, one}}) {
            if (!StartsWith(a, x) || !StartsWith(b, y)) continue;
            const auto stem = a.substr(x.size());
            if (stem.size() >= kShortestStem && stem == b.substr(y.size()))
                return "\"" + std::string(x) + "-\" swapped for \"" + std::string(y) + "-\"";
        }
    }
    return std::nullopt;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string LinkText(const Link& link) {
    return Quoted(link.upper) + (link.antonym ? " -A-> " : " -S-> ") + Quoted(link.lower);
}

std::string At(const std::string& file, std::size_t fileLine) { return file + ":" + std::to_string(fileLine) + ": "; }

template <typename T>
void AppendUnique(std::vector<T>& to, const T& item) {
    if (std::find(to.begin(), to.end(), item) == to.end()) to.push_back(item);
}

std::vector<std::string> LemmasOf(Lexicon& lexicon, std::string_view text) {
    std::vector<std::string> lemmas;
    for (const auto& spelling : Spellings(text))
        for (const auto& lemma : lexicon.Lemmas(spelling)) AppendUnique(lemmas, lemma);
    return lemmas;
}

}  // namespace

bool IsDirect(Tie tie) { return tie == Tie::SharedSense || tie == Tie::DirectAntonym; }

Puzzle ExtractLinks(std::string_view record) {
    Puzzle puzzle;
    PuzzleLines lines;
    std::int16_t count = 0;
    ParsePuzzleRecord(record, lines, count);
    const int filled = std::clamp<int>(count, 0, kMaxLines);
    for (int i = 1; i <= filled; ++i) {
        puzzle.texts.push_back(lines[i].Answer);
        if (i > 1) puzzle.links.push_back({i, lines[i - 1].Answer, lines[i].Answer, lines[i].Relation == "A"});
    }
    return puzzle;
}

std::vector<std::string> Spellings(std::string_view text) {
    std::string base = AsciiLower(Trim(text));
    base.erase(std::remove(base.begin(), base.end(), ';'), base.end());
    std::vector<std::string> out;
    auto add = [&](std::string spelling) {
        if (!spelling.empty()) AppendUnique(out, spelling);
    };
    std::string asWritten = base, hyphensAsBlanks = base, blanksAsHyphens = base, joined;
    std::replace(asWritten.begin(), asWritten.end(), ' ', '_');
    std::replace(hyphensAsBlanks.begin(), hyphensAsBlanks.end(), ' ', '_');
    std::replace(hyphensAsBlanks.begin(), hyphensAsBlanks.end(), '-', '_');
    std::replace(blanksAsHyphens.begin(), blanksAsHyphens.end(), ' ', '-');
    for (const char c : base)
        if (c != ' ' && c != '-') joined += c;
    add(asWritten);
    add(hyphensAsBlanks);
    add(blanksAsHyphens);
    add(joined);
    return out;
}

std::optional<std::string> Giveaway(std::string_view upperText, std::string_view lowerText) {
    const std::string a = AsciiLower(Trim(upperText));
    const std::string b = AsciiLower(Trim(lowerText));
    if (a.empty() || b.empty() || a == b) return std::nullopt;
    for (const auto prefix : kNegatingPrefixes) {
        const std::string name = "\"" + std::string(prefix.back() == '-' ? prefix.substr(0, prefix.size() - 1) : prefix) + "-\"";
        if (StartsWith(b, prefix) && a.size() >= kShortestNegated && b.substr(prefix.size()) == a) return name + " added";
        if (StartsWith(a, prefix) && b.size() >= kShortestNegated && a.substr(prefix.size()) == b) return name + " removed";
    }
    for (const auto& [x, y] : {std::pair{"ful", "less"}, std::pair{"less", "ful"}}) {
        const std::string_view from = x, to = y;
        if (EndsWith(a, from) && EndsWith(b, to) && a.size() >= kShortestStem + from.size() &&
            a.substr(0, a.size() - from.size()) == b.substr(0, b.size() - to.size()))
            return "\"-" + std::string(from) + "\" swapped for \"-" + std::string(to) + "\"";
    }
    for (const std::string_view suffix : {"less", "ful"}) {
        if (b.size() >= kShortestStem + suffix.size() && EndsWith(b, suffix) && b.substr(0, b.size() - suffix.size()) == a)
            return "\"-" + std::string(suffix) + "\" added";
        if (a.size() >= kShortestStem + suffix.size() && EndsWith(a, suffix) && a.substr(0, a.size() - suffix.size()) == b)
            return "\"-" + std::string(suffix) + "\" removed";
    }
    const auto ha = Halves(a), hb = Halves(b);
    if (ha.size() >= 2 && ha.size() == hb.size()) {
        int differing = 0;
        std::size_t which = 0;
        for (std::size_t i = 0; i < ha.size(); ++i)
            if (ha[i] != hb[i]) {
                ++differing;
                which = i;
            }
        if (differing == 1) return "only \"" + ha[which] + "\" and \"" + hb[which] + "\" differ";
    }
    if (ha.size() == 1 && hb.size() == 1) return SwappedPrefix(a, b);
    return std::nullopt;
}

std::optional<Place> RepeatFinder::Seen(std::string_view upper, std::string_view lower, const Place& here) {
    std::string a = AsciiLower(Trim(upper)), b = AsciiLower(Trim(lower));
    if (b < a) std::swap(a, b);
    const auto [it, inserted] = first_.emplace(std::pair{a, b}, here);
    if (inserted) return std::nullopt;
    return it->second;
}

int LetterCount(std::string_view text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return !IsFixedCharacter(c); }));
}

int RarityPoints(const WordFacts& facts) {
    if (facts.senses <= 0) return 4;
    const int bySenses = facts.senses >= 8 ? 0 : facts.senses >= 4 ? 1 : facts.senses >= 2 ? 2 : 3;
    return std::min(4, bySenses + (facts.taggedSenses == 0 ? 1 : 0));
}

int LengthPoints(std::string_view text) {
    const int letters = LetterCount(text);
    return letters <= 4 ? 0 : letters <= 6 ? 1 : letters <= 9 ? 2 : 3;
}

LinkVerdict CheckLink(Lexicon& lexicon, const Link& link) {
    LinkVerdict verdict;
    const auto uppers = LemmasOf(lexicon, link.upper);
    const auto lowers = LemmasOf(lexicon, link.lower);
    for (const auto& a : uppers) {
        for (const auto& b : lowers) {
            if (a == b) continue;
            for (const auto& e : lexicon.Ties(a, b, link.antonym)) AppendUnique(verdict.evidence, e);
            for (const auto& e : lexicon.Ties(b, a, link.antonym)) AppendUnique(verdict.evidence, Evidence{e.tie, e.to, e.from});
        }
    }
    for (const auto& e : verdict.evidence) {
        if (IsDirect(e.tie)) {
            verdict.support = Support::Direct;
            break;
        }
        verdict.support = Support::Indirect;
    }
    return verdict;
}

WordFacts FactsOf(Lexicon& lexicon, std::string_view text) {
    WordFacts best;
    for (const auto& lemma : LemmasOf(lexicon, text)) {
        const WordFacts facts = lexicon.Facts(lemma);
        if (facts.senses > best.senses || (facts.senses == best.senses && facts.taggedSenses > best.taggedSenses))
            best = facts;
    }
    return best;
}

int Difficulty::Score() const { return rarity + length + 3 * turns + 2 * (indirect + unconfirmed); }

int CountTurns(const std::vector<LinkVerdict>& verdicts) {
    int turns = 0;
    if (!verdicts.empty() && !verdicts[0].evidence.empty() &&
        std::all_of(verdicts[0].evidence.begin(), verdicts[0].evidence.end(),
                    [](const Evidence& e) { return e.from.number > 1; }))
        ++turns;
    for (std::size_t i = 0; i + 1 < verdicts.size(); ++i) {
        std::set<SenseRef> reached, left;
        for (const auto& e : verdicts[i].evidence) reached.insert(e.to);
        for (const auto& e : verdicts[i + 1].evidence) left.insert(e.from);
        if (reached.empty() || left.empty()) continue;
        const bool shared = std::any_of(reached.begin(), reached.end(), [&](const SenseRef& s) { return left.count(s) > 0; });
        if (!shared) ++turns;
    }
    return turns;
}

Difficulty Score(const Puzzle& puzzle, const std::vector<LinkVerdict>& verdicts, const std::vector<WordFacts>& middleFacts) {
    Difficulty d;
    for (std::size_t i = 1; i + 1 < puzzle.texts.size(); ++i) {
        d.length += LengthPoints(puzzle.texts[i]);
        if (i - 1 < middleFacts.size()) d.rarity += RarityPoints(middleFacts[i - 1]);
    }
    d.turns = CountTurns(verdicts);
    for (const auto& v : verdicts) {
        if (v.support == Support::Indirect) ++d.indirect;
        if (v.support == Support::None) ++d.unconfirmed;
    }
    return d;
}

Assessment Assess(Lexicon& lexicon, const Puzzle& puzzle) {
    Assessment a;
    for (const auto& link : puzzle.links) a.verdicts.push_back(CheckLink(lexicon, link));
    std::vector<WordFacts> middleFacts;
    for (std::size_t i = 1; i + 1 < puzzle.texts.size(); ++i) middleFacts.push_back(FactsOf(lexicon, puzzle.texts[i]));
    a.difficulty = Score(puzzle, a.verdicts, middleFacts);
    return a;
}

std::string Totals(int links, int confirmed) {
    char share[16];
    std::snprintf(share, sizeof share, "%.1f", links > 0 ? 100.0 * confirmed / links : 0.0);
    return std::to_string(links) + " links, " + std::to_string(confirmed) + " confirmed (" + share + "%)";
}

LintReport Lint(Lexicon& lexicon, const std::vector<PackInput>& packs) {
    LintReport report;
    RepeatFinder repeats;
    int linted = 0;
    for (const auto& pack : packs) {
        const auto faults = Check(pack.bytes, pack.file);
        if (!faults.empty()) {
            report.lines.insert(report.lines.end(), faults.begin(), faults.end());
            report.failedCheck = true;
            continue;
        }
        ++linted;
        int links = 0, confirmed = 0;
        const auto fileLines = SplitLines(pack.bytes);
        for (std::size_t n = 1; n < fileLines.size(); ++n) {
            const std::size_t fileLine = n + 1;
            const Puzzle puzzle = ExtractLinks(*ShiftLine(fileLines[n], false));
            const auto [verdicts, d] = Assess(lexicon, puzzle);
            const std::string at = At(pack.file, fileLine);
            report.lines.push_back(at + "score " + std::to_string(d.Score()) + " (rarity " + std::to_string(d.rarity) +
                                   ", length " + std::to_string(d.length) + ", turns " + std::to_string(d.turns) +
                                   ", indirect " + std::to_string(d.indirect) + ", unconfirmed " +
                                   std::to_string(d.unconfirmed) + ")");
            for (std::size_t k = 0; k < puzzle.links.size(); ++k) {
                const Link& link = puzzle.links[k];
                const std::string where = at + "line " + std::to_string(link.line) + ": " + LinkText(link);
                ++links;
                if (verdicts[k].support != Support::None) {
                    ++confirmed;
                } else {
                    report.lines.push_back(where + " is not confirmed by WordNet");
                    ++report.warnings;
                }
                if (link.antonym) {
                    if (const auto why = Giveaway(link.upper, link.lower)) {
                        report.lines.push_back(where + " is a giveaway antonym: " + *why);
                        ++report.warnings;
                    }
                }
                if (const auto first = repeats.Seen(link.upper, link.lower, {pack.file, fileLine, link.line})) {
                    report.lines.push_back(where + " repeats the link at " + first->file + ":" +
                                           std::to_string(first->fileLine) + " line " + std::to_string(first->line));
                    ++report.warnings;
                }
            }
        }
        report.lines.push_back(pack.file + ": " + Totals(links, confirmed));
        report.links += links;
        report.confirmed += confirmed;
    }
    // a run that linted nothing has no totals: its output is the check's, line for line
    if (linted > 0) report.lines.push_back("total: " + Totals(report.links, report.confirmed));
    return report;
}

}  // namespace quorix::packtool
