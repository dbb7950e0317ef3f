// What the shipped packs say, as the build encoded them: chains that drift rather than zigzag, no
// giveaways, nothing used over and over, phrases spread through each pack, difficulty rising; few
// three-line puzzles, a fair share of opposites, and one spelling, the American.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "Familiarity.h"
#include "FileAccess.h"
#include "PackFile.h"
#include "PackLint.h"
#include "PackTool.h"
#ifdef QUORIX_HAVE_WORDNET
#include "StandardLexicon.h"
#include "WordNetLexicon.h"
#endif

namespace quorix::packtool {
namespace {

struct ShippedPuzzle {
    std::string pack;
    std::size_t fileLine;
    Puzzle puzzle;
};

// minPhrases is the least number of two-word phrases the pack must hold in its middle lines.
struct Shipped {
    const char* name;
    std::size_t minPhrases;
};
constexpr Shipped kPacks[] = {{"PuzzlePack01.dat", 9}, {"PuzzlePack02.dat", 9}, {"PuzzlePack03.dat", 10}};

// Decodes a pack from the build's output folder, opened as binary so that no line end is
// translated. A file that cannot be opened gives an empty list, not a failure, which is why tests
// that count shares assert first that there are puzzles.
std::vector<ShippedPuzzle> Read(const char* name) {
    std::ifstream in(std::string(QUORIX_BIN_DIR) + "/" + name, std::ios::binary);
    std::vector<ShippedPuzzle> puzzles;
    LineReader lines(in, kMaxPackLine, LineReader::Ends::AnyLineEnd);
    while (lines.Next()) {
        if (lines.number() == 1) continue;
        // A line that does not decode is left out, and the later ones keep their true line numbers
        // because these come from the reader.
        const auto record = ShiftLine(lines.text(), false);
        if (record) puzzles.push_back({name, lines.number(), ExtractLinks(*record)});
    }
    return puzzles;
}

// The result, such as PuzzlePack01.dat:2, also serves as the identity of a puzzle where places are
// gathered in a set.
std::string Where(const ShippedPuzzle& p) { return p.pack + ":" + std::to_string(p.fileLine); }

// Changes ASCII capitals only and leaves other bytes alone, whatever the locale.
std::string Lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Looks for two neighbouring links of the same kind: S A S alternates, S S A fails at the second
// link. A puzzle with fewer than two links counts as alternating.
bool StrictlyAlternates(const Puzzle& p) {
    for (std::size_t i = 1; i < p.links.size(); ++i)
        if (p.links[i].antonym == p.links[i - 1].antonym) return false;
    return true;
}

// Two words joined by a blank or by a hyphen: "give up", "small fry", "top-secret".
bool IsTwoWordPhrase(const std::string& text) {
    // The joint must have text on both sides and be the only one. In "give up" it is at index 4 of
    // 7 characters; "up-to-date" is refused for its second hyphen.
    const auto joint = text.find_first_of(" -");
    return joint != std::string::npos && joint > 0 && joint + 1 < text.size() &&
           text.find_first_of(" -", joint + 1) == std::string::npos;
}

TEST(ShippedPackContentTest, AtMostHalfThePuzzlesOfEachPackStrictlyAlternate) {
    for (const auto& pack : kPacks) {
        SCOPED_TRACE(pack.name);
        const auto puzzles = Read(pack.name);
        ASSERT_FALSE(puzzles.empty());
        std::size_t alternating = 0;
        for (const auto& p : puzzles) alternating += StrictlyAlternates(p.puzzle) ? 1 : 0;
        // Doubling the count avoids the rounding of a division: of 101 puzzles, 50 may alternate
        // but 51 may not.
        EXPECT_LE(2 * alternating, puzzles.size()) << alternating << " of " << puzzles.size() << " alternate S and A";
    }
}

TEST(ShippedPackContentTest, NoAntonymGivesItselfAway) {
    for (const auto& pack : kPacks) {
        for (const auto& p : Read(pack.name))
            for (const auto& link : p.puzzle.links)
                if (link.antonym)
                    if (const auto why = Giveaway(link.upper, link.lower))
                        ADD_FAILURE() << Where(p) << " line " << link.line << ": " << link.upper << " / " << link.lower << ": " << *why;
    }
}

TEST(ShippedPackContentTest, NoLinkIsUsedTwiceAcrossThePacks) {
    // One finder serves all the packs, so a link in the third pack is also compared with those of
    // the first. Creating it inside the loop would find repeats within a pack only.
    RepeatFinder repeats;
    for (const auto& pack : kPacks) {
        for (const auto& p : Read(pack.name))
            for (const auto& link : p.puzzle.links)
                if (const auto first = repeats.Seen(link.upper, link.lower, {p.pack, p.fileLine, link.line}))
                    ADD_FAILURE() << Where(p) << " line " << link.line << ": " << link.upper << " / " << link.lower
                                  << " is used at " << first->file << ":" << first->fileLine << " already";
    }
}

TEST(ShippedPackContentTest, NoWordIsInTwoPuzzlesAcrossThePacks) {
    // Maps each lowercased text to the puzzles that hold it. A set of places counts a text
    // repeated inside one puzzle once, so only different puzzles raise a failure, and each text is
    // reported once with all its places.
    std::map<std::string, std::set<std::string>> puzzlesOf;
    for (const auto& pack : kPacks)
        for (const auto& p : Read(pack.name))
            for (const auto& text : p.puzzle.texts) puzzlesOf[Lowered(text)].insert(Where(p));
    for (const auto& [word, where] : puzzlesOf) {
        if (where.size() <= 1) continue;
        std::ostringstream places;
        for (const auto& w : where) places << " " << w;
        ADD_FAILURE() << "\"" << word << "\" is in " << where.size() << " puzzles:" << places.str();
    }
}

// A three-line puzzle hides one line: a single guess, not a chain to work through.
TEST(ShippedPackContentTest, EachPackHoldsAtMostEightThreeLinePuzzles) {
    for (const auto& pack : kPacks) {
        std::string where;
        std::size_t threeLine = 0;
        for (const auto& p : Read(pack.name))
            if (p.puzzle.texts.size() == 3) {
                ++threeLine;
                where += " " + Where(p);
            }
        EXPECT_LE(threeLine, 8u) << pack.name << " has " << threeLine << " three-line puzzles:" << where;
    }
}

// The turn from a synonym to an opposite is the game's own move; a pack that seldom makes it
// plays as a thesaurus.
TEST(ShippedPackContentTest, AtLeastAFifthOfEachPacksLinksAreAntonyms) {
    for (const auto& pack : kPacks) {
        const auto puzzles = Read(pack.name);
        ASSERT_FALSE(puzzles.empty()) << pack.name;
        std::size_t links = 0, antonyms = 0;
        for (const auto& p : puzzles)
            for (const auto& link : p.puzzle.links) {
                ++links;
                antonyms += link.antonym ? 1 : 0;
            }
        // Five times the antonyms against all links keeps the fifth in whole numbers: 500 links
        // need at least 100 antonyms, and exactly 100 is enough.
        EXPECT_GE(5 * antonyms, links) << pack.name << ": " << antonyms << " antonyms in " << links << " links";
    }
}

// scowl keeps the words all English spellings share apart from those of one country; a word its
// British lists hold and neither the shared nor the American ones is a spelling an American page
// would not print ("okay" is in both national lists, so not the shared one).
class BritishOnly {
public:
    // Returns null with the reason in error if a list is missing, and hands out an object only
    // when both members are set. Every British size must be readable, because a gap would let
    // words of that size pass unnoticed.
    static std::unique_ptr<BritishOnly> Open(std::string& error) {
        const std::string folder = "/usr/share/dict/scowl";
        std::vector<std::pair<int, std::string>> lists;
        for (const int size : WordLists::kSizes) {
            const std::string path = folder + "/british-words." + std::to_string(size);
            auto read = ReadRegularFile(path, 4 * 1024 * 1024, Links::Follow);
            if (read.status != FileRead::Read) {
                error = path + " cannot be read (install the Debian package scowl)";
                return nullptr;
            }
            lists.emplace_back(size, std::move(read.bytes));
        }
        auto shared = WordLists::Open(folder, error);
        if (!shared) return nullptr;
        // The constructor is private, so std::make_unique cannot reach it.
        std::unique_ptr<BritishOnly> out(new BritishOnly());
        out->british_ = WordLists::FromLists(std::move(lists));
        out->elsewhere_ = std::move(shared);
        return out;
    }
    // Expects a single word in lowercase, as the caller below prepares it. A word in no list at
    // all is not held, so unknown words are never reported as British.
    bool Holds(const std::string& word) const {
        return british_->SizeOf(word) != kUnlisted && elsewhere_->SizeOf(word) == kUnlisted;
    }

private:
    BritishOnly() = default;
    std::unique_ptr<WordLists> british_, elsewhere_;
};

TEST(ShippedPackContentTest, EveryWordIsSpelledTheAmericanWay) {
    std::string error;
    const auto british = BritishOnly::Open(error);
    // The lists belong to the machine and not to the build, so a missing one skips the test.
    if (!british) GTEST_SKIP() << error;
    // Lists that told no spellings apart would pass any pack.
    for (const char* word : {"colour", "grey", "criticise", "theatre"}) ASSERT_TRUE(british->Holds(word)) << word;
    for (const char* word : {"color", "gray", "criticize", "theater", "okay"}) ASSERT_FALSE(british->Holds(word)) << word;

    for (const auto& pack : kPacks)
        for (const auto& p : Read(pack.name))
            for (std::size_t i = 0; i < p.puzzle.texts.size(); ++i) {
                std::string word;
                // The added blank ends the last word; without it, "give up" would have only "give"
                // looked up. The sum is a new string that the loop keeps alive until it is done.
                for (const char c : Lowered(p.puzzle.texts[i]) + " ") {
                    if (c != ' ' && c != '-' && c != ';') {
                        word += c;
                        continue;
                    }
                    // Two separators in a row, as in a semicolon followed by a blank, leave an
                    // empty word that must not be looked up.
                    if (!word.empty() && british->Holds(word))
                        ADD_FAILURE() << Where(p) << " line " << i + 1 << ": \"" << word << "\" is a British spelling";
                    word.clear();
                }
            }
}

// A line of two letters ("go") is found by chance before it is found by its sense.
TEST(ShippedPackContentTest, MiddleLinesHoldThreeToTwentyCharacters) {
    for (const auto& pack : kPacks)
        for (const auto& p : Read(pack.name))
            for (std::size_t i = 1; i + 1 < p.puzzle.texts.size(); ++i) {
                // The first and last texts are exempt. The loop tests i + 1 against the size
                // because subtracting 1 from an unsigned size of zero would wrap round to a huge
                // number.
                const auto& text = p.puzzle.texts[i];
                EXPECT_TRUE(text.size() >= 3 && text.size() <= 20) << Where(p) << " line " << i + 1 << ": \"" << text << "\"";
            }
}

TEST(ShippedPackContentTest, TwoWordPhrasesRunThroughEachPackOneAPuzzleAtMost) {
    for (const auto& pack : kPacks) {
        SCOPED_TRACE(pack.name);
        const auto puzzles = Read(pack.name);
        ASSERT_FALSE(puzzles.empty());
        std::size_t phrases = 0;
        std::size_t perThird[3] = {0, 0, 0};
        for (std::size_t k = 0; k < puzzles.size(); ++k) {
            const auto& texts = puzzles[k].puzzle.texts;
            std::size_t here = 0;
            for (std::size_t i = 1; i + 1 < texts.size(); ++i) here += IsTwoWordPhrase(texts[i]) ? 1 : 0;
            EXPECT_LE(here, 1u) << Where(puzzles[k]) << " holds " << here << " phrases";
            phrases += here;
            // Sorts the puzzle into a third by its place in the pack: of 100 puzzles, 0 to 33 fall
            // in the first, 34 to 66 in the second and 67 to 99 in the last. The index must stay
            // below 3, the length of the array.
            perThird[std::min<std::size_t>(2, 3 * k / puzzles.size())] += here;
        }
        EXPECT_GE(phrases, pack.minPhrases);
        // The total alone could be met by phrases crowded at one end of the pack, so each third
        // needs at least one.
        for (int third = 0; third < 3; ++third) EXPECT_GT(perThird[third], 0u) << "no phrase in third " << third + 1;
    }
}

TEST(ShippedPackContentTest, EachPackHasNounAndAdjectivePhrasesAndCompoundsBesideVerbPhrases) {
#ifdef QUORIX_HAVE_WORDNET
    std::string error;
    auto lexicon = WordNetLexicon::Open(error);
    // A build with WordNet is expected to find its data, so failing to open it is a failure here
    // and not a skip.
    ASSERT_TRUE(lexicon) << error;
    for (const auto& pack : kPacks) {
        SCOPED_TRACE(pack.name);
        std::set<std::string> kinds;
        for (const auto& p : Read(pack.name)) {
            const auto& texts = p.puzzle.texts;
            for (std::size_t i = 1; i + 1 < texts.size(); ++i) {
                if (!IsTwoWordPhrase(texts[i])) continue;
                // The hyphen settles the kind by itself, so such a line is never looked up and
                // cannot also count as a noun or adjective phrase.
                if (texts[i].find('-') != std::string::npos) {
                    kinds.insert("hyphenated compound");
                    continue;
                }
                std::string form = texts[i];
                // WordNet writes phrases with underscores, so "small fry" is looked up as
                // "small_fry".
                std::replace(form.begin(), form.end(), ' ', '_');
                for (const auto& lemma : lexicon->Lemmas(form))
                    for (const auto& sense : lexicon->Senses(lemma)) {
                        // A phrase with both noun and adjective senses counts for both kinds. Verb
                        // senses add nothing, since no verb phrase is demanded below.
                        if (sense.sense.pos == 'n') kinds.insert("noun phrase");
                        if (sense.sense.pos == 'a') kinds.insert("adjective phrase");
                    }
            }
        }
        for (const char* kind : {"noun phrase", "adjective phrase", "hyphenated compound"})
            EXPECT_TRUE(kinds.count(kind)) << "no " << kind << " among the two-word lines";
    }
#else
    GTEST_SKIP() << "built without WordNet";
#endif
}

TEST(ShippedPackContentTest, EachPackRisesByTheLintersDifficultyScore) {
#ifdef QUORIX_HAVE_WORDNET
    std::string error;
    auto lexicon = OpenLexicon(error);
    ASSERT_TRUE(lexicon) << error;
    for (const auto& pack : kPacks) {
        SCOPED_TRACE(pack.name);
        // Starts below zero so that a first score of 0 passes, and starts again for each pack,
        // since a new pack may begin easy.
        int previous = -1;
        std::string previousWhere;
        for (const auto& p : Read(pack.name)) {
            const int score = Assess(*lexicon, p.puzzle).difficulty.Score();
            EXPECT_GE(score, previous) << Where(p) << " scores " << score << ", below " << previousWhere << " (" << previous << ")";
            // Moves on even after a failure, so each puzzle is compared with its direct neighbour:
            // scores 3, 7, 4, 5 fail once, at the 4. Equal scores are allowed.
            previous = score;
            previousWhere = Where(p);
        }
    }
#else
    GTEST_SKIP() << "built without WordNet";
#endif
}

// The third pack is made from the generator's proposals: as long and as mixed as the others, and
// clean under the linter beside them.
TEST(ShippedPackContentTest, TheThirdPackHoldsAHundredLongChainsWithAFifthOfOpposites) {
    const auto puzzles = Read("PuzzlePack03.dat");
    // Stopping here on a short pack also keeps the mean in the message below from dividing by
    // zero.
    ASSERT_GE(puzzles.size(), 100u);
    std::size_t lines = 0, threeLines = 0, links = 0, antonyms = 0;
    for (const auto& p : puzzles) {
        lines += p.puzzle.texts.size();
        threeLines += p.puzzle.texts.size() == 3 ? 1 : 0;
        for (const auto& link : p.puzzle.links) {
            ++links;
            antonyms += link.antonym ? 1 : 0;
        }
    }
    EXPECT_LE(threeLines, 8u);
    // This asks for a mean of at least 4.5 lines without dividing: 100 puzzles need 450 lines.
    EXPECT_GE(2 * lines, 9 * puzzles.size()) << "a mean of " << static_cast<double>(lines) / puzzles.size() << " lines";
    EXPECT_GE(5 * antonyms, links) << antonyms << " antonym links of " << links;
}

TEST(ShippedPackContentTest, TheThirdPackPassesStrictLintBesideTheOthers) {
#ifdef QUORIX_HAVE_WORDNET
    std::string error;
    auto lexicon = OpenLexicon(error);
    ASSERT_TRUE(lexicon) << error;
    std::vector<PackInput> packs;
    // All three packs go into one run, so that the third is judged beside the others, though only
    // lines about the third can fail this test.
    for (const char* name : {"PuzzlePack01.dat", "PuzzlePack02.dat", "PuzzlePack03.dat"})
        packs.push_back({name, std::make_shared<std::ifstream>(std::string(QUORIX_BIN_DIR) + "/" + name, std::ios::binary)});
    const auto report = Lint(*lexicon, packs);
    ASSERT_FALSE(report.failedCheck);
    const std::string third = "PuzzlePack03.dat:";
    for (const auto& line : report.lines) {
        // A record's line has a digit right after the prefix, as in "PuzzlePack03.dat:17"; other
        // lines about the pack are passed over. The size is tested before the index is used, and
        // the cast is needed because std::isdigit is undefined for negative values.
        const bool aboutARecord = line.rfind(third, 0) == 0 && line.size() > third.size() && std::isdigit(static_cast<unsigned char>(line[third.size()]));
        // Lines that carry a score are expected for records; anything else said about a record of
        // this pack counts as a failure.
        if (aboutARecord && line.find(": score ") == std::string::npos) ADD_FAILURE() << line;
    }
#else
    GTEST_SKIP() << "built without WordNet";
#endif
}

}  // namespace
}  // namespace quorix::packtool
