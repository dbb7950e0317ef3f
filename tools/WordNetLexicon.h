#pragma once
// WordNet's own database read through its C library, as one source of the lexicon. Every form
// and every synset is asked of the library once per run and kept: a lint asks about the same
// few hundred words thousands of times, and each question costs the library file reads. It
// answers for WordNet alone: familiarity and tag counts are the standard lexicon's to add.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Lexicon.h"

namespace quorix::packtool {

class WordNetLexicon : public Lexicon {
public:
    // How the library reads its files: from a mapping of each into memory, or through its own
    // file streams as it comes (only a benchmark wants that).
    enum class Files { InMemory, AsTheLibraryComes };
    // The database is opened once per program, and again only to be read the other way; null,
    // with the reason in `error`, when it cannot be.
    static std::unique_ptr<WordNetLexicon> Open(std::string& error, Files files = Files::InMemory);

    std::vector<std::string> Lemmas(const std::string& form) override;
    std::vector<Evidence> Ties(const std::string& from, const std::string& to, bool antonym) override;
    std::vector<RelatedForm> Related(const std::string& from, bool antonym) override;
    WordFacts Facts(const std::string& lemma) override;
    std::vector<SenseFacts> Senses(const std::string& lemma) override;

    struct Index {
        std::vector<long> offsets;  // one per sense, most frequent first
        int tagged = 0;
    };
    struct Pointer {
        int type = 0;
        int pos = 0;
        long offset = 0;
        int from = 0;  // the word of this synset it starts at, 1-based; 0 = the whole synset
        int to = 0;    // the word of the target it ends at; 0 = the whole synset
    };
    struct Synset {
        bool satellite = false;
        int field = 0;                   // the lexicographer file
        std::vector<std::string> words;  // as lemmas: lowercase, no adjective marker
        std::vector<std::string> spelled;  // the same words with their capitals: names stay names
        std::vector<Pointer> pointers;
    };
    // Every tie of one kind from a form to the words of the other synsets.
    struct Neighbour {
        Tie tie;
        SenseRef from;
        std::string to;
        std::string spelled;
        int toPos = 0;
        long toOffset = 0;
    };

private:
    WordNetLexicon() = default;
    const Index* IndexOf(const std::string& lemma, int pos);
    const Synset* SynsetAt(int pos, long offset);
    const std::vector<Neighbour>& Neighbours(const std::string& from, bool antonym);

    std::map<std::pair<std::string, int>, std::unique_ptr<Index>> indexes_;  // null: no entry
    std::map<std::pair<int, long>, std::unique_ptr<Synset>> synsets_;        // null: unreadable
    std::map<std::string, std::vector<std::string>> lemmas_;
    std::map<std::pair<std::string, bool>, std::vector<Neighbour>> neighbours_;
};

}  // namespace quorix::packtool
