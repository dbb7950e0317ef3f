// The linter against WordNet's own database as Debian installs it.

#include "WordNetLexicon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "LinkRules.h"

namespace quorix::packtool {
namespace {

// The lexicon is opened once and shared by every test of the suite through a static pointer, so a
// test must not rely on finding it fresh.
class WordNetLexiconTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        // release() passes ownership to the raw pointer; TearDownTestSuite deletes it.
        lexicon_ = WordNetLexicon::Open(error).release();
        ASSERT_NE(lexicon_, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete lexicon_;
        lexicon_ = nullptr;
    }
    static Support Of(const char* upper, const char* lower, bool antonym) {
        return CheckLink(*lexicon_, {2, upper, lower, antonym}).support;
    }
    static WordNetLexicon* lexicon_;
};
WordNetLexicon* WordNetLexiconTest::lexicon_ = nullptr;

TEST_F(WordNetLexiconTest, LemmasGiveTheEntryAndTheBaseFormsOfAnInflection) {
    const auto rested = lexicon_->Lemmas("rested");
    EXPECT_NE(std::find(rested.begin(), rested.end(), "rest"), rested.end());
    // front() checks the order too: the entry itself must come before any base form.
    EXPECT_EQ(lexicon_->Lemmas("worn-out").front(), "worn-out");
    EXPECT_TRUE(lexicon_->Lemmas("qzxvk").empty());
    EXPECT_GT(lexicon_->Facts("big").senses, 5);
    EXPECT_EQ(lexicon_->Facts("qzxvk").senses, 0);
}

// CheckLink looks up ties from both words. One direct tie makes the link Direct, other evidence
// alone makes it Indirect, and no evidence leaves None. The kind asked matters: "big" and "large"
// share a synset, yet asked as antonyms they give nothing.
TEST_F(WordNetLexiconTest, LinksAreConfirmedDirectlyThroughAStepOrNotAtAll) {
    struct Case {
        const char* upper;
        const char* lower;
        bool antonym;
        Support support;
    } cases[] = {
        {"big", "large", false, Support::Direct},         // one synset
        {"Large", "big", false, Support::Direct},         // either case
        {"wet", "dry", true, Support::Direct},            // a direct antonym
        {"dry", "wet", true, Support::Direct},            // the other way round
        {"wet", "arid", true, Support::Indirect},         // the antonym's satellite
        {"arid", "dry", false, Support::Indirect},        // similar to its head
        {"swift", "rapid", false, Support::Indirect},     // two satellites of one head
        {"decide", "decision", false, Support::Indirect}, // a derived form
        {"worn out", "rested", true, Support::Indirect},  // a phrase written with a blank
        {"tired", "rested", true, Support::Direct},
        {"rested", "tardy", false, Support::None},
        {"big", "large", true, Support::None},            // a synonym is no antonym
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.upper) + (c.antonym ? " -A-> " : " -S-> ") + c.lower);
        EXPECT_EQ(Of(c.upper, c.lower, c.antonym), c.support);
    }
}

// For "shore, bank, rely" the two outer words are first asked whether they are synonyms. As they
// are not tied, the senses of "bank" reached from "shore" are compared with those that lead on to
// "rely"; no meeting between them counts as a turn.
TEST_F(WordNetLexiconTest, TurnsAreWordsReachedInOneMeaningAndLeftInAnother) {
    const struct {
        const char* record;
        bool turns;
    } cases[] = {
        {"03Sshore,Sbank,Srely,", true},   // the land by a river, then a verb
        {"03Sshore,Sbank,Sslope,", false},
        {"03Sslow,Afleet,Sarmada,", true},  // fast, then ships
        {"03Ssquander,Ahusband,Sspouse,", true},
        {"04Sexit,Aentrance,Senchant,Sbewitch,", true},
        {"04Sattract,Aput off,Spostpone,Sshelve,", true},
        {"05Srisky,Asafe,Svault,Shurdle,Sobstacle,", true},
        {"03Swarm,Shot,Sspicy,", true},
        // a chain that stays with stopping and moving all the way down
        {"07Scease,Sstop,Shalt,Ago,Smove,Astay,Sremain,", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        // The count can exceed one, as each middle word may add a turn and the top word one more,
        // so a turning chain is held only to a minimum while a steady one must give exactly 0.
        const int turns = Assess(*lexicon_, ExtractLinks(c.record)).difficulty.turns;
        if (c.turns)
            EXPECT_GE(turns, 1);
        else
            EXPECT_EQ(turns, 0);
    }
}

TEST_F(WordNetLexiconTest, TheFilesReadFromMemoryGiveWhatTheLibraryReadsFromDisk) {
    // a lexicon of its own for each way of reading, each asked every question twice: what it
    // keeps must give what it gave the first time
    auto ask = [](WordNetLexicon::Files files) {
        std::string error;
        auto lexicon = WordNetLexicon::Open(error, files);
        EXPECT_NE(lexicon, nullptr) << error;
        std::vector<std::string> answers;
        // EXPECT_NE lets the lambda go on, so a lexicon that failed to open must be caught before
        // it is dereferenced. The answers are then empty.
        if (!lexicon) return answers;
        for (int round = 0; round < 2; ++round) {
            for (const char* form : {"rested", "worn_out", "cloven", "going", "qzxvk", "geese"}) {
                for (const auto& lemma : lexicon->Lemmas(form)) answers.push_back(std::string(form) + " is " + lemma);
                // Added for each form even when it has no lemma, so an unknown word such as
                // "qzxvk" still leaves three answers to compare.
                answers.push_back(std::to_string(lexicon->Facts(form).senses) + " senses");
                answers.push_back(std::to_string(lexicon->Senses(form).size()) + " sense facts");
                answers.push_back(std::to_string(lexicon->Related(form, false).size()) + " synonyms");
            }
            for (const auto& [upper, lower, antonym] : {std::tuple{"wet", "arid", true}, {"hide", "pelt", false}, {"swift", "rapid", false}}) {
                // Evidence is written down in the order CheckLink gives it, so both ways of
                // reading must agree on the order of ties as well as on the ties.
                for (const auto& e : CheckLink(*lexicon, {2, upper, lower, antonym}).evidence)
                    answers.push_back(e.from.lemma + "." + e.from.pos + std::to_string(e.from.number) + " " + e.to.lemma + "." +
                                      e.to.pos + std::to_string(e.to.number) + " " + std::to_string(static_cast<int>(e.tie)));
            }
        }
        return answers;
    };
    const auto fromDisk = ask(WordNetLexicon::Files::AsTheLibraryComes);
    const auto fromMemory = ask(WordNetLexicon::Files::InMemory);
    // Two failed openings would give two equal empty lists, and the comparisons below would pass
    // on nothing.
    ASSERT_FALSE(fromMemory.empty());
    EXPECT_EQ(fromMemory, fromDisk);
    // Both rounds ask the same questions in the same order, so steady answers split evenly. A
    // round that gave one answer more makes the total odd, say 41, and the halves of 20 and 21
    // then differ.
    const std::vector<std::string> firstRound(fromMemory.begin(), fromMemory.begin() + fromMemory.size() / 2);
    const std::vector<std::string> secondRound(fromMemory.begin() + fromMemory.size() / 2, fromMemory.end());
    EXPECT_EQ(secondRound, firstRound);
}

}  // namespace
}  // namespace quorix::packtool
