/*
 * Judges packs of word-chain puzzles against a thesaurus and reports scores, warnings and totals.
 * Lint runs the check on a pack first and rereads it only if that finds no fault; ExtractLinks
 * turns a record into texts and links, Assess gives the links their verdicts and the puzzle its
 * difficulty, and FindRivals looks for other words that would fit a middle line. Texts reach the
 * lexicon through Spellings, which bridges the way a pack and the thesaurus write a phrase. The
 * two repeat finders keep their state across packs, so pack order decides which place is named as
 * the first.
 */
#include "PackLint.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "FileAccess.h"
#include "PackFile.h"
#include "PackTool.h"
#include "PuzzleRecord.h"
#include "Text.h"

namespace quorix::packtool {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Splits at hyphens and blanks alike and drops empty parts, so "worn-out" and "worn out" give the
// same two parts and a doubled separator adds none.
std::vector<std::string> Halves(std::string_view text) {
    std::vector<std::string> parts;
    std::string part;
    for (const char c : text) {
        if (c == '-' || c == ' ') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

// Prefixes that turn a word into its opposite; the longer spelling of one prefix comes first so
// that "non-" is named rather than "non".
constexpr std::array<std::string_view, 9> kNegatingPrefixes = {"non-", "non", "un-", "un", "dis", "in", "im", "il", "ir"};

// Prefixes that stand for opposites, so that swapping one for the other flips a word.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kOppositePrefixes = {{
    {"in", "ex"}, {"im", "ex"}, {"in", "de"}, {"at", "de"}, {"ac", "de"}, {"in", "out"},
    {"up", "down"}, {"over", "under"}, {"pre", "post"}, {"pro", "con"}, {"en", "dis"}, {"max", "min"},
}};

// A stem this short is a coincidence of spelling rather than the same word; a negating prefix
// needs less (do, undo).
constexpr std::size_t kShortestStem = 3;
constexpr std::size_t kShortestNegated = 2;

// Needs the same stem after both prefixes: "import" and "export" leave "port", four letters, and
// match through "im" and "ex". A stem under three letters is passed over.
std::optional<std::string> SwappedPrefix(std::string_view a, std::string_view b) {
    for (const auto& [one, other] : kOppositePrefixes) {
        // Both directions are tried with the upper word's prefix first, so the message names the
        // prefixes in the order of the lines.
        for (const auto& [x, y] : {std::pair{one, other}, std::pair{other, one}}) {
            if (!StartsWith(a, x) || !StartsWith(b, y)) continue;
            const auto stem = a.substr(x.size());
            if (stem.size() >= kShortestStem && stem == b.substr(y.size()))
                return "\"" + std::string(x) + "-\" swapped for \"" + std::string(y) + "-\"";
        }
    }
    return std::nullopt;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string LinkText(const Link& link) {
    return Quoted(link.upper) + (link.antonym ? " -A-> " : " -S-> ") + Quoted(link.lower);
}

std::string At(const std::string& file, std::size_t fileLine) { return file + ":" + std::to_string(fileLine) + ": "; }

// Keeps the order of first arrival, which a set would lose, and so keeps report lines in a stable
// order. The price is a linear search per call.
template <typename T>
void AppendUnique(std::vector<T>& to, const T& item) {
    if (std::find(to.begin(), to.end(), item) == to.end()) to.push_back(item);
}

// Joins the lemmas of the different spellings of a text. Spellings that lead to the same entry add
// it once, so CheckLink does not compare the same pair twice.
std::vector<std::string> LemmasOf(Lexicon& lexicon, std::string_view text) {
    std::vector<std::string> lemmas;
    for (const auto& spelling : Spellings(text))
        for (const auto& lemma : lexicon.Lemmas(spelling)) AppendUnique(lemmas, lemma);
    return lemmas;
}

}  // namespace

// A tie of another kind counts as indirect, so a new kind of direct tie has to be named here
// before CheckLink and SensesInUse treat it as one.
bool IsDirect(Tie tie) { return tie == Tie::SharedSense || tie == Tie::DirectAntonym; }

// The parsed lines count from 1 but texts from 0, so links[k] joins texts[k] and texts[k + 1] and
// carries the number of its lower line, k + 2. "03Sshore,Sbank,Srely," gives three texts and two
// links, numbered 2 and 3. The relation letter of the first line is not used, as nothing stands
// above it.
Puzzle ExtractLinks(std::string_view record) {
    Puzzle puzzle;
    PuzzleLines lines;
    std::int16_t count = 0;
    ParsePuzzleRecord(record, lines, count);
    // Keeps the loop within kMaxLines whatever count the parser hands back; zero or less gives a
    // puzzle without texts or links.
    const int filled = std::clamp<int>(count, 0, kMaxLines);
    for (int i = 1; i <= filled; ++i) {
        puzzle.texts.push_back(lines[i].Answer);
        if (i > 1) puzzle.links.push_back({i, lines[i - 1].Answer, lines[i].Answer, lines[i].Relation == "A"});
    }
    return puzzle;
}

// Gives the forms under which a text may be listed, without duplicates. "put off" becomes
// "put_off", "put-off" and "putoff"; "worn-out" becomes "worn-out", "worn_out" and "wornout"; a
// plain word stays one form and an empty text gives none.
std::vector<std::string> Spellings(std::string_view text) {
    std::string base = AsciiLower(Trim(text));
    // Semicolons go before the variants are made, so none of the forms carries one into a lookup.
    base.erase(std::remove(base.begin(), base.end(), ';'), base.end());
    std::vector<std::string> out;
    auto add = [&](std::string spelling) {
        if (!spelling.empty()) AppendUnique(out, spelling);
    };
    std::string asWritten = base, hyphensAsBlanks = base, blanksAsHyphens = base, joined;
    std::replace(asWritten.begin(), asWritten.end(), ' ', '_');
    std::replace(hyphensAsBlanks.begin(), hyphensAsBlanks.end(), ' ', '_');
    std::replace(hyphensAsBlanks.begin(), hyphensAsBlanks.end(), '-', '_');
    std::replace(blanksAsHyphens.begin(), blanksAsHyphens.end(), ' ', '-');
    for (const char c : base)
        if (c != ' ' && c != '-') joined += c;
    add(asWritten);
    add(hyphensAsBlanks);
    add(blanksAsHyphens);
    add(joined);
    return out;
}

// Tells why an antonym can be guessed from its spelling alone, or nothing if it cannot. The tests
// run in a fixed order and the first match supplies the reason: negating prefix, swapped suffix,
// added or removed suffix, one differing part, and last a swapped prefix.
std::optional<std::string> Giveaway(std::string_view upperText, std::string_view lowerText) {
    const std::string a = AsciiLower(Trim(upperText));
    const std::string b = AsciiLower(Trim(lowerText));
    if (a.empty() || b.empty() || a == b) return std::nullopt;
    for (const auto prefix : kNegatingPrefixes) {
        // The hyphen is taken off and put back so that "non-" and "non" are both reported as
        // "non-".
        const std::string name = "\"" + std::string(prefix.back() == '-' ? prefix.substr(0, prefix.size() - 1) : prefix) + "-\"";
        // The rest must equal the other word exactly: "happy" to "unhappy" is "un-" added, and the
        // other way round it is removed.
        if (StartsWith(b, prefix) && a.size() >= kShortestNegated && b.substr(prefix.size()) == a) return name + " added";
        if (StartsWith(a, prefix) && b.size() >= kShortestNegated && a.substr(prefix.size()) == b) return name + " removed";
    }
    for (const auto& [x, y] : {std::pair{"ful", "less"}, std::pair{"less", "ful"}}) {
        const std::string_view from = x, to = y;
        // "careful" and "careless" share "care". Checking the stem length on one word is enough,
        // since the stems are then compared for equality.
        if (EndsWith(a, from) && EndsWith(b, to) && a.size() >= kShortestStem + from.size() &&
            a.substr(0, a.size() - from.size()) == b.substr(0, b.size() - to.size()))
            return "\"-" + std::string(from) + "\" swapped for \"-" + std::string(to) + "\"";
    }
    // Covers a suffix on one side only, such as "hope" and "hopeless"; the pair with a suffix on
    // both sides has been dealt with above.
    for (const std::string_view suffix : {"less", "ful"}) {
        if (b.size() >= kShortestStem + suffix.size() && EndsWith(b, suffix) && b.substr(0, b.size() - suffix.size()) == a)
            return "\"-" + std::string(suffix) + "\" added";
        if (a.size() >= kShortestStem + suffix.size() && EndsWith(a, suffix) && a.substr(0, a.size() - suffix.size()) == b)
            return "\"-" + std::string(suffix) + "\" removed";
    }
    const auto ha = Halves(a), hb = Halves(b);
    // Parts are compared place by place, so both texts need equally many: "short-term" and
    // "long-term" differ in the first part alone.
    if (ha.size() >= 2 && ha.size() == hb.size()) {
        int differing = 0;
        std::size_t which = 0;
        for (std::size_t i = 0; i < ha.size(); ++i)
            if (ha[i] != hb[i]) {
                ++differing;
                which = i;
            }
        // The count can be zero, as for "worn-out" against "worn out", whose parts agree though
        // the texts do not; such a pair gives no reason.
        if (differing == 1) return "only \"" + ha[which] + "\" and \"" + hb[which] + "\" differ";
    }
    // Opposite prefixes are looked for in one-part texts only; for longer ones the comparison of
    // parts has had its say.
    if (ha.size() == 1 && hb.size() == 1) return SwappedPrefix(a, b);
    return std::nullopt;
}

// Records a link as well as looking it up, so it must be called for links that turn out to be new.
// The place returned is that of the first occurrence, not the latest.
std::optional<Place> RepeatFinder::Seen(std::string_view upper, std::string_view lower, const Place& here) {
    std::string a = AsciiLower(Trim(upper)), b = AsciiLower(Trim(lower));
    // Sorting the pair makes "big" over "large" the same link as "large" over "big". The relation
    // is not part of the key, so a synonym link also repeats an antonym link of the same words.
    if (b < a) std::swap(a, b);
    const auto [it, inserted] = first_.emplace(std::pair{a, b}, here);
    if (inserted) return std::nullopt;
    return it->second;
}

int LetterCount(std::string_view text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return !IsFixedCharacter(c); }));
}

// Fewer senses give more points, and a word without tagged senses gets one more. Five senses, none
// tagged, make 1 + 1 = 2; a single untagged sense makes 3 + 1 = 4, as much as a word the lexicon
// lacks.
int RarityPoints(const WordFacts& facts) {
    if (facts.senses <= 0) return 4;
    const int bySenses = facts.senses >= 8 ? 0 : facts.senses >= 4 ? 1 : facts.senses >= 2 ? 2 : 3;
    return std::min(4, bySenses + (facts.taggedSenses == 0 ? 1 : 0));
}

// Goes by LetterCount, so the fixed characters of a phrase do not make it count as longer.
int LengthPoints(std::string_view text) {
    const int letters = LetterCount(text);
    return letters <= 4 ? 0 : letters <= 6 ? 1 : letters <= 9 ? 2 : 3;
}

// Compares the lemmas of both texts pair by pair and collects the evidence before it settles the
// support, because SensesInUse later needs the senses behind the ties and not just the verdict.
LinkVerdict CheckLink(Lexicon& lexicon, const Link& link) {
    LinkVerdict verdict;
    const auto uppers = LemmasOf(lexicon, link.upper);
    const auto lowers = LemmasOf(lexicon, link.lower);
    for (const auto& a : uppers) {
        for (const auto& b : lowers) {
            // An inflection shares its base form with that base, and a word tied to itself proves
            // nothing about the link.
            if (a == b) continue;
            for (const auto& e : lexicon.Ties(a, b, link.antonym)) AppendUnique(verdict.evidence, e);
            // Ties are asked for in both directions, and those found backwards are turned round,
            // so that in the stored evidence "from" belongs to the upper text and "to" to the
            // lower one. SensesInUse picks its side by this.
            for (const auto& e : lexicon.Ties(b, a, link.antonym)) AppendUnique(verdict.evidence, Evidence{e.tie, e.to, e.from});
        }
    }
    for (const auto& e : verdict.evidence) {
        // One direct tie settles the verdict however many indirect ones stand beside it. Without
        // evidence the loop does not run and the support keeps its default.
        if (IsDirect(e.tie)) {
            verdict.support = Support::Direct;
            break;
        }
        verdict.support = Support::Indirect;
    }
    return verdict;
}

// Takes the facts of the lemma with the most senses, with tagged senses deciding a draw, so an
// inflection is not scored as rarer than the base form it leads to.
WordFacts FactsOf(Lexicon& lexicon, std::string_view text) {
    WordFacts best;
    for (const auto& lemma : LemmasOf(lexicon, text)) {
        const WordFacts facts = lexicon.Facts(lemma);
        if (facts.senses > best.senses || (facts.senses == best.senses && facts.taggedSenses > best.taggedSenses))
            best = facts;
    }
    return best;
}

// A turn weighs 3, and an indirect or unconfirmed link 2. Rarity 3, length 2, one turn and one
// indirect link make 3 + 2 + 3 + 2 = 10.
int Difficulty::Score() const { return rarity + length + 3 * turns + 2 * (indirect + unconfirmed); }

// Gives the senses in which a link uses one of its words. Once a direct tie exists the indirect
// ones are left out, as they could bring in meanings the link does not need and hide a turn. No
// evidence gives an empty set.
std::set<SenseRef> SensesInUse(const LinkVerdict& verdict, bool upperSide) {
    const bool anyDirect = std::any_of(verdict.evidence.begin(), verdict.evidence.end(), [](const Evidence& e) { return IsDirect(e.tie); });
    std::set<SenseRef> senses;
    for (const auto& e : verdict.evidence)
        if (!anyDirect || IsDirect(e.tie)) senses.insert(upperSide ? e.from : e.to);
    return senses;
}

// Holds for the same sense, for two senses of one part of speech and field, or for two that share
// a kin entry. A negative field matches nothing here, so two senses without a field need one of
// the other grounds.
bool SameMeaning(const SenseFacts& a, const SenseFacts& b) {
    if (a.sense == b.sense) return true;
    if (a.sense.pos == b.sense.pos && a.field >= 0 && a.field == b.field) return true;
    return std::any_of(a.kin.begin(), a.kin.end(),
                       [&](const std::string& k) { return std::find(b.kin.begin(), b.kin.end(), k) != b.kin.end(); });
}

namespace {

// The senses of the forms a puzzle's turns are judged by, each asked of the thesaurus once.
class SenseTable {
public:
    explicit SenseTable(Lexicon& lexicon) : lexicon_(lexicon) {}

    // Hands out a reference into the map. Entries of a std::map stay where they are when others
    // are added, and Meet depends on that: it holds a pointer from one lookup while the next may
    // insert.
    const std::vector<SenseFacts>& Of(const std::string& lemma) {
        auto it = byLemma_.find(lemma);
        if (it == byLemma_.end()) it = byLemma_.emplace(lemma, lexicon_.Senses(lemma)).first;
        return it->second;
    }
    // Null when the lexicon does not list the sense under its own lemma; Meet then has just the
    // equality of the two references to go by.
    const SenseFacts* Find(const SenseRef& sense) {
        for (const auto& facts : Of(sense.lemma))
            if (facts.sense == sense) return &facts;
        return nullptr;
    }
    // True as soon as one pair agrees. An empty set meets nothing, which would read as a turn, so
    // CountTurns passes over words with no known senses before asking.
    bool Meet(const std::set<SenseRef>& one, const std::set<SenseRef>& other) {
        for (const auto& a : one) {
            for (const auto& b : other) {
                if (a == b) return true;
                const SenseFacts* fa = Find(a);
                const SenseFacts* fb = Find(b);
                if (fa && fb && SameMeaning(*fa, *fb)) return true;
            }
        }
        return false;
    }
    // Without a tie to go by, the senses of `text` that could meet `across`: those of a part of
    // speech and field that `across` has too.
    std::set<SenseRef> Plausible(std::string_view text, std::string_view across) {
        std::vector<SenseFacts> theirs;
        for (const auto& lemma : LemmasOf(lexicon_, across))
            for (const auto& f : Of(lemma)) theirs.push_back(f);
        std::set<SenseRef> out;
        for (const auto& lemma : LemmasOf(lexicon_, text)) {
            for (const auto& mine : Of(lemma)) {
                // A missing field on either side is let through, unlike in SameMeaning: this is a
                // guess without a tie, and keeping more senses makes a false turn less likely. The
                // part of speech must still match.
                const bool fits = std::any_of(theirs.begin(), theirs.end(), [&](const SenseFacts& t) {
                    return t.sense.pos == mine.sense.pos && (mine.field < 0 || t.field < 0 || mine.field == t.field);
                });
                if (fits) out.insert(mine.sense);
            }
        }
        return out;
    }

private:
    Lexicon& lexicon_;
    std::map<std::string, std::vector<SenseFacts>> byLemma_;
};

}  // namespace

// Counts where a word changes its meaning between two links. In shore, bank, rely the middle word
// is reached as land by a river and left as a verb, which is one turn. The last word cannot turn,
// since no link leaves it.
int CountTurns(Lexicon& lexicon, const Puzzle& puzzle, const std::vector<LinkVerdict>& verdicts) {
    SenseTable table(lexicon);
    int turns = 0;
    if (!verdicts.empty()) {
        // The opening word has no link above it, so the sense it is used in is measured against
        // the senses numbered 1 of the same lemmas, taken as what a reader thinks of first.
        const auto used = SensesInUse(verdicts[0], true);
        std::set<SenseRef> firsts;
        for (const auto& s : used)
            for (const auto& f : table.Of(s.lemma))
                if (f.sense.number == 1) firsts.insert(f.sense);
        if (!used.empty() && !table.Meet(used, firsts)) ++turns;
    }
    const auto& texts = puzzle.texts;
    // verdicts[i - 1] is the link into texts[i] and verdicts[i] the link out of it, hence the
    // second bound. Three texts leave i = 1 alone.
    for (std::size_t i = 1; i + 1 < texts.size() && i < verdicts.size(); ++i) {
        auto reached = SensesInUse(verdicts[i - 1], false);
        // An unconfirmed link has no evidence to name a sense, so the senses that could fit the
        // neighbour stand in for it.
        if (reached.empty()) reached = table.Plausible(texts[i], texts[i - 1]);
        auto left = SensesInUse(verdicts[i], true);
        if (left.empty()) left = table.Plausible(texts[i], texts[i + 1]);
        // If one side stays unknown, no turn is counted.
        if (reached.empty() || left.empty()) continue;
        if (!table.Meet(reached, left)) ++turns;
    }
    return turns;
}

// Adds up the parts of the difficulty. Length and rarity come from the middle lines alone, while
// indirect and unconfirmed links are counted over the whole chain, first and last link included.
Difficulty Score(const Puzzle& puzzle, const std::vector<LinkVerdict>& verdicts, const std::vector<WordFacts>& middleFacts,
                 int turns) {
    Difficulty d;
    for (std::size_t i = 1; i + 1 < puzzle.texts.size(); ++i) {
        d.length += LengthPoints(puzzle.texts[i]);
        // middleFacts starts at the second text, hence the shift by one; a missing entry adds no
        // rarity.
        if (i - 1 < middleFacts.size()) d.rarity += RarityPoints(middleFacts[i - 1]);
    }
    d.turns = turns;
    for (const auto& v : verdicts) {
        if (v.support == Support::Indirect) ++d.indirect;
        if (v.support == Support::None) ++d.unconfirmed;
    }
    return d;
}

// Verdicts must come first, one per link and in link order, because CountTurns and Score both read
// them by position.
Assessment Assess(Lexicon& lexicon, const Puzzle& puzzle) {
    Assessment a;
    for (const auto& link : puzzle.links) a.verdicts.push_back(CheckLink(lexicon, link));
    std::vector<WordFacts> middleFacts;
    // Written as i + 1 < size() because size() - 1 would wrap round to a huge number for an empty
    // puzzle.
    for (std::size_t i = 1; i + 1 < puzzle.texts.size(); ++i) middleFacts.push_back(FactsOf(lexicon, puzzle.texts[i]));
    a.difficulty = Score(puzzle, a.verdicts, middleFacts, CountTurns(lexicon, puzzle, a.verdicts));
    return a;
}

// True only if whichever starter letters are drawn contradict the rival; one draw that leaves it
// possible is enough for false. For the answer "clever", "clover" survives the letter c, while
// "bright" fails for all five letters.
bool StarterLettersRuleOut(std::string_view answerText, std::string_view rivalText) {
    const std::string answer = AsciiLower(answerText), rival = AsciiLower(rivalText);
    if (answer.size() != rival.size()) return true;
    std::string letters;
    // Distinct letters only, since drawing a letter shows it wherever it occurs in the answer.
    for (const char c : answer)
        if (!IsFixedCharacter(c) && letters.find(c) == std::string::npos) letters += c;
    // the fixed characters inside the line are shown from the start and count as shown ones
    const std::string trimmed = Trim(answer);
    const auto fixedInside = std::count_if(trimmed.begin(), trimmed.end(), IsFixedCharacter);
    auto fits = [&](std::string_view drawn) {
        for (std::size_t p = 0; p < answer.size(); ++p) {
            if (IsFixedCharacter(answer[p])) continue;
            const bool shown = drawn.find(answer[p]) != std::string_view::npos;
            // Where a drawn letter is shown the rival must have it too; elsewhere the rival must
            // not contain a drawn letter, as that position would then have been shown.
            if (shown ? rival[p] != answer[p] : drawn.find(rival[p]) != std::string_view::npos) return false;
        }
        return true;
    };
    // Without letters nothing can be drawn, and so nothing speaks against the rival.
    if (letters.empty()) return false;
    for (const char first : letters) {
        const auto shown = std::count(answer.begin(), answer.end(), first) + fixedInside;
        // A second letter is drawn when the first shows fewer than two characters of an answer
        // longer than six. In "postpone" an s shows one character and calls for a second letter,
        // while a p shows two and stands alone.
        if (shown < 2 && answer.size() > 6 && letters.size() > 1) {
            // Any second letter may follow, so one fitting pair already keeps the rival possible.
            for (const char second : letters)
                if (second != first && fits(std::string{first, second})) return false;
        } else if (fits(std::string(1, first))) {
            return false;
        }
    }
    return true;
}

namespace {

// A thesaurus form as a player types it: "cave_in" is "cave in".
std::string Typed(std::string form) {
    std::replace(form.begin(), form.end(), '_', ' ');
    return form;
}

// Asks whether a word could be entered in the answer's place: same length, the same fixed
// characters at the same positions, and a lowercase letter wherever the answer has a letter. A
// form with a digit there is turned down.
bool SameShape(std::string_view answer, std::string_view other) {
    if (answer.size() != other.size()) return false;
    for (std::size_t p = 0; p < answer.size(); ++p) {
        if (IsFixedCharacter(answer[p]) || IsFixedCharacter(other[p])) {
            if (answer[p] != other[p]) return false;
        } else if (other[p] < 'a' || other[p] > 'z') {
            return false;
        }
    }
    return true;
}

}  // namespace

std::vector<Rival> FindRivals(Lexicon& lexicon, const Puzzle& puzzle, std::size_t middle) {
    std::vector<Rival> rivals;
    // Middle counts texts from zero and needs a link on both sides. There is one link fewer than
    // texts, so this turns away the first and the last line.
    if (middle < 1 || middle >= puzzle.links.size()) return rivals;
    const Link& above = puzzle.links[middle - 1];
    const Link& below = puzzle.links[middle];
    const std::string answer = AsciiLower(Trim(puzzle.texts[middle]));
    // WordNet's ties run both ways (a synset's similar-to, derived-form and antonym pointers
    // are answered by pointers back), so what both neighbours' entries are tied to, which their
    // links have looked up already, are the rivals; apart from a form tied to one neighbour
    // whose base form is tied to the other ("cloven" to "split", "cleave" to "cling").
    struct Side {
        std::vector<std::string> all, shaped;
    };
    auto tiedTo = [&](std::string_view text, bool antonym) {
        Side side;
        for (const auto& lemma : LemmasOf(lexicon, text))
            for (const auto& form : lexicon.Related(lemma, antonym)) {
                // The full list keeps the thesaurus spelling and also the answer itself, because
                // tiedThroughBase compares lemmas with it: "cloven" is found through "cleave",
                // which is the answer in that puzzle.
                AppendUnique(side.all, form);
                std::string typed = Typed(form);
                // The second list holds forms as typed, without the answer, and these are the
                // candidates. The two lists must not be mixed, since a phrase is spelt differently
                // in them.
                if (typed != answer && SameShape(answer, typed)) AppendUnique(side.shaped, typed);
            }
        return side;
    };
    // Each side is asked with its own link's relation, so a rival has to be a synonym or an
    // antonym just as the answer is.
    const Side fromAbove = tiedTo(above.upper, above.antonym);
    const Side fromBelow = tiedTo(below.lower, below.antonym);
    auto holds = [](const std::vector<std::string>& forms, const std::string& form) {
        return std::find(forms.begin(), forms.end(), form) != forms.end();
    };
    // Accepts a candidate when one of its base forms is tied to the other neighbour, even if the
    // inflected form itself is not.
    auto tiedThroughBase = [&](const std::string& candidate, const Side& other) {
        for (const auto& base : LemmasOf(lexicon, candidate))
            if (holds(other.all, base)) return true;
        return false;
    };
    std::vector<std::string> found;
    for (const auto& c : fromAbove.shaped)
        if (holds(fromBelow.shaped, c) || tiedThroughBase(c, fromBelow)) AppendUnique(found, c);
    // The first pass has taken the forms tied to both sides, so only those that need their base
    // form to reach the upper neighbour are left here.
    for (const auto& c : fromBelow.shaped)
        if (!holds(fromAbove.shaped, c) && tiedThroughBase(c, fromAbove)) AppendUnique(found, c);
    for (const auto& c : found) rivals.push_back({c, StarterLettersRuleOut(answer, c)});
    return rivals;
}

// Returns the position in texts of a word met in an earlier puzzle, together with the place where
// it first stood. The texts of a puzzle are recorded in the same pass, so calling this twice for
// one puzzle would report its own words as repeats.
std::vector<std::pair<std::size_t, Place>> WordRepeatFinder::Seen(const std::vector<std::string>& texts, const std::string& file,
                                                                  std::size_t fileLine) {
    std::vector<std::pair<std::size_t, Place>> repeats;
    std::set<std::string> here;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        std::string word = AsciiLower(Trim(texts[k]));
        // A word standing twice in one puzzle is looked at once, so it is not reported as a repeat
        // of itself.
        if (word.empty() || !here.insert(word).second) continue;
        const auto [it, inserted] = first_.emplace(word, Place{file, fileLine, static_cast<int>(k) + 1});
        if (!inserted) repeats.emplace_back(k, it->second);
    }
    return repeats;
}

// No links give 0.0 rather than a division by zero, and 100.0 keeps the division from being done
// in integers: 2 of 3 gives "3 links, 2 confirmed (66.7%)".
std::string Totals(int links, int confirmed) {
    char share[16];
    std::snprintf(share, sizeof share, "%.1f", links > 0 ? 100.0 * confirmed / links : 0.0);
    return std::to_string(links) + " links, " + std::to_string(confirmed) + " confirmed (" + share + "%)";
}

namespace {

// Zero takes the plural form, as in "0 rivals".
std::string Counted(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

std::string Quote(std::string_view text) { return "'" + std::string(text) + "'"; }

// A new field in LintCounts has to be added here as well, or the closing total leaves it out.
void Add(LintCounts& to, const LintCounts& from) {
    to.links += from.links;
    to.confirmed += from.confirmed;
    to.rivalLines += from.rivalLines;
    to.rivals += from.rivals;
    to.noTurn += from.noTurn;
    to.repeatedWords += from.repeatedWords;
    to.shortLines += from.shortLines;
}

}  // namespace

std::string WarningTotals(const LintCounts& c) {
    return Counted(c.rivalLines, "line with rivals", "lines with rivals") + " (" + Counted(c.rivals, "rival", "rivals") + "), " +
           Counted(c.noTurn, "puzzle without a turn", "puzzles without a turn") + ", " +
           Counted(c.repeatedWords, "repeated word", "repeated words") + ", " +
           Counted(c.shortLines, "short line", "short lines");
}

// Packs are taken in the order given and their streams must allow seeking, since a pack is read
// twice. A pack that fails the check contributes its faults and no lint, and the packs after it
// are still linted.
LintReport Lint(Lexicon& lexicon, const std::vector<PackInput>& packs) {
    LintReport report;
    // Both finders outlive the loop over packs, so a link or word in a later pack is reported
    // against its place in an earlier one.
    RepeatFinder repeats;
    WordRepeatFinder words;
    int linted = 0;
    // Warnings go through here so that the count keeps step with the lines; scores, totals and the
    // check's faults are pushed directly and do not count.
    auto warn = [&](std::string line) {
        report.lines.push_back(std::move(line));
        ++report.warnings;
    };
    for (const auto& pack : packs) {
        std::istream& in = *pack.in;
        const auto faults = Check(in, pack.file);
        if (!faults.empty()) {
            report.lines.insert(report.lines.end(), faults.begin(), faults.end());
            report.failedCheck = true;
            continue;
        }
        // the check has read it to the end; the lint reads it again from the top
        in.clear();
        in.seekg(0);
        ++linted;
        LintCounts counts;
        LineReader lines(in, kMaxPackLine, LineReader::Ends::AnyLineEnd);
        while (lines.Next()) {
            const std::size_t fileLine = lines.number();
            // The first line is not read as a puzzle, but it keeps its number, so reported places
            // match the lines of the file.
            if (fileLine == 1) continue;
            const auto record = ShiftLine(lines.text(), false);
            if (!record) continue;  // the check has passed it, so this cannot happen
            const Puzzle puzzle = ExtractLinks(*record);
            // The binding goes by the order of the members in Assessment, verdicts first.
            // verdicts[k] belongs to puzzle.links[k].
            const auto [verdicts, d] = Assess(lexicon, puzzle);
            const std::string at = At(pack.file, fileLine);
            report.lines.push_back(at + "score " + std::to_string(d.Score()) + " (rarity " + std::to_string(d.rarity) +
                                   ", length " + std::to_string(d.length) + ", turns " + std::to_string(d.turns) +
                                   ", indirect " + std::to_string(d.indirect) + ", unconfirmed " +
                                   std::to_string(d.unconfirmed) + ")");
            for (std::size_t k = 0; k < puzzle.links.size(); ++k) {
                const Link& link = puzzle.links[k];
                const std::string where = at + "line " + std::to_string(link.line) + ": " + LinkText(link);
                ++counts.links;
                // An indirect tie counts as confirmed here; it costs points in the score but
                // brings no warning.
                if (verdicts[k].support != Support::None)
                    ++counts.confirmed;
                else
                    warn(where + " is not confirmed by WordNet");
                // Related spelling is a giveaway only where the player looks for an opposite, so
                // synonym links are not tested.
                if (link.antonym)
                    if (const auto why = Giveaway(link.upper, link.lower)) warn(where + " is a giveaway antonym: " + *why);
                // Asked for every link, as the call also records it for the puzzles and packs to
                // come.
                if (const auto first = repeats.Seen(link.upper, link.lower, {pack.file, fileLine, link.line}))
                    warn(where + " repeats the link at " + first->file + ":" + std::to_string(first->fileLine) + " line " +
                         std::to_string(first->line));
            }
            for (std::size_t m = 1; m + 1 < puzzle.texts.size(); ++m) {
                const std::string line = at + "line " + std::to_string(m + 1) + " " + Quote(puzzle.texts[m]);
                if (Trim(puzzle.texts[m]).size() < kShortestMiddleLine) {
                    warn(line + " is shorter than " + std::to_string(kShortestMiddleLine) + " characters");
                    ++counts.shortLines;
                }
                const auto rivals = FindRivals(lexicon, puzzle, m);
                // Ends the work on this line, so a check added below would be skipped for lines
                // without rivals; the length check stands above for that reason.
                if (rivals.empty()) continue;
                std::string names;
                for (const auto& r : rivals) {
                    if (!names.empty()) names += ", ";
                    names += r.text;
                    // A rival the starter letters exclude is marked but still listed and counted,
                    // so the totals do not tell the two kinds apart.
                    if (r.ruledOutByStarters) names += " (ruled out by starter letters)";
                }
                warn(line + " has rivals: " + names);
                ++counts.rivalLines;
                counts.rivals += static_cast<int>(rivals.size());
            }
            for (const auto& [k, first] : words.Seen(puzzle.texts, pack.file, fileLine)) {
                warn(at + "line " + std::to_string(k + 1) + " " + Quote(puzzle.texts[k]) + " is also in the puzzle at " +
                     first.file + ":" + std::to_string(first.fileLine) + " line " + std::to_string(first.line));
                ++counts.repeatedWords;
            }
            // Words whose senses stay unknown add no turn, so a puzzle the thesaurus hardly covers
            // can end up here too.
            if (d.turns == 0) {
                warn(at + "the puzzle has no turn of sense");
                ++counts.noTurn;
            }
        }
        report.lines.push_back(pack.file + ": " + Totals(counts.links, counts.confirmed));
        report.lines.push_back(pack.file + ": " + WarningTotals(counts));
        // Reached only by packs that passed the check, so the grand total leaves the others out.
        Add(report.counts, counts);
    }
    report.links = report.counts.links;
    report.confirmed = report.counts.confirmed;
    // a run that linted nothing has no totals: its output is the check's, line for line
    if (linted > 0) {
        report.lines.push_back("total: " + Totals(report.links, report.confirmed));
        report.lines.push_back("total: " + WarningTotals(report.counts));
    }
    return report;
}

}  // namespace quorix::packtool
