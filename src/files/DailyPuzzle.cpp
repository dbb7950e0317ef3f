#include "DailyPuzzle.h"

#include <cmath>
#include <filesystem>
#include <set>
#include <numeric>

#include "Notifier.h"
#include "FileAccess.h"
#include "PackFile.h"

namespace quorix {

namespace {

// Near n divided by the golden ratio: consecutive days land far apart, and so mostly in other packs.
long long StepFor(long long n) {
    long long step = std::max<long long>(1, std::llround(static_cast<double>(n) * 0.6180339887));
    while (std::gcd(step, n) != 1) ++step;
    return step;
}

class SilentNotifier : public Notifier {
public:
    void ShowMessage(const std::string&) override {}
};

}  // namespace

std::optional<DailyPick> PuzzleOfTheDay(Day day, const std::vector<PackSize>& packs) {
    long long total = 0;
    for (const PackSize& pack : packs) total += std::max(pack.Puzzles, 0);
    if (total == 0) return std::nullopt;
    long long index = (static_cast<long long>(day) % total) * StepFor(total) % total;
    if (index < 0) index += total;  // days before 1970
    for (const PackSize& pack : packs) {
        if (index < pack.Puzzles) return DailyPick{pack.PackName, static_cast<int>(index)};
        index -= std::max(pack.Puzzles, 0);
    }
    return std::nullopt;  // unreachable: index < total
}

namespace {

int PuzzlesIn(const FileLayout& layout, const std::string& name) {
    SilentNotifier silent;  // a pack that cannot be used counts no puzzles; Play Game tells it
    SharedState scratch;
    scratch.PackName = name;
    BuildPuzzleIndex(scratch, layout.PackFolderFor(name), silent);
    // a pack of one record or none plays the fallback notice, which is no puzzle of its own
    return scratch.PuzzleCount > 1 ? scratch.PuzzleCount : 0;
}

}  // namespace

std::vector<PackSize> ShippedPackSizes(const FileLayout& layout) {
    std::vector<PackSize> sizes;
    for (const std::string_view name : kShippedPacks) sizes.push_back({std::string(name), PuzzlesIn(layout, std::string(name))});
    return sizes;
}

std::vector<PackSize> AllPackSizes(const FileLayout& layout) {
    std::set<std::string> names;
    for (const std::string& folder : layout.PackFolders) {
        std::error_code error;
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            const std::string name = it->path().filename().string();
            // the same rule as Game Options: a folder or a pipe named like a pack is no pack
            if (IsPackFileName(name) && RegularFileExists(it->path().string())) names.insert(name);
        }
    }
    std::vector<PackSize> sizes;
    for (const std::string& name : names) sizes.push_back({name, PuzzlesIn(layout, name)});
    return sizes;
}

std::vector<PackProgress> PackProgressOf(const ProgressBook& book, const std::vector<PackSize>& packs) {
    std::vector<PackProgress> progress;
    for (const PackSize& pack : packs) {
        PackProgress row{pack.PackName, pack.Puzzles, 0, 0};
        long long sum = 0;
        if (const auto found = book.Packs.find(pack.PackName); found != book.Packs.end()) {
            for (const auto& [puzzle, solved] : found->second) {
                if (puzzle < 0 || puzzle >= pack.Puzzles) continue;
                ++row.Solved;
                sum += solved.Best;
            }
        }
        if (row.Solved > 0) row.MeanBest = std::llround(static_cast<double>(sum) / row.Solved);
        progress.push_back(row);
    }
    return progress;
}

}  // namespace quorix
