// The game in a web page: Form1, its turn cycle and its draws, made when the
// page has loaded. The page's clock calls tavrolo_tick at each tick.

#include "randomsource.h"
#include "turncycle.h"
#include "webform.h"

#include <emscripten.h>

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

extern "C" void tavrolo_warn(const char *line);

namespace {

// The warnings, a line at a time, on the page's console.
class ConsoleLines final : public std::streambuf {
protected:
    int_type overflow(int_type character) override
    {
        if (traits_type::eq_int_type(character, traits_type::eof()))
            return traits_type::not_eof(character);
        if (traits_type::to_char_type(character) == '\n') {
            tavrolo_warn(m_line.c_str());
            m_line.clear();
        } else {
            m_line.push_back(traits_type::to_char_type(character));
        }
        return character;
    }

private:
    std::string m_line;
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
    ConsoleLines lines;
    std::ostream warnings {&lines};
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
