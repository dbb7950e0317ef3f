#include "Random.h"

#include <chrono>

namespace quorix {

void RandomSource::SeedFromClock() {
    // fold the high bits in: two runs a few seconds apart must not share a seed
    const auto ticks = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    Seed(static_cast<std::uint32_t>(ticks ^ (ticks >> 32)));
}

}  // namespace quorix
