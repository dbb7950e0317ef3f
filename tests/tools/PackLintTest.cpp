#include "PackLint.h"

#include <gtest/gtest.h>

#include "PackTool.h"

namespace quorix::packtool {
namespace {

// A thesaurus of a few words; every form is its own lemma unless `lemmas` says otherwise.
class FakeLexicon : public Lexicon {
public:
    std::map<std::string, std::vector<std::string>> lemmas;
    std::map<std::string, WordFacts> facts;
    struct Entry {
        std::string from, to;
        Evidence evidence;
    };
    std::vector<Entry> ties;

    void Add(Tie tie, SenseRef from, SenseRef to) {
        for (const auto& lemma : {from.lemma, to.lemma})
            if (!facts.count(lemma)) facts[lemma] = {3, 1};
        ties.push_back({from.lemma, to.lemma, {tie, from, to}});
    }

    std::vector<std::string> Lemmas(const std::string& form) override {
        if (const auto it = lemmas.find(form); it != lemmas.end()) return it->second;
        if (facts.count(form)) return {form};
        return {};
    }
    std::vector<Evidence> Ties(const std::string& from, const std::string& to, bool antonym) override {
        std::vector<Evidence> out;
        for (const auto& t : ties) {
            const bool antonymTie = t.evidence.tie == Tie::DirectAntonym || t.evidence.tie == Tie::IndirectAntonym;
            if (t.from == from && t.to == to && antonymTie == antonym) out.push_back(t.evidence);
        }
        return out;
    }
    WordFacts Facts(const std::string& lemma) override {
        const auto it = facts.find(lemma);
        return it == facts.end() ? WordFacts{} : it->second;
    }
};

SenseRef Sense(const std::string& lemma, int number = 1, char pos = 'a') { return {lemma, pos, number}; }

std::string Pack(const std::vector<std::string>& records) {
    std::string plain = "Quorix v1.2 Puzzle File\n";
    for (const auto& record : records) plain += record + "\n";
    return Encode(plain, "plain.txt").output;
}

TEST(PackLintTest, GiveawayNamesEveryNegatingAffixAndSwappedHalf) {
    struct Case {
        const char* upper;
        const char* lower;
        const char* why;
    } cases[] = {
        {"sincere", "insincere", "\"in-\" added"},
        {"unfit", "fit", "\"un-\" removed"},
        {"do", "undo", "\"un-\" added"},
        {"possible", "impossible", "\"im-\" added"},
        {"legal", "illegal", "\"il-\" added"},
        {"regular", "irregular", "\"ir-\" added"},
        {"dishonest", "honest", "\"dis-\" removed"},
        {"existent", "nonexistent", "\"non-\" added"},
        {"stop", "non-stop", "\"non-\" added"},
        {"Direct", "indirect", "\"in-\" added"},
        {"careful", "careless", "\"-ful\" swapped for \"-less\""},
        {"tasteless", "tasteful", "\"-less\" swapped for \"-ful\""},
        {"flaw", "flawless", "\"-less\" added"},
        {"first-rate", "second-rate", "only \"first\" and \"second\" differ"},
        {"cold-hearted", "kind-hearted", "only \"cold\" and \"kind\" differ"},
        {"well off", "badly off", "only \"well\" and \"badly\" differ"},
        {"internal", "external", "\"in-\" swapped for \"ex-\""},
        {"inflated", "deflated", "\"in-\" swapped for \"de-\""},
        {"attached", "detached", "\"at-\" swapped for \"de-\""},
        {"outside", "inside", "\"out-\" swapped for \"in-\""},
        {"interior", "exterior", "\"in-\" swapped for \"ex-\""},
        {"upbeat", "downbeat", "\"up-\" swapped for \"down-\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.upper) + " / " + c.lower);
        EXPECT_EQ(Giveaway(c.upper, c.lower).value_or("none"), c.why);
    }
}

TEST(PackLintTest, GiveawayLeavesOppositesOfOtherSpellingsAlone) {
    const std::pair<const char*, const char*> cases[] = {
        {"hot", "cold"},         {"inner", "outer"},          {"early", "late"},        {"uneven", "smooth"},
        {"decline", "increase"}, {"tight-lipped", "outspoken"}, {"pass out", "come to"}, {"well-off", "poor"},
        {"sought-after", "unpopular"}, {"ink", "exk"},        {"same", "same"},
    };
    for (const auto& [upper, lower] : cases) {
        SCOPED_TRACE(std::string(upper) + " / " + lower);
        EXPECT_FALSE(Giveaway(upper, lower).has_value()) << *Giveaway(upper, lower);
    }
}

TEST(PackLintTest, SpellingsTryPhrasesWithBlanksHyphensAndJoined) {
    EXPECT_EQ(Spellings("Worn out"), (std::vector<std::string>{"worn_out", "worn-out", "wornout"}));
    EXPECT_EQ(Spellings("well-off"), (std::vector<std::string>{"well-off", "well_off", "welloff"}));
    EXPECT_EQ(Spellings(" big "), (std::vector<std::string>{"big"}));
    EXPECT_EQ(Spellings("up-to-date"), (std::vector<std::string>{"up-to-date", "up_to_date", "uptodate"}));
}

TEST(PackLintTest, ExtractLinksGivesEachLowerLineWithItsRelation) {
    const Puzzle puzzle = ExtractLinks("04Shide,Spelt,Apour,Sworn out,");
    EXPECT_EQ(puzzle.texts, (std::vector<std::string>{"hide", "pelt", "pour", "worn out"}));
    ASSERT_EQ(puzzle.links.size(), 3u);
    EXPECT_EQ(puzzle.links[0].line, 2);
    EXPECT_EQ(puzzle.links[0].upper, "hide");
    EXPECT_FALSE(puzzle.links[0].antonym);
    EXPECT_TRUE(puzzle.links[1].antonym);
    EXPECT_EQ(puzzle.links[2].lower, "worn out");
}

TEST(PackLintTest, RepeatFinderTakesALinkInEitherDirectionAndAnyCaseAsTheSame) {
    RepeatFinder repeats;
    EXPECT_FALSE(repeats.Seen("hot", "cold", {"a.dat", 2, 2}));
    EXPECT_FALSE(repeats.Seen("hot", "warm", {"a.dat", 2, 3}));
    const auto again = repeats.Seen("Cold", "hot", {"b.dat", 5, 4});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->file, "a.dat");
    EXPECT_EQ(again->fileLine, 2u);
    EXPECT_EQ(again->line, 2);
    // the third use still names the first
    EXPECT_EQ(repeats.Seen("hot", "cold", {"b.dat", 9, 2})->fileLine, 2u);
}

TEST(PackLintTest, CheckLinkTriesBaseFormsBothSpellingsAndBothDirections) {
    FakeLexicon lexicon;
    lexicon.facts["worn-out"] = {2, 1};
    lexicon.lemmas["rested"] = {"rest"};
    lexicon.Add(Tie::IndirectAntonym, Sense("rest", 2, 'v'), Sense("worn-out", 1));
    lexicon.Add(Tie::DirectAntonym, Sense("hot"), Sense("cold"));
    lexicon.Add(Tie::SimilarTo, Sense("cold", 3), Sense("chilly"));

    // found only as "rest" -> "worn-out": the senses come back as those of the upper and lower word
    const auto tired = CheckLink(lexicon, {2, "worn out", "rested", true});
    EXPECT_EQ(tired.support, Support::Indirect);
    ASSERT_EQ(tired.evidence.size(), 1u);
    EXPECT_EQ(tired.evidence[0].from, Sense("worn-out", 1));
    EXPECT_EQ(tired.evidence[0].to, Sense("rest", 2, 'v'));

    EXPECT_EQ(CheckLink(lexicon, {2, "cold", "hot", true}).support, Support::Direct);
    EXPECT_EQ(CheckLink(lexicon, {2, "cold", "chilly", false}).support, Support::Indirect);
    // an antonym tie does not confirm a synonym link, nor the other way round
    EXPECT_EQ(CheckLink(lexicon, {2, "hot", "cold", false}).support, Support::None);
    EXPECT_EQ(CheckLink(lexicon, {2, "cold", "chilly", true}).support, Support::None);
    EXPECT_EQ(CheckLink(lexicon, {2, "hot", "unknown", false}).support, Support::None);
}

TEST(PackLintTest, RarityAndLengthPointsRiseInSteps) {
    const std::pair<WordFacts, int> rarity[] = {
        {{0, 0}, 4}, {{1, 1}, 3}, {{1, 0}, 4}, {{3, 1}, 2}, {{5, 2}, 1}, {{9, 3}, 0}, {{9, 0}, 1},
    };
    for (const auto& [facts, points] : rarity) EXPECT_EQ(RarityPoints(facts), points) << facts.senses << "/" << facts.taggedSenses;
    const std::pair<const char*, int> length[] = {
        {"pelt", 0}, {"stream", 1}, {"worn out", 2}, {"up-to-date", 2}, {"sophisticated", 3},
    };
    for (const auto& [text, points] : length) EXPECT_EQ(LengthPoints(text), points) << text;
}

TEST(PackLintTest, ATurnIsAWordReachedAndLeftInSensesThatShareNothing) {
    auto verdict = [](std::vector<std::pair<SenseRef, SenseRef>> senses) {
        LinkVerdict v;
        for (const auto& [from, to] : senses) v.evidence.push_back({Tie::SharedSense, from, to});
        v.support = v.evidence.empty() ? Support::None : Support::Direct;
        return v;
    };
    const auto hidePelt = verdict({{Sense("hide", 1, 'n'), Sense("pelt", 1, 'n')}});
    const auto peltPour = verdict({{Sense("pelt", 2, 'v'), Sense("pour", 1, 'v')}});
    const auto peltSkin = verdict({{Sense("pelt", 1, 'n'), Sense("skin", 1, 'n')}, {Sense("pelt", 2, 'v'), Sense("pour", 1, 'v')}});
    EXPECT_EQ(CountTurns({hidePelt, peltPour}), 1);
    EXPECT_EQ(CountTurns({hidePelt, peltSkin}), 0);
    // nothing known about one side: no turn can be seen
    EXPECT_EQ(CountTurns({hidePelt, verdict({})}), 0);
    // the top word taken only in a later sense
    EXPECT_EQ(CountTurns({peltPour}), 1);
    EXPECT_EQ(CountTurns({}), 0);
}

TEST(PackLintTest, ScoreAddsRarityLengthTurnsAndLooseLinks) {
    const Puzzle puzzle = ExtractLinks("04Shide,Spelt,Spour,Sstream,");
    LinkVerdict direct{Support::Direct, {{Tie::SharedSense, Sense("hide", 1, 'n'), Sense("pelt", 1, 'n')}}};
    LinkVerdict indirect{Support::Indirect, {{Tie::DerivedForm, Sense("pelt", 2, 'v'), Sense("pour", 1, 'v')}}};
    LinkVerdict none;
    const Difficulty d = Score(puzzle, {direct, indirect, none}, {{1, 1}, {9, 4}});
    EXPECT_EQ(d.rarity, 3);
    EXPECT_EQ(d.length, 0);
    EXPECT_EQ(d.turns, 1);
    EXPECT_EQ(d.indirect, 1);
    EXPECT_EQ(d.unconfirmed, 1);
    EXPECT_EQ(d.Score(), 3 + 0 + 3 * 1 + 2 * 2);
}

TEST(PackLintTest, LintReportsScoresEachWarningAndTotalsAcrossPacks) {
    FakeLexicon lexicon;
    lexicon.Add(Tie::DirectAntonym, Sense("hot"), Sense("cold"));
    lexicon.Add(Tie::SharedSense, Sense("cold"), Sense("chilly"));
    lexicon.Add(Tie::DirectAntonym, Sense("sincere"), Sense("insincere"));
    lexicon.Add(Tie::SimilarTo, Sense("insincere"), Sense("hollow", 2));
    lexicon.Add(Tie::SimilarTo, Sense("warm"), Sense("hot", 2));
    const auto report = Lint(lexicon, {
        {"a.dat", Pack({"03Shot,Acold,Schilly,", "03Ssincere,Ainsincere,Shollow,"})},
        {"b.dat", Pack({"03Scold,Ahot,Swarm,", "03Sbig,Slarge,Asmall,"})},
    });
    const std::vector<std::string> expected = {
        "a.dat:2: score 2 (rarity 2, length 0, turns 0, indirect 0, unconfirmed 0)",
        "a.dat:3: score 6 (rarity 2, length 2, turns 0, indirect 1, unconfirmed 0)",
        "a.dat:3: line 2: \"sincere\" -A-> \"insincere\" is a giveaway antonym: \"in-\" added",
        "a.dat: 4 links, 4 confirmed (100.0%)",
        "b.dat:2: score 7 (rarity 2, length 0, turns 1, indirect 1, unconfirmed 0)",
        "b.dat:2: line 2: \"cold\" -A-> \"hot\" repeats the link at a.dat:2 line 2",
        "b.dat:3: score 9 (rarity 4, length 1, turns 0, indirect 0, unconfirmed 2)",
        "b.dat:3: line 2: \"big\" -S-> \"large\" is not confirmed by WordNet",
        "b.dat:3: line 3: \"large\" -A-> \"small\" is not confirmed by WordNet",
        "b.dat: 4 links, 2 confirmed (50.0%)",
        "total: 8 links, 6 confirmed (75.0%)",
    };
    EXPECT_EQ(report.lines, expected);
    EXPECT_EQ(report.warnings, 4);
    EXPECT_FALSE(report.failedCheck);
    EXPECT_EQ(report.links, 8);
    EXPECT_EQ(report.confirmed, 6);
}

TEST(PackLintTest, APackThatFailsTheCheckIsReportedAsTheCheckReportsIt) {
    FakeLexicon lexicon;
    const std::string bad = Pack({"03Shot,Acold,Schilly,", "03Sa,Sbbb,Sc,"});
    const auto report = Lint(lexicon, {{"bad.dat", bad}});
    EXPECT_EQ(report.lines, Check(bad, "bad.dat"));
    EXPECT_TRUE(report.failedCheck);

    // the other packs are still linted
    const auto mixed = Lint(lexicon, {{"bad.dat", bad}, {"good.dat", Pack({"03Shot,Acold,Schilly,", "03Sbig,Slarge,Asmall,"})}});
    EXPECT_TRUE(mixed.failedCheck);
    EXPECT_EQ(mixed.links, 4);
    EXPECT_EQ(mixed.lines.back(), "total: 4 links, 0 confirmed (0.0%)");
}

}  // namespace
}  // namespace quorix::packtool
