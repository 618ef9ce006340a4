#ifndef TAVROLO_GAME_RANDOMSOURCE_H
#define TAVROLO_GAME_RANDOMSOURCE_H

#include <cstdint>
#include <random>

namespace tavrolo {

// Uniform numbers in [0, 1) for the computer's draw.
class RandomSource {
public:
    RandomSource() = default;
    RandomSource(const RandomSource &) = delete;
    RandomSource &operator=(const RandomSource &) = delete;
    RandomSource(RandomSource &&) = delete;
    RandomSource &operator=(RandomSource &&) = delete;
    virtual ~RandomSource() = default;

    virtual void seedFromClock() = 0;
    [[nodiscard]] virtual double next() = 0; // 0 <= r < 1
};

// The default source: a Mersenne Twister seeded once from the clock.
class ClockSeededRandom final : public RandomSource {
public:
    void seedFromClock() override;
    // The same draws follow the same seed, whenever and wherever.
    void seed(std::uint64_t value);
    [[nodiscard]] double next() override;

private:
    std::mt19937_64 m_engine;
};

} // namespace tavrolo

#endif
