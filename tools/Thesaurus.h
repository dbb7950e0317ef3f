#pragma once
// The broad thesaurus of ordinary English (Debian's libaiksaurus-1.2-data): about 25,000 words,
// each under a few of 2,600 meanings, with the synonyms people use rather than a dictionary's
// senses. Both of its files are read whole, bounded, once per run; the lookups are then in memory.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quorix::packtool {

class Thesaurus {
public:
    // From words.dat and meanings.dat in `folder`; null, with the reason, when either cannot be
    // read or is damaged.
    static std::unique_ptr<Thesaurus> Open(const std::string& folder, std::string& error);
    // From the two files' bytes; null when they are damaged. `name` is told in the reason.
    static std::unique_ptr<Thesaurus> FromBytes(std::string_view words, std::string_view meanings, const std::string& name,
                                                std::string& error);

    // Forms are asked lowercase, "_" between the words of a phrase.
    bool Knows(const std::string& form) const;
    // How many meanings the two forms are both under; 0 for a form and itself.
    int SharedMeanings(const std::string& a, const std::string& b) const;
    // Every form under at least `shared` meanings of `form`, as the thesaurus spells it (capitals
    // kept, "_" between words), `form` itself left out, without repeats.
    std::vector<std::string> Synonyms(const std::string& form, int shared = 1) const;

private:
    Thesaurus() = default;
    // The meanings of every word spelled `form` in lowercase, in order, without repeats.
    std::vector<std::uint16_t> MeaningsOf(const std::string& form) const;

    // Built once from the files with a handful of allocations, not one per word: a run reads the
    // thesaurus afresh and uses a few hundred of its words.
    std::string spellings_;                                   // every word, "_" between words of a phrase
    std::vector<std::uint32_t> spellingAt_;                   // word number -> offset, and one past the last
    std::vector<std::pair<std::string, std::uint16_t>> byLowercase_;  // sorted
    std::vector<std::uint32_t> wordMeaningsAt_;               // word number -> offset into wordMeanings_
    std::vector<std::uint16_t> wordMeanings_;
    std::vector<std::uint32_t> membersAt_;                    // meaning number -> offset into members_
    std::vector<std::uint16_t> members_;
    std::string_view Spelling(std::uint16_t word) const;
};

}  // namespace quorix::packtool
