// The game in a web page: Form1, its turn cycle and its draws, made when the
// page has loaded. The page's clock calls tavrolo_tick at each tick.

#include "randomsource.h"
#include "turncycle.h"
#include "warnings.h"
#include "webform.h"

#include <emscripten.h>

#include <memory>
#include <string>
#include <vector>

extern "C" void tavrolo_warn(const char *line);

namespace {

// The warnings on the page's console.
class ConsoleWarnings final : public tavrolo::Warnings {
public:
    void warn(const std::string &line) override { tavrolo_warn(line.c_str()); }
};

// The draws the page was given by its test switch, in turn and over again.
class ListedDraws final : public tavrolo::RandomSource {
public:
    explicit ListedDraws(std::vector<double> draws) : m_draws(std::move(draws)) { }
    void seedFromClock() override { }
    [[nodiscard]] double next() override { return m_draws.at(m_next++ % m_draws.size()); }

private:
    std::vector<double> m_draws;
    std::size_t m_next = 0;
};

struct Game {
    ConsoleWarnings warnings;
    WebForm form;
    std::unique_ptr<tavrolo::RandomSource> random;
    std::unique_ptr<tavrolo::TurnCycle> cycle;
};

std::vector<double> givenDraws;
Game *game = nullptr;

} // namespace

extern "C" {

// The test switch: a draw for the computer's next turns, before the start.
EMSCRIPTEN_KEEPALIVE void tavrolo_add_draw(double draw)
{
    givenDraws.push_back(draw);
}

// Makes the window and runs its load, once.
EMSCRIPTEN_KEEPALIVE void tavrolo_start()
{
    if (game != nullptr)
        return;
    game = new Game; // NOLINT(cppcoreguidelines-owning-memory): lives as long as the page
    if (givenDraws.empty())
        game->random = std::make_unique<tavrolo::ClockSeededRandom>();
    else
        game->random = std::make_unique<ListedDraws>(givenDraws);
    game->cycle = std::make_unique<tavrolo::TurnCycle>(game->form, *game->random, game->warnings);
    game->cycle->Form_Load();
}

EMSCRIPTEN_KEEPALIVE void tavrolo_tick()
{
    if (game != nullptr)
        game->cycle->tick();
}
}
