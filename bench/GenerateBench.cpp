// What `quorix-pack generate` costs on WordNet: thirty puzzles from a thesaurus opened afresh
// (the goal: within a minute on one core), reported as puzzles per second and the share of
// candidates that pass; and a search held to a fixed number of candidates, over a range of
// them, to show that its cost grows with the candidates it examines and no faster.

#include <benchmark/benchmark.h>

#include <iostream>

#include "PackGenerator.h"
#include "StandardLexicon.h"

namespace {

using namespace quorix::packtool;

const std::vector<std::string>& Starts() {
    static const std::vector<std::string> starts = [] {
        std::vector<std::string> words;
        std::string error;
        if (!ReadStartWords(LexiconFiles{}.wordLists, words, error)) std::cerr << "generate_bench: " << error << "\n";
        return words;
    }();
    return starts;
}

void Run(benchmark::State& s, int count, long maxCandidates) {
    long candidates = 0, proposals = 0, judged = 0;
    for (auto _ : s) {
        std::string error;
        auto lexicon = OpenLexicon(error);
        if (!lexicon) {
            s.SkipWithError(error.c_str());
            return;
        }
        GenerateOptions options;
        options.seed = 1;
        options.count = count;
        options.maxCandidates = maxCandidates;
        const auto result = Generate(*lexicon, Starts(), options);
        candidates += result.candidates;
        judged += result.judged;
        proposals += static_cast<long>(result.proposals.size());
    }
    s.counters["puzzles_per_s"] = benchmark::Counter(static_cast<double>(proposals), benchmark::Counter::kIsRate);
    s.counters["pass_share"] = candidates > 0 ? static_cast<double>(proposals) / static_cast<double>(candidates) : 0.0;
    s.counters["judged_share"] = candidates > 0 ? static_cast<double>(judged) / static_cast<double>(candidates) : 0.0;
    s.counters["candidates"] = benchmark::Counter(static_cast<double>(candidates), benchmark::Counter::kAvgIterations);
}

void BM_ThirtyPuzzles(benchmark::State& s) { Run(s, 30, 0); }
BENCHMARK(BM_ThirtyPuzzles)->Unit(benchmark::kMillisecond)->UseRealTime();

// As many puzzles as it finds in a fixed number of candidates.
void BM_Candidates(benchmark::State& s) {
    Run(s, 1000000, s.range(0));
    s.SetComplexityN(s.range(0));
}
BENCHMARK(BM_Candidates)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime()->Complexity();

}  // namespace

BENCHMARK_MAIN();
