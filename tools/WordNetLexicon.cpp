#include "WordNetLexicon.h"

#include <wn.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "Text.h"

namespace quorix::packtool {

namespace {

constexpr int kPartsOfSpeech[] = {NOUN, VERB, ADJ, ADV};

char PosLetter(int pos) {
    switch (pos) {
        case NOUN: return 'n';
        case VERB: return 'v';
        case ADV: return 'r';
        default: return 'a';  // adjectives and their satellites share one index
    }
}

// The library wants a writable buffer and refuses words longer than its own buffer.
struct Word {
    explicit Word(const std::string& text) : fits(text.size() < sizeof buffer) {
        if (fits) std::strcpy(buffer, text.c_str());
    }
    char buffer[WORDBUF] = {};
    bool fits;
};

struct IndexHandle {
    IndexPtr index;
    IndexHandle(const std::string& lemma, int pos) : index(nullptr) {
        Word word(lemma);
        if (word.fits) index = index_lookup(word.buffer, pos);
    }
    ~IndexHandle() {
        if (index) free_index(index);
    }
    IndexHandle(const IndexHandle&) = delete;
    IndexHandle& operator=(const IndexHandle&) = delete;
};

struct SynsetHandle {
    SynsetPtr synset;
    SynsetHandle(int pos, long offset, const std::string& word) : synset(nullptr) {
        Word w(word);
        if (!w.fits) w.buffer[0] = 0;
        synset = read_synset(pos, offset, w.buffer);
    }
    ~SynsetHandle() {
        if (synset) free_synset(synset);
    }
    SynsetHandle(const SynsetHandle&) = delete;
    SynsetHandle& operator=(const SynsetHandle&) = delete;
};

// A synset's word as a lemma: lowercase, without an adjective's position marker such as "(a)".
std::string LemmaOfWord(const char* word) {
    std::string_view text(word);
    if (const auto paren = text.find('('); paren != std::string_view::npos) text = text.substr(0, paren);
    return AsciiLower(text);
}

bool Holds(SynsetPtr synset, const std::string& lemma, int wordNumber = 0) {
    if (!synset) return false;
    if (wordNumber > 0) return wordNumber <= synset->wcount && LemmaOfWord(synset->words[wordNumber - 1]) == lemma;
    for (int i = 0; i < synset->wcount; ++i)
        if (LemmaOfWord(synset->words[i]) == lemma) return true;
    return false;
}

// The sense number of `lemma` whose synset lies at `offset`; 0 when it has none there.
int SenseAt(const std::string& lemma, int pos, long offset) {
    IndexHandle idx(lemma, pos);
    if (!idx.index) return 0;
    for (int i = 0; i < idx.index->off_cnt; ++i)
        if (static_cast<long>(idx.index->offset[i]) == offset) return i + 1;
    return 0;
}

int QuietMessage(char*) { return 0; }

}  // namespace

std::unique_ptr<WordNetLexicon> WordNetLexicon::Open(std::string& error) {
    display_message = QuietMessage;
    if (wninit() != 0) {
        error = "the WordNet database cannot be opened: install the Debian package wordnet-base "
                "(or set WNSEARCHDIR to its folder)";
        return nullptr;
    }
    return std::unique_ptr<WordNetLexicon>(new WordNetLexicon());
}

std::vector<std::string> WordNetLexicon::Lemmas(const std::string& form) {
    std::vector<std::string> out;
    auto add = [&](const std::string& lemma) {
        if (std::find(out.begin(), out.end(), lemma) == out.end()) out.push_back(lemma);
    };
    for (const int pos : kPartsOfSpeech) {
        if (IndexHandle(form, pos).index) add(form);
    }
    for (const int pos : kPartsOfSpeech) {
        Word word(form);
        if (!word.fits) break;
        for (char* base = morphstr(word.buffer, pos); base; base = morphstr(nullptr, pos))
            if (IndexHandle(base, pos).index) add(base);
    }
    return out;
}

std::vector<Evidence> WordNetLexicon::Ties(const std::string& from, const std::string& to, bool antonym) {
    std::vector<Evidence> out;
    for (const int pos : kPartsOfSpeech) {
        IndexHandle idx(from, pos);
        if (!idx.index) continue;
        for (int i = 0; i < idx.index->off_cnt; ++i) {
            SynsetHandle here(pos, static_cast<long>(idx.index->offset[i]), from);
            SynsetPtr s = here.synset;
            if (!s) continue;
            const SenseRef fromSense{from, PosLetter(pos), i + 1};
            auto add = [&](Tie tie, int toPos, long toOffset) {
                out.push_back({tie, fromSense, {to, PosLetter(toPos), SenseAt(to, toPos, toOffset)}});
            };
            // pointers from another word of the synset belong to that word, not to this one
            auto fromThisWord = [&](int j) { return s->pfrm[j] == 0 || s->pfrm[j] == s->whichword; };
            if (!antonym) {
                if (Holds(s, to)) add(Tie::SharedSense, pos, s->hereiam);
                for (int j = 0; j < s->ptrcount; ++j) {
                    const int type = s->ptrtyp[j];
                    if (type != SIMPTR && type != SEEALSOPTR && type != DERIVATION) continue;
                    if (!fromThisWord(j)) continue;
                    SynsetHandle target(s->ppos[j], s->ptroff[j], "");
                    if (!Holds(target.synset, to, s->pto[j])) continue;
                    add(type == SIMPTR ? Tie::SimilarTo : type == SEEALSOPTR ? Tie::AlsoSee : Tie::DerivedForm, s->ppos[j],
                        s->ptroff[j]);
                }
                // two satellites of one head are similar through it
                if (s->pos && std::strcmp(s->pos, "s") == 0) {
                    for (int j = 0; j < s->ptrcount; ++j) {
                        if (s->ptrtyp[j] != SIMPTR) continue;
                        SynsetHandle head(s->ppos[j], s->ptroff[j], "");
                        if (!head.synset) continue;
                        for (int k = 0; k < head.synset->ptrcount; ++k) {
                            if (head.synset->ptrtyp[k] != SIMPTR || head.synset->ptroff[k] == s->hereiam) continue;
                            SynsetHandle sibling(head.synset->ppos[k], head.synset->ptroff[k], "");
                            if (Holds(sibling.synset, to)) add(Tie::SimilarTo, head.synset->ppos[k], head.synset->ptroff[k]);
                        }
                    }
                }
                continue;
            }
            // The antonym's synonyms and its similar-to cluster are indirect antonyms.
            auto antonymsOf = [&](SynsetPtr synset, bool lexical) {
                for (int j = 0; j < synset->ptrcount; ++j) {
                    if (synset->ptrtyp[j] != ANTPTR) continue;
                    SynsetHandle target(synset->ppos[j], synset->ptroff[j], "");
                    if (!target.synset) continue;
                    if (lexical && fromThisWord(j) && Holds(target.synset, to, synset->pto[j])) {
                        add(Tie::DirectAntonym, synset->ppos[j], synset->ptroff[j]);
                        continue;
                    }
                    if (Holds(target.synset, to)) {
                        add(Tie::IndirectAntonym, synset->ppos[j], synset->ptroff[j]);
                        continue;
                    }
                    SynsetPtr t = target.synset;
                    for (int k = 0; k < t->ptrcount; ++k) {
                        if (t->ptrtyp[k] != SIMPTR) continue;
                        SynsetHandle near(t->ppos[k], t->ptroff[k], "");
                        if (Holds(near.synset, to)) add(Tie::IndirectAntonym, t->ppos[k], t->ptroff[k]);
                    }
                }
            };
            antonymsOf(s, true);
            for (int j = 0; j < s->ptrcount; ++j) {
                if (s->ptrtyp[j] != SIMPTR) continue;
                SynsetHandle head(s->ppos[j], s->ptroff[j], "");
                if (head.synset) antonymsOf(head.synset, false);
            }
        }
    }
    return out;
}

WordFacts WordNetLexicon::Facts(const std::string& lemma) {
    WordFacts facts;
    for (const int pos : kPartsOfSpeech) {
        IndexHandle idx(lemma, pos);
        if (!idx.index) continue;
        facts.senses += idx.index->off_cnt;
        facts.taggedSenses += std::max(0, idx.index->tagged_cnt);
    }
    return facts;
}

}  // namespace quorix::packtool
