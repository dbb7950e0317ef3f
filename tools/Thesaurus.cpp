/*
 * Turns the two binary files of the thesaurus into flat arrays and answers lookups from them. Open
 * reads the files and hands their bytes to FromBytes, which checks them, merges the membership
 * both tell of into one sorted list of pairs, and lays that out twice: word to meanings, and
 * meaning to words. A lookup finds the word numbers of a lowercase form by binary search, goes
 * from them to meanings and, for synonyms, back to words. Nothing is changed once FromBytes has
 * returned.
 */
#include "Thesaurus.h"

#include <algorithm>

#include "FileAccess.h"
#include "Text.h"

namespace quorix::packtool {

namespace {

// Far above the files Debian ships (400 KB and 130 KB), far below what would hurt.
constexpr std::size_t kLargestFile = 16 * 1024 * 1024;
// Each list of numbers ends with this one, which no word or meaning can be.
constexpr std::uint16_t kEndOfList = 0xFFFF;

// Reads big-endian 16-bit numbers up to the end of a list; false when the bytes end first.
bool ReadList(std::string_view bytes, std::size_t& at, std::vector<std::uint16_t>& out) {
    out.clear();
    while (at + 2 <= bytes.size()) {
        // The casts keep a byte of 0x80 or more from being sign-extended; 0x01 0x2C reads as 300.
        const auto n = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) << 8 | static_cast<unsigned char>(bytes[at + 1]));
        at += 2;
        // `at` is already past the end mark here, so the caller goes on with the next record from
        // it.
        if (n == kEndOfList) return true;
        out.push_back(n);
    }
    // Also reached when a single odd byte is left over.
    return false;
}

// Keeps the order of first appearance; the search is linear, so it suits short lists.
template <typename T>
void AddUnique(std::vector<T>& to, T item) {
    if (std::find(to.begin(), to.end(), item) == to.end()) to.push_back(item);
}

}  // namespace

std::unique_ptr<Thesaurus> Thesaurus::Open(const std::string& folder, std::string& error) {
    std::string bytes[2];
    const char* names[2] = {"words.dat", "meanings.dat"};
    for (int i = 0; i < 2; ++i) {
        const std::string path = folder + "/" + names[i];
        auto read = ReadRegularFile(path, kLargestFile, Links::Follow);
        if (read.status != FileRead::Read) {
            error = "the thesaurus " + path + " cannot be read: " + read.error.message() +
                    " (install the Debian package libaiksaurus-1.2-data)";
            return nullptr;
        }
        bytes[i] = std::move(read.bytes);
    }
    return FromBytes(bytes[0], bytes[1], folder, error);
}

std::unique_ptr<Thesaurus> Thesaurus::FromBytes(std::string_view words, std::string_view meanings, const std::string& name,
                                                std::string& error) {
    // The constructor is private, which std::make_unique could not reach.
    std::unique_ptr<Thesaurus> t(new Thesaurus());
    auto damaged = [&](const std::string& what) {
        error = "the thesaurus " + name + " is damaged: " + what;
        return nullptr;
    };
    // Each file lists membership from its side, and each misses a few the other has: both go
    // into one list of (word, meaning) pairs.
    std::vector<std::uint32_t> pairs;
    std::vector<std::uint16_t> list;
    // A word: its spelling (":" between the words of a phrase) ended by a NUL, then its meanings.
    for (std::size_t at = 0; at < words.size();) {
        const auto end = words.find('\0', at);
        // An empty spelling is refused along with one that has no NUL.
        if (end == std::string_view::npos || end == at) return damaged("a word without its end");
        const auto spelling = words.substr(at, end - at);
        at = end + 1;
        if (!ReadList(words, at, list)) return damaged("the word \"" + std::string(spelling) + "\" has no end to its meanings");
        // A word's number is its place in the file, which is how meanings.dat names it.
        const std::size_t number = t->spellingAt_.size();
        if (number >= kEndOfList) return damaged("more words than it can number");
        t->spellingAt_.push_back(static_cast<std::uint32_t>(t->spellings_.size()));
        t->spellings_ += spelling;
        // Word in the high half, meaning in the low: word 3 under meaning 7 is 0x00030007. Sorting
        // these numbers therefore sorts by word, then by meaning.
        for (const auto m : list) pairs.push_back(static_cast<std::uint32_t>(number) << 16 | m);
    }
    const std::size_t wordCount = t->spellingAt_.size();
    // One offset past the last word, so that Spelling can take the length of every word as a
    // difference.
    t->spellingAt_.push_back(static_cast<std::uint32_t>(t->spellings_.size()));
    // One character for one character, so the offsets taken above still hold.
    std::replace(t->spellings_.begin(), t->spellings_.end(), ':', '_');
    // A meaning: the numbers of its words (its two head words first, then all of them again),
    // ended like a word's list.
    std::size_t meaningCount = 0;
    for (std::size_t at = 0; at < meanings.size(); ++meaningCount) {
        if (!ReadList(meanings, at, list)) return damaged("a meaning without its end");
        if (meaningCount >= kEndOfList) return damaged("more meanings than it can number");
        for (const auto w : list) {
            // The words are all counted by now, so their numbers can be checked at once; the
            // meanings that words name have to wait until the meanings are counted too.
            if (w >= wordCount) return damaged("a meaning names a word it does not hold");
            pairs.push_back(static_cast<std::uint32_t>(w) << 16 | static_cast<std::uint32_t>(meaningCount));
        }
    }
    if (wordCount == 0 || meaningCount == 0) return damaged("it holds no words");
    std::sort(pairs.begin(), pairs.end());
    // Drops what both files tell and the head words that a meaning lists twice, so no list below
    // holds a repeat.
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    // word -> meanings, in the order of the pairs; meaning -> words by counting first
    t->wordMeaningsAt_.assign(wordCount + 1, 0);
    t->membersAt_.assign(meaningCount + 1, 0);
    for (const auto p : pairs) {
        const std::uint32_t w = p >> 16, m = p & 0xFFFF;
        if (m >= meaningCount) return damaged("the word \"" + std::string(t->Spelling(static_cast<std::uint16_t>(w))) + "\" names a meaning it does not hold");
        ++t->wordMeaningsAt_[w + 1];
        ++t->membersAt_[m + 1];
    }
    for (std::size_t i = 1; i < t->wordMeaningsAt_.size(); ++i) t->wordMeaningsAt_[i] += t->wordMeaningsAt_[i - 1];
    for (std::size_t i = 1; i < t->membersAt_.size(); ++i) t->membersAt_[i] += t->membersAt_[i - 1];
    t->wordMeanings_.resize(pairs.size());
    t->members_.resize(pairs.size());
    // The next free slot of each meaning; a copy, because membersAt_ must keep the starts.
    std::vector<std::uint32_t> filled(t->membersAt_.begin(), t->membersAt_.end() - 1);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const std::uint32_t w = pairs[i] >> 16, m = pairs[i] & 0xFFFF;
        // The pairs are sorted by word, so their low halves in order already are the lists that
        // wordMeaningsAt_ points into.
        t->wordMeanings_[i] = static_cast<std::uint16_t>(m);
        t->members_[filled[m]++] = static_cast<std::uint16_t>(w);
    }
    // Words that differ only in capitals stay separate entries with the same key and end up side
    // by side, by number.
    t->byLowercase_.reserve(wordCount);
    for (std::size_t w = 0; w < wordCount; ++w)
        t->byLowercase_.emplace_back(AsciiLower(t->Spelling(static_cast<std::uint16_t>(w))), static_cast<std::uint16_t>(w));
    std::sort(t->byLowercase_.begin(), t->byLowercase_.end());
    return t;
}

// The view points into spellings_ and must not outlive the thesaurus.
std::string_view Thesaurus::Spelling(std::uint16_t word) const {
    return std::string_view(spellings_).substr(spellingAt_[word], spellingAt_[word + 1] - spellingAt_[word]);
}

// Walks all entries with the same key, so the meanings of a capitalised and a plain spelling are
// joined. An unknown form gives an empty list.
std::vector<std::uint16_t> Thesaurus::MeaningsOf(const std::string& form) const {
    std::vector<std::uint16_t> out;
    auto it = std::lower_bound(byLowercase_.begin(), byLowercase_.end(), form, [](const auto& entry, const std::string& f) { return entry.first < f; });
    for (; it != byLowercase_.end() && it->first == form; ++it)
        for (auto m = wordMeaningsAt_[it->second]; m < wordMeaningsAt_[it->second + 1]; ++m) AddUnique(out, wordMeanings_[m]);
    return out;
}

bool Thesaurus::Knows(const std::string& form) const {
    const auto it = std::lower_bound(byLowercase_.begin(), byLowercase_.end(), form, [](const auto& entry, const std::string& f) { return entry.first < f; });
    return it != byLowercase_.end() && it->first == form;
}

int Thesaurus::SharedMeanings(const std::string& a, const std::string& b) const {
    if (a == b) return 0;
    const auto ma = MeaningsOf(a), mb = MeaningsOf(b);
    // Neither list has repeats, so each common meaning counts once and the order of the two forms
    // does not matter.
    return static_cast<int>(std::count_if(ma.begin(), ma.end(), [&](std::uint16_t m) { return std::find(mb.begin(), mb.end(), m) != mb.end(); }));
}

std::vector<std::string> Thesaurus::Synonyms(const std::string& form, int shared) const {
    // Kept in the order words are first met, which is the order of the result.
    std::vector<std::pair<std::uint16_t, int>> seen;  // word number, meanings shared
    for (const auto m : MeaningsOf(form))
        for (auto i = membersAt_[m]; i < membersAt_[m + 1]; ++i) {
            const auto w = members_[i];
            auto it = std::find_if(seen.begin(), seen.end(), [&](const auto& s) { return s.first == w; });
            if (it == seen.end()) {
                seen.emplace_back(w, 1);
            } else {
                ++it->second;
            }
        }
    std::vector<std::string> out;
    for (const auto& [w, n] : seen) {
        std::string spelling(Spelling(w));
        // The comparison is in lowercase, so other capitalisations of the form itself are left out
        // too. Meanings are counted per word number, not per spelling.
        if (n >= shared && AsciiLower(spelling) != form) AddUnique(out, spelling);
    }
    return out;
}

}  // namespace quorix::packtool
