#ifndef TAVROLO_GAME_TURNCYCLE_H
#define TAVROLO_GAME_TURNCYCLE_H

#include "hand.h"

#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

namespace tavrolo {

class FormControls;
class RandomSource;
class Warnings;

// A step of the turn cycle that cannot go on: the tick ends where it failed.
class TurnCycleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The game itself: the start-up settings and the tick that fills the bar,
// reveals the computer's hand and announces the outcome.
class TurnCycle {
public:
    static constexpr float barFull = 50;
    static constexpr int tickMilliseconds = 20;
    // How many ticks before each reveal the reader of reveal pictures is made
    // ready, so that it has started by the time it is asked: enough for a
    // picture helper to start even on a busy machine (or under wine), while a
    // file changed before then is still read at the reveal.
    static constexpr int readerLeadTicks = 10;
    static constexpr int readerLeadStep = static_cast<int>(barFull) - readerLeadTicks;

    // What goes wrong in a tick, and reveal pictures that cannot be shown, are
    // said on `warnings`, one line each.
    TurnCycle(FormControls &form, RandomSource &random, Warnings &warnings);

    // Once, before the window first shows: seeds the draw, sets the bar's
    // full scale and starts the ticks.
    void Form_Load(); // NOLINT(readability-identifier-naming): the load event's handler
    // Every tick: one step of the bar; the reveal on the step that fills it.
    // Throws TurnCycleError if a step cannot be done; the steps before stay done.
    void Timer1_Timer(); // NOLINT(readability-identifier-naming): the timer's handler
    // Timer1_Timer as a window's tick runs it: a step that cannot be done ends
    // the tick and is said on the warnings, and the window stays.
    void tick();

    // 0 before the first tick, then 1 to 50; 1 after each reveal.
    [[nodiscard]] std::int16_t barStep() const { return m_barStep; }

private:
    void advanceBar();
    void readyTheReaderAhead();
    void drawPick();
    void showComputerHand();
    void showRevealPicture(Hand hand);
    void judgeTurn();
    void clearImage();
    [[nodiscard]] double pickInLabel() const;
    void warnOnce(const std::string &fileName, const std::string &failure);

    FormControls &m_form;
    RandomSource &m_random;
    Warnings &m_warnings;
    std::int16_t m_barStep = 0;
    std::set<std::pair<std::string, std::string>> m_warned; // file and reason
};

} // namespace tavrolo

#endif
