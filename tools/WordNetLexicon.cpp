#include "WordNetLexicon.h"

#include <wn.h>

#include <stdio_ext.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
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

// A synset's word without an adjective's position marker such as "(a)".
std::string SpellingOfWord(const char* word) {
    std::string_view text(word);
    if (const auto paren = text.find('('); paren != std::string_view::npos) text = text.substr(0, paren);
    return std::string(text);
}

// What a usage or region domain says of a sense, where it keeps the sense from an ordinary
// reader of American English; empty where it does not (a trade name, a plural, an Americanism).
std::string MarkOfDomain(int type, const WordNetLexicon::Synset& domain) {
    if (domain.words.empty()) return {};
    const std::string& name = domain.words.front();
    if (type == CLASSIF_REGIONAL) return name == "united_states" ? std::string() : "regional (" + domain.spelled.front() + ")";
    if (name == "archaism") return "archaic";
    if (name == "slang") return "slang";
    return {};
}

int QuietMessage(char*) { return 0; }

}  // namespace

extern "C" FILE* __real_fopen(const char* path, const char* mode);
extern "C" int __real_fclose(FILE* file);

namespace {

// Whether the database is opened, or was last opened, to be read from memory.
bool gFilesInMemory = false;
// Set only while the library opens its database for that: nothing else is redirected.
bool gOpeningIntoMemory = false;

// What a memory stream reads from and buffers in, to be let go when the library closes it.
struct MemoryFile {
    void* mapped = nullptr;
    std::size_t size = 0;
    std::unique_ptr<char[]> buffer;
};
std::map<FILE*, MemoryFile>& MemoryFiles() {
    static std::map<FILE*, MemoryFile> files;
    return files;
}

// Each seek fills the stream's buffer afresh, and most lookups want one short line.
constexpr std::size_t kStreamBuffer = 512;

// The stream of an opened file put over a mapping of the whole file; the stream itself when that
// cannot be done.
FILE* OverMemory(FILE* file) {
    const int fd = fileno(file);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) return file;
    const auto size = static_cast<std::size_t>(info.st_size);
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) return file;
    FILE* memory = fmemopen(mapped, size, "r");
    if (!memory) {
        munmap(mapped, size);
        return file;
    }
    MemoryFile& kept = MemoryFiles()[memory];
    kept = {mapped, size, std::make_unique<char[]>(kStreamBuffer)};
    setvbuf(memory, kept.buffer.get(), _IOFBF, kStreamBuffer);
    // the library uses its streams from one thread only
    __fsetlocking(memory, FSETLOCKING_BYCALLER);
    __real_fclose(file);
    return memory;
}

}  // namespace

// The library seeks and reads a little for every line of its files that it looks at, and each
// seek throws away its stream's buffer: a lint would cost hundreds of thousands of system calls,
// most of them for its lists of irregular forms, whose streams it keeps to itself. The link
// (tools/CMakeLists.txt) routes every opening and closing of a file through these two, so that the
// files the library opens for Open can be read from memory instead; all others pass through.
extern "C" FILE* __wrap_fopen(const char* path, const char* mode) {
    FILE* file = __real_fopen(path, mode);
    if (!file || !gOpeningIntoMemory || std::strcmp(mode, "r") != 0) return file;
    return OverMemory(file);
}

extern "C" int __wrap_fclose(FILE* file) {
    const int result = __real_fclose(file);
    if (const auto it = MemoryFiles().find(file); it != MemoryFiles().end()) {
        munmap(it->second.mapped, it->second.size);
        MemoryFiles().erase(it);
    }
    return result;
}

namespace {

// The word of a synset a form is, 1-based; 0 when it is none of them.
int WordNumber(const WordNetLexicon::Synset& synset, const std::string& lemma) {
    const auto it = std::find(synset.words.begin(), synset.words.end(), lemma);
    return it == synset.words.end() ? 0 : static_cast<int>(it - synset.words.begin()) + 1;
}

// Pointers from another word of the synset belong to that word, not to this one.
bool FromWord(const WordNetLexicon::Pointer& p, int word) { return p.from == 0 || p.from == word; }

std::string SynsetName(int pos, long offset) { return std::string(1, PosLetter(pos)) + std::to_string(offset); }

}  // namespace

std::unique_ptr<WordNetLexicon> WordNetLexicon::Open(std::string& error, Files files) {
    display_message = QuietMessage;
    const bool inMemory = files == Files::InMemory;
    // the library keeps its files open from the first opening on; they are opened again only to
    // be read the other way
    const bool reopen = OpenDB && gFilesInMemory != inMemory;
    gFilesInMemory = inMemory;
    gOpeningIntoMemory = inMemory;
    const int failed = reopen ? re_wninit() : wninit();
    gOpeningIntoMemory = false;
    if (failed != 0) {
        error = "the WordNet database cannot be opened: install the Debian package wordnet-base "
                "(or set WNSEARCHDIR to its folder)";
        return nullptr;
    }
    return std::unique_ptr<WordNetLexicon>(new WordNetLexicon());
}

const WordNetLexicon::Index* WordNetLexicon::IndexOf(const std::string& lemma, int pos) {
    auto [it, inserted] = indexes_.try_emplace({lemma, pos});
    if (!inserted) return it->second.get();
    Word word(lemma);
    if (!word.fits) return nullptr;
    IndexPtr found = index_lookup(word.buffer, pos);
    if (!found) return nullptr;
    auto index = std::make_unique<Index>();
    index->offsets.assign(found->offset, found->offset + found->off_cnt);
    index->tagged = std::max(0, found->tagged_cnt);
    free_index(found);
    it->second = std::move(index);
    return it->second.get();
}

const WordNetLexicon::Synset* WordNetLexicon::SynsetAt(int pos, long offset) {
    auto [it, inserted] = synsets_.try_emplace({pos, offset});
    if (!inserted) return it->second.get();
    char none[1] = {0};
    SynsetPtr read = read_synset(pos, offset, none);
    if (!read) return nullptr;
    auto synset = std::make_unique<Synset>();
    synset->satellite = read->pos && std::strcmp(read->pos, "s") == 0;
    synset->field = read->fnum;
    for (int i = 0; i < read->wcount; ++i) {
        synset->spelled.push_back(SpellingOfWord(read->words[i]));
        synset->words.push_back(AsciiLower(synset->spelled.back()));
    }
    for (int j = 0; j < read->ptrcount; ++j)
        synset->pointers.push_back({read->ptrtyp[j], read->ppos[j], static_cast<long>(read->ptroff[j]), read->pfrm[j], read->pto[j]});
    free_synset(read);
    it->second = std::move(synset);
    return it->second.get();
}

std::vector<std::string> WordNetLexicon::Lemmas(const std::string& form) {
    if (const auto it = lemmas_.find(form); it != lemmas_.end()) return it->second;
    std::vector<std::string> out;
    auto add = [&](const std::string& lemma) {
        if (std::find(out.begin(), out.end(), lemma) == out.end()) out.push_back(lemma);
    };
    for (const int pos : kPartsOfSpeech) {
        if (IndexOf(form, pos)) add(form);
    }
    for (const int pos : kPartsOfSpeech) {
        Word word(form);
        if (!word.fits) break;
        for (char* base = morphstr(word.buffer, pos); base; base = morphstr(nullptr, pos))
            if (IndexOf(base, pos)) add(base);
    }
    lemmas_.emplace(form, out);
    return out;
}

const std::vector<WordNetLexicon::Neighbour>& WordNetLexicon::Neighbours(const std::string& from, bool antonym) {
    const auto key = std::pair{from, antonym};
    if (const auto it = neighbours_.find(key); it != neighbours_.end()) return it->second;
    std::vector<Neighbour> out;
    for (const int pos : kPartsOfSpeech) {
        const Index* index = IndexOf(from, pos);
        if (!index) continue;
        for (std::size_t i = 0; i < index->offsets.size(); ++i) {
            const long offset = index->offsets[i];
            const Synset* s = SynsetAt(pos, offset);
            if (!s) continue;
            const SenseRef fromSense{from, PosLetter(pos), static_cast<int>(i) + 1};
            const int self = WordNumber(*s, from);
            auto add = [&](Tie tie, int toPos, long toOffset, const Synset& target, std::size_t w) {
                out.push_back({tie, fromSense, target.words[w], target.spelled[w], toPos, toOffset});
            };
            // `word` 0 stands for every word of the target
            auto addWords = [&](Tie tie, int toPos, long toOffset, int word) {
                const Synset* target = SynsetAt(toPos, toOffset);
                if (!target) return;
                if (word > 0) {
                    if (static_cast<std::size_t>(word) <= target->words.size()) add(tie, toPos, toOffset, *target, word - 1);
                    return;
                }
                for (std::size_t w = 0; w < target->words.size(); ++w) add(tie, toPos, toOffset, *target, w);
            };
            if (!antonym) {
                addWords(Tie::SharedSense, pos, offset, 0);
                for (const auto& p : s->pointers) {
                    if (p.type != SIMPTR && p.type != SEEALSOPTR && p.type != DERIVATION) continue;
                    if (!FromWord(p, self)) continue;
                    addWords(p.type == SIMPTR ? Tie::SimilarTo : p.type == SEEALSOPTR ? Tie::AlsoSee : Tie::DerivedForm, p.pos,
                             p.offset, p.to);
                }
                // two satellites of one head are similar through it
                if (s->satellite) {
                    for (const auto& p : s->pointers) {
                        if (p.type != SIMPTR) continue;
                        const Synset* head = SynsetAt(p.pos, p.offset);
                        if (!head) continue;
                        for (const auto& q : head->pointers)
                            if (q.type == SIMPTR && q.offset != offset) addWords(Tie::SimilarTo, q.pos, q.offset, 0);
                    }
                }
                continue;
            }
            // The antonym's synonyms and its similar-to cluster are indirect antonyms; a word
            // found nearer is not looked for further out.
            auto antonymsOf = [&](const Synset& synset, bool lexical) {
                for (const auto& p : synset.pointers) {
                    if (p.type != ANTPTR) continue;
                    const Synset* target = SynsetAt(p.pos, p.offset);
                    if (!target) continue;
                    const bool direct = lexical && FromWord(p, self);
                    for (std::size_t w = 0; w < target->words.size(); ++w) {
                        const bool named = direct && (p.to == 0 || static_cast<std::size_t>(p.to) == w + 1);
                        add(named ? Tie::DirectAntonym : Tie::IndirectAntonym, p.pos, p.offset, *target, w);
                    }
                    for (const auto& q : target->pointers) {
                        if (q.type != SIMPTR) continue;
                        const Synset* near = SynsetAt(q.pos, q.offset);
                        if (!near) continue;
                        for (std::size_t w = 0; w < near->words.size(); ++w)
                            if (WordNumber(*target, near->words[w]) == 0) add(Tie::IndirectAntonym, q.pos, q.offset, *near, w);
                    }
                }
            };
            antonymsOf(*s, true);
            for (const auto& p : s->pointers) {
                if (p.type != SIMPTR) continue;
                if (const Synset* head = SynsetAt(p.pos, p.offset)) antonymsOf(*head, false);
            }
        }
    }
    return neighbours_.emplace(key, std::move(out)).first->second;
}

std::vector<Evidence> WordNetLexicon::Ties(const std::string& from, const std::string& to, bool antonym) {
    std::vector<Evidence> out;
    for (const auto& n : Neighbours(from, antonym)) {
        if (n.to != to) continue;
        // the sense number of `to` whose synset the tie reaches; 0 when it has none there
        int number = 0;
        if (const Index* index = IndexOf(to, n.toPos)) {
            const auto at = std::find(index->offsets.begin(), index->offsets.end(), n.toOffset);
            if (at != index->offsets.end()) number = static_cast<int>(at - index->offsets.begin()) + 1;
        }
        out.push_back({n.tie, n.from, {to, PosLetter(n.toPos), number}});
    }
    return out;
}

std::vector<RelatedForm> WordNetLexicon::Related(const std::string& from, bool antonym) {
    std::vector<RelatedForm> out;
    for (const auto& n : Neighbours(from, antonym)) {
        if (n.to == from) continue;
        const bool seen = std::any_of(out.begin(), out.end(), [&](const RelatedForm& r) { return r.form == n.spelled; });
        if (!seen) out.push_back({n.spelled, n.tie});
    }
    return out;
}

WordFacts WordNetLexicon::Facts(const std::string& lemma) {
    WordFacts facts;
    for (const int pos : kPartsOfSpeech) {
        const Index* index = IndexOf(lemma, pos);
        if (!index) continue;
        facts.senses += static_cast<int>(index->offsets.size());
        facts.taggedSenses += index->tagged;
    }
    return facts;
}

std::vector<SenseFacts> WordNetLexicon::Senses(const std::string& lemma) {
    std::vector<SenseFacts> out;
    for (const int pos : kPartsOfSpeech) {
        const Index* index = IndexOf(lemma, pos);
        if (!index) continue;
        for (std::size_t i = 0; i < index->offsets.size(); ++i) {
            SenseFacts facts;
            facts.sense = {lemma, PosLetter(pos), static_cast<int>(i) + 1};
            facts.kin.push_back(SynsetName(pos, index->offsets[i]));
            if (const Synset* s = SynsetAt(pos, index->offsets[i])) {
                // WordNet files every adjective and adverb under one field, which tells nothing
                if (pos == NOUN || pos == VERB) facts.field = s->field;
                const int self = WordNumber(*s, lemma);
                for (const auto& p : s->pointers) {
                    if (!FromWord(p, self)) continue;
                    if (p.type == DERIVATION || p.type == SIMPTR || p.type == VERBGROUP) facts.kin.push_back(SynsetName(p.pos, p.offset));
                    if (p.type == CLASSIF_USAGE || p.type == CLASSIF_REGIONAL)
                        if (const Synset* domain = SynsetAt(p.pos, p.offset))
                            if (auto mark = MarkOfDomain(p.type, *domain); !mark.empty()) facts.marks.push_back(std::move(mark));
                }
            }
            out.push_back(std::move(facts));
        }
    }
    return out;
}

}  // namespace quorix::packtool
