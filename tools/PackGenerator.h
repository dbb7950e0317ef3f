#pragma once
// The puzzle search behind `quorix-pack generate`: seeded random walks over the linter's
// lexicon, each finished chain judged by the linter's own rules. The search proposes; an editor
// reads the proposals and decides. It keeps no rule of its own about what a good link is: a
// walk only steps along ties the lexicon gives, through words it calls familiar, and leaves
// every verdict to the judge.

#include <cstdint>
#include <functional>
#include <istream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "LinkRules.h"

namespace quorix::packtool {

// The fewest lines a puzzle may have.
inline constexpr int kFewestLines = 3;

// Whether a text is a word a player is taken to know: one word of the medium dictionary, or a
// phrase of two such words, as the lexicon's familiarity lists tell.
bool Familiar(Lexicon& lexicon, std::string_view text);

// The words of SCOWL's sized lists up to the medium dictionary, sorted: where walks may start.
// Lines of other than lowercase letters (names, possessives) are left out. False, with the
// reason in `error`, when a list cannot be read.
bool ReadStartWords(const std::string& folder, std::vector<std::string>& words, std::string& error);

struct GenerateOptions {
    std::uint64_t seed = 1;
    int count = 30;
    int minLines = 4;
    int maxLines = 6;
    // Words no proposal may hold (those of the packs it is to sit beside), lowercase.
    std::set<std::string> avoid;
    // Walks to try before giving up; 0 means a bound of its own, so that a lexicon without a
    // chain ends the search rather than running for ever.
    long maxCandidates = 0;
    // Called now and then, and after every proposal, for a long run's progress.
    std::function<void(long candidates, int proposals)> progress;
};

// What the judge found of a chain, and what an editor wants to see of it.
struct Judgement {
    ChainJudgement chain;
    bool passes = false;
    // The puzzle lines (1-based) where the chain turns: middle words, and line 1 when the top
    // word is taken in a sense apart from its first.
    std::vector<int> turnLines;
    // Per middle line (index 1 .. size-2 of the texts): familiar forms tied to both neighbours by
    // the right relations that are not of the line's shape, so no rival; an editor checks that
    // none of them is the obvious answer.
    std::vector<std::vector<std::string>> nearRivals;
};

// The linter's verdict on one whole chain, as `lint --strict` gives it, with what an editor reads.
Judgement Judge(Lexicon& lexicon, const Puzzle& puzzle);

struct Proposal {
    Puzzle puzzle;
    std::string record;  // the decoded pack record
    Judgement judgement;
    int Score() const { return judgement.chain.difficulty.Score(); }
};

struct GenerateResult {
    std::vector<Proposal> proposals;  // easiest first by the linter's score
    long candidates = 0;              // walks started
    long judged = 0;                  // walks that reached full length and were judged
};

GenerateResult Generate(Lexicon& lexicon, const std::vector<std::string>& starts, const GenerateOptions& options);

// Every word of a pack (each line of each puzzle, lowercase, outer blanks gone), for a search
// that must use none of them. A pack that fails the format check gives its faults instead.
std::set<std::string> PackWords(std::istream& pack, const std::string& file, std::vector<std::string>& faults);

// A puzzle record of the texts, top first, each with its relation to the line above.
std::string RecordOf(const Puzzle& puzzle);
// The pack text: the header, then one record a line.
std::string PackText(const std::vector<Proposal>& proposals);
// What an editor reads of one proposal: its links and their senses, its turns, its score and
// the near-rivals it beat.
std::string Explain(const Proposal& proposal, int number);

}  // namespace quorix::packtool
