#pragma once
// What the pack tools ask of English, behind one interface over all its sources: WordNet (senses,
// their ties and their usage marks), a broad thesaurus of the synonyms people use, and how
// familiar a word and a sense are. Lint and the generator judge chains through this alone, so a
// test can hand them a few words of its own.

#include <compare>
#include <string>
#include <vector>

namespace quorix::packtool {

// One sense of a dictionary form: the form, its part of speech ('n', 'v', 'a', 'r') and its
// sense number there (1 = the most frequent). The broad thesaurus has no senses of that kind: its
// ties name the form with part of speech '?' and number 0.
struct SenseRef {
    std::string lemma;
    char pos = 'n';
    int number = 1;
    auto operator<=>(const SenseRef&) const = default;
};

// How two dictionary forms are tied. The direct kinds are the ones a reader of the entry sees at
// once; the others need a step through a related entry.
enum class Tie {
    SharedSense,         // synonym: both in one WordNet synset
    SimilarTo,           // synonym: WordNet similar-to pointer
    AlsoSee,             // synonym: WordNet also-see pointer
    DerivedForm,         // synonym: WordNet derivationally related form
    DirectAntonym,       // antonym: a WordNet lexical antonym pointer between the two words
    IndirectAntonym,     // antonym: in WordNet, through a synonym or a similar-to cluster
    ThesaurusSynonym,    // synonym: both under two or more meanings of the broad thesaurus
    ThesaurusRelated,    // synonym: under one meaning only, which the thesaurus draws wide
    ThesaurusOpposite,   // antonym: a WordNet antonym of a broad-thesaurus synonym of the other
};
bool IsDirect(Tie tie);
bool IsAntonymTie(Tie tie);
bool FromThesaurus(Tie tie);
// What a reader is told a tie is: "WordNet synset", "thesaurus synonym", ...
const char* TieName(Tie tie);

struct Evidence {
    Tie tie;
    SenseRef from;  // the sense of the first form asked about
    SenseRef to;    // the sense of the second
    auto operator<=>(const Evidence&) const = default;
};

// The familiarity scale: the smallest size of the word lists (10, 20, 35, 40, 50, 55, 60, 70)
// that holds a word; 35 is the common core of English, 50 a medium dictionary.
inline constexpr int kCommonCore = 35;
inline constexpr int kMediumDictionary = 50;
// A word in none of the lists read: rarer than every size.
inline constexpr int kUnlisted = 100;

struct WordFacts {
    int senses = 0;        // WordNet senses over all parts of speech; 0 = unknown to WordNet
    int taggedSenses = 0;  // of those, senses seen in WordNet's tagged corpus
    // the familiarity of the rarest word of the form ("cave_in": the rarer of "cave" and "in")
    int familiarity = kUnlisted;
    bool inThesaurus = false;  // a head word or a synonym in the broad thesaurus
};

// What tells two senses of one word apart for a reader, and how ordinary the sense is.
struct SenseFacts {
    SenseRef sense;
    // The thesaurus's semantic field of a noun or verb sense (motion, artifact, ...); -1 where the
    // thesaurus files a whole part of speech under one field, as WordNet does adjectives.
    int field = -1;
    // Names of the synset the sense lies in and of those its derived forms, similar senses and
    // verb group lie in: two senses that meet here are one meaning to a reader.
    std::vector<std::string> kin;
    // Times the sense was seen in WordNet's tagged corpus; 0 = never.
    int tagCount = 0;
    // What WordNet's usage and region domains say keeps the sense from an ordinary reader:
    // "archaic", "slang", "regional (Britain)"; empty for an ordinary sense.
    std::vector<std::string> marks;
};

// A form tied to another, as the source spells it (capitals kept, "_" between the words of a
// phrase), and the tie.
struct RelatedForm {
    std::string form;
    Tie tie;
    auto operator<=>(const RelatedForm&) const = default;
};

// Forms given to the lexicon are lowercase, words of a phrase joined by "_".
class Lexicon {
public:
    virtual ~Lexicon() = default;
    // The dictionary forms a written form may stand for: itself when it is an entry of any
    // source, then the base forms of an inflection (rested -> rest). Empty when none knows it.
    virtual std::vector<std::string> Lemmas(const std::string& form) = 0;
    // Every tie from `from` to `to` of the kind asked (synonym or antonym) in every source, looked
    // up from `from`'s side only; callers ask both ways.
    virtual std::vector<Evidence> Ties(const std::string& from, const std::string& to, bool antonym) = 0;
    // Every form that `from` has a tie of that kind to, from `from`'s side; `from` itself left out.
    // A solver's candidates: the thesaurus's wide ties (ThesaurusRelated) are left out.
    virtual std::vector<RelatedForm> Related(const std::string& from, bool antonym) = 0;
    virtual WordFacts Facts(const std::string& lemma) = 0;
    // The WordNet senses of a dictionary form, every part of speech, most frequent first within each.
    virtual std::vector<SenseFacts> Senses(const std::string& lemma) = 0;
};

}  // namespace quorix::packtool
