// How `quorix-pack lint` compares with the least a lint must ask of WordNet: the floor looks
// every word of every puzzle up once, as a plain C program over the library would (its base
// forms, its index entries, the synset of each sense and the synsets its antonym pointers name),
// with the library's own file streams and nothing kept between words. The lint does all of its
// work, rival answers included, with its lexicon (WordNet, the broad thesaurus, the word lists and
// the sense counts) opened afresh for each run.
//
// A second floor makes the same lookups with the library's files read from memory, as the lint
// has them read, so that the lint's own work can be told from what the files cost.
//
// Packs: the two shipped ones as built (QUORIX_BIN_DIR, or the folder named on the command line)
// and one of 999 records made of theirs over and over. Prints, after the table, the lint's time against the floor's for each pack.

#include <benchmark/benchmark.h>
#include <wn.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

#include "FileAccess.h"
#include "PackFile.h"
#include "PackLint.h"
#include "RatioReporter.h"
#include "StandardLexicon.h"
#include "WordNetLexicon.h"

namespace {

using quorix::packtool::ExtractLinks;

std::vector<std::string> RecordsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "lint_bench: cannot read " << path << "\n";
        std::exit(1);
    }
    std::vector<std::string> records;
    quorix::LineReader lines(in, quorix::kMaxPackLine, quorix::LineReader::Ends::AnyLineEnd);
    while (lines.Next())
        if (lines.number() > 1) records.push_back(lines.text());
    return records;
}

struct BenchPack {
    std::string name;
    std::string bytes;                  // as encoded in a file
    std::vector<std::string> decoded;   // its records
};

BenchPack Make(const std::string& name, const std::vector<std::string>& records) {
    BenchPack pack{name, *quorix::ShiftLine("Quorix v1.2 Puzzle File", true) + "\r\n", {}};
    for (const auto& r : records) {
        pack.bytes += r + "\r\n";
        pack.decoded.push_back(*quorix::ShiftLine(r, false));
    }
    return pack;
}

// The folder of the two packs: the build's own unless the command line names another.
std::string gPackFolder = QUORIX_BIN_DIR;

const std::vector<BenchPack>& Packs() {
    static const std::vector<BenchPack> packs = [] {
        const auto one = RecordsOf(gPackFolder + "/PuzzlePack01.dat");
        const auto two = RecordsOf(gPackFolder + "/PuzzlePack02.dat");
        std::vector<std::string> many;
        while (many.size() < static_cast<std::size_t>(quorix::kMaxPuzzles))
            for (const auto* from : {&one, &two})
                for (const auto& r : *from)
                    if (many.size() < static_cast<std::size_t>(quorix::kMaxPuzzles)) many.push_back(r);
        return std::vector<BenchPack>{Make("PuzzlePack01", one), Make("PuzzlePack02", two), Make("999records", many)};
    }();
    return packs;
}

// --- the floor: plain C over the library ---

void LookUp(char* word, int pos) {
    IndexPtr index = index_lookup(word, pos);
    if (!index) return;
    for (int i = 0; i < index->off_cnt; ++i) {
        SynsetPtr synset = read_synset(pos, index->offset[i], word);
        if (!synset) continue;
        for (int j = 0; j < synset->ptrcount; ++j) {
            if (synset->ptrtyp[j] != ANTPTR) continue;
            char none[1] = {0};
            if (SynsetPtr antonym = read_synset(synset->ppos[j], synset->ptroff[j], none)) free_synset(antonym);
        }
        free_synset(synset);
    }
    free_index(index);
}

void Floor(const std::vector<std::string>& records) {
    for (const auto& record : records) {
        for (const auto& text : ExtractLinks(record).texts) {
            char word[WORDBUF] = {};
            if (text.size() >= sizeof word) continue;
            for (std::size_t i = 0; i < text.size(); ++i)
                word[i] = text[i] == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
            for (int pos = 1; pos <= NUMPARTS; ++pos) {
                LookUp(word, pos);
                for (char* base = morphstr(word, pos); base; base = morphstr(nullptr, pos)) LookUp(base, pos);
            }
        }
    }
}

using Files = quorix::packtool::WordNetLexicon::Files;

void FloorWith(benchmark::State& s, const BenchPack* pack, Files files) {
    std::string error;
    if (!quorix::packtool::WordNetLexicon::Open(error, files)) {
        s.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : s) Floor(pack->decoded);
}
// The library as it comes, reading through its own file streams: the goal's measure.
void BM_Floor(benchmark::State& s, const BenchPack* pack) { FloorWith(s, pack, Files::AsTheLibraryComes); }
// The same lookups with the library's files read from memory, as the lint has them read: what
// is left is the lint's own work against the floor's.
void BM_FloorInMemory(benchmark::State& s, const BenchPack* pack) { FloorWith(s, pack, Files::InMemory); }

void BM_Lint(benchmark::State& s, const BenchPack* pack) {
    for (auto _ : s) {
        std::string error;
        auto lexicon = quorix::packtool::OpenLexicon(error);
        if (!lexicon) {
            s.SkipWithError(error.c_str());
            return;
        }
        const auto report = quorix::packtool::Lint(*lexicon, {{pack->name, std::make_shared<std::istringstream>(pack->bytes)}});
        benchmark::DoNotOptimize(report.warnings);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // lint_bench [benchmark options] [FOLDER]: the packs of another folder, such as an older build's
    if (argc > 2) {
        std::cerr << "usage: lint_bench [benchmark options] [FOLDER]\n";
        return 2;
    }
    if (argc == 2) gPackFolder = argv[1];
    for (const auto& pack : Packs()) {
        benchmark::RegisterBenchmark(("floor/" + pack.name).c_str(), BM_Floor, &pack)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("floor-in-memory/" + pack.name).c_str(), BM_FloorInMemory, &pack)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("lint/" + pack.name).c_str(), BM_Lint, &pack)->Unit(benchmark::kMillisecond);
    }
    quorix::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.times;
    for (const auto& pack : Packs()) {
        const std::string floor = "floor/" + pack.name, memory = "floor-in-memory/" + pack.name, lint = "lint/" + pack.name;
        if (t.count(floor) && t.count(lint))
            std::cout << "ratio lint / floor, " << pack.name << ": " << t[lint] / t[floor] << " (goal: at most 1.5)\n";
        if (t.count(memory) && t.count(lint))
            std::cout << "ratio lint / floor in memory, " << pack.name << ": " << t[lint] / t[memory] << "\n";
    }
    benchmark::Shutdown();
    return 0;
}
