// How indexing and fetching a full pack compare with the plain cost of reading it.
// Prints two ratios after the table: indexing against one getline pass (indexing should cost
// little more than reading), and fetching the last record against the first (should be ~1: the
// fetch seeks, it does not read the records in front).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

#include "PackFile.h"
#include "RatioReporter.h"
#include "Text.h"

namespace {

// Times indexing and single-record fetches on one temporary pack, written when a benchmark first
// asks for it and removed at program exit. The benchmarks share its file and its SharedState: the
// index benchmark rewrites the index held there, and the fetches go through it after setting
// CurrentPuzzle. The reporter stores the times by benchmark name, and main divides them once the
// run is over.
class QuietNotifier : public quorix::Notifier {
public:
    void ShowMessage(const std::string&) override {}
};

struct Fixture {
    Fixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorix-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        std::ofstream out(quorix::WithTrailingSeparator(folder) + "PuzzlePack01.dat", std::ios::binary);
        // Lines end in CR LF because the index counts two bytes for each line end; with LF alone
        // the offsets would run one byte further ahead with every line.
        out << *quorix::ShiftLine("Quorix v1.2 Puzzle File", true) << "\r\n";
        for (int i = 0; i < quorix::kMaxPuzzles; ++i)
            out << *quorix::ShiftLine("07Sbright,Sclever,Asilly,Sfoolish,Awise,Ssage,Aignorant" + std::to_string(i) + ",",
                                      true)
                << "\r\n";
        state.PackName = "PuzzlePack01.dat";
        quorix::BuildPuzzleIndex(state, folder, notifier);
    }
    ~Fixture() { std::filesystem::remove_all(folder); }
    std::string folder;
    quorix::SharedState state;
    QuietNotifier notifier;
};

Fixture& Pack() {
    static Fixture fixture;
    return fixture;
}

void BM_BuildPuzzleIndex(benchmark::State& s) {
    auto& pack = Pack();
    for (auto _ : s) {
        quorix::BuildPuzzleIndex(pack.state, pack.folder, pack.notifier);
        benchmark::DoNotOptimize(pack.state.PuzzleCount);
    }
}
BENCHMARK(BM_BuildPuzzleIndex);

void BM_GetlinePass(benchmark::State& s) {
    auto& pack = Pack();
    const std::string path = quorix::WithTrailingSeparator(pack.folder) + pack.state.PackName;
    // Opened on each pass, since BuildPuzzleIndex gets only a folder and a name and so pays for
    // the open too.
    for (auto _ : s) {
        std::ifstream in(path, std::ios::binary);
        std::string line;
        std::size_t count = 0;
        while (std::getline(in, line)) ++count;
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_GetlinePass);

// Puzzles count from 0. Record 0 starts at byte 25, after the 23-byte header and its CR LF, and
// record 998 at byte 60793, so reading all the way there would show in the ratio.
void Fetch(benchmark::State& s, int puzzle) {
    auto& pack = Pack();
    pack.state.CurrentPuzzle = puzzle;
    for (auto _ : s) benchmark::DoNotOptimize(quorix::FetchPuzzleRecord(pack.state, pack.folder));
}
void BM_FetchFirstRecord(benchmark::State& s) { Fetch(s, 0); }
void BM_FetchLastRecord(benchmark::State& s) { Fetch(s, quorix::kMaxPuzzles - 1); }
BENCHMARK(BM_FetchFirstRecord);
BENCHMARK(BM_FetchLastRecord);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    quorix::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.times;
    // A filter on the command line can leave a benchmark out; without the count, operator[] would
    // add a zero time for it.
    if (t.count("BM_BuildPuzzleIndex") && t.count("BM_GetlinePass"))
        std::cout << "ratio BuildPuzzleIndex / getline pass: " << t["BM_BuildPuzzleIndex"] / t["BM_GetlinePass"] << "\n";
    if (t.count("BM_FetchLastRecord") && t.count("BM_FetchFirstRecord"))
        std::cout << "ratio FetchPuzzleRecord record 998 / record 0: "
                  << t["BM_FetchLastRecord"] / t["BM_FetchFirstRecord"] << "\n";
    benchmark::Shutdown();
    return 0;
}
