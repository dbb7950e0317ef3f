#include "DailyPuzzle.h"

#include <cmath>
#include <numeric>

#include "Notifier.h"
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

std::vector<PackSize> ShippedPackSizes(const FileLayout& layout) {
    std::vector<PackSize> sizes;
    SilentNotifier silent;  // a pack that cannot be used counts no puzzles; Play Game tells it
    for (const std::string_view name : kShippedPacks) {
        SharedState scratch;
        scratch.PackName = std::string(name);
        BuildPuzzleIndex(scratch, layout.PackFolderFor(name), silent);
        // a pack of one record or none plays the fallback notice, which is no puzzle of the day
        sizes.push_back({std::string(name), scratch.PuzzleCount > 1 ? scratch.PuzzleCount : 0});
    }
    return sizes;
}

}  // namespace quorix
