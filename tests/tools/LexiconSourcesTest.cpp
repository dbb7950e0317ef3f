// The thesaurus, the word lists and the sense index read from small files of their own formats.

#include <gtest/gtest.h>

#include <string>

#include "Familiarity.h"
#include "Thesaurus.h"

namespace quorix::packtool {
namespace {

// A word of the thesaurus's words file: its spelling, a NUL, its meanings as big-endian 16-bit
// numbers, then FF FF.
std::string Word(const std::string& spelling, std::initializer_list<int> meanings) {
    std::string out = spelling + '\0';
    for (const int m : meanings) out += {static_cast<char>(m >> 8), static_cast<char>(m & 0xFF)};
    return out + "\xFF\xFF";
}
std::string Meaning(std::initializer_list<int> words) { return Word("", words).substr(1); }

TEST(LexiconSourcesTest, TheThesaurusTellsCloseSynonymsFromWordsUnderOneMeaning) {
    // words 0 glad, 1 happy, 2 drunk, 3 Herculean, 4 in_clover; meaning 0 glad/happy/in clover,
    // 1 glad/happy (listed only from the words' side), 2 happy/drunk/Herculean
    const std::string words = Word("glad", {0, 1}) + Word("happy", {0, 1, 2}) + Word("drunk", {2}) + Word("Herculean", {}) +
                              Word("in:clover", {0});
    const std::string meanings = Meaning({0, 1, 0, 1, 4}) + Meaning({}) + Meaning({1, 2, 3});
    std::string error;
    const auto t = Thesaurus::FromBytes(words, meanings, "fixture", error);
    ASSERT_NE(t, nullptr) << error;
    EXPECT_EQ(t->SharedMeanings("glad", "happy"), 2);
    EXPECT_EQ(t->SharedMeanings("happy", "drunk"), 1);
    EXPECT_EQ(t->SharedMeanings("glad", "glad"), 0);
    EXPECT_EQ(t->SharedMeanings("herculean", "happy"), 1);  // asked in lowercase
    EXPECT_EQ(t->Synonyms("happy", 2), std::vector<std::string>{"glad"});
    EXPECT_EQ(t->Synonyms("happy"), (std::vector<std::string>{"glad", "in_clover", "drunk", "Herculean"}));
    EXPECT_TRUE(t->Knows("in_clover"));
    EXPECT_FALSE(t->Knows("sad"));
}

TEST(LexiconSourcesTest, ADamagedThesaurusIsRefusedWithItsFault) {
    const std::string good = Word("glad", {0});
    const struct {
        std::string words, meanings;
        const char* fault;
    } cases[] = {
        {"glad", Meaning({0}), "a word without its end"},
        {std::string("glad\0\0", 6), Meaning({0}), "has no end to its meanings"},
        {good, std::string("\0\0", 2), "a meaning without its end"},
        {good, Meaning({7}), "names a word it does not hold"},
        {Word("glad", {3}), Meaning({0}), "names a meaning it does not hold"},
        {"", "", "holds no words"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        std::string error;
        EXPECT_EQ(Thesaurus::FromBytes(c.words, c.meanings, "fixture", error), nullptr);
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
}

TEST(LexiconSourcesTest, AWordIsAsFamiliarAsTheSmallestListThatHoldsIt) {
    const auto lists = WordLists::FromLists({{50, "house\nperchance\r\n"}, {10, "big\nhouse\n"}, {35, "Paris\n"}});
    EXPECT_EQ(lists->SizeOf("house"), 10);
    EXPECT_EQ(lists->SizeOf("perchance"), 50);
    EXPECT_EQ(lists->SizeOf("paris"), kUnlisted);  // a name is listed with its capital
    EXPECT_EQ(lists->SizeOf("qzxvk"), kUnlisted);
}

TEST(LexiconSourcesTest, TagCountsAreFoundByLemmaPartOfSpeechAndSenseNumber) {
    // keys in byte order: "bank%" before "bank_account%" before "banker%"
    const auto counts = SenseCounts::FromText(
        "bank%1:14:00:: 08420278 2 20\n"
        "bank%1:17:01:: 09213565 1 25\n"
        "bank%2:40:00:: 02343056 3 0\n"
        "bank_account%1:21:00:: 13358549 1 4\n"
        "banker%1:18:00:: 09826204 1 7\n"
        "fleet%5:00:00:fast:01 00977233 1 2\n");
    const struct {
        const char* lemma;
        char pos;
        int number, count;
    } cases[] = {
        {"bank", 'n', 1, 25}, {"bank", 'n', 2, 20}, {"bank", 'v', 3, 0}, {"bank", 'n', 9, 0},
        {"bank_account", 'n', 1, 4}, {"banker", 'n', 1, 7}, {"ban", 'n', 1, 0},
        {"fleet", 'a', 1, 2},  // a satellite is an adjective
        {"zebra", 'n', 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lemma) + " " + c.pos + std::to_string(c.number));
        EXPECT_EQ(counts->TagCount(c.lemma, c.pos, c.number), c.count);
    }
}

}  // namespace
}  // namespace quorix::packtool
