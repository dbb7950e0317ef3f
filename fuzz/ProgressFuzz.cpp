// Any bytes as Progress.ini, loaded, a solve recorded, saved and loaded again. The text the game
// writes must read back to the same record and be written the same again; a file that does not
// read must be left byte for byte; a file that reads must keep all it held after the save, with
// the solve added by the merge's rule (better score, earlier day).
//
// Input: the file, whole. The solve comes from the file's own last bytes, so that the fuzzer
// reaches solves of puzzles the file already holds.

#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "Progress.h"

namespace {

using namespace quorix;
using quorix::fuzz::Require;

void CheckRoundTrip(const ProgressBook& book) {
    const std::string text = ProgressText(book);
    ProgressBook again;
    std::string fault;
    Require(ParseProgressText(text, again, fault), "what the game writes reads back");
    Require(again == book, "what the game writes reads back the same");
    Require(ProgressText(again) == text, "what the game writes is written the same again");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ProgressBook parsed;
    std::string fault;
    const bool readable = ParseProgressText(bytes, parsed, fault);
    Require(readable || !fault.empty(), "a refused file says why");
    if (readable) CheckRoundTrip(parsed);

    const std::string path = fuzz::ScratchFolder() + "Progress.ini";
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    fuzz::WriteBytes(path, bytes);

    ProgressKeeper keeper(path);
    keeper.Load();
    const int puzzle = size > 0 ? data[size - 1] % 8 : 0;
    const long long score = size > 1 ? static_cast<long long>(data[size - 2]) * 3 - 200 : 200;
    const Day day = size > 2 ? DayOf(2027, 1, 1) + data[size - 3] % 40 - 20 : DayOf(2027, 1, 1);
    keeper.RecordSolve("PuzzlePack01.dat", puzzle, score, day, (size & 1) != 0);
    const SaveResult saved = keeper.Save();

    if (!readable || bytes.size() > kMaxProgressFile) {
        Require(keeper.status() != ProgressKeeper::Status::Kept, "a file that does not read is not kept");
        Require(saved.outcome == SaveOutcome::Withheld, "a file that does not read is never saved over");
        Require(fuzz::ReadBytes(path) == bytes, "a file that does not read is left as it was");
        return 0;
    }
    Require(saved.outcome == SaveOutcome::Saved, "a file that reads is saved");
    ProgressKeeper reread(path);
    reread.Load();
    Require(reread.status() == ProgressKeeper::Status::Kept, "the saved file reads");
    const ProgressBook& now = reread.Book();
    CheckRoundTrip(now);
    for (const auto& [pack, puzzles] : parsed.Packs) {
        for (const auto& [number, solved] : puzzles) {
            const SolvedPuzzle* kept = reread.Solved(pack, number);
            Require(kept != nullptr, "every solve of the file is kept");
            Require(kept->Best >= solved.Best && kept->FirstSolved <= solved.FirstSolved, "no solve gets worse");
        }
    }
    const SolvedPuzzle* added = reread.Solved("PuzzlePack01.dat", puzzle);
    Require(added != nullptr && added->Best >= score && added->FirstSolved <= day, "the solve is merged in");
    for (const auto& [d, daily] : parsed.Days) Require(now.Days.contains(d) && (now.Days.at(d) || !daily), "every day is kept");
    Require(now.Days.contains(day), "the day of the solve is kept");
    Require(now.InHand == parsed.InHand, "a run that decided no puzzle in hand leaves the file's");
    return 0;
}
