#pragma once
// The linter's thesaurus read from WordNet's own database through its C library.

#include <memory>
#include <string>

#include "PackLint.h"

namespace quorix::packtool {

class WordNetLexicon : public Lexicon {
public:
    // The database is opened once per program; null, with the reason in `error`, when it cannot be.
    static std::unique_ptr<WordNetLexicon> Open(std::string& error);

    std::vector<std::string> Lemmas(const std::string& form) override;
    std::vector<Evidence> Ties(const std::string& from, const std::string& to, bool antonym) override;
    WordFacts Facts(const std::string& lemma) override;

private:
    WordNetLexicon() = default;
};

}  // namespace quorix::packtool
