// Indexes the pack given on the command line and fetches every record, as the game does, then
// prints the peak memory of the run. bench/pack-memory.sh feeds it a pack with one enormous line.

#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "PackFile.h"

namespace {

class QuietNotifier : public quorix::Notifier {
public:
    void ShowMessage(const std::string&) override {}
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER PACKNAME\n", argv[0]);
        return 2;
    }
    quorix::SharedState state;
    state.PackName = argv[2];
    QuietNotifier notifier;
    quorix::BuildPuzzleIndex(state, argv[1], notifier);
    std::size_t fetched = 0;
    for (state.CurrentPuzzle = 0; state.CurrentPuzzle < state.PuzzleCount; ++state.CurrentPuzzle)
        fetched += quorix::FetchPuzzleRecord(state, argv[1]).size();
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("records %d, fetched %zu bytes, peak memory %ld KiB\n", state.PuzzleCount, fetched, usage.ru_maxrss);
    return 0;
}
