#include "randomsource.h"

#include <chrono>

namespace tavrolo {

void ClockSeededRandom::seedFromClock()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    seed(static_cast<std::uint64_t>(now.count()));
}

void ClockSeededRandom::seed(std::uint64_t value)
{
    m_engine.seed(value);
}

double ClockSeededRandom::next()
{
    // The top 53 bits scaled by 2^-53: exactly representable and always below 1,
    // which std::generate_canonical does not promise on every library.
    constexpr int mantissaBits = 53;
    constexpr double scale = 0x1.0p-53;
    return static_cast<double>(m_engine() >> (64 - mantissaBits)) * scale;
}

} // namespace tavrolo
