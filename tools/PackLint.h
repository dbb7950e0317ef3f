#pragma once
// The pack linter: what a thesaurus says about every link of a pack, giveaway antonyms, links
// and words used twice, rival answers, and a difficulty score per puzzle. The thesaurus sits
// behind `Lexicon`, so this part needs no database; the WordNet-backed one lives in
// WordNetLexicon.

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

namespace quorix::packtool {

// One sense of a dictionary form: the form, its part of speech ('n', 'v', 'a', 'r') and its
// sense number there (1 = the most frequent).
struct SenseRef {
    std::string lemma;
    char pos = 'n';
    int number = 1;
    auto operator<=>(const SenseRef&) const = default;
};

// How a thesaurus ties two dictionary forms together. The direct kinds are the ones a reader of
// the entry sees at once; the others need a step through a related entry.
enum class Tie {
    SharedSense,      // synonym: both in one synset
    SimilarTo,        // synonym: similar-to pointer
    AlsoSee,          // synonym: also-see pointer
    DerivedForm,      // synonym: derivationally related form
    DirectAntonym,    // antonym: a lexical antonym pointer between the two words
    IndirectAntonym,  // antonym: through a synonym or a similar-to cluster
};
bool IsDirect(Tie tie);

struct Evidence {
    Tie tie;
    SenseRef from;  // the sense of the first form asked about
    SenseRef to;    // the sense of the second
    auto operator<=>(const Evidence&) const = default;
};

struct WordFacts {
    int senses = 0;        // senses over all parts of speech; 0 = unknown to the thesaurus
    int taggedSenses = 0;  // of those, senses seen in the thesaurus's tagged corpus
};

// What tells two senses of one word apart for a reader.
struct SenseFacts {
    SenseRef sense;
    // The thesaurus's semantic field of a noun or verb sense (motion, artifact, ...); -1 where the
    // thesaurus files a whole part of speech under one field, as WordNet does adjectives.
    int field = -1;
    // Names of the synset the sense lies in and of those its derived forms, similar senses and
    // verb group lie in: two senses that meet here are one meaning to a reader.
    std::vector<std::string> kin;
};

// What the linter asks of a thesaurus. Forms are lowercase, words of a phrase joined by "_".
class Lexicon {
public:
    virtual ~Lexicon() = default;
    // The dictionary forms a written form may stand for: itself when it is an entry, then the
    // base forms of an inflection (rested -> rest). Empty when the thesaurus knows none.
    virtual std::vector<std::string> Lemmas(const std::string& form) = 0;
    // Every tie from `from` to `to` of the kind asked (synonym or antonym), looked up from `from`'s
    // side only; the linter asks both ways.
    virtual std::vector<Evidence> Ties(const std::string& from, const std::string& to, bool antonym) = 0;
    // Every form that `from` has a tie of that kind to, from `from`'s side; `from` itself left out.
    virtual std::vector<std::string> Related(const std::string& from, bool antonym) = 0;
    virtual WordFacts Facts(const std::string& lemma) = 0;
    // The senses of a dictionary form, every part of speech, most frequent first within each.
    virtual std::vector<SenseFacts> Senses(const std::string& lemma) = 0;
};

// --- parts that need no thesaurus ---

struct Link {
    int line = 0;  // the puzzle line of the lower word, 2..count
    std::string upper;
    std::string lower;
    bool antonym = false;
};

// The texts of a well-formed decoded record, top line first, and the links between them.
struct Puzzle {
    std::vector<std::string> texts;
    std::vector<Link> links;
};
Puzzle ExtractLinks(std::string_view record);

// The spellings a text is tried in: as written, hyphens and blanks swapped for each other, and
// joined up; lowercase with "_" between words, without repeats.
std::vector<std::string> Spellings(std::string_view text);

// Why an antonym link gives itself away, e.g. "\"un-\" added"; nullopt when it does not.
std::optional<std::string> Giveaway(std::string_view upper, std::string_view lower);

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

// The letters of a text, blanks, hyphens and semicolons left out.
int LetterCount(std::string_view text);

// Points a word earns for being rare and for being long.
int RarityPoints(const WordFacts& facts);
int LengthPoints(std::string_view text);

enum class Support { Direct, Indirect, None };

struct LinkVerdict {
    Support support = Support::None;
    std::vector<Evidence> evidence;  // senses given as those of the upper and of the lower word
};

// What the thesaurus says of one link, trying every spelling and base form of both texts and
// both directions of lookup.
LinkVerdict CheckLink(Lexicon& lexicon, const Link& link);

// The facts of the best-known dictionary form of a text.
WordFacts FactsOf(Lexicon& lexicon, std::string_view text);

struct Difficulty {
    int rarity = 0;       // sum over the middle lines
    int length = 0;       // sum over the middle lines
    int turns = 0;        // second-sense turns
    int indirect = 0;     // links the thesaurus lists only through a step
    int unconfirmed = 0;  // links it does not list at all
    int Score() const;
};

// The senses of `text` a link takes it in: those of its direct evidence when it has any, else
// those of all its evidence; `upperSide` picks the upper word's senses.
std::set<SenseRef> SensesInUse(const LinkVerdict& verdict, bool upperSide);

// Whether a reader takes two senses of one word as one meaning: the same sense, one field of
// nouns or of verbs, or senses that meet through a derived form, a similar sense or a verb group.
bool SameMeaning(const SenseFacts& a, const SenseFacts& b);

// Turns of sense: a middle word reached in one meaning and left in another, as "bank" between
// "shore" and "rely"; and a top word taken only in a meaning apart from its first. Where the
// thesaurus has no tie for a link, the senses of the word that share a part of speech and field
// with the word across the link stand in for it. `verdicts` holds one per link, top link first.
int CountTurns(Lexicon& lexicon, const Puzzle& puzzle, const std::vector<LinkVerdict>& verdicts);
Difficulty Score(const Puzzle& puzzle, const std::vector<LinkVerdict>& verdicts,
                 const std::vector<WordFacts>& middleFacts, int turns);

// Every link of a puzzle checked, and its difficulty.
struct Assessment {
    std::vector<LinkVerdict> verdicts;
    Difficulty difficulty;
};
Assessment Assess(Lexicon& lexicon, const Puzzle& puzzle);

// Whether the starter letters of "Most letters hidden" always give `rival` away: every draw of
// them shows a letter where `answer` has it and `rival` has not, or hides a place where `rival`
// would show the drawn letter. Letter case does not count; the two are of one shape.
bool StarterLettersRuleOut(std::string_view answer, std::string_view rival);

struct Rival {
    std::string text;  // as a player would type it, words apart by blanks or hyphens
    bool ruledOutByStarters = false;
};

// Other answers a middle line (index 1 .. size-2 of puzzle.texts) could be given: forms of the
// same shape (its length, with blanks, hyphens and semicolons at its places) that the thesaurus
// ties to the line above by this line's relation and to the line below by the next line's, by
// the same rules as a link.
std::vector<Rival> FindRivals(Lexicon& lexicon, const Puzzle& puzzle, std::size_t middle);

// The middle lines below this length are too short to be a puzzle of their own.
inline constexpr std::size_t kShortestMiddleLine = 3;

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
};

struct LintReport {
    std::vector<std::string> lines;  // everything to print, in order
    int links = 0;
    int confirmed = 0;
    // unconfirmed, giveaway and repeated links, lines with rivals, repeated words, short middle
    // lines and puzzles without a turn
    int warnings = 0;
    LintCounts counts;
    bool failedCheck = false;
};

// Lints every pack in the order given; a pack that fails the format check is reported with the
// check's own lines and not linted.
LintReport Lint(Lexicon& lexicon, const std::vector<PackInput>& packs);

// "12 links, 9 confirmed (75.0%)"
std::string Totals(int links, int confirmed);
// "3 lines with rivals (4 rivals), 1 puzzle without a turn, 2 repeated words, 0 short lines"
std::string WarningTotals(const LintCounts& counts);

}  // namespace quorix::packtool
