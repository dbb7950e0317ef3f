#include "PackGenerator.h"

#include <algorithm>
#include <array>
#include <optional>
#include <istream>
#include <map>
#include <random>
#include <sstream>

#include "FileAccess.h"
#include "PackFile.h"
#include "PackTool.h"
#include "PuzzleRecord.h"
#include "Text.h"

namespace quorix::packtool {

namespace {

std::vector<std::string> WordsOf(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        if (c == ' ' || c == '-') {
            words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    words.push_back(word);
    return words;
}

bool LowercaseWord(std::string_view word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// A thesaurus form as a player types it: "cave_in" is "cave in".
std::string Typed(std::string form) {
    std::replace(form.begin(), form.end(), '_', ' ');
    return form;
}

// What the game asks of a middle line, and the look of a shipped top or bottom line too: the
// linter's length floor, lowercase letters with a blank or hyphen between words, and two
// different letters at least.
bool PlayableLine(std::string_view text) {
    if (text.size() < kShortestMiddleLine) return false;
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

const char* TieName(Tie tie) {
    switch (tie) {
    case Tie::SharedSense: return "shared sense";
    case Tie::SimilarTo: return "similar to";
    case Tie::AlsoSee: return "also see";
    case Tie::DerivedForm: return "derived form";
    case Tie::DirectAntonym: return "direct antonym";
    case Tie::IndirectAntonym: return "indirect antonym";
    }
    return "tie";
}

std::string SenseName(const SenseRef& s) { return Typed(s.lemma) + " (" + s.pos + std::to_string(s.number) + ")"; }

Puzzle Chain(const std::vector<std::string>& texts, const std::vector<bool>& antonyms) {
    Puzzle p;
    p.texts = texts;
    for (std::size_t i = 1; i < texts.size(); ++i)
        p.links.push_back({static_cast<int>(i) + 1, texts[i - 1], texts[i], antonyms[i - 1]});
    return p;
}

// Every walk branches this often at most at a step, and takes this many steps in all: the cost
// of a candidate is bounded, so the search's cost grows with the candidates it tries.
constexpr int kBranches = 3;
constexpr int kStepsPerWalk = 40;
constexpr long kCandidatesPerPuzzle = 4000;
// How often a step tries an antonym first, where one is to be had: shipped packs want a fifth
// of their links at least to be antonyms, and the thesaurus offers far fewer than synonyms.
constexpr std::uint64_t kAntonymFirstPercent = 60;

class Search {
public:
    Search(Lexicon& lexicon, const Familiarity& familiar, const GenerateOptions& options)
        : lexicon_(lexicon), familiar_(familiar), options_(options), rng_(options.seed), used_(options.avoid) {}

    GenerateResult Run() {
        GenerateResult result;
        const auto& starts = familiar_.Words();
        const long limit = options_.maxCandidates > 0 ? options_.maxCandidates : kCandidatesPerPuzzle * std::max(1, options_.count);
        const int span = options_.maxLines - options_.minLines + 1;
        while (!starts.empty() && static_cast<int>(result.proposals.size()) < options_.count && result.candidates < limit) {
            ++result.candidates;
            const std::size_t lines = static_cast<std::size_t>(options_.minLines) + Below(rng_, static_cast<std::uint64_t>(span));
            const std::string& start = starts[Below(rng_, starts.size())];
            if (used_.count(start) || !PlayableLine(start) || !IsEntry(start) || !Known(start)) continue;
            texts_ = {start};
            antonyms_.clear();
            steps_ = kStepsPerWalk;
            found_.reset();
            if (Extend(lines, result)) {
                for (const auto& t : found_->puzzle.texts) used_.insert(AsciiLower(Trim(t)));
                result.proposals.push_back(std::move(*found_));
                if (options_.progress) options_.progress(result.candidates, static_cast<int>(result.proposals.size()));
            } else if (options_.progress && result.candidates % 1000 == 0) {
                options_.progress(result.candidates, static_cast<int>(result.proposals.size()));
            }
        }
        std::stable_sort(result.proposals.begin(), result.proposals.end(), [](const Proposal& a, const Proposal& b) {
            return a.judgement.assessment.difficulty.Score() < b.judgement.assessment.difficulty.Score();
        });
        return result;
    }

private:
    struct Step {
        std::string text;
        bool antonym;
    };

    // The familiar forms the thesaurus ties to `text` by one relation, in its own order.
    const std::vector<std::string>& Next(const std::string& text, bool antonym) {
        auto key = std::pair{text, antonym};
        auto it = next_.find(key);
        if (it != next_.end()) return it->second;
        std::vector<std::string> out;
        for (const auto& spelling : Spellings(text))
            for (const auto& lemma : lexicon_.Lemmas(spelling))
                for (const auto& form : lexicon_.Related(lemma, antonym)) {
                    std::string typed = Typed(form);
                    if (typed != text && PlayableLine(typed) && familiar_.Familiar(typed) && Known(form) &&
                        ClosestTie(lemma, form, antonym) && std::find(out.begin(), out.end(), typed) == out.end())
                        out.push_back(std::move(typed));
                }
        return next_.emplace(std::move(key), std::move(out)).first->second;
    }

    // A step along a derived form ("transplant", "transplantation") gives its answer away by
    // its look, and one along an also-see pointer is a stretch no solver makes: walks take the
    // ties a reader of the entry sees at once, and similar senses.
    bool ClosestTie(const std::string& from, const std::string& to, bool antonym) {
        for (const auto& [a, b] : {std::pair{&from, &to}, std::pair{&to, &from}})
            for (const auto& e : lexicon_.Ties(*a, *b, antonym))
                if (e.tie != Tie::DerivedForm && e.tie != Tie::AlsoSee) return true;
        return false;
    }
    // A word none of whose senses a reader of the tagged corpus ever met is a word for the
    // dictionary, not for a puzzle.
    bool Known(const std::string& lemma) { return lexicon_.Facts(lemma).taggedSenses > 0; }

    // An inflection ("populates") opens a chain only as badly as it would close one: walks start
    // at the thesaurus's own entries, as every later step lands on one.
    bool IsEntry(const std::string& text) {
        const auto lemmas = lexicon_.Lemmas(text);
        return std::find(lemmas.begin(), lemmas.end(), text) != lemmas.end();
    }

    bool Fresh(const std::string& text) const {
        return !used_.count(text) && std::find(texts_.begin(), texts_.end(), text) == texts_.end();
    }

    // The line above `lower` now has both its neighbours: a rival there already sinks the chain.
    bool RivalFree(const std::string& lower, bool antonym) {
        const std::size_t n = texts_.size();
        std::vector<std::string> three = {texts_[n - 2], texts_[n - 1], lower};
        const Puzzle p = Chain(three, {antonyms_.back(), antonym});
        return FindRivals(lexicon_, p, 1).empty();
    }

    bool Extend(std::size_t lines, GenerateResult& result) {
        if (texts_.size() == lines) {
            // a chain of synonyms alone is a list, not a puzzle: every proposal turns on an opposite
            if (std::find(antonyms_.begin(), antonyms_.end(), true) == antonyms_.end()) return false;
            ++result.judged;
            Puzzle p = Chain(texts_, antonyms_);
            Judgement j = JudgeChain(lexicon_, p);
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
    const Familiarity& familiar_;
    const GenerateOptions& options_;
    std::mt19937_64 rng_;
    std::set<std::string> used_;
    std::map<std::pair<std::string, bool>, std::vector<std::string>> next_;
    std::vector<std::string> texts_;
    std::vector<bool> antonyms_;
    int steps_ = 0;
    std::optional<Proposal> found_;
};

}  // namespace

Familiarity::Familiarity(std::vector<std::string> words) {
    for (auto& w : words)
        if (LowercaseWord(w)) set_.insert(std::move(w));
    words_.assign(set_.begin(), set_.end());
}

bool Familiarity::Read(std::istream& in) {
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (LowercaseWord(line)) set_.insert(line);
    }
    words_.assign(set_.begin(), set_.end());
    return !in.bad();
}

bool Familiarity::Familiar(std::string_view text) const {
    const auto words = WordsOf(text);
    if (words.size() > 2) return false;
    return std::all_of(words.begin(), words.end(), [&](const std::string& w) { return set_.count(w) > 0; });
}

namespace {
constexpr const char* kScowlFolder = "/usr/share/dict/scowl/";
constexpr const char* kFamiliarLists[] = {"english-words", "american-words"};
constexpr int kFamiliarSizes[] = {10, 20, 35, 40, 50};
constexpr std::size_t kMaxWordList = 16 * 1024 * 1024;
}  // namespace

bool ReadFamiliarLists(Familiarity& familiar, std::string& error) {
    for (const char* list : kFamiliarLists)
        for (const int size : kFamiliarSizes) {
            const std::string path = std::string(kScowlFolder) + list + "." + std::to_string(size);
            const auto file = ReadRegularFile(path, kMaxWordList, Links::Follow);
            if (file.status != FileRead::Read) {
                error = "cannot read " + path + ": " + file.error.message() + " (sudo apt-get install scowl)";
                return false;
            }
            std::istringstream in(file.bytes);
            familiar.Read(in);
        }
    return true;
}

Judgement JudgeChain(Lexicon& lexicon, const Puzzle& puzzle) {
    Judgement j;
    j.assessment = Assess(lexicon, puzzle);
    auto fail = [&](std::string why) {
        if (j.fault.empty()) j.fault = std::move(why);
    };
    for (std::size_t k = 0; k < puzzle.links.size(); ++k) {
        const Link& link = puzzle.links[k];
        if (j.assessment.verdicts[k].support == Support::None) fail("line " + std::to_string(link.line) + " is not confirmed");
        if (link.antonym && Giveaway(link.upper, link.lower)) fail("line " + std::to_string(link.line) + " gives itself away");
    }
    j.nearRivals.resize(puzzle.texts.size() > 2 ? puzzle.texts.size() - 2 : 0);
    for (std::size_t m = 1; m + 1 < puzzle.texts.size(); ++m) {
        if (Trim(puzzle.texts[m]).size() < kShortestMiddleLine) fail("line " + std::to_string(m + 1) + " is short");
        if (!FindRivals(lexicon, puzzle, m).empty()) fail("line " + std::to_string(m + 1) + " has rivals");
        // tied to both neighbours but of another shape: the answers a solver thinks of and cannot type
        auto tied = [&](const Link& link, const std::string& across) {
            std::set<std::string> forms;
            for (const auto& spelling : Spellings(across))
                for (const auto& lemma : lexicon.Lemmas(spelling))
                    for (const auto& form : lexicon.Related(lemma, link.antonym)) forms.insert(Typed(form));
            return forms;
        };
        const auto fromAbove = tied(puzzle.links[m - 1], puzzle.texts[m - 1]);
        const auto fromBelow = tied(puzzle.links[m], puzzle.texts[m + 1]);
        const std::string answer = AsciiLower(Trim(puzzle.texts[m]));
        for (const auto& form : fromAbove)
            if (form != answer && fromBelow.count(form)) j.nearRivals[m - 1].push_back(form);
    }
    if (j.assessment.difficulty.turns == 0) fail("no turn of sense");
    j.passes = j.fault.empty();
    return j;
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

GenerateResult Generate(Lexicon& lexicon, const Familiarity& familiar, const GenerateOptions& options) {
    return Search(lexicon, familiar, options).Run();
}

std::string PackText(const std::vector<Proposal>& proposals) {
    std::string text = std::string(kHeaderV12) + "\n";
    for (const auto& p : proposals) text += p.record + "\n";
    return text;
}

std::string Explain(const Proposal& proposal, int number) {
    const auto& d = proposal.judgement.assessment.difficulty;
    std::string out = "#" + std::to_string(number) + " " + proposal.record + "\n";
    out += "  score " + std::to_string(d.Score()) + " (rarity " + std::to_string(d.rarity) + ", length " +
           std::to_string(d.length) + ", turns " + std::to_string(d.turns) + ", indirect " + std::to_string(d.indirect) +
           ", unconfirmed " + std::to_string(d.unconfirmed) + ")\n";
    const auto& links = proposal.puzzle.links;
    for (std::size_t k = 0; k < links.size(); ++k) {
        const Link& link = links[k];
        out += "  line " + std::to_string(link.line) + " \"" + link.upper + (link.antonym ? "\" -A-> \"" : "\" -S-> \"") +
               link.lower + "\":";
        const auto& evidence = proposal.judgement.assessment.verdicts[k].evidence;
        for (std::size_t e = 0; e < evidence.size() && e < 3; ++e)
            out += std::string(e ? ";" : "") + " " + TieName(evidence[e].tie) + ", " + SenseName(evidence[e].from) + " ~ " +
                   SenseName(evidence[e].to);
        out += "\n";
    }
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
