// What a save of the player's progress costs at its largest likely size: every puzzle of three
// full packs solved, three years of days and a puzzle in hand. The save runs on the game's one
// thread when a puzzle is solved, so it must fit within a frame (16.7 ms at 60 Hz) with room to
// spare. The file goes into QUORIX_BENCH_DIR, or the current folder: /tmp is often memory and
// would hide the cost of the sync that the per-user folder on a disk pays.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "Progress.h"
#include "SharedState.h"
#include "Text.h"

namespace {

constexpr int kPacks = 3;

struct Fixture {
    Fixture() {
        const char* base = std::getenv("QUORIX_BENCH_DIR");
        std::string pattern =
            (std::filesystem::path(base != nullptr ? base : ".") / "quorix-progress-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        path = quorix::WithTrailingSeparator(folder) + "Progress.ini";
        quorix::ProgressKeeper keeper(path);
        keeper.Load();
        const quorix::Day first = quorix::DayOf(2024, 1, 1);
        for (int pack = 1; pack <= kPacks; ++pack)
            for (int puzzle = 0; puzzle < quorix::kMaxPuzzles; ++puzzle)
                keeper.RecordSolve("PuzzlePack0" + std::to_string(pack) + ".dat", puzzle, 150 + puzzle % 120,
                                   first + (puzzle * 7 + pack) % 1095, puzzle % 3 == 0);
        quorix::PuzzleSnapshot hand;
        hand.PackName = "PuzzlePack01.dat";
        hand.CurrentLine = 3;
        hand.Displays = {"bright", "clever", "_i__y", "fo_lish", "_ise", "sage", "ignorant"};
        keeper.KeepInHand(hand);
        if (keeper.Save().outcome != quorix::SaveOutcome::Saved) std::cerr << "the fixture could not be saved\n";
        std::cout << "progress file: " << std::filesystem::file_size(path) << " bytes\n";
    }
    ~Fixture() { std::filesystem::remove_all(folder); }
    std::string folder;
    std::string path;
};

Fixture& File() {
    static Fixture fixture;
    return fixture;
}

// As on a solve: the file is read and merged under the lock and written whole, synced.
void BM_SaveProgressAfterASolve(benchmark::State& s) {
    auto& file = File();
    quorix::ProgressKeeper keeper(file.path);
    keeper.Load();
    long long score = 300;
    for (auto _ : s) {
        keeper.RecordSolve("PuzzlePack01.dat", 0, ++score, quorix::DayOf(2024, 1, 1), false);
        if (keeper.Save().outcome != quorix::SaveOutcome::Saved) s.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveProgressAfterASolve)->Unit(benchmark::kMillisecond)->UseRealTime();

// Read once at Play Game.
void BM_LoadProgress(benchmark::State& s) {
    auto& file = File();
    for (auto _ : s) {
        quorix::ProgressKeeper keeper(file.path);
        keeper.Load();
        benchmark::DoNotOptimize(keeper.Book().Packs.size());
    }
}
BENCHMARK(BM_LoadProgress)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
