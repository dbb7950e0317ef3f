#pragma once
// The rules a chain of words is judged by, one chain at a time: what the sources say of each
// link, the other answers a solver would type, links that hold only in a sense no ordinary
// reader knows, answers given away by their form, turns of sense, and how hard a person finds
// the chain. Lint runs them over the puzzles of packs; the generator over the chains it builds.

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Lexicon.h"

namespace quorix::packtool {

struct Link {
    int line = 0;  // the puzzle line of the lower word, 2..count
    std::string upper;
    std::string lower;
    bool antonym = false;
};

// The texts of a chain, top line first, and the links between them.
struct Puzzle {
    std::vector<std::string> texts;
    std::vector<Link> links;
};
// From a well-formed decoded record.
Puzzle ExtractLinks(std::string_view record);
// From texts and the relation of each to the one above (`antonym[k]` for texts[k + 1]).
Puzzle MakePuzzle(const std::vector<std::string>& texts, const std::vector<bool>& antonym);

// The spellings a text is tried in: as written, hyphens and blanks swapped for each other, and
// joined up; lowercase with "_" between words, without repeats.
std::vector<std::string> Spellings(std::string_view text);

// Why an antonym link gives itself away, e.g. "\"un-\" added"; nullopt when it does not.
std::optional<std::string> Giveaway(std::string_view upper, std::string_view lower);
// Why one text gives the other away by its form whatever the relation: a derived form
// ("\"-hood\" added"), a phrase and its compound ("\"give up\" joined"), a word of a phrase
// ("\"hold\" is a word of \"hold up\""); nullopt when they share no stem.
std::optional<std::string> SharedStem(std::string_view upper, std::string_view lower);

// The letters of a text, blanks, hyphens and semicolons left out.
int LetterCount(std::string_view text);

enum class Support { Direct, Indirect, None };

struct LinkVerdict {
    Support support = Support::None;
    std::vector<Evidence> evidence;  // senses given as those of the upper and of the lower word
};

// What the sources say of one link, trying every spelling and base form of both texts and both
// directions of lookup.
LinkVerdict CheckLink(Lexicon& lexicon, const Link& link);

// The facts of the best-known dictionary form of a text.
WordFacts FactsOf(Lexicon& lexicon, std::string_view text);

// Whether a link holds in a sense an ordinary reader knows; each field names what fails.
struct CommonSense {
    // the words of either text beyond the medium dictionary, as written
    std::vector<std::string> uncommonWords;
    // the link's only ties are senses never seen in the tagged corpus, and the broad thesaurus
    // does not know the pair
    bool rareSenseOnly = false;
    // every WordNet sense the link is taken in carries a usage or region mark: "archaic", ...
    std::vector<std::string> marks;
};
CommonSense JudgeCommonSense(Lexicon& lexicon, const Link& link, const LinkVerdict& verdict);

// The senses of `text` a link takes it in: those of its direct evidence when it has any, else
// those of all its evidence; `upperSide` picks the upper word's senses.
std::set<SenseRef> SensesInUse(const LinkVerdict& verdict, bool upperSide);

// Whether a reader takes two senses of one word as one meaning: the same sense, one field of
// nouns or of verbs, or senses that meet through a derived form, a similar sense or a verb group.
bool SameMeaning(const SenseFacts& a, const SenseFacts& b);

// Turns of sense: a middle word reached in one meaning and left in another, as "bank" between
// "shore" and "rely". A middle word whose neighbours are themselves tied (synonyms, or opposites
// where one link of the two is an antonym; not through the thesaurus's wide meanings or its
// opposites) keeps its sense, however many synsets it crosses.
// `verdicts` holds one per link, top link first.
int CountTurns(Lexicon& lexicon, const Puzzle& puzzle, const std::vector<LinkVerdict>& verdicts);

struct Rival {
    std::string text;  // as a player would type it, words apart by blanks or hyphens
    // why a solver would accept it: the tie to the line above and the tie to the line below,
    // e.g. "thesaurus synonym of 'big', WordNet synset of 'vast'"
    std::string reason;
    bool ruledOutByStarters = false;
};

// Whether the starter letters of "Most letters hidden" always give `rival` away: every draw of
// them shows a letter where `answer` has it and `rival` has not, or hides a place where `rival`
// would show the drawn letter. Letter case does not count; the two are of one shape.
bool StarterLettersRuleOut(std::string_view answer, std::string_view rival);

// Other answers a middle line (index 1 .. size-2 of puzzle.texts) could be given: familiar forms
// of its shape (its length, with blanks, hyphens and semicolons at its places; lowercase letters
// only, so no name and no number) that a source ties to the line above by this line's relation
// and to the line below by the next line's.
std::vector<Rival> FindRivals(Lexicon& lexicon, const Puzzle& puzzle, std::size_t middle);

// The middle lines below this length are too short to be a puzzle of their own.
inline constexpr std::size_t kShortestMiddleLine = 3;

// How hard a solver finds a chain, from what the solver faces.
struct Difficulty {
    int familiarity = 0;  // over the hidden words: 0 in the common core, up to 3 beyond the lists
    int rareSenses = 0;   // links of a hidden word taken in a sense seldom met
    int letters = 0;      // letters hidden
    int rivals = 0;       // rivals that survive a draw of starter letters
    int turns = 0;        // turns of sense
    int unconfirmed = 0;  // links no source confirms
    int Score() const;
};

enum class WarningKind {
    Unconfirmed,      // no source ties the link
    GiveawayAntonym,  // an antonym made by a prefix or a suffix
    GiveawayForm,     // an answer sharing its stem with a neighbour
    Rivals,           // a middle line with other answers
    UncommonWord,     // a word beyond the medium dictionary
    RareSense,        // a link held only by a sense seldom met
    MarkedSense,      // a link held only by an archaic, slang or regional sense
    ShortLine,        // a middle line too short to be a puzzle of its own
    NoTurn,           // a chain that keeps one sense throughout
};

struct ChainWarning {
    WarningKind kind;
    int line = 0;      // the puzzle line it is about, 1-based; 0 for the whole chain
    std::string text;  // "line 2: \"big\" -S-> \"large\" is not confirmed by any source"
};

// Everything the rules say of one chain.
struct ChainJudgement {
    std::vector<LinkVerdict> verdicts;        // one per link, top link first
    std::vector<std::vector<Rival>> rivals;   // one per middle line, top middle line first
    Difficulty difficulty;
    std::vector<ChainWarning> warnings;       // in the order lint prints them
};
ChainJudgement JudgeChain(Lexicon& lexicon, const Puzzle& puzzle);

// Every link of a chain checked, and its difficulty: JudgeChain without the warnings.
struct Assessment {
    std::vector<LinkVerdict> verdicts;
    Difficulty difficulty;
};
Assessment Assess(Lexicon& lexicon, const Puzzle& puzzle);

}  // namespace quorix::packtool
