#pragma once
// How familiar a word and a sense are: the smallest of the sized word lists (Debian's scowl) that
// holds a word, and how often WordNet's tagged corpus met a sense (wordnet-sense-index). Each file
// is read whole, bounded, once per run.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Lexicon.h"

namespace quorix::packtool {

class WordLists {
public:
    // The sizes read, smallest first: beyond 70 a word is rarer than a puzzle page prints.
    static constexpr int kSizes[] = {10, 20, 35, 40, 50, 55, 60, 70};
    // english-words.NN and american-words.NN of `folder` for every size; null, with the reason,
    // when one of them cannot be read.
    static std::unique_ptr<WordLists> Open(const std::string& folder, std::string& error);
    // From lists already read: size and its words, one a line, in byte order as scowl ships them.
    static std::unique_ptr<WordLists> FromLists(std::vector<std::pair<int, std::string>> lists);

    // The smallest size that holds the word as written (inflections are listed words of their
    // own); kUnlisted when none does.
    int SizeOf(std::string_view word) const;

private:
    WordLists() = default;

    // The lists are looked in as they are, sorted, rather than loaded into a table: a lint asks
    // about a few thousand of their 135,000 words.
    std::vector<std::pair<int, std::string>> lists_;  // smallest size first
    mutable std::unordered_map<std::string, int> asked_;
};

class SenseCounts {
public:
    // WordNet's index.sense; null, with the reason, when it cannot be read.
    static std::unique_ptr<SenseCounts> Open(const std::string& path, std::string& error);
    // From the file's lines, which must be in byte order of their keys, as WordNet ships them.
    static std::unique_ptr<SenseCounts> FromText(std::string text);

    // How often the tagged corpus met sense `number` of `lemma` as part of speech `pos`
    // ('n', 'v', 'a', 'r'); 0 when never, or when the index does not hold the sense.
    int TagCount(const std::string& lemma, char pos, int number) const;

private:
    SenseCounts() = default;
    std::string text_;
};

}  // namespace quorix::packtool
