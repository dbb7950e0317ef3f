#include "StandardLexicon.h"

#include <algorithm>

#include "Familiarity.h"
#include "Text.h"
#include "Thesaurus.h"
#include "WordNetLexicon.h"

namespace quorix::packtool {

namespace {

template <typename T>
void AddUnique(std::vector<T>& to, const T& item) {
    if (std::find(to.begin(), to.end(), item) == to.end()) to.push_back(item);
}

// The thesaurus draws its meanings wide ("happy" stands beside "drunk" under one): two words
// under two of its meanings are the synonyms a solver types, one shared meaning is only a hint.
constexpr int kCloseMeanings = 2;

// The broad thesaurus has no senses to point at: its ties name the form alone.
SenseRef Unsensed(const std::string& form) { return {form, '?', 0}; }

// WordNet's senses and ties, the thesaurus's synonyms beside them, and how familiar each word
// and sense is. The thesaurus's opposites are WordNet's antonyms of its synonyms: it marks none
// of its own, and that one step is what an ordinary reader takes without thinking (the opposite
// of "glad" is the opposite of "happy").
class StandardLexicon : public Lexicon {
public:
    StandardLexicon(std::unique_ptr<WordNetLexicon> wordNet, std::unique_ptr<Thesaurus> thesaurus,
                    std::unique_ptr<WordLists> lists, std::unique_ptr<SenseCounts> counts)
        : wordNet_(std::move(wordNet)), thesaurus_(std::move(thesaurus)), lists_(std::move(lists)), counts_(std::move(counts)) {}

    std::vector<std::string> Lemmas(const std::string& form) override {
        auto lemmas = wordNet_->Lemmas(form);
        if (thesaurus_->Knows(form) && std::find(lemmas.begin(), lemmas.end(), form) == lemmas.end())
            lemmas.insert(lemmas.begin(), form);
        return lemmas;
    }

    std::vector<Evidence> Ties(const std::string& from, const std::string& to, bool antonym) override {
        auto out = wordNet_->Ties(from, to, antonym);
        if (!antonym) {
            const int shared = thesaurus_->SharedMeanings(from, to);
            if (shared > 0)
                out.push_back({shared >= kCloseMeanings ? Tie::ThesaurusSynonym : Tie::ThesaurusRelated, Unsensed(from), Unsensed(to)});
            return out;
        }
        for (const auto& opposite : DirectAntonyms(from)) {
            if (thesaurus_->SharedMeanings(AsciiLower(opposite.form), to) < kCloseMeanings) continue;
            for (const auto& e : wordNet_->Ties(from, AsciiLower(opposite.form), true))
                if (e.tie == Tie::DirectAntonym) AddUnique(out, Evidence{Tie::ThesaurusOpposite, e.from, Unsensed(to)});
        }
        return out;
    }

    std::vector<RelatedForm> Related(const std::string& from, bool antonym) override {
        auto out = wordNet_->Related(from, antonym);
        auto add = [&](const std::string& form, Tie tie) {
            const bool seen = std::any_of(out.begin(), out.end(), [&](const RelatedForm& r) { return r.form == form; });
            if (!seen && AsciiLower(form) != from) out.push_back({form, tie});
        };
        if (!antonym) {
            for (const auto& s : thesaurus_->Synonyms(from, kCloseMeanings)) add(s, Tie::ThesaurusSynonym);
            return out;
        }
        for (const auto& opposite : DirectAntonyms(from))
            for (const auto& s : thesaurus_->Synonyms(AsciiLower(opposite.form), kCloseMeanings)) add(s, Tie::ThesaurusOpposite);
        return out;
    }

    WordFacts Facts(const std::string& lemma) override {
        WordFacts facts = wordNet_->Facts(lemma);
        facts.inThesaurus = thesaurus_->Knows(lemma);
        // a form the lists hold whole is that familiar; a phrase or a hyphenated compound they do
        // not hold is as familiar as its rarest word
        if (const int whole = lists_->SizeOf(lemma); whole != kUnlisted) {
            facts.familiarity = whole;
            return facts;
        }
        int rarest = 0;
        std::string word;
        auto close = [&] {
            if (!word.empty()) rarest = std::max(rarest, lists_->SizeOf(word));
            word.clear();
        };
        for (const char c : lemma) {
            if (c == '_' || c == '-') {
                close();
            } else {
                word += c;
            }
        }
        close();
        facts.familiarity = rarest == 0 ? kUnlisted : rarest;
        return facts;
    }

    std::vector<SenseFacts> Senses(const std::string& lemma) override {
        auto senses = wordNet_->Senses(lemma);
        for (auto& s : senses) s.tagCount = counts_->TagCount(lemma, s.sense.pos, s.sense.number);
        return senses;
    }

private:
    std::vector<RelatedForm> DirectAntonyms(const std::string& from) {
        std::vector<RelatedForm> out;
        for (const auto& r : wordNet_->Related(from, true))
            if (r.tie == Tie::DirectAntonym) out.push_back(r);
        return out;
    }

    std::unique_ptr<WordNetLexicon> wordNet_;
    std::unique_ptr<Thesaurus> thesaurus_;
    std::unique_ptr<WordLists> lists_;
    std::unique_ptr<SenseCounts> counts_;
};

}  // namespace

std::unique_ptr<Lexicon> OpenLexicon(std::string& error, const LexiconFiles& files) {
    auto wordNet = WordNetLexicon::Open(error);
    if (!wordNet) return nullptr;
    auto thesaurus = Thesaurus::Open(files.thesaurus, error);
    if (!thesaurus) return nullptr;
    auto lists = WordLists::Open(files.wordLists, error);
    if (!lists) return nullptr;
    auto counts = SenseCounts::Open(files.senseIndex, error);
    if (!counts) return nullptr;
    return std::make_unique<StandardLexicon>(std::move(wordNet), std::move(thesaurus), std::move(lists), std::move(counts));
}

}  // namespace quorix::packtool
