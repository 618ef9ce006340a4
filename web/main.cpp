// The game in a web page: Form1, its turn cycle and its draws, made when the
// page has loaded. The page's clock wakes when Form1 tells it, and calls
// tavrolo_tick when tavrolo_tick_is_due says so.

#include "gamedraws.h"
#include "randomsource.h"
#include "turncycle.h"
#include "warnings.h"
#include "warningtexts.h"
#include "webform.h"

#include <emscripten.h>

#include <memory>
#include <string>

extern "C" void tavrolo_warn(const char *line);

namespace {

// The warnings on the page's console.
class ConsoleWarnings final : public tavrolo::Warnings {
public:
    void warn(const std::string &line) override { tavrolo_warn(line.c_str()); }
};

struct Game {
    ConsoleWarnings warnings;
    WebForm form;
    std::unique_ptr<tavrolo::RandomSource> random;
    std::unique_ptr<tavrolo::TurnCycle> cycle;
};

Game *game = nullptr;

} // namespace

extern "C" {

// Makes the window and runs its load, once.
EMSCRIPTEN_KEEPALIVE void tavrolo_start()
{
    if (game != nullptr)
        return;
    game = new Game; // NOLINT(cppcoreguidelines-owning-memory): lives as long as the page
    game->random = makeGameDraws();
    game->cycle = std::make_unique<tavrolo::TurnCycle>(game->form, *game->random, game->warnings);
    game->cycle->Form_Load();
}

// Whether the page's clock woke for a tick: if not, it is told when to wake again.
EMSCRIPTEN_KEEPALIVE int tavrolo_tick_is_due()
{
    return game != nullptr && game->form.tickIsDue() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void tavrolo_tick()
{
    if (game == nullptr)
        return;
    game->form.tickBegins();
    game->cycle->tick();
    game->form.tickEnded();
}

// The page is shown again after the browser held its clock back.
EMSCRIPTEN_KEEPALIVE void tavrolo_clock_resumed()
{
    if (game != nullptr)
        game->form.restartTicks();
}

// The page could not be kept for play without the network, for the reason the browser gave.
EMSCRIPTEN_KEEPALIVE void tavrolo_works_online_only(const char *why)
{
    if (game != nullptr)
        game->warnings.warn(tavrolo::warningtexts::worksOnlineOnly(why));
}
}
