#include "PackGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "PackLint.h"
#include "PackTool.h"

namespace quorix::packtool {
namespace {

// A lexicon of a few chains. Every form is its own lemma, in the common core unless `rare` says
// otherwise; a sense meets no other sense, so a word reached in one sense and left in another
// is a turn.
class ChainLexicon : public Lexicon {
public:
    std::vector<Evidence> ties;
    std::set<std::string> forms;
    std::map<std::string, int> rare;  // familiarity of the words beyond the common core
    std::map<std::string, std::vector<std::string>> lemmas;  // forms that are more than their own lemma

    void Add(Tie tie, SenseRef from, SenseRef to) {
        forms.insert(from.lemma);
        forms.insert(to.lemma);
        ties.push_back({tie, from, to});
    }

    std::vector<std::string> Lemmas(const std::string& form) override {
        if (const auto it = lemmas.find(form); it != lemmas.end()) return it->second;
        if (forms.count(form)) return {form};
        return {};
    }
    std::vector<Evidence> Ties(const std::string& from, const std::string& to, bool antonym) override {
        std::vector<Evidence> out;
        for (const auto& e : ties)
            if (e.from.lemma == from && e.to.lemma == to && IsAntonymTie(e.tie) == antonym) out.push_back(e);
        return out;
    }
    // as in WordNet, a tie from one form is answered by one back
    std::vector<RelatedForm> Related(const std::string& from, bool antonym) override {
        std::vector<RelatedForm> out;
        for (const auto& e : ties) {
            if (IsAntonymTie(e.tie) != antonym) continue;
            const std::string* other = e.from.lemma == from ? &e.to.lemma : e.to.lemma == from ? &e.from.lemma : nullptr;
            if (other && std::find(out.begin(), out.end(), RelatedForm{*other, e.tie}) == out.end()) out.push_back({*other, e.tie});
        }
        return out;
    }
    WordFacts Facts(const std::string& lemma) override {
        if (!forms.count(lemma)) return {};
        const auto it = rare.find(lemma);
        return {3, 1, it == rare.end() ? kCommonCore : it->second, true};
    }
    std::vector<SenseFacts> Senses(const std::string& lemma) override {
        std::set<SenseRef> senses;
        for (const auto& e : ties)
            for (const auto& s : {e.from, e.to})
                if (s.lemma == lemma) senses.insert(s);
        std::vector<SenseFacts> out;
        for (const auto& s : senses) out.push_back({s, -1, {}, 5, {}});
        return out;
    }
};

SenseRef S(const std::string& lemma, int number = 1, char pos = 'a') { return {lemma, pos, number}; }

// Groups of five words, top -S- turn, turn -A- (in its second sense) next, then two synonyms: a
// chain of four or five lines with one turn, read from either end. Each group's words end in
// its own two letters, so no two groups share a word and none is another's rival.
std::vector<std::string> AddGroups(ChainLexicon& lexicon, int groups) {
    std::vector<std::string> words;
    for (int g = 0; g < groups; ++g) {
        const std::string tag = {static_cast<char>('a' + g / 26), static_cast<char>('a' + g % 26)};
        const std::string top = "top" + tag, turn = "turn" + tag, next = "next" + tag, calm = "calm" + tag,
                          end = "finish" + tag;
        lexicon.Add(Tie::SharedSense, S(top), S(turn));
        lexicon.Add(Tie::DirectAntonym, S(turn, 2, 'n'), S(next, 1, 'n'));
        lexicon.Add(Tie::SharedSense, S(next, 1, 'n'), S(calm, 1, 'n'));
        lexicon.Add(Tie::SharedSense, S(calm, 1, 'n'), S(end, 1, 'n'));
        for (const auto& w : {top, turn, next, calm, end}) words.push_back(w);
    }
    return words;
}

GenerateOptions Options(int count, std::uint64_t seed = 7) {
    GenerateOptions o;
    o.seed = seed;
    o.count = count;
    o.minLines = 4;
    o.maxLines = 5;
    o.maxCandidates = 2000;
    return o;
}

PackInput AsPack(const GenerateResult& result) {
    return {"generated.dat", std::make_shared<std::istringstream>(Encode(PackText(result.proposals), "generated.txt").output)};
}

TEST(PackGeneratorTest, TheSameSeedGivesTheSameBytes) {
    ChainLexicon one, two;
    const auto words = AddGroups(one, 12);
    AddGroups(two, 12);
    const auto first = PackText(Generate(one, words, Options(6)).proposals);
    const auto second = PackText(Generate(two, words, Options(6)).proposals);
    EXPECT_EQ(first, second);
    ASSERT_EQ(std::count(first.begin(), first.end(), '\n'), 7);
    EXPECT_NE(first, PackText(Generate(one, words, Options(6, 8)).proposals)) << "the seed is not used";
}

TEST(PackGeneratorTest, EveryProposalPassesStrictLintAndTheCountAndLinesAreKept) {
    ChainLexicon lexicon;
    const auto result = Generate(lexicon, AddGroups(lexicon, 12), Options(8));
    ASSERT_EQ(result.proposals.size(), 8u);
    EXPECT_GE(result.candidates, 8);
    for (const auto& p : result.proposals) {
        SCOPED_TRACE(p.record);
        EXPECT_TRUE(p.judgement.passes);
        EXPECT_FALSE(p.judgement.turnLines.empty()) << "an editor is not told where it turns";
    }
    const auto report = Lint(lexicon, {AsPack(result)});
    EXPECT_FALSE(report.failedCheck);
    EXPECT_EQ(report.warnings, 0) << [&] {
        std::string all;
        for (const auto& l : report.lines) all += l + "\n";
        return all;
    }();
    for (std::size_t i = 1; i < result.proposals.size(); ++i)
        EXPECT_LE(result.proposals[i - 1].Score(), result.proposals[i].Score());
}

TEST(PackGeneratorTest, EveryProposalTurnsOnAnOpposite) {
    // the same groups with every antonym made a synonym: chains enough, but none with an opposite
    ChainLexicon lexicon;
    const auto words = AddGroups(lexicon, 12);
    for (auto& e : lexicon.ties)
        if (e.tie == Tie::DirectAntonym) e.tie = Tie::SharedSense;
    const auto result = Generate(lexicon, words, Options(3));
    EXPECT_TRUE(result.proposals.empty());
    EXPECT_EQ(result.judged, 0);
}

TEST(PackGeneratorTest, OnlyFamiliarWordsAndNoWordOfAnotherPack) {
    ChainLexicon lexicon;
    const auto words = AddGroups(lexicon, 12);
    // a word tied to the top of every group, which a walk takes when it may
    for (int g = 0; g < 12; ++g) lexicon.Add(Tie::SharedSense, S("arcane"), S("topa" + std::string(1, static_cast<char>('a' + g))));
    auto holds = [](const GenerateResult& r, const std::string& word) {
        for (const auto& p : r.proposals)
            for (const auto& t : p.puzzle.texts)
                if (t == word) return true;
        return false;
    };
    EXPECT_TRUE(holds(Generate(lexicon, words, Options(8)), "arcane")) << "the fixture cannot show the fault";
    lexicon.rare["arcane"] = 70;
    const auto withoutIt = Generate(lexicon, words, Options(8));
    ASSERT_FALSE(withoutIt.proposals.empty());
    EXPECT_FALSE(holds(withoutIt, "arcane"));

    auto avoiding = Options(8);
    avoiding.avoid = {"turnab", "calmac", "topad"};
    const auto other = Generate(lexicon, words, avoiding);
    ASSERT_FALSE(other.proposals.empty());
    for (const auto& word : avoiding.avoid) EXPECT_FALSE(holds(other, word)) << word;
}

TEST(PackGeneratorTest, FamiliarTextsAreMediumDictionaryWordsOrTwoOfThem) {
    ChainLexicon lexicon;
    for (const char* w : {"give", "up", "well", "off", "now", "arcane"}) lexicon.forms.insert(w);
    lexicon.rare = {{"off", kMediumDictionary}, {"arcane", 70}};
    const std::pair<const char*, bool> cases[] = {
        {"give", true},   {"give up", true},     {"well-off", true}, {"gives", false},
        {"give up now", false}, {"arcane", false}, {"give arcane", false}, {"", false},
    };
    for (const auto& [text, familiar] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Familiar(lexicon, text), familiar);
    }
}

TEST(PackGeneratorTest, AThesaurusWithoutAChainEndsTheSearchEmptyHanded) {
    // one sense all the way: every walk is a chain without a turn
    ChainLexicon lexicon;
    std::vector<std::string> words = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot"};
    for (std::size_t i = 1; i < words.size(); ++i)
        lexicon.Add(i % 2 ? Tie::SharedSense : Tie::DirectAntonym, S(words[i - 1]), S(words[i]));
    const auto result = Generate(lexicon, words, Options(3));
    EXPECT_TRUE(result.proposals.empty());
    EXPECT_EQ(result.candidates, 2000);
    EXPECT_GT(result.judged, 0) << "no walk reached full length: the fixture shows nothing";

    ChainLexicon empty;
    EXPECT_TRUE(Generate(empty, {}, Options(3)).proposals.empty());
}

bool LintsClean(ChainLexicon& lexicon, const std::vector<std::string>& texts, const std::vector<bool>& antonyms) {
    const std::string record = RecordOf(MakePuzzle(texts, antonyms));
    const std::string plain = "Quorix v1.2 Puzzle File\n" + record + "\n" + record + "\n";
    const auto report = Lint(lexicon, {{"one.dat", std::make_shared<std::istringstream>(Encode(plain, "one.txt").output)}});
    // the record twice, for a pack of two: all that may be said is that the second repeats the first
    for (const auto& line : report.lines)
        if (line.rfind("one.dat:2:", 0) == 0 && line.find(": score ") == std::string::npos) return false;
    return !report.failedCheck;
}

TEST(PackGeneratorTest, AStepLeavesFromTheWordItselfNeverFromAFormItInflects) {
    // "lied" is a song and a form of "lie"; only the second is an opposite of "stand"
    ChainLexicon lexicon;
    lexicon.Add(Tie::SharedSense, S("ballad", 1, 'n'), S("lied", 1, 'n'));
    lexicon.Add(Tie::DirectAntonym, S("lie", 2, 'v'), S("stand", 1, 'v'));
    lexicon.Add(Tie::SharedSense, S("stand", 1, 'v'), S("rise", 1, 'v'));
    lexicon.lemmas["lied"] = {"lied", "lie"};
    ASSERT_TRUE(LintsClean(lexicon, {"ballad", "lied", "stand", "rise"}, {false, true, false})) << "only the search can refuse it";
    auto options = Options(1);
    options.minLines = options.maxLines = 4;
    EXPECT_TRUE(Generate(lexicon, {"ballad", "lied", "rise", "stand"}, options).proposals.empty());
}

TEST(PackGeneratorTest, NoWordSharesAStemWithAnyWordOfItsChain) {
    // "child" and "childhood" are three lines apart, where the linter's neighbour rule does not look
    ChainLexicon lexicon;
    lexicon.Add(Tie::SharedSense, S("child", 1, 'n'), S("youngster", 1, 'n'));
    lexicon.Add(Tie::DirectAntonym, S("youngster", 2, 'n'), S("elder", 1, 'n'));
    lexicon.Add(Tie::SharedSense, S("elder", 1, 'n'), S("childhood", 1, 'n'));
    ASSERT_TRUE(LintsClean(lexicon, {"child", "youngster", "elder", "childhood"}, {false, true, false}));
    auto options = Options(1);
    options.minLines = options.maxLines = 4;
    EXPECT_TRUE(Generate(lexicon, {"child", "childhood", "elder", "youngster"}, options).proposals.empty());
}

TEST(PackGeneratorTest, NoTwoProposalsShareAStem) {
    // two chains as good as each other, one opening on "child", the other on "childhood"
    ChainLexicon lexicon;
    AddGroups(lexicon, 2);
    lexicon.Add(Tie::SharedSense, S("child"), S("turnaa"));
    lexicon.Add(Tie::SharedSense, S("childhood"), S("turnab"));
    auto options = Options(2);
    options.minLines = options.maxLines = 4;
    ASSERT_TRUE(SharedStem("child", "childhood")) << "the fixture shows nothing";
    const auto result = Generate(lexicon, {"child", "childhood"}, options);
    ASSERT_EQ(result.proposals.size(), 1u) << PackText(result.proposals);
    auto avoiding = options;
    avoiding.avoid = {"childhood"};
    for (const auto& p : Generate(lexicon, {"child", "childhood"}, avoiding).proposals)
        EXPECT_EQ(std::count(p.puzzle.texts.begin(), p.puzzle.texts.end(), "child"), 0) << p.record;
}

TEST(PackGeneratorTest, AnEditorIsShownTheLinksTheScoreAndTheNearRivalsBeaten) {
    ChainLexicon lexicon;
    AddGroups(lexicon, 1);
    // tied to both neighbours of "nextaa", but no answer of its shape
    lexicon.Add(Tie::DirectAntonym, S("turnaa", 2, 'n'), S("following", 1, 'n'));
    lexicon.Add(Tie::SharedSense, S("following", 1, 'n'), S("calmaa", 1, 'n'));
    const Puzzle puzzle = MakePuzzle({"topaa", "turnaa", "nextaa", "calmaa"}, {false, true, false});
    const Proposal proposal{puzzle, RecordOf(puzzle), Judge(lexicon, puzzle)};
    ASSERT_TRUE(proposal.judgement.passes);
    const std::string text = Explain(proposal, 7);
    for (const char* part : {"#7 04Stopaa,Sturnaa,Anextaa,Scalmaa,\n", "  score ", "  line 2 \"topaa\" -S-> \"turnaa\": ",
                             "  line 3 \"turnaa\" -A-> \"nextaa\": ", "  turns ", "  line 3 \"nextaa\" beat: following\n"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\nin:\n" << text;
}

TEST(PackGeneratorTest, PackWordsReadsEveryLineOfAPackAndRefusesABrokenOne) {
    std::istringstream pack(Encode("Quorix v1.2 Puzzle File\n03Shot,Acold,S Chilly ,\n03Sup,Adown,Slow,\n", "p.txt").output);
    std::vector<std::string> faults;
    EXPECT_EQ(PackWords(pack, "p.dat", faults), (std::set<std::string>{"chilly", "cold", "down", "hot", "low", "up"}));
    EXPECT_TRUE(faults.empty());
    std::istringstream broken(Encode("Quorix v1.2 Puzzle File\n09Shot,\n", "p.txt").output);
    EXPECT_TRUE(PackWords(broken, "b.dat", faults).empty());
    EXPECT_FALSE(faults.empty());
}

}  // namespace
}  // namespace quorix::packtool
