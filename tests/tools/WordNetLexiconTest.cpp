// The linter against WordNet's own database as Debian installs it.

#include "WordNetLexicon.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quorix::packtool {
namespace {

class WordNetLexiconTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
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
    EXPECT_EQ(lexicon_->Lemmas("worn-out").front(), "worn-out");
    EXPECT_TRUE(lexicon_->Lemmas("qzxvk").empty());
    EXPECT_GT(lexicon_->Facts("big").senses, 5);
    EXPECT_EQ(lexicon_->Facts("qzxvk").senses, 0);
}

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

TEST_F(WordNetLexiconTest, AWordReachedAsANounAndLeftAsAVerbTurns) {
    const auto hidePelt = CheckLink(*lexicon_, {2, "hide", "pelt", false});
    const auto peltPour = CheckLink(*lexicon_, {3, "pelt", "pour", false});
    const auto peltHide = CheckLink(*lexicon_, {3, "pelt", "skin", false});
    EXPECT_EQ(CountTurns({hidePelt, peltPour}) - CountTurns({hidePelt}), 1);
    EXPECT_EQ(CountTurns({hidePelt, peltHide}) - CountTurns({hidePelt}), 0);
}

}  // namespace
}  // namespace quorix::packtool
