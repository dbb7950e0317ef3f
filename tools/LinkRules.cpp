#include "LinkRules.h"

#include <algorithm>
#include <array>
#include <map>
#include <tuple>

#include "PuzzleRecord.h"
#include "StarterLetters.h"
#include "Text.h"

namespace quorix::packtool {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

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
// Two words that share a beginning this long, and differ only by an ending that makes one word
// of another, are one word to a solver (child, childhood; decide, decision).
constexpr std::size_t kShortestSharedStem = 4;

constexpr std::size_t kJoiningLetters = 2;

// Endings that derive a word from another, longest first within what a reader sees as one.
constexpr std::array<std::string_view, 46> kDerivingEndings = {
    "ization", "ation", "ition", "ically", "ical", "iness", "ement", "ments", "ment", "ness", "hood", "ship",
    "less", "ful", "ally", "ily", "ly", "ity", "ies", "ied", "ier", "iest", "ion", "sion", "tion", "ial", "al",
    "ous", "ive", "ic", "er", "or", "est", "ist", "ism", "ize", "ise", "ing", "ed", "es", "s", "d", "y", "able",
    "ance", "ence",
};

// The senses a dictionary leads with, never rare whatever the corpus met: a small corpus misses
// ordinary senses often enough that only a later one is taken as rare.
constexpr int kLeadingSenses = 4;

// Little words that many phrases end in: a shared one says nothing of the answer.
constexpr std::array<std::string_view, 14> kParticles = {"in", "on", "up", "off", "out", "down", "over", "away",
                                                         "back", "for", "the", "and", "with", "to"};

std::optional<std::string> SwappedPrefix(std::string_view a, std::string_view b) {
    for (const auto& [one, other] : kOppositePrefixes) {
        for (const auto& [x, y] : {std::pair{one, other}, std::pair{other, one}}) {
            if (!StartsWith(a, x) || !StartsWith(b, y)) continue;
            const auto stem = a.substr(x.size());
            if (stem.size() >= kShortestStem && stem == b.substr(y.size()))
                return "\"" + std::string(x) + "-\" swapped for \"" + std::string(y) + "-\"";
        }
    }
    return std::nullopt;
}

// Whether `longer` is `shorter` with a deriving ending, the last letters of `shorter` allowed
// to change as spelling wants (happy, happiness; decide, decision); the ending when it is.
std::optional<std::string> DerivedEnding(const std::string& shorter, const std::string& longer) {
    if (shorter.size() < kShortestSharedStem || shorter == longer) return std::nullopt;
    for (std::size_t cut = 0; cut <= 2 && shorter.size() - cut >= kShortestSharedStem; ++cut) {
        const std::size_t stem = shorter.size() - cut;
        if (longer.compare(0, stem, shorter, 0, stem) != 0) continue;
        const std::string_view rest = std::string_view(longer).substr(stem);
        for (const auto ending : kDerivingEndings) {
            // up to two letters may join the stem to its ending (live, livelihood; form, formal)
            if (!EndsWith(rest, ending) || rest.size() - ending.size() > kJoiningLetters || rest.size() <= cut) continue;
            // "-d" ends a word in "e" (bake, baked); after any other letter it makes a new word (bear, beard)
            if (ending == "d" && shorter.back() != 'e') continue;
            return std::string(ending);
        }
    }
    return std::nullopt;
}

bool IsParticle(std::string_view word) { return std::find(kParticles.begin(), kParticles.end(), word) != kParticles.end(); }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }
std::string Quote(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string LinkText(const Link& link) {
    return Quoted(link.upper) + (link.antonym ? " -A-> " : " -S-> ") + Quoted(link.lower);
}

template <typename T>
void AppendUnique(std::vector<T>& to, const T& item) {
    if (std::find(to.begin(), to.end(), item) == to.end()) to.push_back(item);
}

std::vector<std::string> LemmasOf(Lexicon& lexicon, std::string_view text) {
    std::vector<std::string> lemmas;
    for (const auto& spelling : Spellings(text))
        for (const auto& lemma : lexicon.Lemmas(spelling)) AppendUnique(lemmas, lemma);
    return lemmas;
}

// The words of a text as the word lists hold them: lowercase, apart at blanks; a hyphenated word
// is the lexicon's to judge whole or by its parts.
std::vector<std::string> WordsOf(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : AsciiLower(Trim(text))) {
        if (c == ' ') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else if (c != ';') {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// How familiar the rarest word of a text is, on the word lists' scale.
int FamiliarityOf(Lexicon& lexicon, std::string_view text) {
    int rarest = 0;
    for (const auto& word : WordsOf(text)) rarest = std::max(rarest, lexicon.Facts(word).familiarity);
    return rarest == 0 ? kUnlisted : rarest;
}

int FamiliarityPoints(int size) { return size <= kCommonCore ? 0 : size <= kMediumDictionary ? 1 : size <= 70 ? 2 : 3; }

bool AnyFromThesaurus(const LinkVerdict& verdict) {
    return std::any_of(verdict.evidence.begin(), verdict.evidence.end(), [](const Evidence& e) { return FromThesaurus(e.tie); });
}

// The senses of the words a chain is judged by, each asked of the lexicon once.
class SenseTable {
public:
    explicit SenseTable(Lexicon& lexicon) : lexicon_(lexicon) {}

    const std::vector<SenseFacts>& Of(const std::string& lemma) {
        auto it = byLemma_.find(lemma);
        if (it == byLemma_.end()) it = byLemma_.emplace(lemma, lexicon_.Senses(lemma)).first;
        return it->second;
    }
    const SenseFacts* Find(const SenseRef& sense) {
        for (const auto& facts : Of(sense.lemma))
            if (facts.sense == sense) return &facts;
        return nullptr;
    }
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
    // A sense seldom met: one of the later senses of a word, never seen in the tagged corpus where
    // other senses of the word as that part of speech were. The corpus is small: a word it never
    // met says nothing of its senses, and the first senses are the ones dictionaries lead with.
    bool Rare(const SenseRef& sense) {
        if (sense.number <= kLeadingSenses) return false;
        const SenseFacts* f = Find(sense);
        if (!f || f->tagCount > 0) return false;
        const auto& all = Of(sense.lemma);
        return std::any_of(all.begin(), all.end(), [&](const SenseFacts& o) { return o.sense.pos == sense.pos && o.tagCount > 0; });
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

CommonSense JudgeCommonSense(Lexicon& lexicon, SenseTable& table, const Link& link, const LinkVerdict& verdict) {
    CommonSense judged;
    for (const auto* text : {&link.upper, &link.lower})
        for (const auto& word : WordsOf(*text))
            if (lexicon.Facts(word).familiarity > kMediumDictionary) AppendUnique(judged.uncommonWords, word);
    // a pair the broad thesaurus knows is one in ordinary use, whatever WordNet files it under
    if (verdict.support == Support::None || AnyFromThesaurus(verdict)) return judged;
    // a lexical antonym is the opposite a lexicographer chose for the word: the usual one
    judged.rareSenseOnly = std::all_of(verdict.evidence.begin(), verdict.evidence.end(), [&](const Evidence& e) {
        return e.tie != Tie::DirectAntonym && (table.Rare(e.from) || table.Rare(e.to));
    });
    for (const bool upperSide : {true, false}) {
        std::vector<std::string> marks;
        bool allMarked = true;
        for (const auto& s : SensesInUse(verdict, upperSide)) {
            const SenseFacts* f = table.Find(s);
            if (!f || f->marks.empty()) {
                allMarked = false;
                break;
            }
            for (const auto& m : f->marks) AppendUnique(marks, m);
        }
        if (allMarked)
            for (const auto& m : marks) AppendUnique(judged.marks, m);
    }
    return judged;
}

// Whether the words on either side of a middle word are tied to each other as the two links
// make them: then the chain keeps its sense through that word.
bool NeighboursTied(Lexicon& lexicon, const Puzzle& puzzle, std::size_t middle) {
    const Link& above = puzzle.links[middle - 1];
    const Link& below = puzzle.links[middle];
    const Link across{below.line, above.upper, below.lower, above.antonym != below.antonym};
    // The thesaurus's wide meanings hold words of many senses, and its opposites step through a
    // word that may be the middle word itself in its other sense (first, last, endure): only
    // another tie keeps the sense.
    const auto evidence = CheckLink(lexicon, across).evidence;
    return std::any_of(evidence.begin(), evidence.end(),
                       [](const Evidence& e) { return e.tie != Tie::ThesaurusRelated && e.tie != Tie::ThesaurusOpposite; });
}

int CountTurns(Lexicon& lexicon, SenseTable& table, const Puzzle& puzzle, const std::vector<LinkVerdict>& verdicts) {
    const auto& texts = puzzle.texts;
    int middleTurns = 0;
    bool keepsOneSense = true;
    for (std::size_t i = 1; i + 1 < texts.size() && i < verdicts.size(); ++i) {
        if (NeighboursTied(lexicon, puzzle, i)) continue;
        keepsOneSense = false;
        auto reached = SensesInUse(verdicts[i - 1], false);
        if (reached.empty()) reached = table.Plausible(texts[i], texts[i - 1]);
        auto left = SensesInUse(verdicts[i], true);
        if (left.empty()) left = table.Plausible(texts[i], texts[i + 1]);
        if (reached.empty() || left.empty()) continue;
        if (!table.Meet(reached, left)) ++middleTurns;
    }
    // a chain of two lines has no middle word to keep or turn its sense
    if (keepsOneSense && texts.size() > 2) return 0;
    // a top word taken only in a meaning apart from its first sends the solver the wrong way
    int topTurn = 0;
    if (!verdicts.empty()) {
        std::set<SenseRef> used;
        for (const auto& s : SensesInUse(verdicts[0], true))
            if (s.number > 0) used.insert(s);
        std::set<SenseRef> firsts;
        for (const auto& s : used)
            for (const auto& f : table.Of(s.lemma))
                if (f.sense.number == 1) firsts.insert(f.sense);
        if (!used.empty() && !table.Meet(used, firsts)) topTurn = 1;
    }
    return middleTurns + topTurn;
}

// A form as a player types it: "cave_in" is "cave in".
std::string Typed(std::string form) {
    std::replace(form.begin(), form.end(), '_', ' ');
    return form;
}

// Of the answer's length, with its fixed characters at their places and lowercase letters at
// the others: a name or a number is no answer a solver types.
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

// The tie a solver sees between `text` and `candidate`, never the thesaurus's wide one; a direct
// tie is named before a step. It is looked up from `text`'s side, whose ties are known already
// (WordNet answers a tie with one back, and the thesaurus's are mutual), and from the side of a
// base form of the candidate, which may hold a tie the form itself has not: looking up every
// candidate's own ties would read far more of WordNet than the whole pack does.
std::optional<Tie> SolverTie(Lexicon& lexicon, std::string_view text, const std::string& candidate, bool antonym) {
    std::optional<Tie> direct, step;
    auto consider = [&](const std::vector<Evidence>& evidence) {
        for (const auto& e : evidence) {
            if (e.tie == Tie::ThesaurusRelated) continue;
            if (IsDirect(e.tie) && !direct) direct = e.tie;
            if (!step) step = e.tie;
        }
    };
    // a form as the lexicon spells it: "cave in" is "cave_in"
    std::string own = AsciiLower(candidate);
    std::replace(own.begin(), own.end(), ' ', '_');
    for (const auto& a : LemmasOf(lexicon, text))
        for (const auto& b : LemmasOf(lexicon, candidate)) {
            if (a == b) continue;
            consider(lexicon.Ties(a, b, antonym));
            if (b != own) consider(lexicon.Ties(b, a, antonym));
        }
    return direct ? direct : step;
}

std::vector<Rival> RivalsOf(Lexicon& lexicon, const Puzzle& puzzle, std::size_t middle) {
    std::vector<Rival> rivals;
    if (middle < 1 || middle >= puzzle.links.size()) return rivals;
    const Link& above = puzzle.links[middle - 1];
    const Link& below = puzzle.links[middle];
    const std::string answer = AsciiLower(Trim(puzzle.texts[middle]));
    // The candidates are what each neighbour is tied to by its link's relation, of the answer's
    // shape and familiar; a candidate is a rival when the other neighbour is tied to it too. Most
    // ties run both ways and are found from both sides; the ones that do not are a form tied to
    // one neighbour whose base form is tied to the other ("cloven" to "split", "cleave" to
    // "cling") and an opposite through the thesaurus, so each side's candidates are checked
    // against the other neighbour.
    struct Candidate {
        std::string typed;
        Tie tie;
    };
    auto candidates = [&](std::string_view text, bool antonym) {
        std::vector<Candidate> out;
        for (const auto& lemma : LemmasOf(lexicon, text))
            for (const auto& related : lexicon.Related(lemma, antonym)) {
                std::string typed = Typed(related.form);
                if (typed == answer || !SameShape(answer, typed)) continue;
                if (std::any_of(out.begin(), out.end(), [&](const Candidate& c) { return c.typed == typed; })) continue;
                if (FamiliarityOf(lexicon, typed) > kMediumDictionary) continue;
                out.push_back({std::move(typed), related.tie});
            }
        return out;
    };
    const auto fromAbove = candidates(above.upper, above.antonym);
    const auto fromBelow = candidates(below.lower, below.antonym);
    std::vector<std::string> found;
    auto add = [&](const std::string& text, const std::string& reason) {
        if (std::find(found.begin(), found.end(), text) != found.end()) return;
        found.push_back(text);
        rivals.push_back({text, reason, StarterLettersRuleOut(answer, text)});
    };
    for (const auto& c : fromAbove)
        if (const auto tie = SolverTie(lexicon, below.lower, c.typed, below.antonym))
            add(c.typed, std::string(TieName(c.tie)) + " of " + Quote(above.upper) + ", " + TieName(*tie) + " of " + Quote(below.lower));
    for (const auto& c : fromBelow)
        if (const auto tie = SolverTie(lexicon, above.upper, c.typed, above.antonym))
            add(c.typed, std::string(TieName(*tie)) + " of " + Quote(above.upper) + ", " + TieName(c.tie) + " of " + Quote(below.lower));
    return rivals;
}

}  // namespace

bool IsDirect(Tie tie) { return tie == Tie::SharedSense || tie == Tie::DirectAntonym || tie == Tie::ThesaurusSynonym; }

bool IsAntonymTie(Tie tie) {
    return tie == Tie::DirectAntonym || tie == Tie::IndirectAntonym || tie == Tie::ThesaurusOpposite;
}

bool FromThesaurus(Tie tie) { return tie == Tie::ThesaurusSynonym || tie == Tie::ThesaurusRelated || tie == Tie::ThesaurusOpposite; }

const char* TieName(Tie tie) {
    switch (tie) {
        case Tie::SharedSense: return "WordNet synset";
        case Tie::SimilarTo: return "WordNet similar sense";
        case Tie::AlsoSee: return "WordNet see-also";
        case Tie::DerivedForm: return "WordNet derived form";
        case Tie::DirectAntonym: return "WordNet antonym";
        case Tie::IndirectAntonym: return "WordNet indirect antonym";
        case Tie::ThesaurusSynonym: return "thesaurus synonym";
        case Tie::ThesaurusRelated: return "thesaurus related word";
        case Tie::ThesaurusOpposite: return "thesaurus opposite";
    }
    return "tie";
}

Puzzle ExtractLinks(std::string_view record) {
    Puzzle puzzle;
    PuzzleLines lines;
    std::int16_t count = 0;
    ParsePuzzleRecord(record, lines, count);
    const int filled = std::clamp<int>(count, 0, kMaxLines);
    for (int i = 1; i <= filled; ++i) {
        puzzle.texts.push_back(lines[i].Answer);
        if (i > 1) puzzle.links.push_back({i, lines[i - 1].Answer, lines[i].Answer, lines[i].Relation == "A"});
    }
    return puzzle;
}

Puzzle MakePuzzle(const std::vector<std::string>& texts, const std::vector<bool>& antonym) {
    Puzzle puzzle;
    puzzle.texts = texts;
    for (std::size_t k = 1; k < texts.size(); ++k)
        puzzle.links.push_back({static_cast<int>(k) + 1, texts[k - 1], texts[k], k - 1 < antonym.size() && antonym[k - 1]});
    return puzzle;
}

std::vector<std::string> Spellings(std::string_view text) {
    std::string base = AsciiLower(Trim(text));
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

std::optional<std::string> Giveaway(std::string_view upperText, std::string_view lowerText) {
    const std::string a = AsciiLower(Trim(upperText));
    const std::string b = AsciiLower(Trim(lowerText));
    if (a.empty() || b.empty() || a == b) return std::nullopt;
    for (const auto prefix : kNegatingPrefixes) {
        const std::string name = "\"" + std::string(prefix.back() == '-' ? prefix.substr(0, prefix.size() - 1) : prefix) + "-\"";
        if (StartsWith(b, prefix) && a.size() >= kShortestNegated && b.substr(prefix.size()) == a) return name + " added";
        if (StartsWith(a, prefix) && b.size() >= kShortestNegated && a.substr(prefix.size()) == b) return name + " removed";
    }
    for (const auto& [x, y] : {std::pair{"ful", "less"}, std::pair{"less", "ful"}}) {
        const std::string_view from = x, to = y;
        if (EndsWith(a, from) && EndsWith(b, to) && a.size() >= kShortestStem + from.size() &&
            a.substr(0, a.size() - from.size()) == b.substr(0, b.size() - to.size()))
            return "\"-" + std::string(from) + "\" swapped for \"-" + std::string(to) + "\"";
    }
    for (const std::string_view suffix : {"less", "ful"}) {
        if (b.size() >= kShortestStem + suffix.size() && EndsWith(b, suffix) && b.substr(0, b.size() - suffix.size()) == a)
            return "\"-" + std::string(suffix) + "\" added";
        if (a.size() >= kShortestStem + suffix.size() && EndsWith(a, suffix) && a.substr(0, a.size() - suffix.size()) == b)
            return "\"-" + std::string(suffix) + "\" removed";
    }
    const auto ha = Halves(a), hb = Halves(b);
    if (ha.size() >= 2 && ha.size() == hb.size()) {
        int differing = 0;
        std::size_t which = 0;
        for (std::size_t i = 0; i < ha.size(); ++i)
            if (ha[i] != hb[i]) {
                ++differing;
                which = i;
            }
        if (differing == 1) return "only \"" + ha[which] + "\" and \"" + hb[which] + "\" differ";
    }
    if (ha.size() == 1 && hb.size() == 1) return SwappedPrefix(a, b);
    return std::nullopt;
}

std::optional<std::string> SharedStem(std::string_view upperText, std::string_view lowerText) {
    const std::string a = AsciiLower(Trim(upperText));
    const std::string b = AsciiLower(Trim(lowerText));
    if (a.empty() || b.empty() || a == b) return std::nullopt;
    const auto wa = Halves(a), wb = Halves(b);
    std::string joinedA, joinedB;
    for (const auto& w : wa) joinedA += w;
    for (const auto& w : wb) joinedB += w;
    if (joinedA == joinedB)
        return wa.size() == wb.size() ? std::string("only a blank or a hyphen differs") : Quoted(wa.size() > wb.size() ? a : b) + " joined up";
    auto derived = [](const std::string& x, const std::string& y) -> std::optional<std::string> {
        const bool xShorter = x.size() <= y.size();
        if (const auto ending = DerivedEnding(xShorter ? x : y, xShorter ? y : x))
            return Quoted(xShorter ? y : x) + " is " + Quoted(xShorter ? x : y) + " with \"-" + *ending + "\"";
        return std::nullopt;
    };
    if (wa.size() == 1 && wb.size() == 1) return derived(a, b);
    // a word of a phrase is the other text, or a form of it
    for (const auto& [phraseWords, phrase, other] : {std::tuple{&wa, &a, &b}, std::tuple{&wb, &b, &a}}) {
        if (phraseWords->size() < 2) continue;
        for (const auto& w : *phraseWords) {
            if (IsParticle(w) || w.size() < kShortestStem) continue;
            for (const auto& o : Halves(*other)) {
                if (IsParticle(o)) continue;
                if (o == w || derived(o, w)) return Quoted(w) + " is a word of " + Quoted(*phrase) + (o == w ? "" : " and a form of " + Quoted(o));
            }
        }
    }
    return std::nullopt;
}

int LetterCount(std::string_view text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return !IsFixedCharacter(c); }));
}

LinkVerdict CheckLink(Lexicon& lexicon, const Link& link) {
    LinkVerdict verdict;
    const auto uppers = LemmasOf(lexicon, link.upper);
    const auto lowers = LemmasOf(lexicon, link.lower);
    for (const auto& a : uppers) {
        for (const auto& b : lowers) {
            if (a == b) continue;
            for (const auto& e : lexicon.Ties(a, b, link.antonym)) AppendUnique(verdict.evidence, e);
            for (const auto& e : lexicon.Ties(b, a, link.antonym)) AppendUnique(verdict.evidence, Evidence{e.tie, e.to, e.from});
        }
    }
    for (const auto& e : verdict.evidence) {
        if (IsDirect(e.tie)) {
            verdict.support = Support::Direct;
            break;
        }
        verdict.support = Support::Indirect;
    }
    return verdict;
}

WordFacts FactsOf(Lexicon& lexicon, std::string_view text) {
    WordFacts best;
    for (const auto& lemma : LemmasOf(lexicon, text)) {
        const WordFacts facts = lexicon.Facts(lemma);
        if (facts.senses > best.senses || (facts.senses == best.senses && facts.taggedSenses > best.taggedSenses))
            best = facts;
    }
    best.familiarity = FamiliarityOf(lexicon, text);
    return best;
}

CommonSense JudgeCommonSense(Lexicon& lexicon, const Link& link, const LinkVerdict& verdict) {
    SenseTable table(lexicon);
    return JudgeCommonSense(lexicon, table, link, verdict);
}

std::set<SenseRef> SensesInUse(const LinkVerdict& verdict, bool upperSide) {
    // the broad thesaurus names no sense, so only WordNet's evidence says which one is meant
    auto sensed = [upperSide](const Evidence& e) { return (upperSide ? e.from : e.to).number > 0; };
    const bool anyDirect = std::any_of(verdict.evidence.begin(), verdict.evidence.end(),
                                       [&](const Evidence& e) { return IsDirect(e.tie) && sensed(e); });
    std::set<SenseRef> senses;
    for (const auto& e : verdict.evidence)
        if (sensed(e) && (!anyDirect || IsDirect(e.tie))) senses.insert(upperSide ? e.from : e.to);
    return senses;
}

bool SameMeaning(const SenseFacts& a, const SenseFacts& b) {
    if (a.sense == b.sense) return true;
    if (a.sense.pos == b.sense.pos && a.field >= 0 && a.field == b.field) return true;
    return std::any_of(a.kin.begin(), a.kin.end(),
                       [&](const std::string& k) { return std::find(b.kin.begin(), b.kin.end(), k) != b.kin.end(); });
}

int CountTurns(Lexicon& lexicon, const Puzzle& puzzle, const std::vector<LinkVerdict>& verdicts) {
    SenseTable table(lexicon);
    return CountTurns(lexicon, table, puzzle, verdicts);
}

bool StarterLettersRuleOut(std::string_view answerText, std::string_view rivalText) {
    const std::string answer = AsciiLower(answerText), rival = AsciiLower(rivalText);
    if (answer.size() != rival.size()) return true;
    std::string letters;
    for (const char c : answer)
        if (!IsFixedCharacter(c) && letters.find(c) == std::string::npos) letters += c;
    // the fixed characters inside the line are shown from the start and count as shown ones
    const std::string trimmed = Trim(answer);
    const auto fixedInside = static_cast<std::size_t>(std::count_if(trimmed.begin(), trimmed.end(), IsFixedCharacter));
    auto fits = [&](std::string_view drawn) {
        for (std::size_t p = 0; p < answer.size(); ++p) {
            if (IsFixedCharacter(answer[p])) continue;
            const bool shown = drawn.find(answer[p]) != std::string_view::npos;
            if (shown ? rival[p] != answer[p] : drawn.find(rival[p]) != std::string_view::npos) return false;
        }
        return true;
    };
    if (letters.empty()) return false;
    for (const char first : letters) {
        const auto shown = static_cast<std::size_t>(std::count(answer.begin(), answer.end(), first)) + fixedInside;
        // the game draws a second letter only where one other than the first is left
        if (WantsSecondStarterLetter(answer.size(), shown) && letters.size() > 1) {
            for (const char second : letters)
                if (second != first && fits(std::string{first, second})) return false;
        } else if (fits(std::string(1, first))) {
            return false;
        }
    }
    return true;
}

std::vector<Rival> FindRivals(Lexicon& lexicon, const Puzzle& puzzle, std::size_t middle) {
    return RivalsOf(lexicon, puzzle, middle);
}

int Difficulty::Score() const {
    return letters + 3 * familiarity + 2 * rareSenses + 4 * rivals + 3 * turns + 2 * unconfirmed;
}

namespace {

// A shared stem of the two texts as written, or else of their base forms (living is live).
std::optional<std::string> FormGiveaway(Lexicon& lexicon, const Link& link) {
    if (auto why = SharedStem(link.upper, link.lower)) return why;
    const auto uppers = LemmasOf(lexicon, link.upper), lowers = LemmasOf(lexicon, link.lower);
    for (const auto& a : uppers)
        for (const auto& b : lowers)
            if (a != b)
                if (auto why = SharedStem(Typed(a), Typed(b))) return "as " + Quoted(Typed(a)) + " and " + Quoted(Typed(b)) + ", " + *why;
    return std::nullopt;
}

}  // namespace

ChainJudgement JudgeChain(Lexicon& lexicon, const Puzzle& puzzle) {
    ChainJudgement j;
    SenseTable table(lexicon);
    const auto& texts = puzzle.texts;
    auto warn = [&](WarningKind kind, int line, std::string text) { j.warnings.push_back({kind, line, std::move(text)}); };
    auto hidden = [&](int line) { return line > 1 && line < static_cast<int>(texts.size()); };
    for (const auto& link : puzzle.links) j.verdicts.push_back(CheckLink(lexicon, link));
    Difficulty& d = j.difficulty;
    for (std::size_t k = 0; k < puzzle.links.size(); ++k) {
        const Link& link = puzzle.links[k];
        const LinkVerdict& verdict = j.verdicts[k];
        const std::string where = "line " + std::to_string(link.line) + ": " + LinkText(link);
        if (verdict.support == Support::None) {
            warn(WarningKind::Unconfirmed, link.line, where + " is not confirmed by any source");
            ++d.unconfirmed;
        }
        const auto antonymGiveaway = link.antonym ? Giveaway(link.upper, link.lower) : std::nullopt;
        if (antonymGiveaway) warn(WarningKind::GiveawayAntonym, link.line, where + " is a giveaway antonym: " + *antonymGiveaway);
        if (!antonymGiveaway)
            if (const auto why = FormGiveaway(lexicon, link))
                warn(WarningKind::GiveawayForm, link.line, where + " gives the answer away by its form: " + *why);
        const CommonSense sense = JudgeCommonSense(lexicon, table, link, verdict);
        if (sense.rareSenseOnly) {
            warn(WarningKind::RareSense, link.line,
                 where + " holds only in a rare sense (never met in WordNet's tagged corpus, unknown to the thesaurus)");
            if (hidden(link.line - 1) || hidden(link.line)) ++d.rareSenses;
        }
        if (!sense.marks.empty()) {
            std::string marks;
            for (const auto& m : sense.marks) marks += (marks.empty() ? "" : ", ") + m;
            warn(WarningKind::MarkedSense, link.line, where + " holds only in a sense WordNet marks " + marks);
        }
    }
    for (std::size_t m = 0; m < texts.size(); ++m) {
        std::string words;
        for (const auto& word : WordsOf(texts[m]))
            if (lexicon.Facts(word).familiarity > kMediumDictionary) words += (words.empty() ? "" : ", ") + Quoted(word);
        if (!words.empty())
            warn(WarningKind::UncommonWord, static_cast<int>(m) + 1,
                 "line " + std::to_string(m + 1) + " " + Quote(texts[m]) + ": " + words + " beyond the medium dictionary");
    }
    j.rivals.resize(texts.size() >= 2 ? texts.size() - 2 : 0);
    for (std::size_t m = 1; m + 1 < texts.size(); ++m) {
        const int lineNumber = static_cast<int>(m) + 1;
        const std::string line = "line " + std::to_string(lineNumber) + " " + Quote(texts[m]);
        d.letters += LetterCount(texts[m]);
        d.familiarity += FamiliarityPoints(FamiliarityOf(lexicon, texts[m]));
        if (Trim(texts[m]).size() < kShortestMiddleLine)
            warn(WarningKind::ShortLine, lineNumber, line + " is shorter than " + std::to_string(kShortestMiddleLine) + " characters");
        auto rivals = FindRivals(lexicon, puzzle, m);
        if (!rivals.empty()) {
            std::string names;
            for (const auto& r : rivals) {
                names += (names.empty() ? "" : ", ") + r.text + " (" + r.reason;
                names += r.ruledOutByStarters ? "; ruled out by starter letters)" : ")";
                if (!r.ruledOutByStarters) ++d.rivals;
            }
            warn(WarningKind::Rivals, lineNumber, line + " has rivals: " + names);
        }
        j.rivals[m - 1] = std::move(rivals);
    }
    d.turns = CountTurns(lexicon, table, puzzle, j.verdicts);
    if (d.turns == 0) warn(WarningKind::NoTurn, 0, "the puzzle has no turn of sense");
    return j;
}

Assessment Assess(Lexicon& lexicon, const Puzzle& puzzle) {
    auto judged = JudgeChain(lexicon, puzzle);
    return {std::move(judged.verdicts), judged.difficulty};
}

}  // namespace quorix::packtool
