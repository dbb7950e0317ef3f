#pragma once
// The lexicon of every source as Debian installs them: WordNet's database (wordnet-base), its
// sense counts (wordnet-sense-index), the broad thesaurus (libaiksaurus-1.2-data) and the sized
// word lists (scowl). Each file is read once per run, whole and bounded, through the project's
// own readers.

#include <memory>
#include <string>

#include "Lexicon.h"

namespace quorix::packtool {

struct LexiconFiles {
    std::string thesaurus = "/usr/share/aiksaurus";      // words.dat and meanings.dat
    std::string wordLists = "/usr/share/dict/scowl";     // english-words.NN, american-words.NN
    std::string senseIndex = "/usr/share/wordnet/index.sense";
};

// Null, with the reason and the Debian package to install in `error`, when a source cannot be read.
std::unique_ptr<Lexicon> OpenLexicon(std::string& error, const LexiconFiles& files = {});

}  // namespace quorix::packtool
