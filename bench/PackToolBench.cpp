// quorix-pack's decode, encode and check against their floors, inside one process: decode and
// encode against a C loop of getline and a byte shift, check against what wc -l does: read the
// file in pieces and count its line feeds, sixteen bytes at a time. Prints the ratios after the table; the goals are 1.3 for
// decode and encode, 1.5 for check. bench/pack-speed.sh measures the same as whole programs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <unistd.h>

#include "PackFloor.h"
#include "PackTool.h"
#include "RatioReporter.h"
#include "Text.h"

namespace {

// A pack of some 24 MB, far past the records a game reads, as check meets a pack made by a script.
struct Fixture {
    // Writes the plain text first and lets the tool's own Encode make the pack from it, so both
    // files hold the same lines.
    Fixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorix-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        plain = quorix::WithTrailingSeparator(folder) + "plain.txt";
        pack = quorix::WithTrailingSeparator(folder) + "pack.dat";
        const char* records[] = {"04Sfast,Aslow,Sdull,Sboring,", "03Swin,Alose,Smislay,",
                                 "07Sbright,Sclever,Asilly,Sfoolish,Awise,Ssage,Aignorant,",
                                 "05Shot,Acold,Schilly,Sraw,Acooked,"};
        std::ofstream text(plain, std::ios::binary);
        text << "Quorix v1.2 Puzzle File\n";
        // Each record counts with two bytes for the CR LF it has in a pack; the header is not
        // counted. Four records in turn come to 30 + 23 + 58 + 36 = 147 bytes, so the loop stops
        // after 653,062 records, at 24,000,008.
        for (std::size_t size = 0, i = 0; size < 24'000'000; ++i) {
            const std::string line = records[i % std::size(records)];
            text << line << '\n';
            size += line.size() + 2;
        }
        // Flushes the buffered tail to disk; the reader opened next would otherwise miss the last
        // lines.
        text.close();
        std::ifstream in(plain, std::ios::binary);
        std::ofstream out(pack, std::ios::binary);
        quorix::packtool::Encode(in, "plain.txt", [&](std::string_view lines) { out << lines; });
    }
    ~Fixture() { std::filesystem::remove_all(folder); }
    std::string folder, plain, pack;
};

// One fixture serves all the benchmarks. They only read its files and send output to /dev/null, so
// none changes another's input.
Fixture& Files() {
    static Fixture fixture;
    return fixture;
}

// Call it after the timing loop, when the iteration count is final. A tool and its floor pass the
// same path, which makes their bytes per second comparable.
void Bytes(benchmark::State& s, const std::string& path) {
    s.SetBytesProcessed(static_cast<std::int64_t>(s.iterations()) *
                        static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

void BM_Decode(benchmark::State& s) {
    for (auto _ : s) {
        std::ifstream in(Files().pack, std::ios::binary);
        std::ofstream out("/dev/null", std::ios::binary);
        quorix::packtool::Decode(in, "pack.dat", out, [](const std::string&) {});
    }
    Bytes(s, Files().pack);
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);

void BM_DecodeFloor(benchmark::State& s) {
    for (auto _ : s) {
        FILE* in = std::fopen(Files().pack.c_str(), "rb");
        FILE* out = std::fopen("/dev/null", "wb");
        ShiftLinesFloor(in, out, false);
        std::fclose(in);
        std::fclose(out);
    }
    Bytes(s, Files().pack);
}
BENCHMARK(BM_DecodeFloor)->Unit(benchmark::kMillisecond);

void BM_Encode(benchmark::State& s) {
    for (auto _ : s) {
        std::ifstream in(Files().plain, std::ios::binary);
        FILE* out = std::fopen("/dev/null", "wb");
        // Output goes through stdio, as in the floor, so the choice of output stream does not
        // weigh on the ratio.
        quorix::packtool::Encode(in, "plain.txt", [&](std::string_view lines) { std::fwrite(lines.data(), 1, lines.size(), out); });
        std::fclose(out);
    }
    Bytes(s, Files().plain);
}
BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond);

void BM_EncodeFloor(benchmark::State& s) {
    for (auto _ : s) {
        FILE* in = std::fopen(Files().plain.c_str(), "rb");
        FILE* out = std::fopen("/dev/null", "wb");
        ShiftLinesFloor(in, out, true);
        std::fclose(in);
        std::fclose(out);
    }
    Bytes(s, Files().plain);
}
BENCHMARK(BM_EncodeFloor)->Unit(benchmark::kMillisecond);

void BM_Check(benchmark::State& s) {
    for (auto _ : s) {
        std::ifstream in(Files().pack, std::ios::binary);
        benchmark::DoNotOptimize(quorix::packtool::Check(in, "pack.dat"));
    }
    Bytes(s, Files().pack);
}
BENCHMARK(BM_Check)->Unit(benchmark::kMillisecond);

void BM_LineCountFloor(benchmark::State& s) {
    using Lanes = unsigned char __attribute__((vector_size(16)));
    std::vector<char> buffer(128 * 1024);
    for (auto _ : s) {
        const int fd = ::open(Files().pack.c_str(), O_RDONLY);
        std::size_t lines = 0;
        ssize_t got;
        // A read may return less than the buffer holds, so the counting below goes by the bytes
        // received.
        while ((got = ::read(fd, buffer.data(), buffer.size())) > 0) {
            const auto size = static_cast<std::size_t>(got);
            std::size_t at = 0;
            while (size - at >= 16) {
                Lanes counts{};  // at most 255 in a lane before they are added up
                // One block is at most 255 steps of 16 bytes, 4080 in all, since a lane is one
                // byte and a 256th line feed would wrap it to 0. A full buffer of 131072 bytes
                // takes 32 such blocks and a last one of 32 steps.
                for (const std::size_t end = at + std::min<std::size_t>(255 * 16, (size - at) / 16 * 16); at < end; at += 16) {
                    Lanes bytes;
                    // Copied because the buffer position need not have the alignment that a direct
                    // load of the vector type assumes.
                    std::memcpy(&bytes, buffer.data() + at, sizeof bytes);
                    // A matching lane compares to all ones, which is 255 as an unsigned byte;
                    // subtracting it adds 1 modulo 256.
                    counts -= reinterpret_cast<Lanes>(bytes == '\n');
                }
                for (int lane = 0; lane < 16; ++lane) lines += counts[lane];
            }
            // Takes the last 0 to 15 bytes: of a 100-byte read, the vector loop covers 96 and this
            // one 4.
            for (; at < size; ++at) lines += buffer[at] == '\n';
        }
        ::close(fd);
        benchmark::DoNotOptimize(lines);
    }
    Bytes(s, Files().pack);
}
BENCHMARK(BM_LineCountFloor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    quorix::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.times;
    // The names must match the registered ones exactly: an argument or UseRealTime would lengthen
    // a benchmark's name and its ratio would no longer print. Times are kept in each benchmark's
    // own unit, so both of a pair must use the same one.
    for (const auto& [tool, floor] : {std::pair{"BM_Decode", "BM_DecodeFloor"}, std::pair{"BM_Encode", "BM_EncodeFloor"},
                                      std::pair{"BM_Check", "BM_LineCountFloor"}})
        if (t.count(tool) && t.count(floor)) std::cout << "ratio " << tool << " / " << floor << ": " << t[tool] / t[floor] << "\n";
    benchmark::Shutdown();
    return 0;
}
