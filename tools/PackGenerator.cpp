#include "PackGenerator.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <random>
#include <sstream>

#include "FileAccess.h"
#include "PackFile.h"
#include "PackTool.h"
#include "Text.h"

namespace quorix::packtool {

namespace {

std::size_t WordCount(std::string_view text) {
    return 1 + static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '-'; }));
}

bool LowercaseWord(std::string_view word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// A lexicon form as a player types it: "cave_in" is "cave in".
std::string Typed(std::string form) {
    std::replace(form.begin(), form.end(), '_', ' ');
    return form;
}

// What the game asks of a middle line, and the look of a shipped top or bottom line too: the
// linter's length floor, lowercase letters with a blank or hyphen between words, and two
// different letters at least.
bool PlayableLine(std::string_view text) {
    if (text.size() < kShortestMiddleLine || text.front() == ' ' || text.back() == ' ') return false;
    std::set<char> letters;
    for (const char c : text) {
        if (c >= 'a' && c <= 'z')
            letters.insert(c);
        else if (c != ' ' && c != '-')
            return false;
    }
    return letters.size() >= 2;
}

// A uniform draw below `n`; the library's distributions differ between implementations, and
// the same seed must give the same pack everywhere.
std::uint64_t Below(std::mt19937_64& rng, std::uint64_t n) {
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    std::uint64_t x;
    do x = rng();
    while (x >= limit);
    return x % n;
}

std::string SenseName(const SenseRef& s) {
    if (s.number == 0) return Typed(s.lemma);
    return Typed(s.lemma) + " (" + s.pos + std::to_string(s.number) + ")";
}

bool ReaderSees(Tie tie) {
    return tie == Tie::SharedSense || tie == Tie::SimilarTo || tie == Tie::ThesaurusSynonym || tie == Tie::DirectAntonym;
}

// Every walk branches this often at most at a step, and takes this many steps in all: the cost
// of a candidate is bounded, so the search's cost grows with the candidates it tries.
constexpr int kBranches = 3;
constexpr int kStepsPerWalk = 40;
constexpr long kCandidatesPerPuzzle = 4000;
// Letters that two forms of one stem share at the start ("safe", "safety"; "give up", "giveup"):
// across proposals only these are compared, and a stem behind a prefix ("happy", "unhappy") goes
// by unseen there.
constexpr std::size_t kStemKey = 3;
// How often a step tries an antonym first, where one is to be had: shipped packs want a fifth
// of their links at least to be antonyms, and the lexicon offers far fewer than synonyms.
constexpr std::uint64_t kAntonymFirstPercent = 60;

class Search {
public:
    Search(Lexicon& lexicon, const std::vector<std::string>& starts, const GenerateOptions& options)
        : lexicon_(lexicon), starts_(starts), options_(options), rng_(options.seed) {
        for (const auto& word : options.avoid) Use(word);
    }

    GenerateResult Run() {
        GenerateResult result;
        const long limit = options_.maxCandidates > 0 ? options_.maxCandidates : kCandidatesPerPuzzle * std::max(1, options_.count);
        const int span = options_.maxLines - options_.minLines + 1;
        while (!starts_.empty() && static_cast<int>(result.proposals.size()) < options_.count && result.candidates < limit) {
            ++result.candidates;
            const std::size_t lines = static_cast<std::size_t>(options_.minLines) + Below(rng_, static_cast<std::uint64_t>(span));
            const std::string& start = starts_[Below(rng_, starts_.size())];
            // a chain opens on an everyday word, the one place a solver reads before any letter
            texts_.clear();
            if (!Fresh(start) || !PlayableLine(start) || !IsEntry(start) || !Known(start) || !Core(start)) continue;
            texts_ = {start};
            antonyms_.clear();
            steps_ = kStepsPerWalk;
            found_.reset();
            if (Extend(lines, result)) {
                for (const auto& t : found_->puzzle.texts) Use(AsciiLower(Trim(t)));
                result.proposals.push_back(std::move(*found_));
                if (options_.progress) options_.progress(result.candidates, static_cast<int>(result.proposals.size()));
            } else if (options_.progress && result.candidates % 1000 == 0) {
                options_.progress(result.candidates, static_cast<int>(result.proposals.size()));
            }
        }
        std::stable_sort(result.proposals.begin(), result.proposals.end(),
                         [](const Proposal& a, const Proposal& b) { return a.Score() < b.Score(); });
        return result;
    }

private:
    struct Step {
        std::string text;
        bool antonym;
    };

    // A word none of whose senses a reader of the tagged corpus ever met, and that the broad
    // thesaurus does not know, is a word for the dictionary, not for a puzzle.
    bool Known(const std::string& lemma) {
        const WordFacts facts = lexicon_.Facts(lemma);
        return facts.taggedSenses > 0 || facts.inThesaurus;
    }

    bool Core(const std::string& text) {
        auto it = core_.find(text);
        if (it == core_.end()) it = core_.emplace(text, FactsOf(lexicon_, text).familiarity <= kCommonCore).first;
        return it->second;
    }

    // An inflection ("populates") opens a chain only as badly as it would close one: walks start
    // at the lexicon's own entries, as every later step lands on one.
    bool IsEntry(const std::string& text) {
        const auto lemmas = lexicon_.Lemmas(text);
        return std::find(lemmas.begin(), lemmas.end(), text) != lemmas.end();
    }

    // The familiar forms the lexicon ties to `text` by one relation, in its own order, along the
    // ties a reader sees at once. A derived form ("transplant", "transplantation") gives its
    // answer away by its look; an also-see pointer, and an opposite found through a cluster of
    // similar words or a thesaurus synonym ("pale", "reinforced"), are stretches no solver makes.
    const std::vector<std::string>& Next(const std::string& text, bool antonym) {
        auto key = std::pair{text, antonym};
        auto it = next_.find(key);
        if (it != next_.end()) return it->second;
        std::vector<std::string> out;
        // Every word of a walk is an entry, so a step leaves from the word itself and never from
        // a form it merely inflects: "lied", a song, is no way to the opposite of "lie".
        for (const auto& spelling : Spellings(text)) {
            const auto lemmas = lexicon_.Lemmas(spelling);
            if (std::find(lemmas.begin(), lemmas.end(), spelling) == lemmas.end()) continue;
            for (const auto& related : lexicon_.Related(spelling, antonym)) {
                    if (!ReaderSees(related.tie)) continue;
                    std::string typed = Typed(related.form);
                    if (typed == text || !PlayableLine(typed) || std::find(out.begin(), out.end(), typed) != out.end()) continue;
                    if (!Familiar(lexicon_, typed) || !Known(related.form)) continue;
                    out.push_back(std::move(typed));
                }
        }
        return next_.emplace(std::move(key), std::move(out)).first->second;
    }

    // Not used yet, and of no stem the chain has shown already: "leading" two lines above
    // "lead" gives it away as surely as a neighbour would.
    bool Fresh(const std::string& text) const {
        if (used_.count(text)) return false;
        if (std::any_of(texts_.begin(), texts_.end(), [&](const std::string& t) { return t == text || SharedStem(t, text); }))
            return false;
        // nor with a word of another proposal or of a pack avoided: an editor keeps "safe" and
        // "safety" to one puzzle of a pack. Words that share a stem share their first letters,
        // so only those are asked.
        for (const auto& key : StemKeys(text)) {
            const auto it = usedByKey_.find(key);
            if (it == usedByKey_.end()) continue;
            for (const auto& other : it->second)
                if (SharedStem(other, text)) return false;
        }
        return true;
    }

    // The first letters of each word of a text, under which its stem is filed.
    static std::vector<std::string> StemKeys(const std::string& text) {
        std::vector<std::string> keys;
        std::size_t start = 0;
        for (std::size_t i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != ' ' && text[i] != '-') continue;
            if (i > start) keys.push_back(text.substr(start, std::min<std::size_t>(kStemKey, i - start)));
            start = i + 1;
        }
        return keys;
    }

    void Use(const std::string& text) {
        used_.insert(text);
        for (const auto& key : StemKeys(text)) usedByKey_[key].push_back(text);
    }

    // The line above `lower` now has both its neighbours: a rival there already sinks the chain.
    bool RivalFree(const std::string& lower, bool antonym) {
        const std::size_t n = texts_.size();
        const Puzzle p = MakePuzzle({texts_[n - 2], texts_[n - 1], lower}, {antonyms_.back(), antonym});
        return FindRivals(lexicon_, p, 1).empty();
    }

    bool Extend(std::size_t lines, GenerateResult& result) {
        if (texts_.size() == lines) {
            // a chain of synonyms alone is a list, not a puzzle: every proposal turns on an opposite
            if (std::find(antonyms_.begin(), antonyms_.end(), true) == antonyms_.end()) return false;
            ++result.judged;
            Puzzle p = MakePuzzle(texts_, antonyms_);
            Judgement j = Judge(lexicon_, p);
            if (!j.passes) return false;
            std::string record = RecordOf(p);
            found_ = Proposal{std::move(p), std::move(record), std::move(j)};
            return true;
        }
        if (steps_-- <= 0) return false;
        const std::string current = texts_.back();
        std::vector<Step> synonyms, antonyms;
        for (const auto& t : Next(current, false))
            if (Fresh(t)) synonyms.push_back({t, false});
        for (const auto& t : Next(current, true))
            if (Fresh(t) && !Giveaway(current, t)) antonyms.push_back({t, true});
        auto shuffle = [&](std::vector<Step>& steps) {
            for (std::size_t i = steps.size(); i > 1; --i) std::swap(steps[i - 1], steps[Below(rng_, i)]);
        };
        shuffle(synonyms);
        shuffle(antonyms);
        // words of the common core first: a solver finds an everyday word by its sense, a rarer
        // one by its letters
        for (auto* group : {&synonyms, &antonyms})
            std::stable_partition(group->begin(), group->end(), [&](const Step& s) { return Core(s.text); });
        std::vector<Step> order;
        const bool antonymFirst = Below(rng_, 100) < kAntonymFirstPercent;
        for (const auto* group : antonymFirst ? std::array{&antonyms, &synonyms} : std::array{&synonyms, &antonyms})
            order.insert(order.end(), group->begin(), group->end());
        int tried = 0;
        for (const auto& step : order) {
            if (tried == kBranches || steps_ <= 0) break;
            if (texts_.size() >= 2 && !RivalFree(step.text, step.antonym)) continue;
            ++tried;
            texts_.push_back(step.text);
            antonyms_.push_back(step.antonym);
            if (Extend(lines, result)) return true;
            texts_.pop_back();
            antonyms_.pop_back();
        }
        return false;
    }

    Lexicon& lexicon_;
    const std::vector<std::string>& starts_;
    const GenerateOptions& options_;
    std::mt19937_64 rng_;
    std::set<std::string> used_;
    std::map<std::string, std::vector<std::string>> usedByKey_;
    std::map<std::pair<std::string, bool>, std::vector<std::string>> next_;
    std::map<std::string, bool> core_;
    std::vector<std::string> texts_;
    std::vector<bool> antonyms_;
    int steps_ = 0;
    std::optional<Proposal> found_;
};

constexpr const char* kStartLists[] = {"english-words", "american-words"};
constexpr int kStartSizes[] = {10, 20, 35, 40, 50};
constexpr std::size_t kMaxWordList = 16 * 1024 * 1024;

}  // namespace

bool Familiar(Lexicon& lexicon, std::string_view text) {
    if (text.empty() || WordCount(text) > 2) return false;
    std::string word;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != ' ' && text[i] != '-') {
            word += text[i];
            continue;
        }
        if (word.empty() || FactsOf(lexicon, word).familiarity > kMediumDictionary) return false;
        word.clear();
    }
    return true;
}

bool ReadStartWords(const std::string& folder, std::vector<std::string>& words, std::string& error) {
    std::set<std::string> all;
    for (const char* list : kStartLists)
        for (const int size : kStartSizes) {
            const std::string path = WithTrailingSeparator(folder) + list + "." + std::to_string(size);
            const auto file = ReadRegularFile(path, kMaxWordList, Links::Follow);
            if (file.status != FileRead::Read) {
                error = "cannot read " + path + ": " + file.error.message() + " (sudo apt-get install scowl)";
                return false;
            }
            std::istringstream in(file.bytes);
            std::string line;
            while (std::getline(in, line)) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (LowercaseWord(line)) all.insert(line);
            }
        }
    words.assign(all.begin(), all.end());
    return true;
}

Judgement Judge(Lexicon& lexicon, const Puzzle& puzzle) {
    Judgement j;
    j.chain = JudgeChain(lexicon, puzzle);
    j.passes = j.chain.warnings.empty();
    j.nearRivals.resize(puzzle.texts.size() > 2 ? puzzle.texts.size() - 2 : 0);
    for (std::size_t m = 1; m + 1 < puzzle.texts.size(); ++m) {
        // Where it turns: the chain of a middle word and its two neighbours alone tells, less
        // what the two above alone count (a top word taken in a sense apart from its first).
        const auto& v = j.chain.verdicts;
        const Puzzle two = MakePuzzle({puzzle.texts[m - 1], puzzle.texts[m]}, {puzzle.links[m - 1].antonym});
        const Puzzle three = MakePuzzle({puzzle.texts[m - 1], puzzle.texts[m], puzzle.texts[m + 1]},
                                        {puzzle.links[m - 1].antonym, puzzle.links[m].antonym});
        const int above = CountTurns(lexicon, two, {v[m - 1]});
        if (m == 1 && above > 0) j.turnLines.push_back(1);
        if (CountTurns(lexicon, three, {v[m - 1], v[m]}) > above) j.turnLines.push_back(static_cast<int>(m) + 1);
        auto tied = [&](const std::string& across, bool antonym) {
            std::set<std::string> forms;
            for (const auto& spelling : Spellings(across))
                for (const auto& lemma : lexicon.Lemmas(spelling))
                    for (const auto& related : lexicon.Related(lemma, antonym)) forms.insert(Typed(related.form));
            return forms;
        };
        const auto fromAbove = tied(puzzle.texts[m - 1], puzzle.links[m - 1].antonym);
        const auto fromBelow = tied(puzzle.texts[m + 1], puzzle.links[m].antonym);
        const std::string answer = AsciiLower(Trim(puzzle.texts[m]));
        for (const auto& form : fromAbove)
            if (form != answer && fromBelow.count(form) && Familiar(lexicon, form)) j.nearRivals[m - 1].push_back(form);
    }
    return j;
}

GenerateResult Generate(Lexicon& lexicon, const std::vector<std::string>& starts, const GenerateOptions& options) {
    return Search(lexicon, starts, options).Run();
}

std::set<std::string> PackWords(std::istream& pack, const std::string& file, std::vector<std::string>& faults) {
    std::set<std::string> words;
    faults = Check(pack, file);
    if (!faults.empty()) return words;
    // the check has read it to the end
    pack.clear();
    pack.seekg(0);
    LineReader lines(pack, kMaxPackLine, LineReader::Ends::AnyLineEnd);
    while (lines.Next()) {
        if (lines.number() == 1) continue;
        const auto record = ShiftLine(lines.text(), false);
        if (!record) continue;
        for (const auto& text : ExtractLinks(*record).texts) words.insert(AsciiLower(Trim(text)));
    }
    return words;
}

std::string RecordOf(const Puzzle& puzzle) {
    const std::size_t n = puzzle.texts.size();
    std::string record = std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
    for (std::size_t i = 0; i < n; ++i) {
        record += (i > 0 && puzzle.links[i - 1].antonym) ? 'A' : 'S';
        record += puzzle.texts[i] + ",";
    }
    return record;
}

std::string PackText(const std::vector<Proposal>& proposals) {
    std::string text = std::string(kHeaderV12) + "\n";
    for (const auto& p : proposals) text += p.record + "\n";
    return text;
}

std::string Explain(const Proposal& proposal, int number) {
    const auto& d = proposal.judgement.chain.difficulty;
    std::string out = "#" + std::to_string(number) + " " + proposal.record + "\n";
    out += "  score " + std::to_string(d.Score()) + " (familiarity " + std::to_string(d.familiarity) + ", rare senses " +
           std::to_string(d.rareSenses) + ", letters " + std::to_string(d.letters) + ", rivals " + std::to_string(d.rivals) +
           ", turns " + std::to_string(d.turns) + ", unconfirmed " + std::to_string(d.unconfirmed) + ")\n";
    const auto& links = proposal.puzzle.links;
    for (std::size_t k = 0; k < links.size(); ++k) {
        const Link& link = links[k];
        out += "  line " + std::to_string(link.line) + " \"" + link.upper + (link.antonym ? "\" -A-> \"" : "\" -S-> \"") +
               link.lower + "\":";
        const auto& evidence = proposal.judgement.chain.verdicts[k].evidence;
        for (std::size_t e = 0; e < evidence.size() && e < 3; ++e)
            out += std::string(e ? ";" : "") + " " + TieName(evidence[e].tie) + ", " + SenseName(evidence[e].from) + " ~ " +
                   SenseName(evidence[e].to);
        if (evidence.size() > 3) out += "; +" + std::to_string(evidence.size() - 3) + " more";
        out += "\n";
    }
    out += "  turns " + std::to_string(d.turns);
    for (std::size_t i = 0; i < proposal.judgement.turnLines.size(); ++i) {
        const int line = proposal.judgement.turnLines[i];
        out += std::string(i ? ", " : ": ") + "line " + std::to_string(line) + " \"" +
               proposal.puzzle.texts[static_cast<std::size_t>(line) - 1] + "\"";
    }
    out += "\n";
    for (std::size_t m = 0; m < proposal.judgement.nearRivals.size(); ++m) {
        const auto& near = proposal.judgement.nearRivals[m];
        if (near.empty()) continue;
        out += "  line " + std::to_string(m + 2) + " \"" + proposal.puzzle.texts[m + 1] + "\" beat:";
        for (std::size_t i = 0; i < near.size(); ++i) out += (i ? ", " : " ") + near[i];
        out += "\n";
    }
    return out;
}

}  // namespace quorix::packtool
