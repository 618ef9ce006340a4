// The computer's draws in the tests' build of the page: the ones the test
// gives in the page's address (testhooks.js), in turn and over again; the
// game's own when it gives none.

#include "gamedraws.h"

#include <cstddef>
#include <utility>
#include <vector>

// What the tests' hooks hold (testdraws.js).
extern "C" {
int tavrolo_test_draw_count();
double tavrolo_test_draw(int index);
}

namespace {

class ListedDraws final : public tavrolo::RandomSource {
public:
    explicit ListedDraws(std::vector<double> draws) : m_draws(std::move(draws)) { }
    void seedFromClock() override { }
    [[nodiscard]] double next() override { return m_draws.at(m_next++ % m_draws.size()); }

private:
    std::vector<double> m_draws;
    std::size_t m_next = 0;
};

} // namespace

std::unique_ptr<tavrolo::RandomSource> makeGameDraws()
{
    std::vector<double> draws;
    for (int index = 0; index < tavrolo_test_draw_count(); ++index)
        draws.push_back(tavrolo_test_draw(index));
    if (draws.empty())
        return std::make_unique<tavrolo::ClockSeededRandom>();
    return std::make_unique<ListedDraws>(std::move(draws));
}
