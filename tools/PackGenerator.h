#pragma once
// The puzzle search behind `quorix-pack generate`: seeded random walks over the linter's
// thesaurus, each finished chain judged by the linter's own rules. The search proposes; an
// editor reads the proposals and decides. It keeps no rule of its own about what a good link
// is: a walk only steps along ties the thesaurus gives, through words the familiarity list
// holds, and leaves every verdict to the judge.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "PackLint.h"

namespace quorix::packtool {

// The words a player is taken to know, as they are typed ("give up"). A text is familiar when it
// is one listed word, or two joined by a blank or a hyphen.
class Familiarity {
public:
    Familiarity() = default;
    explicit Familiarity(std::vector<std::string> words);
    // Reads one word a line (the sized lists' form); lines with other than lowercase letters
    // (names, possessives, accented spellings) are skipped. False when the stream fails.
    bool Read(std::istream& in);
    bool Familiar(std::string_view text) const;
    // The single words, sorted: where walks may start.
    const std::vector<std::string>& Words() const { return words_; }

private:
    std::vector<std::string> words_;
    std::set<std::string, std::less<>> set_;
};

// SCOWL's sized lists of English and American words up to size 50, a medium dictionary, as
// Debian installs them; false, with the reason in `error`, when one cannot be read.
bool ReadFamiliarLists(Familiarity& familiar, std::string& error);

struct GenerateOptions {
    std::uint64_t seed = 1;
    int count = 30;
    int minLines = 4;
    int maxLines = 6;
    // Words no proposal may hold (those of the packs it is to sit beside), lowercase.
    std::set<std::string> avoid;
    // Walks to try before giving up; 0 means a bound of its own, so that a thesaurus without a
    // chain ends the search rather than running for ever.
    long maxCandidates = 0;
    // Called now and then, and after every proposal, for a long run's progress.
    std::function<void(long candidates, int proposals)> progress;
};

// What the judge found of a chain, for an editor.
struct Judgement {
    bool passes = false;
    std::string fault;  // why it fails, empty when it passes
    Assessment assessment;
    // Per middle line (index 1 .. size-2 of the texts): forms tied to both neighbours by the
    // right relations that are not of the line's shape, so no rival; an editor checks that none
    // of them is the obvious answer.
    std::vector<std::vector<std::string>> nearRivals;
};

// The linter's verdict on one whole chain, as `lint --strict` gives it: every link confirmed, no
// giveaway antonym, no middle line short or with a rival, at least one turn of sense.
Judgement JudgeChain(Lexicon& lexicon, const Puzzle& puzzle);

struct Proposal {
    Puzzle puzzle;
    std::string record;  // the decoded pack record
    Judgement judgement;
};

struct GenerateResult {
    std::vector<Proposal> proposals;  // easiest first by the linter's score
    long candidates = 0;              // walks started
    long judged = 0;                  // walks that reached full length and were judged
};

// The fewest lines a puzzle may have.
inline constexpr int kFewestLines = 3;

// Every word of a pack (each line of each puzzle, lowercase, outer blanks gone), for a search
// that must use none of them. A pack that fails the format check gives its faults instead.
std::set<std::string> PackWords(std::istream& pack, const std::string& file, std::vector<std::string>& faults);

// Makes a puzzle record of the texts, top first, each with its relation to the line above.
std::string RecordOf(const Puzzle& puzzle);

GenerateResult Generate(Lexicon& lexicon, const Familiarity& familiar, const GenerateOptions& options);

// The pack text: the header, then one record a line.
std::string PackText(const std::vector<Proposal>& proposals);
// What an editor reads of one proposal: its links and their senses, its turns, its score and
// the near-rivals it beat.
std::string Explain(const Proposal& proposal, int number);

}  // namespace quorix::packtool
