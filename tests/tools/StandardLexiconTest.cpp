// The lexicon of every source as Debian installs them, against cases a solver meets.

#include "StandardLexicon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "LinkRules.h"
#include "WordNetLexicon.h"

namespace quorix::packtool {
namespace {

class StandardLexiconTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        lexicon_ = OpenLexicon(error).release();
        ASSERT_NE(lexicon_, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete lexicon_;
        lexicon_ = nullptr;
    }
    static Lexicon* lexicon_;
};
Lexicon* StandardLexiconTest::lexicon_ = nullptr;

TEST_F(StandardLexiconTest, RivalsAreWhatASolverTypesWhicheverSourceTiesThem) {
    const struct {
        const char* record;
        std::size_t middle;
        const char* rival;
        const char* reason;  // a part of the reason given
        bool ruledOut;
    } cases[] = {
        // "group" is not in WordNet's synsets of "class" and "rank", but an ordinary synonym of both
        {"03Sclass,Sgrade,Srank,", 1, "group", "thesaurus synonym of 'class', thesaurus synonym of 'rank'", false},
        // the usual opposite of "push" that WordNet does not link to it
        {"03Spush,Apull,Sdraw,", 1, "drag", "thesaurus opposite of 'push'", true},
        {"03Swell,Aill,Sbadly,", 1, "bad", "thesaurus opposite of 'well', WordNet synset of 'badly'", true},
        // WordNet alone still counts
        {"04Shurt,Ssmart,Sclever,Astupid,", 2, "bright", "WordNet synset of 'smart'", true},
        // a form tied to "cling" through its base form "cleave"
        {"04Sunite,Asplit,Scleave,Scling,", 2, "cloven", "WordNet synset of 'cling'", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        const auto rivals = FindRivals(*lexicon_, ExtractLinks(c.record), c.middle);
        const auto it = std::find_if(rivals.begin(), rivals.end(), [&](const Rival& r) { return r.text == c.rival; });
        ASSERT_NE(it, rivals.end()) << c.rival;
        EXPECT_NE(it->reason.find(c.reason), std::string::npos) << it->reason;
        EXPECT_EQ(it->ruledOutByStarters, c.ruledOut);
    }
    EXPECT_TRUE(FindRivals(*lexicon_, ExtractLinks("03Swarm,Shot,Sspicy,"), 1).empty());
}

TEST_F(StandardLexiconTest, ALinkMustHoldInASenseAnOrdinaryReaderKnows) {
    const struct {
        const char* upper;
        const char* lower;
        bool antonym;
        const char* uncommon;  // "" for none
        bool rare;
        const char* mark;      // "" for none
    } cases[] = {
        {"big", "large", false, "", false, ""},
        {"match", "lucifer", false, "lucifer", false, ""},
        // a later sense of "douse" that the tagged corpus never met, and no ordinary synonym
        {"douse", "put out", false, "", true, ""},
        {"by chance", "perchance", false, "", false, "archaic"},
        {"bashful", "backward", false, "", false, "regional (Scotland)"},
        // a word the corpus never met says nothing of its senses
        {"invoice", "bill", false, "", false, ""},
        {"wet", "dry", true, "", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.upper) + " / " + c.lower);
        const Link link{2, c.upper, c.lower, c.antonym};
        const auto judged = JudgeCommonSense(*lexicon_, link, CheckLink(*lexicon_, link));
        EXPECT_EQ(judged.uncommonWords, std::string(c.uncommon).empty() ? std::vector<std::string>{}
                                                                        : std::vector<std::string>{c.uncommon});
        EXPECT_EQ(judged.rareSenseOnly, c.rare);
        EXPECT_EQ(judged.marks, std::string(c.mark).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.mark});
    }
}

TEST_F(StandardLexiconTest, AChainWhoseNeighboursAreTiedKeepsItsSense) {
    const struct {
        const char* record;
        bool turns;
    } cases[] = {
        // "straight" and "bent" are opposites in the one sense of honesty
        {"03Shonest,Sstraight,Abent,", false},
        {"03Scul-de-sac,Sdead end,Simpasse,", false},
        // "first" is the opposite of "endure" only through "last" in its other sense
        {"04Sfirst,Alast,Sendure,Ssurvive,", true},
        {"03Sshore,Sbank,Srely,", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(JudgeChain(*lexicon_, ExtractLinks(c.record)).difficulty.turns > 0, c.turns);
    }
}

TEST_F(StandardLexiconTest, FamiliarityAndTagCountsComeFromTheirOwnFiles) {
    EXPECT_LE(lexicon_->Facts("house").familiarity, kCommonCore);
    EXPECT_GT(lexicon_->Facts("lucifer").familiarity, kMediumDictionary);
    EXPECT_EQ(lexicon_->Facts("qzxvk").familiarity, kUnlisted);
    // a phrase and a compound are as familiar as their rarest word
    EXPECT_EQ(lexicon_->Facts("go_perchance").familiarity, lexicon_->Facts("perchance").familiarity);
    EXPECT_EQ(lexicon_->Facts("lucifer-like").familiarity, lexicon_->Facts("lucifer").familiarity);
    EXPECT_TRUE(lexicon_->Facts("glad").inThesaurus);
    // the sense numbers of the index and of the library agree: "bank" as a financial institution
    const auto senses = lexicon_->Senses("bank");
    const auto institution = std::find_if(senses.begin(), senses.end(), [](const SenseFacts& s) { return s.sense == SenseRef{"bank", 'n', 2}; });
    ASSERT_NE(institution, senses.end());
    EXPECT_EQ(institution->tagCount, 20);
}

TEST_F(StandardLexiconTest, WordNetFormsKeepTheirCapitalsSoThatNamesAreNoRivals) {
    // "Turkey" lowercased once passed for a word a solver types
    const auto related = lexicon_->Related("turkey", false);
    auto has = [&](const char* form) {
        return std::any_of(related.begin(), related.end(), [&](const RelatedForm& r) { return r.form == form; });
    };
    EXPECT_TRUE(has("Republic_of_Turkey"));
    EXPECT_FALSE(has("republic_of_turkey"));
}

TEST(StandardLexiconOpenTest, AMissingSourceNamesThePackageToInstall) {
    const std::string missing = (std::filesystem::temp_directory_path() / "quorix-no-such-folder").string();
    const struct {
        LexiconFiles files;
        const char* package;
    } cases[] = {
        {{missing, "/usr/share/dict/scowl", "/usr/share/wordnet/index.sense"}, "libaiksaurus-1.2-data"},
        {{"/usr/share/aiksaurus", missing, "/usr/share/wordnet/index.sense"}, "scowl"},
        {{"/usr/share/aiksaurus", "/usr/share/dict/scowl", missing + "/index.sense"}, "wordnet-sense-index"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.package);
        std::string error;
        EXPECT_EQ(OpenLexicon(error, c.files), nullptr);
        EXPECT_NE(error.find(std::string("install the Debian package ") + c.package), std::string::npos) << error;
        EXPECT_NE(error.find(missing), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace quorix::packtool
