#include "PackLint.h"

#include <gtest/gtest.h>

#include <sstream>

#include "PackTool.h"

namespace quorix::packtool {
namespace {

// A lexicon of a few words; every form is its own lemma unless `lemmas` says otherwise. A
// sense has no field and meets no other sense unless `senses` says otherwise; every word is in
// the common core unless `sizes` says otherwise.
class FakeLexicon : public Lexicon {
public:
    std::map<std::string, std::vector<std::string>> lemmas;
    std::map<std::string, WordFacts> facts;
    std::map<SenseRef, SenseFacts> senses;
    std::map<std::string, int> sizes;
    struct Entry {
        std::string from, to;
        Evidence evidence;
    };
    std::vector<Entry> ties;
    // forms as a source spells them, beside what `ties` gives
    std::map<std::string, std::vector<RelatedForm>> spelled;

    void Add(Tie tie, SenseRef from, SenseRef to) {
        for (const auto& lemma : {from.lemma, to.lemma})
            if (!facts.count(lemma)) facts[lemma] = {3, 1};
        ties.push_back({from.lemma, to.lemma, {tie, from, to}});
        for (const auto& sense : {from, to})
            if (!senses.count(sense) && sense.number > 0) senses[sense] = {sense, -1, {}, 1, {}};
    }
    void Describe(SenseRef sense, int field, std::vector<std::string> kin = {}) { senses[sense] = {sense, field, kin, 1, {}}; }

    std::vector<std::string> Lemmas(const std::string& form) override {
        if (const auto it = lemmas.find(form); it != lemmas.end()) return it->second;
        if (facts.count(form)) return {form};
        return {};
    }
    std::vector<Evidence> Ties(const std::string& from, const std::string& to, bool antonym) override {
        std::vector<Evidence> out;
        for (const auto& t : ties)
            if (t.from == from && t.to == to && IsAntonymTie(t.evidence.tie) == antonym) out.push_back(t.evidence);
        return out;
    }
    // as in WordNet, a tie from one form is answered by one back
    std::vector<RelatedForm> Related(const std::string& from, bool antonym) override {
        std::vector<RelatedForm> out;
        for (const auto& t : ties) {
            if (IsAntonymTie(t.evidence.tie) != antonym || t.evidence.tie == Tie::ThesaurusRelated) continue;
            const std::string* other = t.from == from ? &t.to : t.to == from ? &t.from : nullptr;
            const bool seen = other && std::any_of(out.begin(), out.end(), [&](const RelatedForm& r) { return r.form == *other; });
            if (other && !seen) out.push_back({*other, t.evidence.tie});
        }
        if (const auto it = spelled.find(from); it != spelled.end() && !antonym)
            out.insert(out.end(), it->second.begin(), it->second.end());
        return out;
    }
    WordFacts Facts(const std::string& lemma) override {
        const auto it = facts.find(lemma);
        WordFacts f = it == facts.end() ? WordFacts{} : it->second;
        const auto size = sizes.find(lemma);
        f.familiarity = size == sizes.end() ? 10 : size->second;
        return f;
    }
    std::vector<SenseFacts> Senses(const std::string& lemma) override {
        std::vector<SenseFacts> out;
        for (const auto& [sense, f] : senses)
            if (sense.lemma == lemma) out.push_back(f);
        return out;
    }
};

// Takes the number before the part of speech, the reverse of SenseRef's own order, so that the
// frequent first adjective sense needs nothing but its lemma.
SenseRef Sense(const std::string& lemma, int number = 1, char pos = 'a') { return {lemma, pos, number}; }

std::string AsciiLowerForTest(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Pack(const std::vector<std::string>& records) {
    std::string plain = "Quorix v1.2 Puzzle File\n";
    for (const auto& record : records) plain += record + "\n";
    return Encode(plain, "plain.txt").output;
}

// Each call wraps the bytes in a fresh stream. Reading uses a stream up, so a pack that is linted
// twice needs an Input for each run.
PackInput Input(const std::string& file, const std::string& bytes) { return {file, std::make_shared<std::istringstream>(bytes)}; }

// The reason is worded from the upper word to the lower: "sincere" to "insincere" adds "in-",
// while "unfit" to "fit" removes "un-". "Direct" with "indirect" shows that letter case does not
// hide the shared stem, and "stop" with "non-stop" that a hyphen after the prefix does not either.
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
        // value_or turns an empty result into the text "none", so an affix that goes unnoticed
        // fails with both words in the trace instead of reading an empty optional.
        EXPECT_EQ(Giveaway(c.upper, c.lower).value_or("none"), c.why);
    }
}

// Near misses: "uneven" has a negating prefix but its partner is not "even", "ink" and "exk" share
// one letter after the swapped prefixes, and a word paired with itself has no differing half to
// name.
TEST(PackLintTest, GiveawayLeavesOppositesOfOtherSpellingsAlone) {
    const std::pair<const char*, const char*> cases[] = {
        {"hot", "cold"},         {"inner", "outer"},          {"early", "late"},        {"uneven", "smooth"},
        {"decline", "increase"}, {"tight-lipped", "outspoken"}, {"pass out", "come to"}, {"well-off", "poor"},
        {"sought-after", "unpopular"}, {"ink", "exk"},        {"same", "same"},
    };
    for (const auto& [upper, lower] : cases) {
        SCOPED_TRACE(std::string(upper) + " / " + lower);
        // The streamed part is evaluated when the expectation fails, and then the optional holds a
        // value, so the dereference is valid there.
        EXPECT_FALSE(Giveaway(upper, lower).has_value()) << *Giveaway(upper, lower);
    }
}

// Swapped halves and the endings "-less" and "-ful" need a shared stem of three letters. Taking
// "max" and "min" off "maxim" and "minim" leaves "im", too short, while "maxima" and "minima"
// leave "ima". In the same way "unless" without "-less" is just "un", but "aimless" leaves "aim".
// A negating prefix has the lower limit of two letters, since "do" and "undo" must still be
// caught.
TEST(PackLintTest, AStemOfTwoLettersIsACoincidenceOfSpellingAndOfThreeTheSameWord) {
    // A looser shortest-stem guard went unseen: no case had a stem of two letters.
    const struct {
        const char* upper;
        const char* lower;
        const char* why;
    } cases[] = {
        {"maxim", "minim", "none"},
        {"maxima", "minima", "\"max-\" swapped for \"min-\""},
        {"un", "unless", "none"},
        {"unless", "un", "none"},
        {"aim", "aimless", "\"-less\" added"},
        {"aimless", "aim", "\"-less\" removed"},
        {"aw", "awful", "none"},
        {"use", "useful", "\"-ful\" added"},
        {"awful", "awless", "none"},
        {"useful", "useless", "\"-ful\" swapped for \"-less\""},
        // a negating prefix needs a word of two letters at least
        {"a", "ina", "none"},
        {"do", "undo", "\"un-\" added"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.upper) + " / " + c.lower);
        EXPECT_EQ(Giveaway(c.upper, c.lower).value_or("none"), c.why);
    }
}

TEST(PackLintTest, SharedStemNamesDerivedFormsCompoundsAndWordsOfAPhrase) {
    const struct {
        const char* upper;
        const char* lower;
        const char* why;
    } cases[] = {
        {"child", "childhood", "\"childhood\" is \"child\" with \"-hood\""},
        {"national", "nation", "\"national\" is \"nation\" with \"-al\""},
        {"happy", "happiness", "\"happiness\" is \"happy\" with \"-iness\""},
        {"decide", "decision", "\"decision\" is \"decide\" with \"-ion\""},
        {"live", "livelihood", "\"livelihood\" is \"live\" with \"-hood\""},
        {"bake", "baked", "\"baked\" is \"bake\" with \"-d\""},
        {"cave in", "cave-in", "only a blank or a hyphen differs"},
        {"give up", "giveup", "\"give up\" joined up"},
        {"Hold", "hold up", "\"hold\" is a word of \"hold up\""},
        {"put off", "postpone", "none"},
        {"give in", "cave in", "none"},  // a shared little word says nothing
        {"bear", "beard", "none"},       // "-d" after a letter other than "e" makes a new word
        {"nation", "notion", "none"},
        {"cat", "cats", "none"},         // a stem of three letters is a coincidence of spelling
        {"same", "same", "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.upper) + " / " + c.lower);
        EXPECT_EQ(SharedStem(c.upper, c.lower).value_or("none"), c.why);
    }
}

// The result is lowercased and trimmed, and its order matters: first the joint as written, with a
// blank turned into "_", then the other joint, then the words run together. A single word has no
// joint, so its three spellings fall into one and are not repeated.
TEST(PackLintTest, SpellingsTryPhrasesWithBlanksHyphensAndJoined) {
    EXPECT_EQ(Spellings("Worn out"), (std::vector<std::string>{"worn_out", "worn-out", "wornout"}));
    EXPECT_EQ(Spellings("well-off"), (std::vector<std::string>{"well-off", "well_off", "welloff"}));
    EXPECT_EQ(Spellings(" big "), (std::vector<std::string>{"big"}));
    EXPECT_EQ(Spellings("up-to-date"), (std::vector<std::string>{"up-to-date", "up_to_date", "uptodate"}));
}

// A record is a two-digit count followed by entries, each a relation letter, a text and a comma.
// The letter ties an entry to the one above it, so the first letter makes no link and four lines
// give three links.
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

// Seen both asks and records: the first call for a pair stores its place and returns nothing, and
// later calls return that stored place.
TEST(PackLintTest, RepeatFinderTakesALinkInEitherDirectionAndAnyCaseAsTheSame) {
    RepeatFinder repeats;
    EXPECT_FALSE(repeats.Seen("hot", "cold", {"a.dat", 2, 2}));
    // "hot" comes back with another partner, which is no repeat: the pair is what counts, not
    // either word.
    EXPECT_FALSE(repeats.Seen("hot", "warm", {"a.dat", 2, 3}));
    const auto again = repeats.Seen("Cold", "hot", {"b.dat", 5, 4});
    // An assertion that stops the test, because the lines below dereference the result.
    ASSERT_TRUE(again);
    EXPECT_EQ(again->file, "a.dat");
    EXPECT_EQ(again->fileLine, 2u);
    EXPECT_EQ(again->line, 2);
    // the third use still names the first
    EXPECT_EQ(repeats.Seen("hot", "cold", {"b.dat", 9, 2})->fileLine, 2u);
}

TEST(PackLintTest, CheckLinkTriesBaseFormsBothSpellingsAndBothDirections) {
    FakeLexicon lexicon;
    // Just the hyphenated spelling is known. The link says "worn out", whose first spelling
    // "worn_out" finds nothing, so the lookup has to go on to "worn-out".
    lexicon.facts["worn-out"] = {2, 1};
    lexicon.lemmas["rested"] = {"rest"};
    // Stored from "rest" to "worn-out" while the link runs from "worn out" to "rested". A match
    // therefore needs the second spelling, the base form and the reversed direction all at once.
    lexicon.Add(Tie::IndirectAntonym, Sense("rest", 2, 'v'), Sense("worn-out", 1));
    lexicon.Add(Tie::DirectAntonym, Sense("hot"), Sense("cold"));
    lexicon.Add(Tie::SimilarTo, Sense("cold", 3), Sense("chilly"));

    // found only as "rest" -> "worn-out": the senses come back as those of the upper and lower word
    const auto tired = CheckLink(lexicon, {2, "worn out", "rested", true});
    EXPECT_EQ(tired.support, Support::Indirect);
    ASSERT_EQ(tired.evidence.size(), 1u);
    EXPECT_EQ(tired.evidence[0].from, Sense("worn-out", 1));
    EXPECT_EQ(tired.evidence[0].to, Sense("rest", 2, 'v'));

    // The tie runs from "hot" to "cold" and is asked for from the other end, without losing its
    // Direct rank. The SimilarTo tie in the next case does count as a synonym, but gives no more
    // than Indirect support.
    EXPECT_EQ(CheckLink(lexicon, {2, "cold", "hot", true}).support, Support::Direct);
    EXPECT_EQ(CheckLink(lexicon, {2, "cold", "chilly", false}).support, Support::Indirect);
    // an antonym tie does not confirm a synonym link, nor the other way round
    EXPECT_EQ(CheckLink(lexicon, {2, "hot", "cold", false}).support, Support::None);
    EXPECT_EQ(CheckLink(lexicon, {2, "cold", "chilly", true}).support, Support::None);
    EXPECT_EQ(CheckLink(lexicon, {2, "hot", "unknown", false}).support, Support::None);
}

// The turns of a few chains, each middle word with the senses it is reached and left in.
TEST(PackLintTest, ATurnIsAWordReachedInOneMeaningAndLeftInAnother) {
    FakeLexicon lexicon;
    // bank: the land by a river (noun, field 1), the building (noun, field 2), to rely (verb)
    lexicon.Add(Tie::SharedSense, Sense("shore", 1, 'n'), Sense("bank", 1, 'n'));
    lexicon.Add(Tie::SharedSense, Sense("bank", 1, 'n'), Sense("slope", 2, 'n'));
    lexicon.Add(Tie::SharedSense, Sense("bank", 3, 'v'), Sense("rely", 1, 'v'));
    lexicon.Add(Tie::SharedSense, Sense("bank", 2, 'n'), Sense("depository", 1, 'n'));
    lexicon.Describe(Sense("bank", 1, 'n'), 1);
    lexicon.Describe(Sense("bank", 2, 'n'), 2);
    lexicon.Describe(Sense("bank", 3, 'v'), 3);
    // stop: "cease" and "halt" are two senses of one field apart, met through a derived noun
    lexicon.Add(Tie::SharedSense, Sense("cease", 1, 'v'), Sense("stop", 2, 'v'));
    lexicon.Add(Tie::SharedSense, Sense("stop", 1, 'v'), Sense("halt", 1, 'v'));
    lexicon.Describe(Sense("stop", 1, 'v'), 38, {"v-stop1", "n-stop1"});
    lexicon.Describe(Sense("stop", 2, 'v'), 42, {"v-stop2", "n-stop1"});
    // go: both senses of one field of verbs
    lexicon.Add(Tie::DirectAntonym, Sense("halt", 1, 'v'), Sense("go", 20, 'v'));
    lexicon.Add(Tie::SharedSense, Sense("go", 1, 'v'), Sense("move", 1, 'v'));
    lexicon.Describe(Sense("go", 20, 'v'), 38);
    lexicon.Describe(Sense("go", 1, 'v'), 38);
    // fleet: reached as "fast"; "armada" is not tied to it, but is a noun only
    lexicon.Add(Tie::IndirectAntonym, Sense("slow", 1, 'a'), Sense("fleet", 1, 'a'));
    lexicon.Describe(Sense("fleet", 1, 'n'), 14);
    lexicon.Describe(Sense("armada", 1, 'n'), 14);
    lexicon.facts["armada"] = {1, 1};
    // cold: the top word taken in a later sense, apart from its first or in its field
    lexicon.Add(Tie::SharedSense, Sense("cold", 3, 'a'), Sense("unfriendly", 1, 'a'));
    lexicon.Add(Tie::SharedSense, Sense("cold", 2, 'n'), Sense("chill", 1, 'n'));
    lexicon.Describe(Sense("cold", 1, 'n'), 26);
    lexicon.Describe(Sense("cold", 2, 'n'), 26);
    lexicon.Describe(Sense("cold", 3, 'a'), -1);
    lexicon.Add(Tie::SharedSense, Sense("fast", 1, 'n'), Sense("quick", 1, 'n'));
    lexicon.Add(Tie::SharedSense, Sense("quick", 2, 'v'), Sense("speedy", 1, 'v'));
    lexicon.Add(Tie::SharedSense, Sense("fast", 1, 'n'), Sense("speedy", 1, 'v'));
    lexicon.Add(Tie::SharedSense, Sense("quick", 2, 'v'), Sense("bright", 1, 'v'));
    const std::pair<const char*, int> cases[] = {
        {"03Sshore,Sbank,Srely,", 1},        // the land, then a verb
        {"03Sshore,Sbank,Sdepository,", 1},  // two nouns of two fields
        {"03Sshore,Sbank,Sslope,", 0},       // one sense throughout
        {"03Scease,Sstop,Shalt,", 0},        // two senses that meet through a derived form
        {"03Shalt,Ago,Smove,", 0},           // two senses of one field
        {"03Sslow,Afleet,Sarmada,", 1},      // an untied link goes by part of speech
        {"03Sshore,Sbank,Sunknown,", 0},     // nothing known of one side: no turn can be seen
        {"02Scold,Sunfriendly,", 1},         // the top word in a sense apart from its first
        {"02Scold,Schill,", 0},              // a later sense in the first one's field
        // "quick" reached and left in senses of two fields, but "fast" and "speedy" are synonyms
        // themselves: the chain keeps one sense
        {"03Sfast,Squick,Sspeedy,", 0},
        {"03Sfast,Squick,Sbright,", 1},
    };
    for (const auto& [record, turns] : cases) {
        SCOPED_TRACE(record);
        const Puzzle puzzle = ExtractLinks(record);
        EXPECT_EQ(Assess(lexicon, puzzle).difficulty.turns, turns);
    }
    EXPECT_EQ(CountTurns(lexicon, Puzzle{}, {}), 0);
}

// The flag selects the side of the link: true gives the senses of the upper word, false those of
// the lower. The SimilarTo tie stands first in the list, so the expected senses show that rank
// decides and not position.
TEST(PackLintTest, SensesInUsePreferDirectEvidence) {
    LinkVerdict verdict{Support::Direct,
                        {{Tie::SimilarTo, Sense("bright", 2), Sense("smart", 1)}, {Tie::SharedSense, Sense("bright", 1), Sense("smart", 3)}}};
    EXPECT_EQ(SensesInUse(verdict, true), (std::set<SenseRef>{Sense("bright", 1)}));
    EXPECT_EQ(SensesInUse(verdict, false), (std::set<SenseRef>{Sense("smart", 3)}));
    // With the direct tie gone the SimilarTo tie is used. `support` still reads Direct here, so
    // the choice has to come from the kinds of the ties that are left.
    verdict.evidence.pop_back();
    EXPECT_EQ(SensesInUse(verdict, true), (std::set<SenseRef>{Sense("bright", 2)}));
}

// A rival stays open if some draw shows letters standing at the same places in both words and
// nowhere else in the rival. For "stop" and "shop" a drawn "s" stands first in both, which leaves
// "shop" possible. For "abab" and "abaa" a drawn "b" shows at places 2 and 4, where the rival has
// an "a" at the fourth, so neither draw leaves it open.
TEST(PackLintTest, StarterLettersRuleOutARivalOnlyWhenEveryDrawGivesItAway) {
    const struct {
        const char* answer;
        const char* rival;
        bool ruledOut;
    } cases[] = {
        {"clever", "bright", true},     // no letter in common at any place
        {"give in", "cave in", false},  // the "n" alone leaves it open
        {"Give In", "CAVE IN", false},  // letter case does not count
        {"abab", "abaa", true},         // "a" drawn would show at the fourth place as well
        {"stop", "shop", false},
        // a line of 7 letters whose first draw shows one letter gets a second
        {"abcdefg", "axxxxxx", true},
        {"abcdef", "axxxxx", false},
        // an inner blank counts as shown, so "a" stays alone
        {"abc defg", "axx xxxx", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + " / " + c.rival);
        EXPECT_EQ(StarterLettersRuleOut(c.answer, c.rival), c.ruledOut);
    }
}

TEST(PackLintTest, RivalsAreFormsOfTheSameShapeTiedToBothNeighbours) {
    FakeLexicon lexicon;
    lexicon.Add(Tie::SharedSense, Sense("wise"), Sense("clever"));
    lexicon.Add(Tie::DirectAntonym, Sense("clever"), Sense("stupid"));
    lexicon.Add(Tie::SimilarTo, Sense("wise"), Sense("bright"));
    lexicon.Add(Tie::IndirectAntonym, Sense("bright"), Sense("stupid"));
    lexicon.Add(Tie::SharedSense, Sense("wise"), Sense("brainy"));
    lexicon.Add(Tie::IndirectAntonym, Sense("stupid"), Sense("brainy"));
    lexicon.Add(Tie::SharedSense, Sense("wise"), Sense("astute"));  // not tied to "stupid"
    lexicon.Add(Tie::SharedSense, Sense("wise"), Sense("smart"));   // of another length
    lexicon.Add(Tie::DirectAntonym, Sense("smart"), Sense("stupid"));
    lexicon.Add(Tie::SharedSense, Sense("wise"), Sense("clover"));  // a synonym of "stupid", not an antonym
    lexicon.Add(Tie::SharedSense, Sense("clover"), Sense("stupid"));
    const auto rivals = FindRivals(lexicon, ExtractLinks("03Swise,Sclever,Astupid,"), 1);
    ASSERT_EQ(rivals.size(), 2u);
    const auto bright = std::find_if(rivals.begin(), rivals.end(), [](const Rival& r) { return r.text == "bright"; });
    ASSERT_NE(bright, rivals.end());
    EXPECT_TRUE(bright->ruledOutByStarters);
    EXPECT_TRUE(std::any_of(rivals.begin(), rivals.end(), [](const Rival& r) { return r.text == "brainy"; }));
    // the top and bottom lines have none
    EXPECT_TRUE(FindRivals(lexicon, ExtractLinks("03Swise,Sclever,Astupid,"), 0).empty());
    EXPECT_TRUE(FindRivals(lexicon, ExtractLinks("03Swise,Sclever,Astupid,"), 2).empty());
}

TEST(PackLintTest, ARivalPhraseHasItsBlanksWhereTheAnswerHasThemAndABaseFormTiesIt) {
    FakeLexicon lexicon;
    lexicon.Add(Tie::DirectAntonym, Sense("resist", 1, 'v'), Sense("give_in", 1, 'v'));
    lexicon.Add(Tie::SharedSense, Sense("give_in", 1, 'v'), Sense("yield", 1, 'v'));
    lexicon.Add(Tie::DirectAntonym, Sense("resist", 1, 'v'), Sense("cave_in", 1, 'v'));
    lexicon.Add(Tie::SharedSense, Sense("cave_in", 1, 'v'), Sense("yield", 1, 'v'));
    // "cave-in" has the length of "give in" and is tied to both neighbours. Its hyphen stands
    // where the answer shows a blank, and that alone keeps it out. "cave_in" does fit, since the
    // underscore of the lexicon is a blank on the board.
    lexicon.Add(Tie::DirectAntonym, Sense("resist", 1, 'v'), Sense("cave-in", 1, 'n'));
    lexicon.Add(Tie::SharedSense, Sense("cave-in", 1, 'n'), Sense("yield", 1, 'v'));
    const auto phrases = FindRivals(lexicon, ExtractLinks("03Sresist,Agive in,Syield,"), 1);
    ASSERT_EQ(phrases.size(), 1u);
    EXPECT_EQ(phrases[0].text, "cave in");
    EXPECT_FALSE(phrases[0].ruledOutByStarters);

    // "cloven" is tied to "split" itself and to "cling" as a form of "cleave"
    lexicon.Add(Tie::SharedSense, Sense("split"), Sense("cleave"));
    lexicon.Add(Tie::SharedSense, Sense("cleave"), Sense("cling"));
    lexicon.Add(Tie::SimilarTo, Sense("split"), Sense("cloven"));
    // "cloven" has to be listed as its own lemma too, or its tie to "split" would be lost once the
    // entry replaces the fallback. The tie to "cling" comes through "cleave", which is the answer
    // and so no rival itself.
    lexicon.lemmas["cloven"] = {"cloven", "cleave"};
    const auto forms = FindRivals(lexicon, ExtractLinks("03Ssplit,Scleave,Scling,"), 1);
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(forms[0].text, "cloven");
}

TEST(PackLintTest, ARivalIsALowercaseWordFoundFromEitherNeighboursSide) {
    FakeLexicon lexicon;
    lexicon.Add(Tie::SharedSense, Sense("split"), Sense("cleave"));
    lexicon.Add(Tie::SharedSense, Sense("cleave"), Sense("cling"));
    lexicon.Add(Tie::SimilarTo, Sense("split"), Sense("cloven"));
    lexicon.lemmas["cloven"] = {"cloven", "cleave"};
    // "cloven" is only among what the lower neighbour is tied to: a lint that looked from the
    // upper side alone missed it
    const auto below = FindRivals(lexicon, ExtractLinks("03Scling,Scleave,Ssplit,"), 1);
    ASSERT_EQ(below.size(), 1u);
    EXPECT_EQ(below[0].text, "cloven");
    EXPECT_EQ(below[0].reason, "WordNet synset of 'cling', WordNet similar sense of 'split'");

    // a name or a number of the answer's shape is tied to both neighbours, but no solver types it
    lexicon.Add(Tie::SharedSense, Sense("wise"), Sense("clever"));
    lexicon.Add(Tie::DirectAntonym, Sense("clever"), Sense("stupid"));
    for (const char* form : {"Bright", "br1ght"}) {
        lexicon.spelled["wise"].push_back({form, Tie::SharedSense});
        lexicon.Add(Tie::DirectAntonym, Sense(form), Sense("stupid"));
        lexicon.lemmas[AsciiLowerForTest(form)] = {form};
    }
    EXPECT_TRUE(FindRivals(lexicon, ExtractLinks("03Swise,Sclever,Astupid,"), 1).empty());

    // nor a word beyond the medium dictionary
    lexicon.Add(Tie::SharedSense, Sense("wise"), Sense("sapient"));
    lexicon.Add(Tie::DirectAntonym, Sense("sapient"), Sense("stupid"));
    lexicon.sizes["sapient"] = 70;
    EXPECT_TRUE(FindRivals(lexicon, ExtractLinks("03Swise,Slearned,Astupid,"), 1).empty());
    lexicon.sizes["sapient"] = 50;
    EXPECT_EQ(FindRivals(lexicon, ExtractLinks("03Swise,Slearned,Astupid,"), 1).size(), 1u);
}

// Each kind of warning of one chain, from a lexicon that holds just what shows the fault.
TEST(PackLintTest, JudgeChainWarnsOfEachFaultAtItsLine) {
    FakeLexicon lexicon;
    lexicon.Add(Tie::SharedSense, Sense("child", 1, 'n'), Sense("kid", 1, 'n'));
    lexicon.Add(Tie::SharedSense, Sense("kid", 1, 'n'), Sense("childhood", 1, 'n'));
    // "fire" taken as "discharge", its fifth sense, which the corpus never met though it met the first
    lexicon.Add(Tie::SharedSense, Sense("sack", 5, 'v'), Sense("fire", 5, 'v'));
    lexicon.Add(Tie::SharedSense, Sense("fire", 1, 'v'), Sense("shoot", 1, 'v'));
    lexicon.senses[Sense("fire", 5, 'v')].tagCount = 0;
    lexicon.senses[Sense("sack", 5, 'v')].tagCount = 0;
    // "wight" for a person: archaic in every sense the link takes it in
    lexicon.Add(Tie::SharedSense, Sense("person", 1, 'n'), Sense("wight", 1, 'n'));
    lexicon.Add(Tie::SharedSense, Sense("wight", 1, 'n'), Sense("being", 1, 'n'));
    lexicon.senses[Sense("wight", 1, 'n')].marks = {"archaic"};
    lexicon.sizes["wight"] = 80;
    const struct {
        const char* record;
        WarningKind kind;
        int line;
        const char* text;
    } cases[] = {
        {"03Skid,Schild,Schildhood,", WarningKind::GiveawayForm, 3,
         "line 3: \"child\" -S-> \"childhood\" gives the answer away by its form: \"childhood\" is \"child\" with \"-hood\""},
        {"03Ssack,Sfire,Sshoot,", WarningKind::RareSense, 2, "line 2: \"sack\" -S-> \"fire\" holds only in a rare sense"},
        {"03Sperson,Swight,Sbeing,", WarningKind::MarkedSense, 2,
         "line 2: \"person\" -S-> \"wight\" holds only in a sense WordNet marks archaic"},
        {"03Sperson,Swight,Sbeing,", WarningKind::UncommonWord, 2, "line 2 'wight': \"wight\" beyond the medium dictionary"},
        {"03Sperson,Swight,Sbeing,", WarningKind::NoTurn, 0, "the puzzle has no turn of sense"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record + std::string(" ") + c.text);
        const auto judged = JudgeChain(lexicon, ExtractLinks(c.record));
        const auto it = std::find_if(judged.warnings.begin(), judged.warnings.end(), [&](const ChainWarning& w) { return w.kind == c.kind; });
        ASSERT_NE(it, judged.warnings.end());
        EXPECT_EQ(it->line, c.line);
        EXPECT_EQ(it->text.substr(0, std::string(c.text).size()), c.text);
    }
    // "child" and "childhood" are two lines apart: only a neighbour gives an answer away
    const auto apart = JudgeChain(lexicon, ExtractLinks("03Schild,Skid,Schildhood,")).warnings;
    EXPECT_FALSE(std::any_of(apart.begin(), apart.end(), [](const ChainWarning& w) { return w.kind == WarningKind::GiveawayForm; }));
    // the first senses a dictionary leads with are never rare
    lexicon.Add(Tie::SharedSense, Sense("sack", 4, 'v'), Sense("fire", 4, 'v'));
    lexicon.senses[Sense("fire", 4, 'v')].tagCount = 0;
    const auto judged = JudgeChain(lexicon, ExtractLinks("03Ssack,Sfire,Sshoot,"));
    EXPECT_FALSE(std::any_of(judged.warnings.begin(), judged.warnings.end(), [](const ChainWarning& w) { return w.kind == WarningKind::RareSense; }));
}

TEST(PackLintTest, ScoreWeighsWhatASolverFaces) {
    FakeLexicon lexicon;
    lexicon.Add(Tie::SharedSense, Sense("wise"), Sense("clever"));
    lexicon.Add(Tie::DirectAntonym, Sense("clever"), Sense("stupid"));
    lexicon.Add(Tie::SharedSense, Sense("wise"), Sense("bright"));
    lexicon.Add(Tie::DirectAntonym, Sense("bright"), Sense("stupid"));
    lexicon.sizes["clever"] = 50;
    const auto d = JudgeChain(lexicon, ExtractLinks("03Swise,Sclever,Astupid,")).difficulty;
    EXPECT_EQ(d.letters, 6);
    EXPECT_EQ(d.familiarity, 1);
    EXPECT_EQ(d.rivals, 0);  // "bright" shares no letter with "clever": every draw rules it out
    EXPECT_EQ(d.unconfirmed, 0);
    EXPECT_EQ(d.Score(), 6 + 3 * 1 + 3 * d.turns);
    const Difficulty all{2, 1, 20, 1, 2, 1};
    EXPECT_EQ(all.Score(), 20 + 3 * 2 + 2 * 1 + 4 * 1 + 3 * 2 + 2 * 1);
}

// Seen takes all lines of one puzzle at once and compares them with earlier puzzles. Each hit
// pairs an index into the given texts, counted from 0, with the earlier place, whose line is
// counted from 1.
TEST(PackLintTest, AWordInTwoPuzzlesIsNamedWithItsFirstPlace) {
    WordRepeatFinder words;
    EXPECT_TRUE(words.Seen({"hot", "cold", "Cold", "chilly"}, "a.dat", 2).empty());  // twice in one puzzle is no repeat
    const auto again = words.Seen({"warm", " COLD", "hot"}, "b.dat", 7);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].first, 1u);
    EXPECT_EQ(again[0].second.file, "a.dat");
    EXPECT_EQ(again[0].second.fileLine, 2u);
    EXPECT_EQ(again[0].second.line, 2);
    EXPECT_EQ(again[1].first, 2u);
    EXPECT_EQ(again[1].second.line, 1);
}

TEST(PackLintTest, LintReportsScoresEachWarningAndTotalsAcrossPacks) {
    FakeLexicon lexicon;
    lexicon.Add(Tie::DirectAntonym, Sense("hot"), Sense("cold"));
    lexicon.Add(Tie::SharedSense, Sense("cold"), Sense("chilly"));
    lexicon.Add(Tie::IndirectAntonym, Sense("hot"), Sense("cool"));
    lexicon.Add(Tie::SimilarTo, Sense("cool"), Sense("chilly"));
    lexicon.Add(Tie::DirectAntonym, Sense("sincere"), Sense("insincere"));
    lexicon.Add(Tie::SimilarTo, Sense("insincere"), Sense("hollow", 2));
    lexicon.Add(Tie::SimilarTo, Sense("warm"), Sense("hot", 2));
    lexicon.Add(Tie::DirectAntonym, Sense("halt"), Sense("go"));
    lexicon.Add(Tie::SharedSense, Sense("go"), Sense("move"));
    const auto report = Lint(lexicon, {
        Input("a.dat", Pack({"03Shot,Acold,Schilly,", "03Ssincere,Ainsincere,Shollow,"})),
        Input("b.dat", Pack({"03Scold,Ahot,Swarm,", "03Sbig,Slarge,Asmall,", "03Shalt,Ago,Smove,"})),
    });
    const std::string none = ", 0 giveaways by form, 0 lines with an uncommon word, 0 links in a rare sense, 0 links in a marked sense, ";
    const std::vector<std::string> expected = {
        "a.dat:2: score 8 (letters 4, familiarity 0, rare senses 0, rivals 1, turns 0, unconfirmed 0)",
        "a.dat:2: line 2 'cold' has rivals: cool (WordNet indirect antonym of 'hot', WordNet similar sense of 'chilly')",
        "a.dat:2: the puzzle has no turn of sense",
        "a.dat:3: score 9 (letters 9, familiarity 0, rare senses 0, rivals 0, turns 0, unconfirmed 0)",
        "a.dat:3: line 2: \"sincere\" -A-> \"insincere\" is a giveaway antonym: \"in-\" added",
        "a.dat:3: the puzzle has no turn of sense",
        "a.dat: 4 links, 4 confirmed (100.0%)",
        "a.dat: 1 line with rivals (1 rival), 2 puzzles without a turn, 0 repeated words, 0 short lines" + none + "0 puzzles out of order",
        "b.dat:2: score 6 (letters 3, familiarity 0, rare senses 0, rivals 0, turns 1, unconfirmed 0)",
        "b.dat:2: line 2: \"cold\" -A-> \"hot\" repeats the link at a.dat:2 line 2",
        "b.dat:2: line 1 'cold' is also in the puzzle at a.dat:2 line 2",
        "b.dat:2: line 2 'hot' is also in the puzzle at a.dat:2 line 1",
        "b.dat:3: score 9 (letters 5, familiarity 0, rare senses 0, rivals 0, turns 0, unconfirmed 2)",
        "b.dat:3: line 2: \"big\" -S-> \"large\" is not confirmed by any source",
        "b.dat:3: line 3: \"large\" -A-> \"small\" is not confirmed by any source",
        "b.dat:3: the puzzle has no turn of sense",
        "b.dat:4: score 2 (letters 2, familiarity 0, rare senses 0, rivals 0, turns 0, unconfirmed 0)",
        "b.dat:4: line 2 'go' is shorter than 3 characters",
        "b.dat:4: the puzzle has no turn of sense",
        "b.dat:4: score 2 is below the score 9 of the puzzle before it at line 3: order the pack by difficulty",
        "b.dat: 6 links, 4 confirmed (66.7%)",
        "b.dat: 0 lines with rivals (0 rivals), 2 puzzles without a turn, 2 repeated words, 1 short line" + none + "1 puzzle out of order",
        "total: 10 links, 8 confirmed (80.0%)",
        "total: 1 line with rivals (1 rival), 4 puzzles without a turn, 2 repeated words, 1 short line" + none + "1 puzzle out of order",
    };
    EXPECT_EQ(report.lines, expected);
    EXPECT_EQ(report.warnings, 13);
    EXPECT_FALSE(report.failedCheck);
    EXPECT_EQ(report.links, 10);
    EXPECT_EQ(report.confirmed, 8);
    EXPECT_EQ(report.counts.rivals, 1);
    EXPECT_EQ(report.counts.noTurn, 4);
    EXPECT_EQ(report.counts.repeatedWords, 2);
    EXPECT_EQ(report.counts.shortLines, 1);
    EXPECT_EQ(report.counts.outOfOrder, 1);
}

TEST(PackLintTest, APackThatFailsTheCheckIsReportedAsTheCheckReportsIt) {
    FakeLexicon lexicon;
    // The second record breaks a rule of Check, as its middle line "bbb" has just one distinct
    // letter. The first record is sound, yet no score for it appears: a pack that fails is not
    // linted in part.
    const std::string bad = Pack({"03Shot,Acold,Schilly,", "03Sa,Sbbb,Sc,"});
    const auto report = Lint(lexicon, {Input("bad.dat", bad)});
    EXPECT_EQ(report.lines, Check(bad, "bad.dat"));
    EXPECT_TRUE(report.failedCheck);

    // the other packs are still linted
    const auto mixed = Lint(lexicon, {Input("bad.dat", bad), Input("good.dat", Pack({"03Shot,Acold,Schilly,", "03Sbig,Slarge,Asmall,"}))});
    EXPECT_TRUE(mixed.failedCheck);
    EXPECT_EQ(mixed.links, 4);
    // The total ends in two lines, links first and warning counts last, so the link line is the
    // second from the end.
    EXPECT_EQ(mixed.lines.end()[-2], "total: 4 links, 0 confirmed (0.0%)");
}

}  // namespace
}  // namespace quorix::packtool
