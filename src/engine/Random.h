#pragma once
// The game's one source of randomness. It is injected so that tests can fix the sequence.

#include <cstdint>
#include <random>

namespace quorix {

class RandomSource {
public:
    explicit RandomSource(std::uint32_t seed = 1) : generator_(seed) {}
    virtual ~RandomSource() = default;

    // Uniform in [0, 1). A test's source may script the exact numbers.
    virtual double Next() { return distribution_(generator_); }
    void Seed(std::uint32_t seed) { generator_.seed(seed); }

    // The game reseeds once per run from the clock; a test's source overrides this to keep its
    // fixed sequence.
    virtual void SeedFromClock();

private:
    std::mt19937 generator_;
    std::uniform_real_distribution<double> distribution_{0.0, 1.0};
};

// A source whose SeedFromClock keeps the fixed seed.
class FixedRandomSource : public RandomSource {
public:
    using RandomSource::RandomSource;
    void SeedFromClock() override {}
};

}  // namespace quorix
