/*
 * Makes random play repeatable in a test: the given draws come back in order, and reseeding is
 * only counted, so it never disturbs their sequence.
 */
#ifndef TAVROLO_TESTS_LISTRANDOM_H
#define TAVROLO_TESTS_LISTRANDOM_H

#include "randomsource.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace tavrolo::test {

// Draws from a fixed list, then from its last value again.
class ListRandom final : public RandomSource {
public:
    explicit ListRandom(std::vector<double> draws) : m_draws(std::move(draws)) { }
    void seedFromClock() override { ++seeds; }
    [[nodiscard]] double next() override
    {
        // An empty list makes at() throw std::out_of_range here.
        const double draw = m_draws.at(m_next);
        if (m_next + 1 < m_draws.size())
            ++m_next;
        return draw;
    }
    int seeds = 0;

private:
    std::vector<double> m_draws;
    std::size_t m_next = 0;
};

} // namespace tavrolo::test

#endif
