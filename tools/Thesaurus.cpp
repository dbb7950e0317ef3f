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
        const auto n = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) << 8 | static_cast<unsigned char>(bytes[at + 1]));
        at += 2;
        if (n == kEndOfList) return true;
        out.push_back(n);
    }
    return false;
}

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
    std::unique_ptr<Thesaurus> t(new Thesaurus());
    auto damaged = [&](const std::string& what) {
        error = "the thesaurus " + name + " is damaged: " + what;
        return nullptr;
    };
    // A word: its spelling (":" between the words of a phrase) ended by a NUL, then its meanings.
    std::vector<std::vector<std::uint16_t>> wordMeanings;
    std::vector<std::uint16_t> list;
    for (std::size_t at = 0; at < words.size();) {
        const auto end = words.find('\0', at);
        if (end == std::string_view::npos || end == at) return damaged("a word without its end");
        std::string spelling(words.substr(at, end - at));
        std::replace(spelling.begin(), spelling.end(), ':', '_');
        at = end + 1;
        if (!ReadList(words, at, list)) return damaged("the word \"" + spelling + "\" has no end to its meanings");
        if (t->words_.size() >= kEndOfList) return damaged("more words than it can number");
        t->words_.push_back(std::move(spelling));
        wordMeanings.push_back(list);
    }
    // A meaning: the numbers of its words, ended like a word's list.
    for (std::size_t at = 0; at < meanings.size();) {
        if (!ReadList(meanings, at, list)) return damaged("a meaning without its end");
        for (const auto w : list)
            if (w >= t->words_.size()) return damaged("a meaning names a word it does not hold");
        if (t->members_.size() >= kEndOfList) return damaged("more meanings than it can number");
        t->members_.push_back(list);
    }
    if (t->words_.empty() || t->members_.empty()) return damaged("it holds no words");
    // The two files list membership each from its side, and each misses a few the other has.
    for (std::size_t w = 0; w < wordMeanings.size(); ++w)
        for (const auto m : wordMeanings[w]) {
            if (m >= t->members_.size()) return damaged("the word \"" + t->words_[w] + "\" names a meaning it does not hold");
            AddUnique(t->members_[m], static_cast<std::uint16_t>(w));
        }
    for (std::size_t m = 0; m < t->members_.size(); ++m) {
        // a meaning names its two head words first and again among its members
        auto& members = t->members_[m];
        std::sort(members.begin(), members.end());
        members.erase(std::unique(members.begin(), members.end()), members.end());
    }
    for (std::size_t m = 0; m < t->members_.size(); ++m)
        for (const auto w : t->members_[m]) AddUnique(t->meanings_[AsciiLower(t->words_[w])], static_cast<std::uint16_t>(m));
    return t;
}

const std::vector<std::uint16_t>* Thesaurus::MeaningsOf(const std::string& form) const {
    const auto it = meanings_.find(form);
    return it == meanings_.end() ? nullptr : &it->second;
}

bool Thesaurus::Knows(const std::string& form) const { return MeaningsOf(form) != nullptr; }

int Thesaurus::SharedMeanings(const std::string& a, const std::string& b) const {
    const auto* ma = MeaningsOf(a);
    const auto* mb = MeaningsOf(b);
    if (!ma || !mb || a == b) return 0;
    return static_cast<int>(
        std::count_if(ma->begin(), ma->end(), [&](std::uint16_t m) { return std::find(mb->begin(), mb->end(), m) != mb->end(); }));
}

std::vector<std::string> Thesaurus::Synonyms(const std::string& form, int shared) const {
    std::vector<std::string> out;
    const auto* ms = MeaningsOf(form);
    if (!ms) return out;
    std::vector<std::pair<std::uint16_t, int>> seen;  // word number, meanings shared
    for (const auto m : *ms)
        for (const auto w : members_[m]) {
            auto it = std::find_if(seen.begin(), seen.end(), [&](const auto& s) { return s.first == w; });
            if (it == seen.end()) {
                seen.emplace_back(w, 1);
            } else {
                ++it->second;
            }
        }
    for (const auto& [w, n] : seen)
        if (n >= shared && AsciiLower(words_[w]) != form) AddUnique(out, words_[w]);
    return out;
}

}  // namespace quorix::packtool
